/*
 * Quotes fields and joins them into rows, gathers row text into pieces for a sink, and saves a
 * file by passing its producer to SaveFilesTogether.
 */
#include "csvfile.h"

QString CsvField(const QString& text) {
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
                        text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted) return text;
    QString inner = text;
    // Doubled before the outer pair goes on, so a"b becomes "a""b".
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString CsvRow(const QStringList& fields) {
    QStringList row;
    row.reserve(fields.size());
    for (const QString& field : fields) row << CsvField(field);
    return row.join(u',') + QStringLiteral("\r\n");
}

bool WriteCsvFile(const QString& path, const QByteArray& contents, QString& error) {
    return WriteCsvFile(
        path, [&contents](const TCsvChunkSink& sink) { sink(contents); }, error);
}

bool WriteCsvFile(const QString& path, const TCsvProducer& produce, QString& error) {
    TSaveFailure failure;
    if (SaveFilesTogether({{path, produce}}, failure)) return true;
    // Success leaves `error` as the caller had it.
    error = failure.Reason;
    return false;
}

// Keeps a reference, so the sink must outlive this object; the spare quarter lets a row overrun
// CHUNK by 16 KiB without reallocating.
TCsvChunks::TCsvChunks(const TCsvChunkSink& sink) : FSink(sink) { FBuffer.reserve(CHUNK + CHUNK / 4); }

void TCsvChunks::Flush() {
    if (FBuffer.isEmpty()) return;
    FSink(FBuffer);
    // Keeps the buffer's room for the next piece.
    FBuffer.resize(0);
}

QByteArray WholeCsv(const TCsvProducer& produce) {
    QByteArray whole;
    produce([&whole](const QByteArray& chunk) { whole += chunk; });
    return whole;
}
