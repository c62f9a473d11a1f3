/*
 * Fills a Theme with the screen background and the text fields' measures and colours, most of them
 * taken from the shared palette.
 */
#include "theme.h"

Theme buildTheme()
{
    Theme theme;
    theme.screenBackground = QColor(0x0B, 0x10, 0x20);

    TextFieldTheme &field = theme.textField;
    field.fill = palette::raisedSurface;
    field.paddingHorizontal = 14;
    field.paddingVertical = 16;
    field.hintColor = palette::muted;
    field.iconColor = palette::muted;
    field.outlineRadius = 6;
    field.outlineWidth = 1;
    field.labelGap = 4;
    field.outlineDefault = palette::divider;
    field.outlineEnabled = palette::fieldOutline;
    field.outlineFocused = palette::accent;
    field.outlineError = palette::error;
    // Copied from outlineError, which must therefore be set first.
    field.outlineFocusedError = field.outlineError;
    return theme;
}
