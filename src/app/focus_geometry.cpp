#include "focus_geometry.h"

#include <cmath>

namespace {

// Neighbours often share an edge or overlap by a rounding error.
constexpr double tolerance = 1.0;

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

// The comparisons below all read "down" in the turned frame.
struct Travel
{
    QRectF origin;
    bool vertical;

    bool isCandidate(const QRectF &c) const
    {
        return ((origin.top() < c.top() - tolerance || origin.bottom() <= c.top() + tolerance)
                && origin.bottom() < c.bottom() - tolerance)
            || nestedAhead(c);
    }
    // A control inside another (the eye button in a password field) is reached from its
    // host by the arrow pointing at its side of the host, and left by the opposite one.
    bool nestedAhead(const QRectF &c) const
    {
        return (c.contains(origin) || origin.contains(c)) && c.center().y() > origin.center().y() + tolerance;
    }
    bool inBeam(const QRectF &c) const
    {
        return c.right() > origin.left() + tolerance && c.left() < origin.right() - tolerance;
    }
    bool whollyAhead(const QRectF &c) const { return origin.bottom() <= c.top() + tolerance; }
    double distance(const QRectF &c) const { return std::max(0.0, c.top() - origin.bottom()); }
    double distanceToFarEdge(const QRectF &c) const { return std::max(1.0, c.bottom() - origin.bottom()); }
    double offset(const QRectF &c) const { return std::abs(c.center().x() - origin.center().x()); }

    // True when `a` in the beam wins over `b` outside it, whatever their distances.
    bool beamBeats(const QRectF &a, const QRectF &b) const
    {
        if (!inBeam(a) || inBeam(b))
            return false;
        if (!whollyAhead(b) || !vertical)
            return true;
        return distance(a) < distanceToFarEdge(b);
    }
    double score(const QRectF &c) const
    {
        const double along = distance(c);
        const double sideways = offset(c);
        return 13 * along * along + sideways * sideways;
    }
    bool better(const QRectF &a, const QRectF &b) const
    {
        if (beamBeats(a, b))
            return true;
        if (beamBeats(b, a))
            return false;
        // Straight ahead, the next control is the nearer one, however narrow (a check box
        // under a wide field); the sideways offset only settles a row of equals.
        if (inBeam(a) && inBeam(b) && std::abs(distance(a) - distance(b)) > tolerance)
            return distance(a) < distance(b);
        return score(a) < score(b);
    }
};

} // namespace

int nearestInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction)
{
    const Travel travel{alongDown(from, direction),
                        direction == FocusDirection::Up || direction == FocusDirection::Down};
    int best = -1;
    QRectF bestRect;
    for (int i = 0; i < candidates.size(); ++i) {
        const QRectF c = alongDown(candidates[i], direction);
        // Sideways moves stay in the row: a control up or down is never "to the right".
        if (!travel.isCandidate(c) || (!travel.vertical && !travel.inBeam(c)))
            continue;
        if (best < 0 || travel.better(c, bestRect)) {
            best = i;
            bestRect = c;
        }
    }
    return best;
}
