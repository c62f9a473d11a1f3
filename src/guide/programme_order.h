#pragma once
// Puts each channel's programmes in order as they arrive: a programme without an end ends
// where the next one starts, one that runs into the next is cut short where the next begins
// (the earlier-starting one is kept), a second one at the same start is left out. One
// programme waits per channel, so a guide of any length takes the same memory.

#include "guide_records.h"

#include <optional>
#include <vector>

class ProgrammeOrder
{
public:
    explicit ProgrammeOrder(GuideSink &sink)
        : sink_(sink)
    {
    }
    void add(GuideProgramme programme);
    // Hands on the waiting programmes; those whose end is still unknown are left out.
    void finish();
    qint64 leftOut() const { return leftOut_; }

private:
    void pass(const GuideProgramme &programme);

    GuideSink &sink_;
    std::vector<std::optional<GuideProgramme>> waiting_;
    qint64 leftOut_ = 0;
};
