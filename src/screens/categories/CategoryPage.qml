pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The category list of one section (live TV, movies or series) with its search field.
// CategoryPageController loads, filters, checks the parental lock and opens; this file
// draws it.
SectionPage {
    id: page
    objectName: "categoryPage"
    required property CategoryPageController categories

    title: page.categories.title
    searchable: true
    onSearch: (text) => page.categories.query = text


    controller: page.categories
    // The first row, or "Tekrar dene".
    firstFocus: page.categories.error !== "" ? errorView.retryButton : list

    // Down from the top bar, or on a freshly shown page, goes to the list.
    Keys.onDownPressed: (event) => {
        if (list.visible && list.count > 0 && !list.activeFocus) {
            if (list.currentIndex < 0)
                list.currentIndex = 0
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
            list.currentItem.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    BusyIndicator {
        objectName: "categoryBusy"
        anchors.centerIn: parent
        running: page.categories.loading
        visible: running
    }

    ErrorView {
        id: errorView
        objectName: "categoryError"
        anchors.fill: parent
        visible: page.categories.error !== ""
        message: page.categories.error
        onRetry: page.categories.reload()
    }

    EmptyView {
        objectName: "categoryEmpty"
        anchors.fill: parent
        visible: page.categories.loaded && page.categories.count === 0
        message: "Kategori bulunamadı"
        icon: "inbox"
    }

    ListView {
        id: list
        objectName: "categoryList"
        anchors.fill: parent
        anchors.topMargin: Sizes.space8
        anchors.bottomMargin: Sizes.space8
        visible: page.categories.loaded && page.categories.count > 0
        model: page.categories.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        ScrollBar.vertical: ScrollBar {}
        // A loaded (or reloaded) list starts on its first row.
        onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0

        delegate: Pressable {
            id: row
            required property int index
            required property string name
            required property bool locked
            objectName: "categoryRow"
            width: ListView.view.width
            height: 48
            onActivated: page.categories.choose(row.index)
            // The list's own Up/Down move the current row, which takes the focus; the
            // focused row is kept in view.
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                ListView.view.currentIndex = index
                ListView.view.positionViewAtIndex(index, ListView.Contain)
            }

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: Sizes.space8
                anchors.rightMargin: Sizes.space8
                radius: Sizes.radius8
                color: row.highlighted ? ColorTokens.rowHighlight : "transparent"
                border.width: row.focusHighlight ? 2 : 0
                border.color: ColorTokens.accent
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: Sizes.space20
                anchors.rightMargin: Sizes.space20
                height: 1
                color: ColorTokens.cardBorder
                visible: !row.highlighted
            }
            Label {
                objectName: "categoryName"
                anchors.left: parent.left
                anchors.right: trailing.left
                anchors.leftMargin: Sizes.space24
                anchors.rightMargin: Sizes.space12
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                font.pixelSize: Sizes.font15
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: Sizes.space20
                anchors.verticalCenter: parent.verticalCenter
                spacing: Sizes.space6
                Icon {
                    objectName: "lockIcon"
                    visible: row.locked
                    name: "lock"
                    size: 16
                    color: ColorTokens.lockIcon
                    anchors.verticalCenter: parent.verticalCenter
                }
                Icon {
                    name: "chevron_right"
                    size: 24
                    color: ColorTokens.muted
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
