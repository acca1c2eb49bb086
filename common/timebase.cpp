#include "timebase.h"

#include <cstdlib>

namespace {

constexpr qint64 MS_PER_SECOND = 1000;
constexpr qint64 US_PER_MS = 1000;

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

TTimeBase::TTimeBase(lpt::TPlantClock clock, QDateTime wallStart)
    : FClock(std::move(clock)), FStart(FClock()), FWallStart(std::move(wallStart)) {}

const TTimeBase& ProgramTimeBase() {
    static const TTimeBase base;
    return base;
}

QByteArray MillisecondsText(std::chrono::microseconds sinceStart) {
    const qint64 us = sinceStart.count();
    const qint64 whole = FloorDiv(us, US_PER_MS);
    QByteArray text = QByteArray::number(whole);
    text += '.';
    text += QByteArray::number(us - whole * US_PER_MS).rightJustified(3, '0');
    return text;
}

TWallClockText::TWallClockText(const QDateTime& wallStart)
    : FWallStart(wallStart), FWallStartMs(wallStart.toMSecsSinceEpoch()) {}

QByteArray TWallClockText::At(std::chrono::microseconds sinceStart) {
    const qint64 ms = FloorDiv(sinceStart.count(), US_PER_MS);
    const qint64 msSinceEpoch = FWallStartMs + ms;
    const qint64 second = FloorDiv(msSinceEpoch, MS_PER_SECOND);
    if (second != FSecond) {
        FSecond = second;
        // Local time is worked out once a second only: each conversion
        // reads the system's time zone afresh, which costs more than the
        // rest of a row.
        const QDateTime wall = FWallStart.addMSecs(ms);
        // The offset of that moment: a run may cross a change of summer time.
        const int offset = wall.offsetFromUtc();
        FSecondText = wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
        const int minutes = std::abs(offset) / 60;
        FOffsetText = QStringLiteral("%1%2:%3")
                          .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                          .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                          .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                          .toLatin1();
    }
    QByteArray text = FSecondText;
    text += '.';
    text += QByteArray::number(msSinceEpoch - second * MS_PER_SECOND).rightJustified(3, '0');
    text += FOffsetText;
    return text;
}
