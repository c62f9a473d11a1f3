#pragma once
// WCAG contrast between tones (L*), and the tones that reach a wanted ratio.

namespace colour {

double ratioOfTones(double toneA, double toneB);
// The tone lighter (darker) than `tone` with at least `ratio` against it; -1 when none exists.
double lighterTone(double tone, double ratio);
double darkerTone(double tone, double ratio);
// The same, falling back to white (black) when the ratio cannot be reached.
double lighterToneOrWhite(double tone, double ratio);
double darkerToneOrBlack(double tone, double ratio);

} // namespace colour
