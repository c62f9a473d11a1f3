#pragma once
// The program's one dark theme: the Material 3 scheme grown from the brand blue, with the
// few colours and measures the views share.

#include "theme/color_scheme.h"

#include <QColor>
#include <QObject>

// Fixed colours several screens use besides the theme.
namespace palette {
inline const QColor accent{0x9D, 0xB4, 0xFF};        // selected and focused elements
inline const QColor muted{0x9A, 0xA1, 0xB2};         // hints, subtitles, empty and error views
inline const QColor cardBorder{0x2A, 0x31, 0x45};    // thin borders of cards and panels
inline const QColor divider{0x3A, 0x41, 0x52};       // dividers, default outlines, search field fill
inline const QColor raisedSurface{0x15, 0x1A, 0x28}; // text fields, the player's bottom sheets
inline const QColor selectedRow{0x1C, 0x22, 0x33};   // selected rows, image placeholders
} // namespace palette

struct ListRowTheme
{
    Q_GADGET
    Q_PROPERTY(QColor selectedColor MEMBER selectedColor)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(QColor selectedFill MEMBER selectedFill)

public:
    QColor selectedColor; // text and icon of the selected row
    QColor iconColor;
    QColor selectedFill;
    bool operator==(const ListRowTheme &) const = default;
};

struct TextFieldTheme
{
    Q_GADGET
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical)
    Q_PROPERTY(QColor labelColor MEMBER labelColor)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(QColor iconColor MEMBER iconColor)
    Q_PROPERTY(bool labelFloatsAtStart MEMBER labelFloatsAtStart)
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
    QColor labelColor;
    QColor hintColor;
    QColor iconColor; // leading and trailing
    bool labelFloatsAtStart = true; // above the field while it has focus or text
    qreal outlineRadius = 0;
    qreal outlineWidth = 0;
    qreal labelGap = 0; // around the floating label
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
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(ColorScheme colorScheme MEMBER colorScheme)
    Q_PROPERTY(QColor screenBackground MEMBER screenBackground)
    Q_PROPERTY(QColor canvasColor MEMBER canvasColor)
    Q_PROPERTY(QColor dividerColor MEMBER dividerColor)
    Q_PROPERTY(bool floatingSnackBars MEMBER floatingSnackBars)
    Q_PROPERTY(ListRowTheme listRow MEMBER listRow)
    Q_PROPERTY(TextFieldTheme textField MEMBER textField)

public:
    bool dark = true;
    ColorScheme colorScheme;
    QColor screenBackground;
    QColor canvasColor;
    QColor dividerColor;
    bool floatingSnackBars = true; // detached from the window's bottom edge
    ListRowTheme listRow;
    TextFieldTheme textField;
    bool operator==(const Theme &) const = default;
};

// The seed of the scheme: the brand blue.
inline const QColor themeSeed{0x9D, 0xB4, 0xFF};

// Built once by the application root; the theme does not change while the program runs.
Theme buildTheme();
