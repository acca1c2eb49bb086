#include "codelog.h"

#include <QPlainTextEdit>

#include "framelimiter.h"
#include "tickgrid.h"

TCodeLog::TCodeLog(QPlainTextEdit* view) : QObject(view), FView(view) {
    FNextBatch.setSingleShot(true);
    FNextBatch.setInterval(TFrameLimiter::FRAME_INTERVAL_MS);
    // The batch is laid out right after a millisecond's ticks, not in the
    // way of one.
    connect(&FNextBatch, &QTimer::timeout, this, [this] { RunAfterNextTimeouts(this, [this] { Flush(); }); });
}

void TCodeLog::Append(const QString& line) {
    if (line.size() <= MAX_LINE_LENGTH) {
        FPending << line;
    } else {
        const QString mark = QStringLiteral("…");
        qsizetype keep = MAX_LINE_LENGTH - mark.size();
        // Never half a character.
        if (line.at(keep - 1).isHighSurrogate()) --keep;
        FPending << line.left(keep) + mark;
    }
    const int bound = FView->maximumBlockCount();
    if (bound > 0 && FPending.size() > bound) FPending.removeFirst();
    if (!FNextBatch.isActive()) FNextBatch.start();
}

void TCodeLog::Flush() {
    FNextBatch.stop();
    if (FPending.isEmpty()) return;
    // One paragraph per line, as single appends would make them.
    FView->appendPlainText(FPending.join(u'\n'));
    FPending.clear();
}
