#include "contrast.h"

#include "colour/color_space.h"

#include <algorithm>
#include <cmath>

namespace colour {

namespace {

double ratioOfYs(double y1, double y2)
{
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

// How far off the ratio may be and still count, and the safety margin added to the
// answer in L* so that rounding to 8-bit colour does not drop below the ratio.
constexpr double ratioTolerance = 0.04;
constexpr double toneMargin = 0.4;

} // namespace

double ratioOfTones(double toneA, double toneB)
{
    return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)), yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

double lighterTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > ratioTolerance)
        return -1;
    const double answer = lstarFromY(lightY) + toneMargin;
    return answer < 0 || answer > 100 ? -1 : answer;
}

double darkerTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = ((lightY + 5.0) / ratio) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > ratioTolerance)
        return -1;
    const double answer = lstarFromY(darkY) - toneMargin;
    return answer < 0 || answer > 100 ? -1 : answer;
}

double lighterToneOrWhite(double tone, double ratio)
{
    const double answer = lighterTone(tone, ratio);
    return answer < 0.0 ? 100.0 : answer;
}

double darkerToneOrBlack(double tone, double ratio)
{
    const double answer = darkerTone(tone, ratio);
    return answer < 0.0 ? 0.0 : answer;
}

} // namespace colour
