/*
 * Copies a computed dynamic colour scheme into a plain struct of QColor values, one field per
 * role. Each role is looked up once through a small helper, and the result keeps no tie to the
 * scheme it came from.
 */
#include "color_scheme.h"

ColorScheme ColorScheme::from(const colour::DynamicScheme &scheme)
{
    using colour::Role;
    // QColor::fromRgb takes red, green and blue from the 0xAARRGGBB value and ignores its alpha,
    // so each colour here is fully opaque.
    const auto colorOf = [&](Role role) { return QColor::fromRgb(scheme.argb(role)); };
    ColorScheme s;
    // Field and role names match one to one. The assignments are written out by hand, so a role
    // added to the struct needs its own line here; without one the field keeps its default value.
    s.background = colorOf(Role::background);
    s.onBackground = colorOf(Role::onBackground);
    s.surface = colorOf(Role::surface);
    s.surfaceDim = colorOf(Role::surfaceDim);
    s.surfaceBright = colorOf(Role::surfaceBright);
    s.surfaceContainerLowest = colorOf(Role::surfaceContainerLowest);
    s.surfaceContainerLow = colorOf(Role::surfaceContainerLow);
    s.surfaceContainer = colorOf(Role::surfaceContainer);
    s.surfaceContainerHigh = colorOf(Role::surfaceContainerHigh);
    s.surfaceContainerHighest = colorOf(Role::surfaceContainerHighest);
    s.onSurface = colorOf(Role::onSurface);
    s.surfaceVariant = colorOf(Role::surfaceVariant);
    s.onSurfaceVariant = colorOf(Role::onSurfaceVariant);
    s.inverseSurface = colorOf(Role::inverseSurface);
    s.inverseOnSurface = colorOf(Role::inverseOnSurface);
    s.outline = colorOf(Role::outline);
    s.outlineVariant = colorOf(Role::outlineVariant);
    s.shadow = colorOf(Role::shadow);
    s.scrim = colorOf(Role::scrim);
    s.surfaceTint = colorOf(Role::surfaceTint);
    // The accent families follow one pattern: a colour, the colour drawn on it, its container and
    // the colour drawn on that. Primary has an inverse as well.
    s.primary = colorOf(Role::primary);
    s.onPrimary = colorOf(Role::onPrimary);
    s.primaryContainer = colorOf(Role::primaryContainer);
    s.onPrimaryContainer = colorOf(Role::onPrimaryContainer);
    s.inversePrimary = colorOf(Role::inversePrimary);
    s.secondary = colorOf(Role::secondary);
    s.onSecondary = colorOf(Role::onSecondary);
    s.secondaryContainer = colorOf(Role::secondaryContainer);
    s.onSecondaryContainer = colorOf(Role::onSecondaryContainer);
    s.tertiary = colorOf(Role::tertiary);
    s.onTertiary = colorOf(Role::onTertiary);
    s.tertiaryContainer = colorOf(Role::tertiaryContainer);
    s.onTertiaryContainer = colorOf(Role::onTertiaryContainer);
    s.error = colorOf(Role::error);
    s.onError = colorOf(Role::onError);
    s.errorContainer = colorOf(Role::errorContainer);
    s.onErrorContainer = colorOf(Role::onErrorContainer);
    // Each "fixed" family has two fills and two colours to draw on them.
    s.primaryFixed = colorOf(Role::primaryFixed);
    s.primaryFixedDim = colorOf(Role::primaryFixedDim);
    s.onPrimaryFixed = colorOf(Role::onPrimaryFixed);
    s.onPrimaryFixedVariant = colorOf(Role::onPrimaryFixedVariant);
    s.secondaryFixed = colorOf(Role::secondaryFixed);
    s.secondaryFixedDim = colorOf(Role::secondaryFixedDim);
    s.onSecondaryFixed = colorOf(Role::onSecondaryFixed);
    s.onSecondaryFixedVariant = colorOf(Role::onSecondaryFixedVariant);
    s.tertiaryFixed = colorOf(Role::tertiaryFixed);
    s.tertiaryFixedDim = colorOf(Role::tertiaryFixedDim);
    s.onTertiaryFixed = colorOf(Role::onTertiaryFixed);
    s.onTertiaryFixedVariant = colorOf(Role::onTertiaryFixedVariant);
    // Returned by value; a changed dynamic scheme shows only after from() is called again.
    return s;
}
