/*
 * Holds back one programme per channel until the next arrives, since only then is its end certain,
 * and passes on those that still have a length above zero. finish has to follow the last add, or
 * the held programmes are lost.
 */
#include "programme_order.h"

#include <algorithm>

void ProgrammeOrder::add(GuideProgramme programme)
{
    if (programme.channel < 0)
        return;
    if (size_t(programme.channel) >= waiting_.size())
        waiting_.resize(size_t(programme.channel) + 1);
    std::optional<GuideProgramme> &waiting = waiting_[size_t(programme.channel)];
    if (!waiting) {
        waiting = std::move(programme);
        return;
    }
    if (programme.start == waiting->start) {
        ++leftOut_;
        return;
    }
    if (programme.start < waiting->start) {
        // Out of order: it comes before the waiting one and must end by its start.
        if (programme.stop == GuideProgramme::unknown || programme.stop > waiting->start)
            programme.stop = waiting->start;
        pass(programme);
        return;
    }
    // With 10:00 to 11:00 waiting and 10:45 arriving, the waiting one is cut to end at 10:45; a
    // stop before 10:45 is kept and leaves a gap.
    if (waiting->stop == GuideProgramme::unknown || waiting->stop > programme.start)
        waiting->stop = programme.start;
    pass(*waiting);
    waiting = std::move(programme);
}

void ProgrammeOrder::finish()
{
    for (std::optional<GuideProgramme> &waiting : waiting_) {
        if (waiting) {
            if (waiting->stop == GuideProgramme::unknown)
                ++leftOut_;
            else
                pass(*waiting);
        }
        waiting.reset();
    }
}

void ProgrammeOrder::pass(const GuideProgramme &programme)
{
    if (programme.stop <= programme.start) {
        ++leftOut_;
        return;
    }
    sink_.programme(programme);
}
