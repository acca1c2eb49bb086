#include "codehistory.h"

#include <QStringList>

#include "csvfile.h"

namespace {

// Beyond this many distinct texts the table starts afresh: texts typed
// into the fields must not make it grow without end.
constexpr int MAX_SHARED_TEXTS = 4096;

const QString TIME_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

}  // namespace

TCodeHistory::TCodeHistory(int capacity) : FChanges(std::size_t(std::max(capacity, 1))) {}

QString TCodeHistory::Shared(const QString& text) {
    const auto found = FTexts.constFind(text);
    if (found != FTexts.constEnd()) return found.value();
    if (FTexts.size() >= MAX_SHARED_TEXTS) FTexts.clear();
    FTexts.insert(text, text);
    return text;
}

void TCodeHistory::Add(const QDateTime& time, int code, const QString& drift, const QString& reference) {
    const int capacity = Capacity();
    int slot = 0;
    if (FSize < capacity) {
        slot = (FFirst + FSize) % capacity;
        ++FSize;
    } else {
        slot = FFirst;
        FFirst = (FFirst + 1) % capacity;
        ++FDropped;
    }
    TCodeChange& change = FChanges[std::size_t(slot)];
    change.Time = time;
    change.Code = code;
    change.Drift = Shared(drift);
    change.Reference = Shared(reference);
}

const TCodeChange& TCodeHistory::At(int index) const {
    return FChanges[std::size_t((FFirst + index) % Capacity())];
}

QByteArray TCodeHistory::Csv() const {
    QString text = CsvRow({QStringLiteral("time"), QStringLiteral("code"), QStringLiteral("drift"),
                           QStringLiteral("reference")});
    for (int i = 0; i < FSize; ++i) {
        const TCodeChange& change = At(i);
        text += CsvRow({change.Time.toString(TIME_FORMAT), QString::number(change.Code), change.Drift,
                        change.Reference});
    }
    return text.toUtf8();
}
