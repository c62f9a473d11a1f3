#pragma once
// The Material 3 dynamic colour scheme of the tonal-spot variant: six tonal palettes
// derived from one source colour, and the tone of every colour role resolved against its
// background with the contrast each role needs.

#include "colour/hct.h"

#include <array>
#include <optional>

namespace colour {

struct TonalPalette
{
    double hue = 0;
    double chroma = 0;
    Argb tone(double tone) const;
};

enum class Role {
    background, onBackground,
    surface, surfaceDim, surfaceBright,
    surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest,
    onSurface, surfaceVariant, onSurfaceVariant,
    inverseSurface, inverseOnSurface,
    outline, outlineVariant, shadow, scrim, surfaceTint,
    primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary,
    secondary, onSecondary, secondaryContainer, onSecondaryContainer,
    tertiary, onTertiary, tertiaryContainer, onTertiaryContainer,
    error, onError, errorContainer, onErrorContainer,
    primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant,
    secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant,
    tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant,
};
inline constexpr int roleCount = int(Role::onTertiaryFixedVariant) + 1;

class DynamicScheme
{
public:
    // contrastLevel: -1 (least) .. 0 (standard) .. 1 (most).
    static DynamicScheme tonalSpot(Argb source, bool isDark, double contrastLevel = 0.0);

    Argb argb(Role role) const;
    double tone(Role role) const;

    const Hct &source() const { return source_; }
    bool isDark() const { return isDark_; }
    const TonalPalette &primaryPalette() const { return palettes_[0]; }
    const TonalPalette &secondaryPalette() const { return palettes_[1]; }
    const TonalPalette &tertiaryPalette() const { return palettes_[2]; }
    const TonalPalette &neutralPalette() const { return palettes_[3]; }
    const TonalPalette &neutralVariantPalette() const { return palettes_[4]; }
    const TonalPalette &errorPalette() const { return palettes_[5]; }

private:
    DynamicScheme() = default;
    double resolveTone(Role role) const;

    Hct source_;
    bool isDark_ = true;
    double contrastLevel_ = 0;
    std::array<TonalPalette, 6> palettes_;
    mutable std::array<std::optional<double>, roleCount> tones_; // resolved once each
};

} // namespace colour
