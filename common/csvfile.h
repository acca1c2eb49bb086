// Comma-separated files, as the program's exports write them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "savefiles.h"

// One field: quoted (with inner quotes doubled) when it holds a comma, a
// quote, a line break or a leading or trailing blank, as it stands
// otherwise.
QString CsvField(const QString& text);

// One row of fields, ended by CR LF.
QString CsvRow(const QStringList& fields);

// Writes the whole file or nothing: on failure (no rights, a full disk) the
// file keeps what it held, and `error` says why. Only a regular file is
// written: a target that is a device, a pipe, a socket or a folder is
// refused before anything is written (SaveFilesTogether).
bool WriteCsvFile(const QString& path, const QByteArray& contents, QString& error);

// The same, the text made piece by piece while it is written: a large
// export never stands whole in memory, and no allocation of its size holds
// up the other threads' memory.
bool WriteCsvFile(const QString& path, const TCsvProducer& produce, QString& error);

// Collects rows in a buffer and hands them to a sink whenever it holds
// about CHUNK bytes, and the rest at Finish().
class TCsvChunks {
public:
    static constexpr qsizetype CHUNK = 64 * 1024;

    explicit TCsvChunks(const TCsvChunkSink& sink);
    // Rows are appended here; RowDone() after each.
    QByteArray& Text() { return FBuffer; }
    void RowDone() {
        if (FBuffer.size() >= CHUNK) Flush();
    }
    void Finish() { Flush(); }

private:
    void Flush();

    const TCsvChunkSink& FSink;
    QByteArray FBuffer;
};

// The whole text that `produce` makes, in one piece.
QByteArray WholeCsv(const TCsvProducer& produce);
