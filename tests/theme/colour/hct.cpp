/*
 * Measures a colour's hue, chroma and tone, and measures solved colours afresh so reduced chroma
 * shows.
 */
#include "hct.h"

#include "colour/cam16.h"

namespace colour {

Hct Hct::fromArgb(Argb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return Hct{cam.hue, cam.chroma, lstarFromArgb(argb), argb};
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return fromArgb(solveHct(hue, chroma, tone));
}

} // namespace colour
