// The log box fed at the display's rate.
//
// Lines are appended in order and none is lost, but they reach the box in
// batches, one per frame: laying out and painting one line per code change
// a thousand times a second is what a log view would spend its time on. The
// box keeps its bound on lines (its maximumBlockCount); lines that would be
// dropped by it before they were ever shown are dropped before they are
// laid out. Every line is cut to a bounded length at its end, so the box's
// size is bounded in characters as well as in lines.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

class TCodeLog : public QObject {
    Q_OBJECT

public:
    // A log line is the time, the code and the drift text quoted last: cut
    // at this length it keeps the time and the code whole.
    static constexpr int MAX_LINE_LENGTH = 128;

    // Feeds `view`, which owns the log.
    explicit TCodeLog(QPlainTextEdit* view);

    void Append(const QString& line);
    // Shows the lines appended so far at once.
    void Flush();
    int Pending() const { return int(FPending.size()); }

private:
    QPlainTextEdit* FView;
    QStringList FPending;
    // A child, so that a profile of the window's thread can tell the log's
    // batches by their timer's parent.
    QTimer FNextBatch{this};
};
