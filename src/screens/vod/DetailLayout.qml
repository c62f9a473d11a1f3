pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zarvio.Theme
import Zarvio.Lists
import Zarvio.Views

// A movie's page body from ready values: the poster beside (or, in a narrow window, above)
// the title, the facts line, the description, "OYNAT" (or "Devam et (42:10)" and "Baştan
// başla" for a movie left halfway) and the favourite button, and the detail rows. The
// poster carries how far it was watched, the facts line the "İzlendi" mark. The whole
// page scrolls.
Flickable {
    id: layout
    property string title
    property string image
    property string ratingText
    property string duration
    property string releaseDate
    property string description
    property bool loading: false
    property bool favorite: false
    property var infoRows: []
    property bool hasResume: false
    property string resumeText
    property real progress: -1         // 0 to 1; no line below 0
    property bool watched: false
    // "OYNAT", or "Devam et (…)" with a saved position: what the page's first key acts on.
    readonly property alias playButton: playButton
    signal play()
    signal playFromStart()
    signal toggleFavorite()

    readonly property bool narrow: ListToolkit.isNarrow(Window.width > 0 ? Window.width : width)
    readonly property real margin: Sizes.space24

    contentWidth: width
    contentHeight: arrangement.implicitHeight + 2 * margin
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    GridLayout {
        id: arrangement
        x: layout.margin
        y: layout.margin
        width: layout.width - 2 * layout.margin
        columns: layout.narrow ? 1 : 2
        columnSpacing: Sizes.space24
        rowSpacing: Sizes.space18

        Item {
            objectName: "detailPoster"
            Layout.alignment: layout.narrow ? Qt.AlignHCenter | Qt.AlignTop : Qt.AlignLeft | Qt.AlignTop
            implicitWidth: 200
            implicitHeight: 300
            SoftShadow {
                anchors.fill: parent
                anchors.topMargin: Sizes.space6 // cast a little downwards
                anchors.bottomMargin: -Sizes.space6
                radius: Sizes.radius10
                blur: 18
                opacity: 0.6
            }
            NetImage {
                objectName: "detailPosterImage"
                anchors.fill: parent
                address: layout.image
                cover: true
                placeholderIcon: "movie"
                radius: Sizes.radius10
            }
            // How far it was watched, along the poster's bottom inside its rounded corners.
            Rectangle {
                objectName: "detailWatchProgress"
                visible: layout.progress >= 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: Sizes.space10
                anchors.rightMargin: Sizes.space10
                anchors.bottomMargin: Sizes.space10
                height: 4
                radius: Sizes.radius2
                color: ColorTokens.seekTrack
                Rectangle {
                    width: parent.width * Math.min(1, Math.max(0, layout.progress))
                    height: parent.height
                    radius: Sizes.radius2
                    color: ColorTokens.accent
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: Sizes.space12

            Label {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: layout.title
                font.pixelSize: Sizes.font22
                font.bold: true
                wrapMode: Text.Wrap
            }

            Flow {
                objectName: "detailFacts"
                Layout.fillWidth: true
                spacing: Sizes.space14
                Row {
                    visible: layout.ratingText !== ""
                    spacing: Sizes.space4
                    Icon { name: "star"; size: 18; color: ColorTokens.rating; anchors.verticalCenter: parent.verticalCenter }
                    Label { objectName: "detailRating"; text: layout.ratingText; font.pixelSize: Sizes.font14; anchors.verticalCenter: parent.verticalCenter }
                }
                Row {
                    visible: layout.duration !== ""
                    spacing: Sizes.space4
                    Icon { name: "schedule"; size: 18; color: ColorTokens.muted; anchors.verticalCenter: parent.verticalCenter }
                    Label { objectName: "detailDuration"; text: layout.duration; font.pixelSize: Sizes.font14; anchors.verticalCenter: parent.verticalCenter }
                }
                Label {
                    objectName: "detailReleaseDate"
                    visible: layout.releaseDate !== ""
                    text: layout.releaseDate
                    font.pixelSize: Sizes.font14
                }
                Row {
                    objectName: "detailWatched"
                    visible: layout.watched
                    spacing: Sizes.space4
                    Icon { name: "check_circle"; size: 18; color: ColorTokens.positive; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: "İzlendi"; font.pixelSize: Sizes.font14; anchors.verticalCenter: parent.verticalCenter }
                }
            }

            ProgressBar {
                objectName: "detailProgress"
                visible: layout.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "detailDescription"
                visible: !layout.loading
                Layout.fillWidth: true
                text: layout.description !== "" ? layout.description : "Açıklama bulunmuyor."
                font.pointSize: 13.5 * 72 / 96 // 13.5 logical pixels
                lineHeight: 1.5
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Sizes.space4
                spacing: Sizes.space12
                Button {
                    id: playButton
                    objectName: "playButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    implicitHeight: 34
                    topInset: 0
                    bottomInset: 0
                    activeFocusOnTab: true
                    onClicked: layout.play()
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: Sizes.space6
                            Icon { name: "play_arrow"; size: 20; color: ColorTokens.onPlayButton; anchors.verticalCenter: parent.verticalCenter }
                            Label {
                                objectName: "playButtonText"
                                text: layout.hasResume ? layout.resumeText : "OYNAT"
                                font.bold: true
                                color: ColorTokens.onPlayButton
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    background: Rectangle {
                        radius: Sizes.radius8
                        color: playButton.down ? Qt.darker(ColorTokens.playButton, 1.15) : ColorTokens.playButton
                    }
                }
                Button {
                    id: startButton
                    objectName: "fromStartButton"
                    visible: layout.hasResume
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    implicitHeight: 34
                    topInset: 0
                    bottomInset: 0
                    activeFocusOnTab: true
                    text: "Baştan başla"
                    onClicked: layout.playFromStart()
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: Sizes.space6
                            Icon { name: "replay"; size: 18; color: ColorTokens.foreground; anchors.verticalCenter: parent.verticalCenter }
                            Label { text: startButton.text; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    background: Rectangle {
                        radius: Sizes.radius8
                        color: "transparent"
                        border.width: 1
                        border.color: ColorTokens.fieldOutline
                    }
                }
                Button {
                    id: favButton
                    objectName: "favoriteButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 34
                    topInset: 0
                    bottomInset: 0
                    activeFocusOnTab: true
                    text: layout.favorite ? "FAVORİDE" : "FAV"
                    onClicked: layout.toggleFavorite()
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: Sizes.space6
                            Icon {
                                name: layout.favorite ? "favorite" : "favorite_border"
                                size: 18
                                color: layout.favorite ? ColorTokens.favoriteOn : ColorTokens.foreground
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Label { text: favButton.text; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    background: Rectangle {
                        radius: Sizes.radius8
                        color: "transparent"
                        border.width: 1
                        border.color: ColorTokens.fieldOutline
                    }
                }
            }

            ColumnLayout {
                objectName: "detailRows"
                visible: layout.infoRows.length > 0
                Layout.fillWidth: true
                Layout.topMargin: Sizes.space8
                spacing: Sizes.space8
                Repeater {
                    model: layout.infoRows
                    RowLayout {
                        id: infoRow
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.preferredWidth: 88
                            Layout.alignment: Qt.AlignTop
                            text: infoRow.modelData.label + ":"
                            color: ColorTokens.muted
                            font.weight: Font.DemiBold
                            font.pixelSize: Sizes.font13
                        }
                        Label {
                            Layout.fillWidth: true
                            text: infoRow.modelData.value
                            font.pixelSize: Sizes.font13
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
