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
#include <vector>

struct TCodeChange {
    QDateTime Time;
    int Code = 0;
    QString Drift;      // the drift text shown when the code changed
    QString Reference;  // the reference text at that time
};

class TCodeHistory {
public:
    static constexpr int DEFAULT_CAPACITY = 100000;

    explicit TCodeHistory(int capacity = DEFAULT_CAPACITY);

    void Add(const QDateTime& time, int code, const QString& drift, const QString& reference);

    int Size() const { return FSize; }
    int Capacity() const { return int(FChanges.size()); }
    // Oldest first.
    const TCodeChange& At(int index) const;
    // Changes dropped to make room since the start.
    qint64 Dropped() const { return FDropped; }

    // The history as CSV: UTF-8, comma-separated, a header row, the time to
    // the millisecond.
    QByteArray Csv() const;

private:
    QString Shared(const QString& text);

    std::vector<TCodeChange> FChanges;
    int FFirst = 0;
    int FSize = 0;
    qint64 FDropped = 0;
    QHash<QString, QString> FTexts;
};
