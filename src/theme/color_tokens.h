#pragma once
// The colours screens ask for while they draw, in the normal "Gece mavisi" look or the
// "OLED siyah" look, following the oled setting.

#include "theme/theme.h"

#include <QColor>
#include "core/provided_singleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QRadialGradient>
#include <QSizeF>

// The home screen's background: a radial gradient, or one plain colour.
struct BackgroundDecoration
{
    Q_GADGET
    Q_PROPERTY(bool isGradient MEMBER isGradient)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor centerColor MEMBER centerColor)
    Q_PROPERTY(QColor edgeColor MEMBER edgeColor)
    Q_PROPERTY(QPointF alignment MEMBER alignment)
    Q_PROPERTY(qreal radiusFactor MEMBER radiusFactor)

public:
    bool isGradient = false;
    QColor color;        // the plain colour; the edge colour of a gradient
    QColor centerColor;
    QColor edgeColor;
    // The centre in the box, (-1, -1) top left to (1, 1) bottom right.
    QPointF alignment;
    // The radius as a multiple of the box's shorter side; beyond it the edge colour goes on.
    qreal radiusFactor = 0;

    QPointF center(const QSizeF &box) const;
    qreal radius(const QSizeF &box) const;
    QRadialGradient gradient(const QSizeF &box) const;
    bool operator==(const BackgroundDecoration &) const = default;
};

// The tokens for one look, for code that already knows which.
namespace tokens {
QColor gridBackground(bool oled);
QColor gridBar(bool oled);
QColor sectionBackground(bool oled);
QColor sectionBar(bool oled);
QColor cardColor(bool oled);
QColor panelColor(bool oled);
BackgroundDecoration homeBackground(bool oled);
} // namespace tokens

// The tokens as the views bind to them: each read answers for the current look, and
// tokensChanged() tells bindings to read again after the look has changed. Whoever owns
// the settings tells it the look with setOled(). The theme and the
// shared palette ride along as constants, so the views need this one object.
class ColorTokens : public QObject, public ProvidedSingleton<ColorTokens>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Theme theme READ theme CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor cardBorder READ cardBorder CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor raisedSurface READ raisedSurface CONSTANT)
    Q_PROPERTY(QColor selectedRow READ selectedRow CONSTANT)
    Q_PROPERTY(bool oled READ oled NOTIFY tokensChanged)
    Q_PROPERTY(QColor gridBackground READ gridBackground NOTIFY tokensChanged)
    Q_PROPERTY(QColor gridBar READ gridBar NOTIFY tokensChanged)
    Q_PROPERTY(QColor sectionBackground READ sectionBackground NOTIFY tokensChanged)
    Q_PROPERTY(QColor sectionBar READ sectionBar NOTIFY tokensChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY tokensChanged)
    Q_PROPERTY(QColor panelColor READ panelColor NOTIFY tokensChanged)
    Q_PROPERTY(BackgroundDecoration homeBackground READ homeBackground NOTIFY tokensChanged)

public:
    explicit ColorTokens(QObject *parent);

    const Theme &theme() const;
    QColor accent() const { return palette::accent; }
    QColor muted() const { return palette::muted; }
    QColor cardBorder() const { return palette::cardBorder; }
    QColor divider() const { return palette::divider; }
    QColor raisedSurface() const { return palette::raisedSurface; }
    QColor selectedRow() const { return palette::selectedRow; }

    bool oled() const { return oled_; }
    void setOled(bool oled);
    QColor gridBackground() const { return tokens::gridBackground(oled()); }
    QColor gridBar() const { return tokens::gridBar(oled()); }
    QColor sectionBackground() const { return tokens::sectionBackground(oled()); }
    QColor sectionBar() const { return tokens::sectionBar(oled()); }
    QColor cardColor() const { return tokens::cardColor(oled()); }
    QColor panelColor() const { return tokens::panelColor(oled()); }
    BackgroundDecoration homeBackground() const { return tokens::homeBackground(oled()); }

signals:
    void tokensChanged();

private:
    bool oled_ = false;
};
