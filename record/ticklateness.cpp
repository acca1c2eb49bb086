/*
 * Tick times the gap to the tick before and files late ones both in running totals and in a
 * bounded queue, which Between searches by moment.
 */
#include "ticklateness.h"

#include <algorithm>

void TTickLateness::Tick(std::chrono::microseconds now, std::chrono::microseconds period) {
    const std::optional<std::chrono::microseconds> last = FLast;
    FLast = now;
    if (!last) return;
    const std::chrono::microseconds wait = now - *last;
    FLongestWait = std::max(FLongestWait, wait);
    // wait > 1.5 periods, in whole microseconds.
    if (2 * wait <= 3 * period) return;
    // With a 10000 µs period a wait of 15000 returns above, while 15001 is counted here.
    ++FTotal.Late;
    FTotal.LongestWait = std::max(FTotal.LongestWait, wait);
    if (FLate.size() == KEPT) FLate.pop_front();
    FLate.push_back({now, wait});
}

TLateTickFigures TTickLateness::Between(std::chrono::microseconds from, std::chrono::microseconds to) const {
    TLateTickFigures figures;
    // The binary search relies on ticks having come in time order, since Tick only appends.
    const auto first = std::lower_bound(FLate.begin(), FLate.end(), from,
                                        [](const TLate& late, std::chrono::microseconds at) { return late.At < at; });
    for (auto late = first; late != FLate.end() && late->At <= to; ++late) {
        ++figures.Late;
        figures.LongestWait = std::max(figures.LongestWait, late->Wait);
    }
    return figures;
}
