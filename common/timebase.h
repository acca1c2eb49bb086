// The one time base of the program's records (the change history and the
// simulator's samples): time since the program started on a steady clock,
// and the wall clock read once at that start, so that the two files' time
// columns agree with each other whatever the system clock does meanwhile.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <chrono>

#include "plantclock.h"

class TTimeBase {
public:
    // Starts at the clock's present reading, at the given wall-clock time.
    explicit TTimeBase(lpt::TPlantClock clock = lpt::SteadyPlantClock(),
                       QDateTime wallStart = QDateTime::currentDateTime());

    // Time since the start.
    std::chrono::microseconds Now() const { return FClock() - FStart; }
    // A reading of the same clock (a plant's start, say) as time since the start.
    std::chrono::microseconds Since(std::chrono::microseconds clockReading) const { return clockReading - FStart; }
    const QDateTime& WallStart() const { return FWallStart; }

private:
    lpt::TPlantClock FClock;
    std::chrono::microseconds FStart;
    QDateTime FWallStart;
};

// The program's time base, started at its first use: the program uses it
// first thing.
const TTimeBase& ProgramTimeBase();

// A time since the start as the records write it: milliseconds, to the
// microsecond ("1234.567").
QByteArray MillisecondsText(std::chrono::microseconds sinceStart);

// Wall-clock texts in ISO 8601 with milliseconds and the UTC offset
// ("2024-05-06T14:03:07.250+03:00"), for times since one start. Keeps the
// text of the last whole second, as a long export asks for millions of them.
class TWallClockText {
public:
    explicit TWallClockText(const QDateTime& wallStart);
    QByteArray At(std::chrono::microseconds sinceStart);

private:
    QDateTime FWallStart;
    qint64 FWallStartMs;
    qint64 FSecond = -1;
    QByteArray FSecondText;
    QByteArray FOffsetText;
};
