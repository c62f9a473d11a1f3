#pragma once
// The sizes views lay themselves out with: spacing (gaps, margins, paddings), corner radii
// and the type scale. Each is a step of a short scale, named by its size in logical pixels,
// so a layout described in pixels reads the same in QML; QML takes no other size for these.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Sizes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Spacing, on a 2 px grid.
    Q_PROPERTY(int space2 READ space2 CONSTANT)
    Q_PROPERTY(int space4 READ space4 CONSTANT)
    Q_PROPERTY(int space6 READ space6 CONSTANT)
    Q_PROPERTY(int space8 READ space8 CONSTANT)
    Q_PROPERTY(int space10 READ space10 CONSTANT)
    Q_PROPERTY(int space12 READ space12 CONSTANT)
    Q_PROPERTY(int space14 READ space14 CONSTANT)
    Q_PROPERTY(int space16 READ space16 CONSTANT)
    Q_PROPERTY(int space18 READ space18 CONSTANT)
    Q_PROPERTY(int space20 READ space20 CONSTANT)
    Q_PROPERTY(int space24 READ space24 CONSTANT)
    Q_PROPERTY(int space32 READ space32 CONSTANT)
    // How far a message stands above the window's bottom edge: clear of the home screen's
    // button row and of the player's bar.
    Q_PROPERTY(int toastMargin READ toastMargin CONSTANT)

    // Corner radii; a pill or a circle takes half its height instead.
    Q_PROPERTY(int radius2 READ radius2 CONSTANT)
    Q_PROPERTY(int radius4 READ radius4 CONSTANT)
    Q_PROPERTY(int radius6 READ radius6 CONSTANT)
    Q_PROPERTY(int radius8 READ radius8 CONSTANT)
    Q_PROPERTY(int radius10 READ radius10 CONSTANT)
    Q_PROPERTY(int radius12 READ radius12 CONSTANT)
    Q_PROPERTY(int radius14 READ radius14 CONSTANT)
    Q_PROPERTY(int radius16 READ radius16 CONSTANT)
    Q_PROPERTY(int radius20 READ radius20 CONSTANT)
    Q_PROPERTY(int radius28 READ radius28 CONSTANT)

    // The type scale (font.pixelSize): captions and descriptions 12, secondary lines 13,
    // labels and the texts of cards and list rows 14, titles 15, small headings 16 and 18,
    // the home title 19 (compact) and 22, page headings 22, the sign-in title and subtitles
    // over the video 32, the channel number typed in the player 48.
    Q_PROPERTY(int font12 READ font12 CONSTANT)
    Q_PROPERTY(int font13 READ font13 CONSTANT)
    Q_PROPERTY(int font14 READ font14 CONSTANT)
    Q_PROPERTY(int font15 READ font15 CONSTANT)
    Q_PROPERTY(int font16 READ font16 CONSTANT)
    Q_PROPERTY(int font18 READ font18 CONSTANT)
    Q_PROPERTY(int font19 READ font19 CONSTANT)
    Q_PROPERTY(int font22 READ font22 CONSTANT)
    Q_PROPERTY(int font32 READ font32 CONSTANT)
    Q_PROPERTY(int font48 READ font48 CONSTANT)
    // The titles of grid cards, between two steps; font.pixelSize takes whole pixels, so
    // views set it as font.pointSize (logical pixels * 72 / 96).
    Q_PROPERTY(qreal font12_5 READ font12_5 CONSTANT)

public:
    explicit Sizes(QObject *parent = nullptr);

    static constexpr int space2() { return 2; }
    static constexpr int space4() { return 4; }
    static constexpr int space6() { return 6; }
    static constexpr int space8() { return 8; }
    static constexpr int space10() { return 10; }
    static constexpr int space12() { return 12; }
    static constexpr int space14() { return 14; }
    static constexpr int space16() { return 16; }
    static constexpr int space18() { return 18; }
    static constexpr int space20() { return 20; }
    static constexpr int space24() { return 24; }
    static constexpr int space32() { return 32; }
    static constexpr int toastMargin() { return 112; }

    static constexpr int radius2() { return 2; }
    static constexpr int radius4() { return 4; }
    static constexpr int radius6() { return 6; }
    static constexpr int radius8() { return 8; }
    static constexpr int radius10() { return 10; }
    static constexpr int radius12() { return 12; }
    static constexpr int radius14() { return 14; }
    static constexpr int radius16() { return 16; }
    static constexpr int radius20() { return 20; }
    static constexpr int radius28() { return 28; }

    static constexpr int font12() { return 12; }
    static constexpr int font13() { return 13; }
    static constexpr int font14() { return 14; }
    static constexpr int font15() { return 15; }
    static constexpr int font16() { return 16; }
    static constexpr int font18() { return 18; }
    static constexpr int font19() { return 19; }
    static constexpr int font22() { return 22; }
    static constexpr int font32() { return 32; }
    static constexpr int font48() { return 48; }
    static constexpr qreal font12_5() { return 12.5; }
};
