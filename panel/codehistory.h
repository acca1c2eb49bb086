// The history of logged code changes, beside the log box: what the box
// showed, kept whole for export even after the box has dropped its oldest
// lines or the user has typed into it.
//
// Its room is taken once, at construction, and the oldest change goes when
// it is full: a long run at a 1 ms tick does not grow the program. Texts
// that repeat (the reference, the drift values) are shared, not copied. A
// snapshot shares the changes' storage, so that a save can write it on
// another thread while changes go on being added here.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>

#include "csvfile.h"
#include "segmentring.h"

struct TCodeChange {
    std::chrono::microseconds Time{0};  // since the program started
    int Code = 0;
    QString Drift;      // the drift text shown when the code changed
    QString Reference;  // the reference text once the change was made
};

class TCodeHistory {
public:
    static constexpr int DEFAULT_CAPACITY = 100000;

    explicit TCodeHistory(int capacity = DEFAULT_CAPACITY);

    void Add(std::chrono::microseconds time, int code, const QString& drift, const QString& reference);
    // The newest change's reference, as the change itself captured it.
    void SetNewestReference(const QString& reference);
    // A fresh recording: no changes, the room kept.
    void Clear();

    int Size() const { return int(FChanges.Size()); }
    int Capacity() const { return FCapacity; }
    // Oldest first.
    const TCodeChange& At(int index) const;
    // Changes dropped to make room since the start or the last Clear.
    qint64 Dropped() const { return FDropped; }
    // Changes added since the start or the last Clear, dropped ones too.
    qint64 Added() const { return FDropped + Size(); }

    // The history as it is now, for reading on another thread while this
    // one goes on: it costs a pointer per few thousand changes, and nothing
    // added here afterwards reaches it. Made and dropped on this history's
    // thread.
    TCodeHistory Snapshot() const;

private:
    QString Shared(const QString& text);

    // Changes per segment of the storage.
    static constexpr std::size_t SEGMENT_LENGTH = 4096;

    int FCapacity;
    TSegmentRing<TCodeChange, SEGMENT_LENGTH> FChanges;
    qint64 FDropped = 0;
    QHash<QString, QString> FTexts;
};

// The history as CSV (RFC 4180: UTF-8, comma-separated, CR LF, a header
// row). Columns: time_ms (since the program started, to the microsecond),
// wall_time (ISO 8601, from the wall clock read at the program's start),
// code, drift (code - reference; empty while the reference is no number),
// drift_shown (the drift text the window showed, as the log line quotes it),
// reference (the reference text). A plain function of a snapshot, so that
// a save may run on another thread.
QByteArray CodeHistoryCsv(const TCodeHistory& history, const QDateTime& programWallStart);
// The same, handed to `sink` piece by piece as it is made.
void CodeHistoryCsv(const TCodeHistory& history, const QDateTime& programWallStart, const TCsvChunkSink& sink);
