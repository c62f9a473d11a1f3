import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zarvio.Ui
import Zarvio.Views
import Zarvio.Player
import Zarvio.Screens
import Zarvio.Theme

// The full-window player: the picture, the subtitle text, the top and bottom bars, the
// busy indicator, the messages and the two dialogs. PlayerController (the session) and
// its controls decide everything; this file draws them and hands them keys and pointer.
Screen {
    id: root
    objectName: "playerScreen"
    required property PlayerController session
    controller: session

    readonly property var controls: root.session.controls
    readonly property var engine: root.session.player

    function has(control) { return root.controls.bottomBar.indexOf(control) >= 0 }
    function keyOn(control) { return root.controls.focused === control }
    function openDialog(component) {
        const dialog = component.createObject(root, { controller: session })
        // The screen may be gone by the time a dialog left open closes.
        dialog.closed.connect(() => { if (controlBar) controlBar.forceActiveFocus() })
        dialog.open()
    }

    // The screen's own keys, after the bar's.
    Keys.onPressed: (event) => { event.accepted = root.controls.screenKey(event.key) }

    HoverHandler {
        onPointChanged: root.controls.pointerMoved(point.scenePosition)
        onHoveredChanged: if (!hovered) root.controls.pointerLeft()
    }

    Rectangle {
        anchors.fill: parent
        color: ColorTokens.backdrop
    }

    MpvVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        engine: root.engine
        fit: root.session.fit
    }

    // Live: behind the edge and recording, marked in the corner while the picture shows.
    Row {
        objectName: "liveMarks"
        anchors { top: parent.top; right: parent.right; margins: Sizes.space24 }
        spacing: Sizes.space8
        z: 2
        visible: root.session.live && root.session.failure === ""
        Rectangle {
            objectName: "timeshiftMark"
            visible: !root.session.timeshift.atEdge
            width: timeshiftText.implicitWidth + Sizes.space16
            height: timeshiftText.implicitHeight + Sizes.space8
            radius: Sizes.radius4
            color: ColorTokens.scrim
            Label {
                id: timeshiftText
                objectName: "timeshiftMarkText"
                anchors.centerIn: parent
                text: root.session.timeshift.markText
                color: ColorTokens.foreground
                font.bold: true
                font.pixelSize: Sizes.font14
            }
        }
        Rectangle {
            objectName: "recordingMark"
            visible: root.session.recorder.active
            width: recordingRow.implicitWidth + Sizes.space16
            height: recordingRow.implicitHeight + Sizes.space8
            radius: Sizes.radius4
            color: ColorTokens.scrim
            Row {
                id: recordingRow
                anchors.centerIn: parent
                spacing: Sizes.space6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Sizes.space10
                    height: Sizes.space10
                    radius: height / 2
                    color: ColorTokens.liveBadge
                }
                Label {
                    objectName: "recordingMarkText"
                    text: "KAYIT " + root.controls.timeText(root.session.recorder.seconds)
                    color: ColorTokens.foreground
                    font.bold: true
                    font.pixelSize: Sizes.font14
                }
            }
        }
    }

    MouseArea {
        id: videoArea
        objectName: "videoArea"
        anchors.fill: parent
        property real lastY: 0
        onPressed: (mouse) => { lastY = mouse.y }
        onPositionChanged: (mouse) => {
            if (pressed) {
                root.controls.dragMoved(mouse.y - lastY)
                lastY = mouse.y
            }
        }
        onClicked: root.controls.videoClicked()
        onWheel: (wheel) => root.controls.wheel(wheel.angleDelta.y)
    }

    // Subtitles from the engine's text, over the picture and under the bars.
    Rectangle {
        objectName: "subtitleBox"
        visible: subtitle.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the seek bar and the buttons while they show.
        anchors.bottomMargin: root.controls.barsVisible
                              ? bottomBar.height + (seekBar.visible ? seekBar.height : 0) + Sizes.space16
                              : Sizes.space24
        width: subtitle.width
        height: subtitle.contentHeight
        color: ColorTokens.subtitleFill
        Label {
            id: subtitle
            objectName: "subtitleText"
            text: video.subText
            textFormat: Text.PlainText
            width: Math.min(implicitWidth, root.width - 32)
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: ColorTokens.foreground
            font.pixelSize: Sizes.font32
            font.weight: Font.Normal
            font.letterSpacing: 0
            font.wordSpacing: 0
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.4
        }
    }

    BusyIndicator {
        objectName: "bufferingIndicator"
        anchors.centerIn: parent
        running: root.engine.buffering
        visible: running
        Material.accent: ColorTokens.foreground
    }

    // The keys stay with the control bar; the control they are on wears the white ring
    // the program's buttons wear.
    component KeyRing: Rectangle {
        property bool on
        objectName: "keyRing"
        visible: on
        anchors.fill: parent
        anchors.margins: -Sizes.space2
        color: "transparent"
        border.width: 2
        border.color: ColorTokens.focusEdge
        radius: Math.min(width, height) / 2
    }

    component BarButton: ToolButton {
        id: barButton
        property string glyph
        property real glyphSize: 28
        property color glyphColor: ColorTokens.foreground
        property bool keyFocus
        // Whether the bar has this control now; it takes room in the bar only then.
        property bool shown: true
        // The hint names the control and its shortcut key; above the button in the bottom
        // bar, where below would leave the window.
        property string tip
        property bool tipAbove: true
        visible: shown
        focusPolicy: Qt.NoFocus
        implicitWidth: glyphSize + 16
        implicitHeight: glyphSize + 16
        contentItem: Icon {
            name: barButton.glyph
            size: barButton.glyphSize
            color: barButton.glyphColor
        }
        KeyRing { on: barButton.keyFocus }
        HintToolTip {
            objectName: "barTip"
            text: barButton.tip
            visible: text !== "" && barButton.visible && (barButton.hovered || barButton.keyFocus)
            y: barButton.tipAbove ? -height - Sizes.space8 : barButton.height + Sizes.space4
        }
    }

    // The control bar: it holds the keyboard focus and takes its keys first, also while
    // its bars are faded out (a hidden item could not keep the focus).
    Item {
        id: controlBar
        objectName: "controlBar"
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => { event.accepted = root.controls.barKey(event.key) }

        Item {
            id: bars
            objectName: "playerBars"
            anchors.fill: parent
            opacity: root.controls.barsVisible ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 150 } }

            // --- top bar
            Rectangle {
                id: topBar
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 64
                gradient: Gradient {
                    GradientStop { position: 0; color: ColorTokens.videoShade }
                    GradientStop { position: 1; color: "transparent" }
                }
                RowLayout {
                    id: topRow
                    anchors.fill: parent
                    anchors.leftMargin: Sizes.space8
                    anchors.rightMargin: Sizes.space16
                    spacing: Sizes.space8
                    BarButton {
                        id: backButton
                        objectName: "playerBackButton"
                        visible: root.controls.topBar.indexOf("back") >= 0
                        glyph: "arrow_back"
                        tip: "Geri (Esc)"
                        tipAbove: false
                        keyFocus: root.keyOn("back")
                        onClicked: root.controls.press("back")
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        objectName: "titleChip"
                        readonly property real gap: (topRow.width - (backButton.visible ? backButton.width + topRow.spacing : 0)
                                                     - topRow.spacing) / 2
                        Layout.preferredWidth: Math.min(Math.max(titleText.implicitWidth, guideText.implicitWidth) + 24, gap)
                        Layout.preferredHeight: chipColumn.implicitHeight + 12
                        radius: guideText.visible ? Sizes.radius14 : height / 2
                        color: ColorTokens.videoShade
                        visible: titleText.text !== ""
                        Column {
                            id: chipColumn
                            anchors.centerIn: parent
                            width: parent.width - 24
                            Label {
                                id: titleText
                                objectName: "titleText"
                                width: parent.width
                                text: root.session.title
                                color: ColorTokens.foreground
                                font.bold: true
                                font.pixelSize: Sizes.font15
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignHCenter
                            }
                            // What the channel shows now and next, when it has a guide.
                            Label {
                                id: guideText
                                objectName: "guideText"
                                width: parent.width
                                visible: text !== ""
                                text: root.session.guideText
                                color: ColorTokens.secondaryText
                                font.pixelSize: Sizes.font12
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }
            }

            // --- bottom: seek bar over the bottom bar
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: bottomBar.height + (seekBar.visible ? seekBar.height : 0) + 24
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: ColorTokens.videoShade }
                }
            }

            Slider {
                id: seekBar
                objectName: "seekBar"
                visible: !root.session.live
                anchors { left: parent.left; right: parent.right; bottom: bottomBar.top; leftMargin: Sizes.space16; rightMargin: Sizes.space16 }
                height: 28
                focusPolicy: Qt.NoFocus
                from: 0
                to: Math.max(root.engine.durationSeconds, 0.001)
                value: root.engine.positionSeconds
                onMoved: root.controls.seekTo(value)
                background: Item {
                    x: seekBar.leftPadding
                    y: seekBar.topPadding + seekBar.availableHeight / 2 - 2
                    width: seekBar.availableWidth
                    height: 4
                    Rectangle { anchors.fill: parent; radius: Sizes.radius2; color: ColorTokens.seekTrack }
                    Rectangle {
                        objectName: "bufferedRange"
                        height: parent.height
                        radius: Sizes.radius2
                        color: ColorTokens.seekBuffered
                        width: parent.width * Math.min(1, root.engine.cachedSeconds / seekBar.to)
                    }
                    Rectangle {
                        height: parent.height
                        radius: Sizes.radius2
                        color: Material.accent
                        width: seekBar.visualPosition * parent.width
                    }
                }
                Rectangle {
                    objectName: "seekRing"
                    visible: root.keyOn("seek")
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 2
                    border.color: ColorTokens.focusEdge
                    radius: height / 2
                }
            }

            // The bottom bar, as wide as the window allows: on one line with the volume
            // slider and the trailing space; narrower, without them; narrower still, the
            // position or the live badge on a line of its own above the buttons; and at
            // last the buttons on two lines. Its controls never overlap.
            Item {
                id: bottomBar
                objectName: "bottomBar"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: Sizes.space16; rightMargin: Sizes.space16 }
                readonly property real lineHeight: 64
                readonly property real trailing: 90
                readonly property Item label: positionText.visible ? positionText : liveBadge
                readonly property real labelWidth: label.implicitWidth + Sizes.space12
                // The buttons the bar has now, side by side, without the slider.
                readonly property var shownButtons: {
                    const list = []
                    for (let i = 0; i < buttons.children.length; ++i) {
                        if (buttons.children[i].shown === true)
                            list.push(buttons.children[i])
                    }
                    return list
                }
                readonly property real buttonsWidth: shownButtons.reduce((sum, button) => sum + button.implicitWidth, 0)
                                                     + Math.max(0, shownButtons.length - 1) * buttons.spacing
                readonly property bool withSlider: width >= labelWidth + buttonsWidth + volumeSlider.implicitWidth
                                                   + buttons.spacing + trailing
                readonly property bool labelInline: width >= labelWidth + buttonsWidth
                readonly property bool wrapped: width < buttonsWidth
                height: labelInline ? lineHeight : buttons.y + buttons.implicitHeight + Sizes.space8

                Label {
                    id: positionText
                    objectName: "positionText"
                    visible: root.has("position")
                    y: bottomBar.labelInline ? (bottomBar.lineHeight - height) / 2 : 0
                    text: root.controls.timeText(root.engine.positionSeconds) + " / "
                          + root.controls.timeText(root.engine.durationSeconds)
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font14
                }
                Rectangle {
                    id: liveBadge
                    objectName: "liveBadge"
                    visible: root.has("live")
                    y: bottomBar.labelInline ? (bottomBar.lineHeight - height) / 2 : 0
                    implicitWidth: liveText.implicitWidth + 12
                    implicitHeight: liveText.implicitHeight + 6
                    width: implicitWidth
                    height: implicitHeight
                    radius: Sizes.radius2
                    // Lit at the live edge; behind it, how far ("-0:42").
                    color: root.session.timeshift.atEdge ? ColorTokens.liveBadge : ColorTokens.cardOutline
                    Label {
                        id: liveText
                        objectName: "liveBadgeText"
                        anchors.centerIn: parent
                        text: root.session.timeshift.markText
                        color: ColorTokens.foreground
                        font.bold: true
                        font.pixelSize: Sizes.font12
                    }
                }

                Grid {
                    id: buttons
                    // Centred between the label and the trailing space while they share the
                    // line; centred in the bar below the label otherwise.
                    readonly property real leftRoom: bottomBar.labelInline ? bottomBar.labelWidth : 0
                    readonly property real rightRoom: bottomBar.withSlider ? bottomBar.trailing : 0
                    columns: bottomBar.wrapped ? Math.ceil(bottomBar.shownButtons.length / 2)
                                               : bottomBar.shownButtons.length + (volumeSlider.visible ? 1 : 0)
                    x: leftRoom + Math.max(0, (bottomBar.width - leftRoom - rightRoom - implicitWidth) / 2)
                    y: bottomBar.labelInline ? (bottomBar.lineHeight - implicitHeight) / 2 : bottomBar.label.implicitHeight + Sizes.space8
                    spacing: Sizes.space2
                    verticalItemAlignment: Grid.AlignVCenter

                    BarButton {
                        id: muteButton
                        objectName: "muteButton"
                        glyph: root.controls.muted ? "volume_off" : "volume_up"
                        tip: root.controls.muted ? "Sesi aç (M)" : "Sessiz (M)"
                        keyFocus: root.keyOn("mute")
                        onClicked: root.controls.press("mute")
                    }
                    Slider {
                        id: volumeSlider
                        objectName: "volumeSlider"
                        visible: bottomBar.withSlider
                        implicitWidth: 90
                        focusPolicy: Qt.NoFocus
                        from: 0
                        to: 100
                        value: root.engine.volume
                        onMoved: root.controls.setVolume(value)
                    }
                    BarButton {
                        objectName: "previousButton"
                        shown: root.has("previous")
                        glyph: "skip_previous"
                        tip: root.session.live ? "Önceki kanal (Page Up)" : "Önceki (Page Up)"
                        keyFocus: root.keyOn("previous")
                        onClicked: root.controls.press("previous")
                    }
                    BarButton {
                        objectName: "back10Button"
                        shown: root.has("back10")
                        glyph: "replay_10"
                        tip: "10 sn geri (J)"
                        keyFocus: root.keyOn("back10")
                        onClicked: root.controls.press("back10")
                    }
                    BarButton {
                        id: playPauseButton
                        objectName: "playPauseButton"
                        glyph: root.engine.paused ? "play_arrow" : "pause"
                        glyphSize: 36
                        tip: "Oynat/Duraklat (Boşluk)"
                        keyFocus: root.keyOn("playPause")
                        onClicked: root.controls.press("playPause")
                    }
                    BarButton {
                        objectName: "forward10Button"
                        shown: root.has("forward10")
                        glyph: "forward_10"
                        tip: "10 sn ileri (I)"
                        keyFocus: root.keyOn("forward10")
                        onClicked: root.controls.press("forward10")
                    }
                    BarButton {
                        objectName: "goLiveButton"
                        shown: root.has("goLive")
                        enabled: !root.session.timeshift.atEdge
                        glyph: "skip_next"
                        tip: "Canlıya dön (End)"
                        keyFocus: root.keyOn("goLive")
                        onClicked: root.controls.press("goLive")
                    }
                    BarButton {
                        objectName: "nextButton"
                        shown: root.has("next")
                        glyph: "skip_next"
                        tip: root.session.live ? "Sonraki kanal (Page Down)" : "Sonraki (Page Down)"
                        keyFocus: root.keyOn("next")
                        onClicked: root.controls.press("next")
                    }
                    BarButton {
                        objectName: "recordButton"
                        shown: root.has("record")
                        glyph: root.session.recorder.active ? "stop_circle" : "fiber_manual_record"
                        glyphColor: ColorTokens.liveBadge
                        tip: root.session.recorder.active ? "Kaydı durdur (R)" : "Kaydet (R)"
                        keyFocus: root.keyOn("record")
                        onClicked: root.controls.press("record")
                    }
                    BarButton {
                        objectName: "favButton"
                        shown: root.has("favourite")
                        glyph: root.session.favorite ? "favorite" : "favorite_border"
                        glyphColor: root.session.favorite ? ColorTokens.favoriteOn : ColorTokens.foreground
                        tip: root.session.favorite ? "Favorilerden çıkar" : "Favorilere ekle"
                        keyFocus: root.keyOn("favourite")
                        onClicked: root.controls.press("favourite")
                    }
                    BarButton {
                        objectName: "tracksButton"
                        glyph: "closed_caption"
                        tip: "Ses ve Altyazı"
                        keyFocus: root.keyOn("tracks")
                        onClicked: root.controls.press("tracks")
                    }
                    BarButton {
                        objectName: "optionsButton"
                        shown: root.has("options")
                        glyph: "tune"
                        tip: "Seçenekler (Menü / O)"
                        keyFocus: root.keyOn("options")
                        onClicked: root.controls.press("options")
                    }
                    BarButton {
                        objectName: "playlistButton"
                        shown: root.has("playlist")
                        glyph: "playlist_play"
                        tip: root.session.live ? "Kanallar" : "Bölümler"
                        keyFocus: root.keyOn("playlist")
                        onClicked: root.controls.press("playlist")
                    }
                    BarButton {
                        objectName: "fitButton"
                        glyph: "aspect_ratio"
                        tip: "Görüntü"
                        keyFocus: root.keyOn("fit")
                        onClicked: root.controls.press("fit")
                    }
                    BarButton {
                        objectName: "fullscreenButton"
                        glyph: root.controls.fullscreen ? "fullscreen_exit" : "fullscreen"
                        tip: root.controls.fullscreen ? "Tam ekrandan çık (F)" : "Tam ekran (F)"
                        keyFocus: root.keyOn("fullscreen")
                        onClicked: root.controls.press("fullscreen")
                    }
                }
            }
        }
    }

    Connections {
        target: root.controls
        function onTracksRequested() { root.openDialog(tracksDialog) }
        function onPlaylistRequested() { root.openDialog(playlistDialog) }
    }

    // The mark of play and pause in the middle; a pause mark stays on the frozen picture.
    Rectangle {
        objectName: "pauseMark"
        readonly property string kind: root.controls.feedback
        visible: kind === "play" || kind === "pause" || root.controls.pauseMark
        anchors.centerIn: parent
        width: markIcon.size + Sizes.space32
        height: width
        radius: width / 2
        color: ColorTokens.videoShade
        Icon {
            id: markIcon
            objectName: "pauseMarkIcon"
            anchors.centerIn: parent
            name: parent.kind === "play" ? "play_arrow" : "pause"
            size: 56
            color: ColorTokens.foreground
        }
    }

    // The new position, volume or mute, for a moment.
    Rectangle {
        objectName: "playerFeedback"
        readonly property string kind: root.controls.feedback
        visible: kind === "seek" || kind === "volume" || kind === "mute"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Sizes.toastMargin
        width: feedbackColumn.implicitWidth + Sizes.space32
        height: feedbackColumn.implicitHeight + Sizes.space20
        radius: Sizes.radius12
        color: ColorTokens.videoShade
        Column {
            id: feedbackColumn
            anchors.centerIn: parent
            spacing: Sizes.space8
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Sizes.space8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.controls.feedback === "seek" ? "schedule"
                          : root.controls.feedback === "mute" ? "volume_off" : "volume_up"
                    size: 24
                    color: ColorTokens.foreground
                }
                Label {
                    objectName: "playerFeedbackText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controls.feedbackText
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font18
                    font.bold: true
                }
            }
            // The volume's level.
            Rectangle {
                objectName: "volumeLevel"
                visible: root.controls.feedback === "volume" || root.controls.feedback === "mute"
                width: 160
                height: 6
                radius: Sizes.radius2
                color: ColorTokens.seekTrack
                Rectangle {
                    width: parent.width * root.controls.feedbackLevel
                    height: parent.height
                    radius: Sizes.radius2
                    color: Material.accent
                }
            }
        }
    }

    PlayerOptionsPanel {
        options: root.controls.options
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.rightMargin: Sizes.space24
    }

    // The player's own messages, one at a time.
    Rectangle {
        objectName: "playerToast"
        visible: root.session.toast !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Above the channel banner while it shows.
        anchors.bottomMargin: Math.max(Sizes.toastMargin, root.height - channelBanner.bannerTop + Sizes.space12)
        width: Math.min(toastText.implicitWidth + 32, root.width - 48)
        height: toastText.implicitHeight + 24
        radius: Sizes.radius8
        color: ColorTokens.toast
        Label {
            id: toastText
            objectName: "playerToastText"
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: root.session.toast
            color: ColorTokens.onToast
        }
    }

    // An item that cannot be played: why, until the viewer leaves or moves on, and the ways
    // on, which take the keys while it shows. A live stream that is only down for now offers
    // to try again, first, beside the way back.
    // The picture behind it is not playing: dimmed, so that it does not look frozen.
    Rectangle {
        objectName: "playerFailureScrim"
        anchors.fill: parent
        visible: failurePanel.visible
        color: ColorTokens.scrim
    }
    Rectangle {
        id: failurePanel
        objectName: "playerFailure"
        visible: root.session.failure !== ""
        anchors.centerIn: parent
        width: Math.min(Math.max(failureText.implicitWidth, failureHint.implicitWidth, failureButtons.implicitWidth) + 48,
                        root.width - 48)
        height: failureColumn.implicitHeight + 40
        radius: Sizes.radius12
        color: ColorTokens.toast
        onVisibleChanged: {
            if (visible)
                (failureRetry.visible ? failureRetry : failureBack).forceActiveFocus(Qt.TabFocusReason)
            else if (failureRetry.activeFocus || failureBack.activeFocus)
                controlBar.forceActiveFocus()
        }
        Column {
            id: failureColumn
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: Sizes.space16
            Column {
                width: parent.width
                spacing: Sizes.space4
                Label {
                    id: failureText
                    objectName: "playerFailureText"
                    width: parent.width
                    text: root.session.failure
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: ColorTokens.onToast
                    font.pixelSize: Sizes.font16
                }
                Label {
                    id: failureHint
                    objectName: "playerFailureHint"
                    width: parent.width
                    visible: root.session.retrying
                    text: "Bağlantı tekrar deneniyor…"
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    color: ColorTokens.onToast
                    opacity: 0.75
                    font.pixelSize: Sizes.font14
                }
            }
            Row {
                id: failureButtons
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Sizes.space12
                FilledButton {
                    id: failureRetry
                    objectName: "playerFailureRetry"
                    visible: root.session.retrying
                    text: "Tekrar dene"
                    font.pixelSize: Sizes.font14
                    KeyNavigation.right: failureBack
                    onClicked: root.session.retryNow()
                }
                FilledButton {
                    id: failureBack
                    objectName: "playerFailureBack"
                    text: "Geri"
                    font.pixelSize: Sizes.font14
                    KeyNavigation.left: failureRetry.visible ? failureRetry : null
                    onClicked: root.controls.leave()
                }
            }
        }
    }

    Component { id: playlistDialog; PlaylistDialog {} }
    Component { id: tracksDialog; TracksDialog {} }

    ChannelBanner {
        id: channelBanner
        anchors.fill: parent
        session: root.session
        barHeight: bottomBar.height + (seekBar.visible ? seekBar.height : 0)
    }
    MiniGuide {
        session: root.session
        returnFocus: controlBar
    }
    UpNextCard { anchors.fill: parent; session: root.session }
}
