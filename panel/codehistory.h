// The history of logged code changes, beside the log box: what the box
// showed, kept whole for export even after the box has dropped its oldest
// lines or the user has typed into it.
//
// Its room is taken once, at construction, and the oldest change goes when
// it is full: a long run at a 1 ms tick does not grow the program. Texts
// that repeat (the reference, the drift values) are shared, not copied.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>
#include <vector>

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

    int Size() const { return FSize; }
    int Capacity() const { return int(FChanges.size()); }
    // Oldest first.
    const TCodeChange& At(int index) const;
    // Changes dropped to make room since the start or the last Clear.
    qint64 Dropped() const { return FDropped; }
    // Changes added since the start or the last Clear, dropped ones too.
    qint64 Added() const { return FDropped + FSize; }

private:
    QString Shared(const QString& text);

    std::vector<TCodeChange> FChanges;
    int FFirst = 0;
    int FSize = 0;
    qint64 FDropped = 0;
    QHash<QString, QString> FTexts;
};

// The history as CSV (RFC 4180: UTF-8, comma-separated, CR LF, a header
// row). Columns: time_ms (since the program started, to the microsecond),
// wall_time (ISO 8601, from the wall clock read at the program's start),
// code, drift (code - reference; empty while the reference is no number),
// drift_shown (the drift text the window showed, as the log line quotes it),
// reference (the reference text). A plain function of a copy, so that a
// save may run anywhere.
QByteArray CodeHistoryCsv(const TCodeHistory& history, const QDateTime& programWallStart);
