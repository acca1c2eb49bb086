// Comma-separated files, as the program's exports write them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One field: quoted (with inner quotes doubled) when it holds a comma, a
// quote, a line break or a leading or trailing blank, as it stands
// otherwise.
QString CsvField(const QString& text);

// One row of fields, ended by CR LF.
QString CsvRow(const QStringList& fields);

// Writes the whole file or nothing: on failure (no rights, a full disk) the
// file keeps what it held, and `error` says why.
bool WriteCsvFile(const QString& path, const QByteArray& contents, QString& error);
