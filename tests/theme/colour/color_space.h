#pragma once
// sRGB, linear RGB, CIE XYZ and L* conversions shared by the colour-appearance code.
// Linear components and Y are on a 0..100 scale; 8-bit colours are 0xAARRGGBB.

#include <array>
#include <cstdint>

namespace colour {

using Argb = std::uint32_t;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Argb argbFromRgb(int red, int green, int blue);
inline int redOf(Argb argb) { return int((argb >> 16) & 0xff); }
inline int greenOf(Argb argb) { return int((argb >> 8) & 0xff); }
inline int blueOf(Argb argb) { return int(argb & 0xff); }

double linearized(int component);     // 0..255 → 0..100
int delinearized(double component);   // 0..100 → 0..255, rounded and clamped
double delinearizedExact(double component); // 0..100 → 0..255, unrounded

Argb argbFromLinrgb(const Vec3 &linrgb);
Argb argbFromXyz(const Vec3 &xyz);
Vec3 xyzFromArgb(Argb argb);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
Argb argbFromLstar(double lstar); // the grey of that lightness

Vec3 multiply(const Vec3 &row, const Mat3 &matrix);
double sanitizeDegrees(double degrees); // into [0, 360)
double lerp(double start, double stop, double amount);
int signum(double value);

} // namespace colour
