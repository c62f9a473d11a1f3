#pragma once
// HCT: CAM16 hue and chroma with CIE L* as tone. Moving along tone keeps the hue and
// chroma a viewer perceives, which is what makes tonal palettes possible.

#include "colour/color_space.h"

namespace colour {

struct Hct
{
    double hue = 0;
    double chroma = 0;
    double tone = 0;
    Argb argb = 0xff000000u;

    static Hct fromArgb(Argb argb);
    // The sRGB colour with this hue and tone and the chroma closest to the one asked for
    // (chroma is reduced when the colour would leave the sRGB gamut).
    static Hct from(double hue, double chroma, double tone);
};

// The colour-solving step of Hct::from.
Argb solveHct(double hueDegrees, double chroma, double lstar);

} // namespace colour
