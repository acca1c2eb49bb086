#include "codehistory.h"

#include <QStringList>
#include <algorithm>

#include "csvfile.h"

namespace {

// Beyond this many distinct texts the table starts afresh: texts typed
// into the fields must not make it grow without end.
constexpr int MAX_SHARED_TEXTS = 4096;

const QString TIME_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

}  // namespace

TCodeHistory::TCodeHistory(int capacity)
    : FCapacity(std::max(capacity, 1)), FChanges(std::size_t(FCapacity) + SEGMENT_LENGTH) {}

QString TCodeHistory::Shared(const QString& text) {
    const auto found = FTexts.constFind(text);
    if (found != FTexts.constEnd()) return found.value();
    if (FTexts.size() >= MAX_SHARED_TEXTS) FTexts.clear();
    FTexts.insert(text, text);
    return text;
}

void TCodeHistory::Add(const QDateTime& time, int code, const QString& drift, const QString& reference) {
    if (Size() == FCapacity) {
        FChanges.PopFront();
        ++FDropped;
    }
    FChanges.PushBack({time, code, Shared(drift), Shared(reference)});
}

const TCodeChange& TCodeHistory::At(int index) const { return FChanges.At(std::size_t(index)); }

TCodeHistory TCodeHistory::Snapshot() const {
    TCodeHistory snapshot(*this);
    // The table of shared texts serves adding only; left shared, it would
    // be copied at the next change added here.
    snapshot.FTexts = {};
    return snapshot;
}

QByteArray TCodeHistory::Csv() const {
    QString text = CsvRow({QStringLiteral("time"), QStringLiteral("code"), QStringLiteral("drift"),
                           QStringLiteral("reference")});
    for (int i = 0; i < Size(); ++i) {
        const TCodeChange& change = At(i);
        text += CsvRow({change.Time.toString(TIME_FORMAT), QString::number(change.Code), change.Drift,
                        change.Reference});
    }
    return text.toUtf8();
}
