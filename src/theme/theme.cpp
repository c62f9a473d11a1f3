#include "theme.h"

#include "theme/dynamic_scheme.h"

Theme buildTheme()
{
    const QColor screen(0x0B, 0x10, 0x20);

    Theme theme;
    theme.dark = true;
    theme.colorScheme = ColorScheme::from(colour::DynamicScheme::tonalSpot(themeSeed.rgb(), true));
    // The generated surface and primary are lighter and greyer than the brand look.
    theme.colorScheme.surface = palette::raisedSurface;
    theme.colorScheme.primary = palette::accent;
    theme.screenBackground = screen;
    theme.canvasColor = screen;
    theme.dividerColor = palette::divider;
    theme.floatingSnackBars = true;

    theme.listRow.selectedColor = palette::accent;
    theme.listRow.iconColor = palette::muted;
    theme.listRow.selectedFill = palette::selectedRow;

    TextFieldTheme &field = theme.textField;
    field.fill = palette::raisedSurface;
    field.paddingHorizontal = 14;
    field.paddingVertical = 16;
    field.labelColor = palette::muted;
    field.hintColor = palette::muted;
    field.iconColor = palette::muted;
    field.labelFloatsAtStart = true;
    field.outlineRadius = 6;
    field.outlineWidth = 1;
    field.labelGap = 4;
    field.outlineDefault = palette::divider;
    field.outlineEnabled = QColor(0xB8, 0xBC, 0xC8);
    field.outlineFocused = palette::accent;
    field.outlineError = QColor(0xFF, 0x52, 0x52); // Material red accent A200
    field.outlineFocusedError = field.outlineError;
    return theme;
}
