#include "focus_geometry.h"

#include <cmath>
#include <limits>

namespace {

// The rectangle turned so that the direction of travel always points "down" (+y).
QRectF alongDown(const QRectF &r, FocusDirection direction)
{
    switch (direction) {
    case FocusDirection::Down:
        return r;
    case FocusDirection::Up:
        return QRectF(r.left(), -r.bottom(), r.width(), r.height());
    case FocusDirection::Right:
        return QRectF(r.top(), r.left(), r.height(), r.width());
    case FocusDirection::Left:
        return QRectF(r.top(), -r.right(), r.height(), r.width());
    }
    return r;
}

} // namespace

int nearestInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction)
{
    const QRectF origin = alongDown(from, direction);
    constexpr double tolerance = 1.0; // neighbours often share an edge or overlap by a rounding error
    int best = -1;
    double bestScore = std::numeric_limits<double>::max();
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF c = alongDown(candidates[i], direction);
        const bool ahead = (origin.bottom() <= c.top() + tolerance || origin.top() < c.top()) && origin.bottom() < c.bottom();
        if (!ahead)
            continue;
        const bool inBeam = c.right() > origin.left() + tolerance && c.left() < origin.right() - tolerance;
        const double major = std::max(0.0, c.top() - origin.bottom());
        const double minor = inBeam ? 0.0
            : c.left() >= origin.right() ? c.left() - origin.right()
                                         : origin.left() - c.right();
        const double sideways = std::abs(c.center().x() - origin.center().x());
        // Distance along the way counts most, then the gap sideways; among equals the
        // better-aligned one wins.
        const double score = 13 * major * major + minor * minor + sideways * 0.01;
        if (score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}
