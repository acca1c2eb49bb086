/*
 * Records code changes in a ring of bounded size and writes them out as CSV. Adding to a full ring
 * drops the oldest change, and both texts of a change pass through one lookup table so that equal
 * texts can share their data. A save works from a snapshot, which the CSV writer reads row by row,
 * oldest first.
 */
#include "codehistory.h"

#include <QStringList>
#include <algorithm>

#include "csvfile.h"
#include "strtoint.h"
#include "timebase.h"

namespace {

// Beyond this many distinct texts the table starts afresh: texts typed
// into the fields must not make it grow without end.
constexpr int MAX_SHARED_TEXTS = 4096;

}  // namespace

// The capacity is at least 1: with 0, the first Add would find the ring full and pop from an empty
// one.
TCodeHistory::TCodeHistory(int capacity)
    : FCapacity(std::max(capacity, 1)), FChanges(std::size_t(FCapacity) + SEGMENT_LENGTH) {}

QString TCodeHistory::Shared(const QString& text) {
    const auto found = FTexts.constFind(text);
    if (found != FTexts.constEnd()) return found.value();
    // Clearing loses no recorded text, as stored changes hold their own strings; a text seen again
    // is simply entered anew.
    if (FTexts.size() >= MAX_SHARED_TEXTS) FTexts.clear();
    FTexts.insert(text, text);
    return text;
}

void TCodeHistory::Add(std::chrono::microseconds time, int code, const QString& drift, const QString& reference) {
    // With a capacity of 3, the fourth Add leaves three changes and FDropped at 1, so Added()
    // gives 4.
    if (Size() == FCapacity) {
        FChanges.PopFront();
        ++FDropped;
    }
    FChanges.PushBack({time, code, Shared(drift), Shared(reference)});
}

void TCodeHistory::SetNewestReference(const QString& reference) {
    if (Size() == 0) return;
    FChanges.Back().Reference = Shared(reference);
}

void TCodeHistory::Clear() {
    FChanges.Clear();
    FDropped = 0;
}

const TCodeChange& TCodeHistory::At(int index) const { return FChanges.At(std::size_t(index)); }

TCodeHistory TCodeHistory::Snapshot() const {
    TCodeHistory snapshot(*this);
    // The table of shared texts serves adding only; left shared, it would
    // be copied at the next change added here.
    snapshot.FTexts = {};
    return snapshot;
}

void CodeHistoryCsv(const TCodeHistory& history, const QDateTime& programWallStart, const TCsvChunkSink& sink) {
    TCsvChunks chunks(sink);
    chunks.Text() += CsvRow({QStringLiteral("time_ms"), QStringLiteral("wall_time"), QStringLiteral("code"),
                             QStringLiteral("drift"), QStringLiteral("drift_shown"), QStringLiteral("reference")})
                         .toUtf8();
    // Made once, outside the loop, so that rows within the same second reuse its cached text.
    TWallClockText wall(programWallStart);
    for (int i = 0; i < history.Size(); ++i) {
        const TCodeChange& change = history.At(i);
        // Code 5 against reference -2147483648 gives 2147483653, more than an int holds.
        int reference = 0;
        // 64 bits: a typed reference near the int range's end.
        const QString drift = TryStrToInt(change.Reference, reference)
                                  ? QString::number(qint64(change.Code) - qint64(reference))
                                  : QString();
        chunks.Text() +=
            CsvRow({QString::fromLatin1(MillisecondsText(change.Time)), QString::fromLatin1(wall.At(change.Time)),
                    QString::number(change.Code), drift, change.Drift, change.Reference})
                .toUtf8();
        chunks.RowDone();
    }
    chunks.Finish();
}

QByteArray CodeHistoryCsv(const TCodeHistory& history, const QDateTime& programWallStart) {
    return WholeCsv([&](const TCsvChunkSink& sink) { CodeHistoryCsv(history, programWallStart, sink); });
}
