import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// What was watched lately, newest first, and the button that clears it all.
// HistoryController reads, opens, removes and clears; this file draws it.
SectionPage {
    id: page
    objectName: "historyScreen"
    required property HistoryController history

    title: "Son İzlenenler"
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    actions: [
        ToolButton {
            objectName: "clearHistoryButton"
            visible: page.history.count > 0
            contentItem: Icon { name: "delete_sweep" }
            HintToolTip { text: "Tümünü temizle" }
            onClicked: page.history.clearAll()
        }
    ]

    controller: page.history

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    SavedList {
        id: body
        anchors.fill: parent
        controller: page.history
        cardColor: ColorTokens.cardColor
        emptyText: "Henüz bir şey izlenmedi"
        emptyIcon: "history"
        trailingName: "deleteEntryButton"
        trailingIcon: "delete"
        trailingColor: ColorTokens.danger
        trailingHint: "Sil"
    }
}
