// Finds the sRGB colour for a hue, chroma and L*: first Newton steps on CAM16 lightness J
// for an in-gamut answer; when the chroma cannot be reached, the most chromatic colour of
// that hue on the plane of constant Y, found by bisecting the edges of the RGB cube.

#include "hct.h"

#include "colour/cam16.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace colour {

namespace {

// Linear RGB (0..100) to cone responses scaled by the discount of the standard viewing
// conditions, and back.
constexpr Mat3 scaledDiscountFromLinrgb{{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};
constexpr Mat3 linrgbFromScaledDiscount{{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};
constexpr Vec3 yFromLinrgb{0.2126, 0.7152, 0.0722};

// The linear values halfway between two adjacent 8-bit sRGB levels: where the rounded
// colour changes.
const std::array<double, 255> &criticalPlanes()
{
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> p{};
        for (int i = 0; i < 255; ++i) {
            const double normalized = (i + 0.5) / 255.0;
            p[size_t(i)] = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return p;
    }();
    return planes;
}

double sanitizeRadians(double angle)
{
    return std::fmod(angle + std::numbers::pi * 8, std::numbers::pi * 2);
}

double adapt(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double unadapt(double adapted)
{
    const double magnitude = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue (radians) of a linear RGB point.
double hueOf(const Vec3 &linrgb)
{
    const Vec3 scaled = multiply(linrgb, scaledDiscountFromLinrgb);
    const double rA = adapt(scaled[0]);
    const double gA = adapt(scaled[1]);
    const double bA = adapt(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 pointAt(const Vec3 &source, double t, const Vec3 &target)
{
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// The point on the segment source-target whose `axis` coordinate is `coordinate`.
Vec3 onPlane(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    const double t = (coordinate - source[size_t(axis)]) / (target[size_t(axis)] - source[size_t(axis)]);
    return pointAt(source, t, target);
}

bool inCube(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the twelve edges of the RGB cube, cut by the plane of luminance y: two
// coordinates are fixed at 0 or 100, the third solved for; none when it leaves the cube.
std::optional<Vec3> edgePoint(double y, int n)
{
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    const auto [kR, kG, kB] = yFromLinrgb;
    Vec3 p;
    double free = 0;
    if (n < 4) {
        p = {0, coordA, coordB};
        free = p[0] = (y - coordA * kG - coordB * kB) / kR;
    } else if (n < 8) {
        p = {coordB, 0, coordA};
        free = p[1] = (y - coordB * kR - coordA * kB) / kG;
    } else {
        p = {coordA, coordB, 0};
        free = p[2] = (y - coordA * kR - coordB * kG) / kB;
    }
    if (!inCube(free))
        return std::nullopt;
    return p;
}

// The two vertices of the constant-Y polygon between which the target hue lies.
std::pair<Vec3, Vec3> segmentAround(double y, double targetHue)
{
    Vec3 left{-1, -1, -1}, right = left;
    double leftHue = 0, rightHue = 0;
    bool initialized = false, uncut = true;
    for (int n = 0; n < 12; ++n) {
        const auto mid = edgePoint(y, n);
        if (!mid)
            continue;
        const double midHue = hueOf(*mid);
        if (!initialized) {
            left = right = *mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || inCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = *mid;
                rightHue = midHue;
            } else {
                left = *mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 midpoint(const Vec3 &a, const Vec3 &b)
{
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// Narrows the segment to where the hue is reached, one critical plane at a time, so the
// result lands within one 8-bit step of the gamut boundary.
Vec3 bisectToLimit(double y, double targetHue)
{
    auto [left, right] = segmentAround(y, targetHue);
    double leftHue = hueOf(left);
    const auto &planes = criticalPlanes();
    for (int axis = 0; axis < 3; ++axis) {
        const auto ax = size_t(axis);
        if (left[ax] == right[ax])
            continue;
        const double l = delinearizedExact(left[ax]);
        const double r = delinearizedExact(right[ax]);
        int lPlane, rPlane;
        if (left[ax] < right[ax]) {
            lPlane = int(std::floor(l - 0.5));
            rPlane = int(std::ceil(r - 0.5));
        } else {
            lPlane = int(std::ceil(l - 0.5));
            rPlane = int(std::floor(r - 0.5));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid = onPlane(left, planes[size_t(mPlane)], right, axis);
            const double midHue = hueOf(mid);
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return midpoint(left, right);
}

// Newton iteration on J for the exact hue and chroma; none when the answer is outside
// the gamut.
std::optional<Argb> solveByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linrgb = multiply({unadapt(rA), unadapt(gA), unadapt(bA)}, linrgbFromScaledDiscount);
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return std::nullopt;
        const double fnj = yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return std::nullopt;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return std::nullopt;
            return argbFromLinrgb(linrgb);
        }
        j = j - (fnj - y) * j / (2 * fnj); // Newton step on Y(J), using Y ∝ J²
    }
    return std::nullopt;
}

} // namespace

Argb solveHct(double hueDegrees, double chroma, double lstar)
{
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    const double hueRadians = sanitizeDegrees(hueDegrees) / 180 * std::numbers::pi;
    const double y = yFromLstar(lstar);
    if (const auto exact = solveByJ(hueRadians, chroma, y))
        return *exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

} // namespace colour
