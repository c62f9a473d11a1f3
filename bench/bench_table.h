#pragma once
// One line per measure that scripts/bench gathers into its summary table. Every benchmark
// prints its own detail first and these lines last.

#include <cstdio>
#include <string>

namespace bench {

// `ours` and `baseline` as printed (units included); `ratio` is ours / baseline, or a
// negative number when the measure has no baseline.
inline void tableRow(const std::string &measure, const std::string &ours, const std::string &baseline,
                     double ratio, const std::string &goal, bool met)
{
    char ratioText[32] = "—";
    if (ratio >= 0)
        std::snprintf(ratioText, sizeof ratioText, "%.2f×", ratio);
    std::printf("@row\t%s\t%s\t%s\t%s\t%s\t%s\n", measure.c_str(), ours.c_str(), baseline.c_str(), ratioText,
                goal.c_str(), met ? "yes" : "no");
    std::fflush(stdout);
}

inline std::string ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", value);
    return text;
}

inline std::string mb(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", value);
    return text;
}

} // namespace bench
