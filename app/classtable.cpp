/*
 * Works out the whole new text of a table in memory and writes nothing to disk itself. An existing
 * file is read in full and its first row compared byte for byte with the new header, byte-order
 * mark included, before the new row is joined to its end.
 */
#include "classtable.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray ROW_END = QByteArrayLiteral("\r\n");

// The first row with its line end (and the byte-order mark before it).
QByteArray HeaderOf(const QByteArray& text) {
    const qsizetype end = text.indexOf(ROW_END);
    return end < 0 ? text : text.first(end + ROW_END.size());
}

}  // namespace

std::optional<QByteArray> ClassTableText(const QString& path, const QByteArray& summary, QString& problem) {
    problem.clear();
    if (!QFileInfo::exists(path)) return summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray table = file.readAll();
    // readAll returns whatever it got, possibly nothing, when reading fails, so the error is
    // checked before emptiness: a failed read would otherwise pass for an empty file.
    if (file.error() != QFileDevice::NoError) {
        problem = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    if (table.isEmpty()) return summary;
    const QByteArray header = HeaderOf(summary);
    if (HeaderOf(table) != header) {
        problem = QStringLiteral(
            "its first row is not the figures' header this run writes (other columns, or the other --csv-dialect); "
            "name another file to start a new table");
        return std::nullopt;
    }
    if (!table.endsWith(ROW_END)) {
        problem = QStringLiteral("its last row is not ended by a line end");
        return std::nullopt;
    }
    // Only the summary's header is cut off, so the row keeps its own line end and the next run can
    // add to it.
    return table + summary.sliced(header.size());
}
