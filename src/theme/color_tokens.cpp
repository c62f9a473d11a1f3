/*
 * Maps the oled flag to colours. The single-colour functions in tokens hand two candidates to
 * pick(), which returns the normal one or the one for the black look; homeBackground() builds a
 * whole decoration instead, whose geometry center() and radius() work out for a given box. The
 * object's getters call these functions with the stored flag, so setOled() has no colours to
 * update: it stores the flag and signals that they should be read again.
 */
#include "color_tokens.h"

#include <algorithm>

namespace {

// QColor::fromRgb() ignores the alpha byte, so the result is opaque whatever the top byte holds.
QColor pick(bool oled, QRgb normal, QRgb black)
{
    return QColor::fromRgb(oled ? black : normal);
}

// The normal colour passes through unchanged, alpha included; the black-look one comes out opaque.
QColor pick(bool oled, const QColor &normal, QRgb black)
{
    return oled ? QColor::fromRgb(black) : normal;
}

} // namespace

namespace tokens {

QColor gridBackground(bool oled) { return pick(oled, 0xFF0B1020, 0xFF000000); }
QColor gridBar(bool oled) { return pick(oled, 0xFF141A2E, 0xFF0A0A0A); }
QColor sectionBackground(bool oled) { return pick(oled, 0xFF121212, 0xFF000000); }
QColor sectionBar(bool oled) { return pick(oled, 0xFF1E1E1E, 0xFF000000); }
QColor cardColor(bool oled) { return pick(oled, 0xFF141B2E, 0xFF161616); }
QColor panelColor(bool oled) { return pick(oled, 0xFF0E1426, 0xFF050505); }

// The normal colour is taken from the theme, not from the palette as in the functions below, so it
// follows what buildTheme() sets.
QColor screenBackground(bool oled)
{
    return pick(oled, buildTheme().screenBackground, 0xFF000000);
}
QColor raisedSurface(bool oled)
{
    return pick(oled, palette::raisedSurface, 0xFF0A0A0A);
}
QColor selectedRow(bool oled)
{
    return pick(oled, palette::selectedRow, 0xFF1A1A1A);
}
QColor cardBorder(bool oled)
{
    return pick(oled, palette::cardBorder, 0xFF2E2E2E);
}
// The search field of a top bar is filled with the divider colour, a grey on black.
QColor searchFill(bool oled)
{
    return pick(oled, palette::divider, 0xFF1A1A1A);
}
QColor dialogSurface(bool oled)
{
    return pick(oled, palette::dialogSurface, 0xFF0A0A0A);
}
// The bottom message keeps its light inverse look on blue; on black it is a dark strip.
QColor toast(bool oled)
{
    return pick(oled, palette::toast, 0xFF1A1A1A);
}
QColor onToast(bool oled)
{
    return pick(oled, palette::onToast, 0xFFFFFFFF);
}
QColor cardGradientTop(bool oled)
{
    return pick(oled, palette::cardGradientTop, 0xFF1A1A1A);
}
QColor cardGradientBottom(bool oled)
{
    return pick(oled, palette::cardGradientBottom, 0xFF0A0A0A);
}
QColor listCard(bool oled)
{
    return pick(oled, palette::listCard, 0xFF121212);
}
QColor accountCard(bool oled)
{
    return pick(oled, palette::accountCard, 0xFF121212);
}

BackgroundDecoration homeBackground(bool oled)
{
    BackgroundDecoration d;
    if (oled) {
        d.color = Qt::black;
        return d;
    }
    d.isGradient = true;
    d.centerColor = QColor(0x12, 0x3E, 0x73);
    d.edgeColor = QColor(0x0A, 0x1B, 0x3D);
    d.color = d.edgeColor;
    d.alignment = QPointF(0, -0.2); // a tenth of the height above the middle
    d.radiusFactor = 1.2;
    return d;
}

} // namespace tokens

// Alignment 0 is the middle of an axis: a box of 800 x 600 with (0, -0.2) gives (400 * 1, 300 *
// 0.8) = (400, 240).
QPointF BackgroundDecoration::center(const QSizeF &box) const
{
    return QPointF(box.width() / 2 * (1 + alignment.x()), box.height() / 2 * (1 + alignment.y()));
}

// With a factor of 1.2, a box of 800 x 600 gives 1.2 * 600 = 720, and so does one of 600 x 800.
qreal BackgroundDecoration::radius(const QSizeF &box) const
{
    return radiusFactor * std::min(box.width(), box.height());
}

ColorTokens::ColorTokens(QObject *parent)
    : QObject(parent)
{
}

// Built at the first call and kept until the program ends, so the returned reference stays valid.
const Theme &ColorTokens::theme() const
{
    static const Theme built = buildTheme();
    return built;
}

void ColorTokens::setOled(bool oled)
{
    // Setting the look that is already on emits nothing, which spares the bindings a needless
    // re-read.
    if (oled == oled_)
        return;
    // Stored before the signal: bindings call the getters in answer to it and must find the new
    // flag.
    oled_ = oled;
    emit tokensChanged();
}
