#pragma once
// The program's one dark theme: every fixed colour the views draw with, and the measures of
// the login form's text fields. The views read them through ColorTokens.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The fixed colours, and the normal look's colours of the surfaces that turn black or
// near-black in the OLED look (the tokens of color_tokens.h give both). Translucent ones
// keep the float components (as Qt.rgba() takes them) or the #AARRGGBB bytes they were
// tuned with, to the last bit.
namespace palette {
// Shared by many views.
inline const QColor accent{0x9D, 0xB4, 0xFF};        // the brand blue: selected and focused elements
inline const QColor onAccent{0x0B, 0x10, 0x20};      // text on an accent fill
inline const QColor muted{0x9A, 0xA1, 0xB2};         // hints, subtitles, empty and error views
inline const QColor cardBorder{0x2A, 0x31, 0x45};    // thin borders of cards and panels
inline const QColor divider{0x3A, 0x41, 0x52};       // dividers, default outlines, search field fill
inline const QColor raisedSurface{0x15, 0x1A, 0x28}; // text fields, the player's bottom sheets
inline const QColor selectedRow{0x1C, 0x22, 0x33};   // selected rows, image placeholders
inline const QColor foreground{Qt::white};           // text and glyphs on dark and coloured fills
inline const QColor focusEdge{Qt::white};            // the keyboard focus edge of tiles, pills and chips
inline const QColor secondaryText{0xB8, 0xBC, 0xC8}; // the clock and account lines of the home screen
inline const QColor fieldOutline{0xB8, 0xBC, 0xC8};  // an enabled field at rest (login), under the pointer (settings)
inline const QColor scrim = QColor::fromRgbF(0, 0, 0, 0.6f); // the screen below a modal dialog
// From the dark Material scheme of the accent, where nothing else fixes the colour.
inline const QColor toast{0xE3, 0xE2, 0xE9};         // inverse surface: the bottom message
inline const QColor onToast{0x2F, 0x30, 0x36};       // inverse on-surface: its text
inline const QColor dialogSurface{0x29, 0x2A, 0x2F}; // surface container high: dialogs
inline const QColor dialogEdge{0x45, 0x46, 0x4F};    // outline variant: a dialog's edge on OLED black
inline const QColor switchTrack{0x34, 0x34, 0x3A};   // surface container highest: a switch that is off
inline const QColor switchOutline{0x8F, 0x90, 0x9A}; // outline: its edge and handle
inline const QColor backdrop{Qt::black};             // behind the video and the accounts screen
inline const QColor shadow{Qt::black};               // drop shadows, faded by their opacity

// Errors.
inline const QColor error{0xFF, 0x52, 0x52};         // Material red A200: error text and outlines
// The dark Material scheme's onErrorContainer (test_theme checks it against the generator).
inline const QColor errorText{0xFF, 0xDA, 0xD6};
inline const QColor errorTint = QColor::fromRgbF(1.0f, 0.322f, 0.322f, 0.14f);       // the error box
inline const QColor errorTintBorder = QColor::fromRgbF(1.0f, 0.322f, 0.322f, 0.55f);
inline const QColor danger{0xEF, 0x53, 0x50};        // the error view's sign, delete buttons
inline const QColor dialogError{0xE5, 0x73, 0x73};   // Material red 300: a wrong PIN
inline const QColor destructive{0xE5, 0x39, 0x35};   // the confirm button of a deleting dialog

// Grid cards and list rows.
inline const QColor cardGradientTop{0x23, 0x2A, 0x3B};
inline const QColor cardGradientBottom{0x12, 0x16, 0x22};
inline const QColor titleShade = QColor::fromRgbF(0, 0, 0, 0.9f); // under a title over a poster
inline const QColor textShadow = QColor::fromRgbF(0, 0, 0, 0.6f);
inline const QColor badgeFill = QColor::fromRgbF(0, 0, 0, 0.65f);
inline const QColor rating{0xFF, 0xC1, 0x07};
inline const QColor favoriteBadge{0xF4, 0x43, 0x36};
inline const QColor listCard{0x1A, 0x20, 0x30};
inline const QColor favoriteCard{0x2A, 0x2A, 0x2A}; // the favourites' rows, whatever the look
inline const QColor cardOutline = QColor::fromRgbF(1, 1, 1, 0.08f);
inline const QColor playIcon{0x64, 0xB5, 0xF6};
inline const QColor placeholderIcon{0x6B, 0x72, 0x85};
inline const QColor rowHighlight = QColor::fromRgbF(1, 1, 1, 0.08f); // a category row under focus
inline const QColor lockIcon{0x9E, 0x9E, 0x9E};
inline const QColor playButton{Qt::white};          // the movie page's play button
inline const QColor onPlayButton{Qt::black};        // its text and icon

// The home screen.
inline const QColor liveTileStart{0x26, 0xD0, 0xCE};
inline const QColor liveTileEnd{0x1E, 0x2F, 0x86};
inline const QColor vodTileStart{0xFC, 0x2C, 0x7F};
inline const QColor vodTileEnd{0xF5, 0x8A, 0x25};
inline const QColor seriesTileStart{0x8A, 0x2B, 0xE2};
inline const QColor seriesTileEnd{0x4F, 0x00, 0xE3};
inline const QColor pill = QColor::fromRgbF(1, 1, 1, 0.12f);
inline const QColor pillHovered = QColor::fromRgbF(1, 1, 1, 0.18f);
inline const QColor pillPressed = QColor::fromRgbF(1, 1, 1, 0.24f);

// The login and accounts screens.
inline const QColor accentTint = QColor::fromRgbF(0.616f, 0.706f, 1.0f, 0.16f); // the "Xtream Codes" badge
inline const QColor accentTintBorder = QColor::fromRgbF(0.616f, 0.706f, 1.0f, 0.45f);
inline const QColor accountCard{0x1E, 0x1E, 0x1E};
inline const QColor accountCardOutline = QColor::fromRgbF(1, 1, 1, 0.12f);
inline const QColor avatar{0x1E, 0x88, 0xE5};
inline const QColor positive{0x66, 0xBB, 0x6A};      // signing in with a saved account

// The settings screen.
inline const QColor rowHover = QColor::fromRgbF(1, 1, 1, 0.04f);
inline const QColor chipText{0xD6, 0xDA, 0xE4};
inline const QColor chipSelected = QColor::fromRgbF(0.616f, 0.706f, 1.0f, 0.2f);
inline const QColor chipHover = QColor::fromRgbF(1, 1, 1, 0.06f);

// The player.
inline const QColor subtitleFill = QColor::fromRgba(0xAA000000);
inline const QColor videoShade = QColor::fromRgba(0x99000000); // bars and the title chip over the video
inline const QColor seekTrack = QColor::fromRgba(0x4DFFFFFF);
inline const QColor seekBuffered = QColor::fromRgba(0x99FFFFFF);
inline const QColor liveBadge{0xE5, 0x39, 0x35};
inline const QColor favoriteOn{0xE5, 0x39, 0x35};
inline const QColor radioOutline{0xB0, 0xB0, 0xB0};  // an unselected track
} // namespace palette

