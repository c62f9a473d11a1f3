#pragma once
// CAM16 colour appearance under the standard viewing conditions the dynamic colour
// system uses (D65 white, average surround, a mid-grey background).

#include "colour/color_space.h"

namespace colour {

struct ViewingConditions
{
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    Vec3 rgbD;

    static const ViewingConditions &standard();
};

struct Cam16
{
    double hue = 0;    // degrees, [0, 360)
    double chroma = 0;
    double j = 0;      // lightness

    static Cam16 fromArgb(Argb argb);
};

} // namespace colour
