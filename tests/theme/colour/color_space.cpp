/*
 * Converts between 8-bit sRGB, linear RGB, XYZ and L*. A colour is decoded to linear components
 * before a matrix takes it to XYZ; the way back multiplies by the inverse matrix, then encodes,
 * rounds and clamps. L* depends on Y alone, so the lightness functions work on that one component.
 */
#include "color_space.h"

#include <algorithm>
#include <cmath>

namespace colour {

namespace {

// sRGB (D65) to XYZ and back, Y scaled to 100 for white.
constexpr Mat3 srgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
constexpr Mat3 xyzToSrgb{{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// With these two constants the cube-root and linear branches meet at L* 8, where Y is about 0.886.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t)
{
    return t > labEpsilon ? std::pow(t, 1.0 / 3.0) : (labKappa * t + 16) / 116;
}

double labInvF(double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > labEpsilon ? ft3 : (116 * ft - 16) / labKappa;
}

// Rounds halves up, as the reference values were produced.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

Argb argbFromRgb(int red, int green, int blue)
{
    // Channels are masked, not clamped: 256 would wrap to 0, so values must be limited beforehand.
    // Alpha is always opaque.
    return 0xff000000u | (Argb(red & 255) << 16) | (Argb(green & 255) << 8) | Argb(blue & 255);
}

double linearized(int component)
{
    const double normalized = component / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearizedExact(double component)
{
    const double normalized = component / 100.0;
    // Negative components, from colours outside sRGB, take the linear branch, so pow gets no
    // negative base.
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double component)
{
    return std::clamp(roundHalfUp(delinearizedExact(component)), 0, 255);
}

Argb argbFromLinrgb(const Vec3 &linrgb)
{
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Argb argbFromXyz(const Vec3 &xyz)
{
    return argbFromLinrgb(multiply(xyz, xyzToSrgb));
}

Vec3 xyzFromArgb(Argb argb)
{
    return multiply({linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb))}, srgbToXyz);
}

double yFromLstar(double lstar)
{
    // L* 50 gives (66 / 116) cubed, about 0.184, so Y is about 18.4.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb)
{
    return 116.0 * labF(xyzFromArgb(argb)[1] / 100.0) - 16.0;
}

Argb argbFromLstar(double lstar)
{
    // The Y weights sum to 1, so equal linear components have that same value as their Y. L* 50
    // becomes channel value 119.
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

Vec3 multiply(const Vec3 &row, const Mat3 &m)
{
    // Each result is the dot product with one matrix row, so matrices are laid out as for a column
    // vector.
    return {row[0] * m[0][0] + row[1] * m[0][1] + row[2] * m[0][2],
            row[0] * m[1][0] + row[1] * m[1][1] + row[2] * m[1][2],
            row[0] * m[2][0] + row[1] * m[2][1] + row[2] * m[2][2]};
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 below.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

int signum(double value)
{
    return value < 0 ? -1 : value == 0 ? 0 : 1;
}

} // namespace colour
