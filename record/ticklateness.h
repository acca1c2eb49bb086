// Tracking ticks that came late. The tick runs on the window's thread; when
// that thread is busy past a tick's time, or the system does not wake it in
// time, the tick comes late. Qt does not deliver the ticks it missed in a
// burst afterwards, so the loop takes no catch-up steps on stale readings;
// it takes fewer steps than the tick says, and the figures of that stretch
// are disturbed. This counts the ticks that came late, so that the figures
// can say so.
//
// A tick is late when more than one and a half periods passed since the one
// before it: it came nearer to the next tick's time than to its own. The
// wait is the time since the tick before. The first tick after a restart
// (tracking switched on, the period changed) has no tick before it and is
// never late.
//
// Plain arithmetic, no Qt. Moments are on the records' time base, so that
// the late ticks can be counted over the same span as the other figures.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

struct TLateTickFigures {
    long Late = 0;
    // The longest wait among the late ticks; zero when none was late.
    std::chrono::microseconds LongestWait{0};

    bool operator==(const TLateTickFigures&) const = default;
};

class TTickLateness {
public:
    // The late ticks kept for counting over a span: the newest this many.
    // Every late tick waits at least 1.5 ms, so this covers at least the
    // last 98 s of a run whose every tick comes late; the run's totals count
    // all of them.
    static constexpr std::size_t KEPT = 1 << 16;

    // The next tick starts afresh: it has no tick before it.
    void Restart() { FLast.reset(); }
    // A tick at `now` of a timer with this period.
    void Tick(std::chrono::microseconds now, std::chrono::microseconds period);

    // Every late tick since the object was made.
    const TLateTickFigures& Total() const { return FTotal; }
    // The longest wait between two ticks since the object was made, late
    // or not.
    std::chrono::microseconds LongestWait() const { return FLongestWait; }
    // The late ticks at moments from `from` to `to`, both included, among
    // the newest KEPT.
    TLateTickFigures Between(std::chrono::microseconds from, std::chrono::microseconds to) const;

private:
    struct TLate {
        std::chrono::microseconds At;
        std::chrono::microseconds Wait;
    };
    std::optional<std::chrono::microseconds> FLast;
    std::deque<TLate> FLate;
    TLateTickFigures FTotal;
    std::chrono::microseconds FLongestWait{0};
};
