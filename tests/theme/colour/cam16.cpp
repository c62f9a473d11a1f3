/*
 * Computes the hue, chroma and lightness of a colour by the CAM16 model. The viewing conditions
 * are worked out once, sending the white point through the same adaptation and compression that a
 * colour meets later, and each conversion reads that shared constant. A colour goes from linear
 * RGB to XYZ, then to cone responses and compressed responses. Hue and lightness follow from
 * these, and chroma comes last because it needs both.
 */
#include "cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colour {

namespace {

ViewingConditions makeStandard()
{
    constexpr Vec3 whitePoint{95.047, 100.0, 108.883}; // D65
    const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
    constexpr double backgroundLstar = 50.0;
    // With 2.0, f comes to 1.0 and c to the upper end of its first lerp, 0.69.
    constexpr double surround = 2.0;

    const Vec3 &w = whitePoint;
    const Vec3 rgbW{w[0] * 0.401288 + w[1] * 0.650173 + w[2] * -0.051461,
                    w[0] * -0.250268 + w[1] * 1.204414 + w[2] * 0.045854,
                    w[0] * -0.002079 + w[1] * 0.048952 + w[2] * 0.953127};
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);

    ViewingConditions vc{};
    // Partial adaptation: with d at 1 each white response would scale to exactly 100. Here d is
    // about 0.845, so part of the white's tint remains.
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.n = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    vc.c = c;
    vc.nc = f;
    Vec3 rgbA;
    // This compression must match the one in fromArgb: aw is the divisor there that puts white at
    // j = 100.
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow((vc.fl * vc.rgbD[i] * rgbW[i]) / 100.0, 0.42);
        rgbA[i] = (400.0 * factor) / (factor + 27.13);
    }
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    vc.fLRoot = std::pow(vc.fl, 0.25);
    return vc;
}

} // namespace

const ViewingConditions &ViewingConditions::standard()
{
    // Built on the first call, then shared; a local static is initialised once even when threads
    // race to it.
    static const ViewingConditions vc = makeStandard();
    return vc;
}

Cam16 Cam16::fromArgb(Argb argb)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const double redL = linearized(redOf(argb));
    const double greenL = linearized(greenOf(argb));
    const double blueL = linearized(blueOf(argb));
    const double x = 0.41233895 * redL + 0.35762064 * greenL + 0.18051042 * blueL;
    const double y = 0.2126 * redL + 0.7152 * greenL + 0.0722 * blueL;
    const double z = 0.01932141 * redL + 0.11916382 * greenL + 0.95034478 * blueL;

    // Cone responses, adapted to the illuminant, then compressed.
    const Vec3 cone{0.401288 * x + 0.650173 * y - 0.051461 * z, -0.250268 * x + 1.204414 * y + 0.045854 * z,
                    -0.002079 * x + 0.048952 * y + 0.953127 * z};
    Vec3 adapted;
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        // The exponent is fractional, so a negative base would give NaN; the sign is put back on
        // the next line.
        const double af = std::pow((vc.fl * std::abs(discounted)) / 100.0, 0.42);
        adapted[i] = (signum(discounted) * 400.0 * af) / (af + 27.13);
    }
    const auto [rA, gA, bA] = adapted;

    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
    const double hue = sanitizeDegrees((std::atan2(b, a) * 180.0) / std::numbers::pi);

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos((huePrime * std::numbers::pi) / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    // For black a, b and u are all zero; the 0.305 keeps the division defined and chroma comes out
    // as 0.
    const double t = (p1 * std::sqrt(a * a + b * b)) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);

    Cam16 cam;
    cam.hue = hue;
    cam.chroma = alpha * std::sqrt(j / 100.0);
    cam.j = j;
    return cam;
}

} // namespace colour
