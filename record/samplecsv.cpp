/*
 * Writes recorded samples as CSV text, one row each, either into a single returned array or in
 * pieces through a chunk writer. Both ways share the header and the row function, so they give the
 * same rows for the same samples. One wall-clock converter is made per file and passed along to
 * each row.
 */
#include "samplecsv.h"

#include <cmath>

#include "chartscale.h"
#include "csvfile.h"
#include "plant.h"
#include "timebase.h"

namespace {

// The names stand in the order in which AppendSampleRow appends its fields; change the two
// together.
const QByteArray HEADER = QByteArrayLiteral(
    "time_ms,wall_time,target_V,target_code,code,error,reference,pin10_high,pin11_high,quantity_V,figures_row\r\n");

// Ten-thousandths of a code as a decimal with four places, exactly: the
// figures count these very numbers.
void AppendTenThousandths(QByteArray& csv, std::int64_t value) {
    // The sign is written apart because integer division loses it: -5000 has a whole part of 0 and
    // must read "-0.5000".
    if (value < 0) csv += '-';
    const std::int64_t magnitude = value < 0 ? -value : value;
    csv += QByteArray::number(static_cast<qlonglong>(magnitude / 10000));
    csv += '.';
    const QByteArray fraction = QByteArray::number(static_cast<qlonglong>(magnitude % 10000));
    // Restores the leading zeros of the fraction: 10050 splits into 1 and "50", which needs two
    // zeros to read "1.0050".
    csv += QByteArray(4 - fraction.size(), '0');
    csv += fraction;
}

void AppendSampleRow(QByteArray& csv, TWallClockText& wall, std::chrono::microseconds plantStart,
                     const TChartSample& s) {
    const std::chrono::microseconds time = plantStart + s.Time;
    const std::int64_t targetCode = TargetTenThousandths(s.TargetVolts);
    csv += MillisecondsText(time);
    csv += ',';
    csv += wall.At(time);
    csv += ',';
    csv += QByteArray::number(s.TargetVolts, 'f', 6);
    csv += ',';
    AppendTenThousandths(csv, targetCode);
    csv += ',';
    csv += QByteArray::number(s.Code);
    csv += ',';
    // Subtracted as integers, so code less target_code gives this column exactly: code 128 with a
    // target of 1275000 leaves 5000, "0.5000".
    AppendTenThousandths(csv, s.Code * 10000 - targetCode);
    csv += ',';
    // With no number only the digits are skipped; the comma still follows, keeping the later
    // fields in place.
    if (!std::isnan(s.Reference)) csv += QByteArray::number(s.Reference, 'f', 0);
    csv += ',';
    csv += s.Pin10High ? '1' : '0';
    csv += ',';
    csv += s.Pin11High ? '1' : '0';
    csv += ',';
    csv += QByteArray::number(s.QuantityVolts, 'f', 6);
    csv += ',';
    csv += s.FiguresMoment ? '1' : '0';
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

// RowDone comes after a complete row, and Finish once after the last.
void SamplesCsv(const TSampleRecord& record, std::chrono::microseconds plantStart, const QDateTime& programWallStart,
                const TCsvChunkSink& sink) {
    TCsvChunks chunks(sink);
    chunks.Text() += HEADER;
    TWallClockText wall(programWallStart);
    record.ForEach([&](const TChartSample& s) {
        AppendSampleRow(chunks.Text(), wall, plantStart, s);
        chunks.RowDone();
    });
    chunks.Finish();
}
