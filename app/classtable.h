// The figures' file of a run without a window as a class's table: a run
// whose figures' file is already there adds its row under the header, so
// that the runs of a class, each with its own settings, make one table. A
// file whose first row is another header (other columns, or the other form
// of CSV) is never added to: the table would mix columns.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text the figures' file at `path` gets from a run whose file would be
// `summary` (a header row and one row, CR LF): `summary` itself where no
// file is there or it is empty; otherwise the file's text with the row
// added. None when the file's first row is not `summary`'s header, its last
// row is not ended, or it cannot be read: `problem` says which, in words.
std::optional<QByteArray> ClassTableText(const QString& path, const QByteArray& summary, QString& problem);