struct TextFieldTheme
{
    Q_GADGET
    QML_VALUE_TYPE(textFieldTheme)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(qreal outlineRadius MEMBER outlineRadius)
    Q_PROPERTY(qreal outlineWidth MEMBER outlineWidth)
    Q_PROPERTY(qreal labelGap MEMBER labelGap)
    Q_PROPERTY(QColor outlineDefault MEMBER outlineDefault)
    Q_PROPERTY(QColor outlineEnabled MEMBER outlineEnabled)
    Q_PROPERTY(QColor outlineFocused MEMBER outlineFocused)
    Q_PROPERTY(QColor outlineError MEMBER outlineError)
    Q_PROPERTY(QColor outlineFocusedError MEMBER outlineFocusedError)

public:
    QColor fill;
    qreal paddingHorizontal = 0;
    qreal paddingVertical = 0;
    QColor hintColor;
    QColor iconColor; // leading and trailing
    qreal outlineRadius = 0;
    qreal outlineWidth = 0;
    qreal labelGap = 0; // the outline opens this far on each side of the floating label
    QColor outlineDefault;
    QColor outlineEnabled;
    QColor outlineFocused;
    QColor outlineError;        // an error shows whether or not the field has focus
    QColor outlineFocusedError;
    bool operator==(const TextFieldTheme &) const = default;
};

struct Theme
{
    Q_GADGET
    QML_VALUE_TYPE(theme)
    Q_PROPERTY(QColor screenBackground MEMBER screenBackground)
    Q_PROPERTY(TextFieldTheme textField MEMBER textField)

public:
    QColor screenBackground;
    TextFieldTheme textField;
    bool operator==(const Theme &) const = default;
};

Theme buildTheme();
