#include "samplecsv.h"

#include <cmath>

#include "csvfile.h"

namespace {

const QByteArray HEADER = QByteArrayLiteral("time_ms,target_V,code,reference,pin10_high,pin11_high\n");

}  // namespace

QByteArray SamplesCsv(const std::deque<TChartSample>& samples) {
    QByteArray csv = HEADER;
    for (const TChartSample& s : samples) {
        csv += QByteArray::number(static_cast<double>(s.Time.count()) / 1000.0, 'f', 3);
        csv += ',';
        csv += QByteArray::number(s.TargetVolts, 'f', 6);
        csv += ',';
        csv += QByteArray::number(s.Code);
        csv += ',';
        if (!std::isnan(s.Reference)) csv += QByteArray::number(s.Reference, 'g', 17);
        csv += ',';
        csv += s.Pin10High ? '1' : '0';
        csv += ',';
        csv += s.Pin11High ? '1' : '0';
        csv += '\n';
    }
    return csv;
}

bool SaveSamplesCsv(const QString& path, const std::deque<TChartSample>& samples, QString* error) {
    QString reason;
    if (WriteCsvFile(path, SamplesCsv(samples), reason)) return true;
    if (error) *error = reason;
    return false;
}
