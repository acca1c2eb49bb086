/*
 * Turns chart samples into CSV text, either as one byte array or row by row through a chunk sink;
 * both forms share the header and the row writer, so their columns agree.
 */
#include "samplecsv.h"

#include <cmath>

#include "chartscale.h"
#include "csvfile.h"
#include "plant.h"
#include "timebase.h"

namespace {

// The order of the names must match the order in which AppendSampleRow adds its fields.
const QByteArray HEADER = QByteArrayLiteral(
    "time_ms,wall_time,target_V,target_code,code,error,reference,pin10_high,pin11_high,quantity_V\r\n");

// QByteArray::number writes a point as the decimal mark in any locale, so commas only separate
// fields. The error is code minus target: code 130 against a target of 128.5 gives 1.5000.
void AppendSampleRow(QByteArray& csv, TWallClockText& wall, std::chrono::microseconds plantStart,
                     const TChartSample& s) {
    const std::chrono::microseconds time = plantStart + s.Time;
    const double targetCode = TargetCode(s.TargetVolts);
    csv += MillisecondsText(time);
    csv += ',';
    csv += wall.At(time);
    csv += ',';
    csv += QByteArray::number(s.TargetVolts, 'f', 6);
    csv += ',';
    csv += QByteArray::number(targetCode, 'f', 4);
    csv += ',';
    csv += QByteArray::number(s.Code);
    csv += ',';
    csv += QByteArray::number(s.Code - targetCode, 'f', 4);
    csv += ',';
    // NaN leaves the field empty, but its comma still follows, so the later columns keep their
    // places.
    if (!std::isnan(s.Reference)) csv += QByteArray::number(s.Reference, 'f', 0);
    csv += ',';
    csv += s.Pin10High ? '1' : '0';
    csv += ',';
    csv += s.Pin11High ? '1' : '0';
    csv += ',';
    csv += QByteArray::number(s.QuantityVolts, 'f', 6);
    csv += "\r\n";
}

}  // namespace

QByteArray SamplesCsv(const std::deque<TChartSample>& samples, std::chrono::microseconds plantStart,
                      const QDateTime& programWallStart) {
    QByteArray csv = HEADER;
    TWallClockText wall(programWallStart);
    for (const TChartSample& s : samples) AppendSampleRow(csv, wall, plantStart, s);
    return csv;
}

void SamplesCsv(const TSampleRecord& record, std::chrono::microseconds plantStart, const QDateTime& programWallStart,
                const TCsvChunkSink& sink) {
    TCsvChunks chunks(sink);
    // Added before the loop, so an empty record still yields a header.
    chunks.Text() += HEADER;
    TWallClockText wall(programWallStart);
    record.ForEach([&](const TChartSample& s) {
        AppendSampleRow(chunks.Text(), wall, plantStart, s);
        chunks.RowDone();
    });
    chunks.Finish();
}
