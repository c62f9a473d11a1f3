/*
 * Derives the colour of each role in a light or dark scheme from one source colour and a contrast
 * level. tonalSpot only sets up six palettes; tones are worked out when first asked for. argb
 * takes the palette from the role's entry in specOf and the tone from tone(), which caches what
 * resolveTone finds. resolveTone starts from the tone in the table and shifts it until it meets
 * the contrast with its background, whose own tone comes from tone() again. Backgrounds must
 * therefore never form a cycle.
 */
#include "dynamic_scheme.h"

#include "colour/contrast.h"

#include <algorithm>
#include <cmath>

namespace colour {

namespace {

// The order must match the palettes_ list in tonalSpot, because argb uses the enumerator as an
// index.
enum class PaletteId { primary, secondary, tertiary, neutral, neutralVariant, error };

// A value for each contrast level: least, standard, medium, most.
struct Curve
{
    // These belong to contrast levels -1, 0, 0.5 and 1.
    double low, normal, medium, high;

    // Interpolates linearly between neighbouring levels and holds the end values outside -1 to 1.
    // For {3, 4.5, 7, 7}, level 0.25 is halfway from 4.5 to 7 and gives 5.75.
    double at(double level) const
    {
        if (level <= -1.0)
            return low;
        if (level < 0.0)
            return lerp(low, normal, (level - (-1)) / 1);
        if (level < 0.5)
            return lerp(normal, medium, (level - 0) / 0.5);
        if (level < 1.0)
            return lerp(medium, high, (level - 0.5) / 0.5);
        return high;
    }
};

constexpr Curve same(double value)
{
    return {value, value, value, value};
}

// Two roles whose tones must stay `delta` apart (a fill and its container, a fixed colour
// and its dim form). `nearer` is the role closer to the background.
enum class Polarity { nearer, lighter, darker };
// Both members of a pair must carry the same Pair and the same background. Each is resolved in its
// own call that computes both tones, and the two calls agree only if they start from the same
// data.
struct Pair
{
    Role a, b;
    double delta;
    Polarity polarity;
    bool stayTogether;
};

// Where a role's background comes from: none, another role, or the highest surface
// (the brightest surface in dark schemes, the dimmest in light ones).
struct Background
{
    enum Kind { none, role, highestSurface } kind = none;
    // Read only for kind role; the highest surface is picked from the scheme's darkness instead.
    Role which = Role::background;
};
constexpr Background noBackground{};
constexpr Background on(Role r) { return {Background::role, r}; }
constexpr Background onHighestSurface{Background::highestSurface, Role::background};

// specOf fills this by position, so a new field belongs at the end or every brace list there has
// to change.
struct RoleSpec
{
    PaletteId palette;
    Curve dark, light; // the tone wanted before any contrast adjustment
    bool isBackground = false;
    Background background = noBackground;
    Background secondBackground = noBackground;
    Curve contrast = same(1); // the ratio wanted against the background
    std::optional<Pair> pair = std::nullopt;
};

// Ratios by contrast level. 21 is the largest possible, black against white: (100 + 5) / (0 + 5).
// Where a background cannot give the wanted ratio, foregroundTone settles for the best it can
// reach.
constexpr Curve surfaceOnContrast{4.5, 7, 11, 21};
constexpr Curve accentContrast{3, 4.5, 7, 7};
constexpr Curve containerContrast{1, 1, 3, 4.5};
constexpr Curve onAccentContrast{4.5, 7, 11, 21};
constexpr Curve onContainerContrast{3, 4.5, 7, 11};

RoleSpec accent(PaletteId p, Role fill, Role container)
{
    return {p, same(80), same(40), true, onHighestSurface, noBackground, accentContrast,
            Pair{container, fill, 10, Polarity::nearer, false}};
}
RoleSpec onAccent(PaletteId p, Role fill)
{
    return {p, same(20), same(100), false, on(fill), noBackground, onAccentContrast};
}
// At the standard level the wanted ratio is 1, which any two tones meet, so the container keeps
// its tone of 30 or 90 unless the pair rules move it.
RoleSpec container(PaletteId p, Role fill, Role container)
{
    return {p, same(30), same(90), true, onHighestSurface, noBackground, containerContrast,
            Pair{container, fill, 10, Polarity::nearer, false}};
}
RoleSpec onContainer(PaletteId p, Role container)
{
    return {p, same(90), same(30), false, on(container), noBackground, onContainerContrast};
}
// The tone is the same in dark and light schemes, so only contrast and pair adjustments can make
// them differ.
RoleSpec fixed(PaletteId p, double tone, Role fixedRole, Role dimRole)
{
    return {p, same(tone), same(tone), true, onHighestSurface, noBackground, containerContrast,
            Pair{fixedRole, dimRole, 10, Polarity::lighter, true}};
}
// The dim role is the first background and the plain fixed role the second, so the text is checked
// against both.
RoleSpec onFixed(PaletteId p, double tone, Curve contrast, Role fixedRole, Role dimRole)
{
    return {p, same(tone), same(tone), false, on(dimRole), on(fixedRole), contrast};
}
RoleSpec plainSurface(PaletteId p, Curve dark, Curve light)
{
    return {p, dark, light, true};
}

RoleSpec specOf(Role role)
{
    using P = PaletteId;
    using R = Role;
    switch (role) {
    case R::background: return plainSurface(P::neutral, same(6), same(98));
    case R::onBackground: return {P::neutral, same(90), same(10), false, on(R::background), noBackground, {3, 3, 4.5, 7}};
    case R::surface: return plainSurface(P::neutral, same(6), same(98));
    // The surfaces have no background, so their tones come straight from these curves. Those of
    // surfaceDim and surfaceBright are where the contrast lookups of most other roles end.
    case R::surfaceDim: return plainSurface(P::neutral, same(6), {87, 87, 80, 75});
    case R::surfaceBright: return plainSurface(P::neutral, {24, 24, 29, 34}, same(98));
    case R::surfaceContainerLowest: return plainSurface(P::neutral, {4, 4, 2, 0}, same(100));
    case R::surfaceContainerLow: return plainSurface(P::neutral, {10, 10, 11, 12}, {96, 96, 96, 95});
    case R::surfaceContainer: return plainSurface(P::neutral, {12, 12, 16, 20}, {94, 94, 92, 90});
    case R::surfaceContainerHigh: return plainSurface(P::neutral, {17, 17, 21, 25}, {92, 92, 88, 85});
    case R::surfaceContainerHighest: return plainSurface(P::neutral, {22, 22, 26, 30}, {90, 90, 84, 80});
    case R::onSurface: return {P::neutral, same(90), same(10), false, onHighestSurface, noBackground, surfaceOnContrast};
    case R::surfaceVariant: return plainSurface(P::neutralVariant, same(30), same(90));
    case R::onSurfaceVariant:
        return {P::neutralVariant, same(80), same(30), false, onHighestSurface, noBackground, {3, 4.5, 7, 11}};
    case R::inverseSurface: return plainSurface(P::neutral, same(90), same(20));
    case R::inverseOnSurface:
        return {P::neutral, same(20), same(95), false, on(R::inverseSurface), noBackground, surfaceOnContrast};
    case R::outline: return {P::neutralVariant, same(60), same(50), false, onHighestSurface, noBackground, {1.5, 3, 4.5, 7}};
    case R::outlineVariant:
        return {P::neutralVariant, same(30), same(80), false, onHighestSurface, noBackground, {1, 1, 3, 4.5}};
    case R::shadow:
    case R::scrim: return {P::neutral, same(0), same(0)};
    case R::surfaceTint: return plainSurface(P::primary, same(80), same(40));

    case R::primary: return accent(P::primary, R::primary, R::primaryContainer);
    case R::onPrimary: return onAccent(P::primary, R::primary);
    case R::primaryContainer: return container(P::primary, R::primary, R::primaryContainer);
    case R::onPrimaryContainer: return onContainer(P::primary, R::primaryContainer);
    // Sits on the inverse surface, so its tones are those of primary swapped: 40 in dark schemes
    // and 80 in light ones.
    case R::inversePrimary:
        return {P::primary, same(40), same(80), false, on(R::inverseSurface), noBackground, accentContrast};
    case R::secondary: return accent(P::secondary, R::secondary, R::secondaryContainer);
    case R::onSecondary: return onAccent(P::secondary, R::secondary);
    case R::secondaryContainer: return container(P::secondary, R::secondary, R::secondaryContainer);
    case R::onSecondaryContainer: return onContainer(P::secondary, R::secondaryContainer);
    case R::tertiary: return accent(P::tertiary, R::tertiary, R::tertiaryContainer);
    case R::onTertiary: return onAccent(P::tertiary, R::tertiary);
    case R::tertiaryContainer: return container(P::tertiary, R::tertiary, R::tertiaryContainer);
    case R::onTertiaryContainer: return onContainer(P::tertiary, R::tertiaryContainer);
    case R::error: return accent(P::error, R::error, R::errorContainer);
    case R::onError: return onAccent(P::error, R::error);
    case R::errorContainer: return container(P::error, R::error, R::errorContainer);
    case R::onErrorContainer: return onContainer(P::error, R::errorContainer);

    case R::primaryFixed: return fixed(P::primary, 90, R::primaryFixed, R::primaryFixedDim);
    case R::primaryFixedDim: return fixed(P::primary, 80, R::primaryFixed, R::primaryFixedDim);
    case R::onPrimaryFixed: return onFixed(P::primary, 10, onAccentContrast, R::primaryFixed, R::primaryFixedDim);
    case R::onPrimaryFixedVariant:
        return onFixed(P::primary, 30, onContainerContrast, R::primaryFixed, R::primaryFixedDim);
    case R::secondaryFixed: return fixed(P::secondary, 90, R::secondaryFixed, R::secondaryFixedDim);
    case R::secondaryFixedDim: return fixed(P::secondary, 80, R::secondaryFixed, R::secondaryFixedDim);
    case R::onSecondaryFixed:
        return onFixed(P::secondary, 10, onAccentContrast, R::secondaryFixed, R::secondaryFixedDim);
    case R::onSecondaryFixedVariant:
        return onFixed(P::secondary, 30, onContainerContrast, R::secondaryFixed, R::secondaryFixedDim);
    case R::tertiaryFixed: return fixed(P::tertiary, 90, R::tertiaryFixed, R::tertiaryFixedDim);
    case R::tertiaryFixedDim: return fixed(P::tertiary, 80, R::tertiaryFixed, R::tertiaryFixedDim);
    case R::onTertiaryFixed:
        return onFixed(P::tertiary, 10, onAccentContrast, R::tertiaryFixed, R::tertiaryFixedDim);
    case R::onTertiaryFixedVariant:
        return onFixed(P::tertiary, 30, onContainerContrast, R::tertiaryFixed, R::tertiaryFixedDim);
    }
    // A value without a case above gets neutral tone 0.
    return plainSurface(P::neutral, same(0), same(0));
}

int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

bool prefersLightForeground(double tone)
{
    // Rounding comes first, so 59.4 still favours light text while 59.5 counts as 60 and favours
    // dark.
    return roundHalfUp(tone) < 60;
}

// The tone with at least `ratio` against `bgTone`, on the side the background favours,
// or whichever side comes closer when neither reaches it.
double foregroundTone(double bgTone, double ratio)
{
    // Both helpers fall back to the extremes, so neither tone is ever -1 and both can be measured.
    const double lighter = lighterToneOrWhite(bgTone, ratio);
    const double darker = darkerToneOrBlack(bgTone, ratio);
    const double lighterRatio = ratioOfTones(lighter, bgTone);
    const double darkerRatio = ratioOfTones(darker, bgTone);
    // The favoured side wins if it reaches the ratio, or at least does no worse than the other.
    // For background 50 and ratio 7, white reaches about 4.48 and black about 4.68, so black is
    // returned although tone 50 favours light.
    if (prefersLightForeground(bgTone)) {
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter : darker;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

bool isYellow(double hue)
{
    return hue >= 105 && hue < 125;
}

} // namespace

Argb TonalPalette::tone(double t) const
{
    // Tone 99 of a yellow hue comes out greenish; the blend of its neighbours looks right.
    if (t == 99 && isYellow(hue)) {
        // Neither 98 nor 100 passes the test above, so the recursion stops after one step.
        const Argb a = tone(98), b = tone(100);
        return argbFromRgb(roundHalfUp((redOf(a) + redOf(b)) / 2.0), roundHalfUp((greenOf(a) + greenOf(b)) / 2.0),
                           roundHalfUp((blueOf(a) + blueOf(b)) / 2.0));
    }
    return solveHct(hue, chroma, t);
}

DynamicScheme DynamicScheme::tonalSpot(Argb sourceArgb, bool isDark, double contrastLevel)
{
    DynamicScheme scheme;
    scheme.source_ = Hct::fromArgb(sourceArgb);
    scheme.isDark_ = isDark;
    scheme.contrastLevel_ = contrastLevel;
    // Only the hue of the source reaches the palettes; their chromas are fixed, so a pale and a
    // vivid source of equal hue give the same scheme colours.
    const double hue = scheme.source_.hue;
    // Listed in PaletteId order. The tertiary hue is turned by 60 degrees and wrapped, so 330
    // becomes 30; the error palette does not depend on the source.
    scheme.palettes_ = {TonalPalette{hue, 36.0},
                        TonalPalette{hue, 16.0},
                        TonalPalette{sanitizeDegrees(hue + 60.0), 24.0},
                        TonalPalette{hue, 6.0},
                        TonalPalette{hue, 8.0},
                        TonalPalette{25.0, 84.0}};
    return scheme;
}

Argb DynamicScheme::argb(Role role) const
{
    // Only the tone is cached; the colour is solved again on each call.
    return palettes_[size_t(specOf(role).palette)].tone(tone(role));
}

double DynamicScheme::tone(Role role) const
{
    // The reference stays in use while resolveTone fills other entries through nested calls, so
    // tones_ must not move its elements.
    auto &cached = tones_[size_t(role)];
    if (!cached)
        cached = resolveTone(role);
    return *cached;
}

double DynamicScheme::resolveTone(Role role) const
{
    const RoleSpec roleSpec = specOf(role);
    const auto wantedTone = [&](const RoleSpec &s) { return (isDark_ ? s.dark : s.light).at(contrastLevel_); };
    // Must not be called with kind none, which would read the default role in `which`; the callers
    // below test for that first.
    const auto toneOf = [&](const Background &bg) {
        return tone(bg.kind == Background::highestSurface ? (isDark_ ? Role::surfaceBright : Role::surfaceDim)
                                                          : bg.which);
    };
    // Below the standard level, tones that already exceed their ratio are recomputed as well,
    // which pulls them closer to the background.
    const bool lessContrast = contrastLevel_ < 0;

    if (roleSpec.pair) {
        const Pair &pair = *roleSpec.pair;
        // With polarity lighter, the nearer role depends on the scheme. Of primaryFixed at 90 and
        // primaryFixedDim at 80, the fixed one is nearer in a light scheme and the dim one in a
        // dark scheme.
        const bool aIsNearer = pair.polarity == Polarity::nearer || (pair.polarity == Polarity::lighter && !isDark_)
            || (pair.polarity == Polarity::darker && isDark_);
        const Role nearer = aIsNearer ? pair.a : pair.b;
        const Role farther = aIsNearer ? pair.b : pair.a;
        // The partner is read through specOf, not tone(): each role of a pair names the other, so
        // asking for the partner's resolved tone would recurse without end.
        const RoleSpec nearerSpec = specOf(nearer), fartherSpec = specOf(farther);
        const double direction = isDark_ ? 1 : -1; // away from the background
        double nTone = wantedTone(nearerSpec);
        double fTone = wantedTone(fartherSpec);

        // First each meets its own contrast against the background.
        if (roleSpec.background.kind != Background::none) {
            // In a dark scheme at level -1 the background is surfaceBright, tone 24.
            // primaryContainer wants ratio 1 and lands at about 24.4; primary wants 3 and lands at
            // about 54.7, which the band step below then lifts to 60.
            const double bgTone = toneOf(roleSpec.background);
            const double nContrast = nearerSpec.contrast.at(contrastLevel_);
            const double fContrast = fartherSpec.contrast.at(contrastLevel_);
            if (ratioOfTones(bgTone, nTone) < nContrast || lessContrast)
                nTone = foregroundTone(bgTone, nContrast);
            if (ratioOfTones(bgTone, fTone) < fContrast || lessContrast)
                fTone = foregroundTone(bgTone, fContrast);
        }
        // Then the farther one moves away to keep the distance, or failing that the
        // nearer one moves back.
        if ((fTone - nTone) * direction < pair.delta) {
            // The clamp can eat up the distance. In a dark scheme with 95 and 97, the farther tone
            // stops at 100 instead of 105, so the nearer one goes back to 90.
            fTone = std::clamp(nTone + pair.delta * direction, 0.0, 100.0);
            if ((fTone - nTone) * direction < pair.delta)
                nTone = std::clamp(fTone - pair.delta * direction, 0.0, 100.0);
        }
        // Tones 50-59 read neither as light nor as dark: step out of that band.
        const auto leaveMiddleBand = [&] {
            // Both tones leave away from the background, and the farther one keeps at least delta.
            // In a dark scheme 55 and 65 become 60 and 70; in a light one 55 and 45 become 49 and
            // 39.
            if (direction > 0) {
                nTone = 60;
                fTone = std::max(fTone, nTone + pair.delta * direction);
            } else {
                nTone = 49;
                fTone = std::min(fTone, nTone + pair.delta * direction);
            }
        };
        if (50 <= nTone && nTone < 60)
            leaveMiddleBand();
        else if (50 <= fTone && fTone < 60) {
            // Fixed pairs move as one, so 42 and 52 in a dark scheme become 60 and 70. Otherwise
            // the farther tone moves alone, which only widens the gap.
            if (pair.stayTogether)
                leaveMiddleBand();
            else
                fTone = direction > 0 ? 60 : 49;
        }
        return role == nearer ? nTone : fTone;
    }

    double answer = wantedTone(roleSpec);
    // Ends the recursion for surfaces, shadow and scrim, whose tones need no other role.
    if (roleSpec.background.kind == Background::none)
        return answer;
    const double bgTone = toneOf(roleSpec.background);
    const double ratio = roleSpec.contrast.at(contrastLevel_);
    // The ratio is a goal, not a guarantee. In a light scheme at the standard level, onPrimary at
    // 100 on primary at 40 reaches about 6.46 of the wanted 7, and foregroundTone returns white
    // again.
    if (ratioOfTones(bgTone, answer) < ratio || lessContrast)
        answer = foregroundTone(bgTone, ratio);
    if (roleSpec.isBackground && 50 <= answer && answer < 60)
        answer = ratioOfTones(49, bgTone) >= ratio ? 49 : 60;
    if (roleSpec.secondBackground.kind == Background::none)
        return answer;

    // Text on two possible backgrounds must read on both.
    const double bgTone1 = bgTone, bgTone2 = toneOf(roleSpec.secondBackground);
    const double upper = std::max(bgTone1, bgTone2), lower = std::min(bgTone1, bgTone2);
    if (ratioOfTones(upper, answer) >= ratio && ratioOfTones(lower, answer) >= ratio)
        return answer;
    // A light tone is measured against the lighter background and a dark one against the darker,
    // so whichever is found contrasts even more with the other background. For 80 and 90 at ratio
    // 7 there is no light option, and the dark one is about 22.6.
    const double lightOption = lighterTone(upper, ratio);
    const double darkOption = darkerTone(lower, ratio);
    // One background favouring light text is enough to choose the light side, with white as the
    // fallback.
    if (prefersLightForeground(bgTone1) || prefersLightForeground(bgTone2))
        return lightOption < 0 ? 100 : lightOption;
    // The helpers return exactly -1 when no tone exists. A single option is taken as it is; with
    // both or neither, the dark side wins, ending at black if there is none.
    const int available = (lightOption != -1) + (darkOption != -1);
    if (available == 1)
        return lightOption != -1 ? lightOption : darkOption;
    return darkOption < 0 ? 0 : darkOption;
}

} // namespace colour
