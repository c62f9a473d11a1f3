#pragma once
// The white focus ring that cards, rows and chips draw within their own bounds: finding it,
// and reading from a grab of the window whether its stroke shows on every side.

#include "support/quick_items.h"

#include <QImage>
#include <QQuickItem>
#include <QStringList>

namespace focus_ring {

inline QQuickItem *of(QQuickItem *control)
{
    return findItem(control, QStringLiteral("focusRing"));
}

inline qreal strokeWidth(const QQuickItem *ring)
{
    return ring->property("border").value<QObject *>()->property("width").toReal();
}

// The ring's area inside its stroke, in the scene.
inline QRectF inner(const QQuickItem *ring)
{
    const qreal stroke = strokeWidth(ring);
    return ring->mapRectToScene(QRectF(stroke, stroke, ring->width() - 2 * stroke, ring->height() - 2 * stroke));
}

inline bool isWhite(QRgb pixel)
{
    return qRed(pixel) >= 235 && qGreen(pixel) >= 235 && qBlue(pixel) >= 235;
}

// The sides whose stroke is not white in the shot at their middle (clipped, covered or not
// drawn), each with the colour found; empty when the whole ring shows.
inline QStringList hiddenSides(const QQuickItem *ring, const QImage &shot)
{
    const qreal half = strokeWidth(ring) / 2;
    const qreal w = ring->width();
    const qreal h = ring->height();
    const struct
    {
        const char *name;
        QPointF at;
    } sides[] = {{"top", {w / 2, half}},
                 {"bottom", {w / 2, h - half}},
                 {"left", {half, h / 2}},
                 {"right", {w - half, h / 2}}};
    QStringList hidden;
    for (const auto &side : sides) {
        const QPointF scene = ring->mapToScene(side.at) * shot.devicePixelRatio();
        const QPoint pixel(int(scene.x()), int(scene.y()));
        const QRgb colour = shot.rect().contains(pixel) ? shot.pixel(pixel) : 0;
        if (!shot.rect().contains(pixel) || !isWhite(colour))
            hidden << QStringLiteral("%1 %2").arg(QLatin1String(side.name), QColor(colour).name());
    }
    return hidden;
}

} // namespace focus_ring
