// Reads the simulator window's CSV text back into samples, for tests that
// check a file holds exactly what the window held.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>

#include <gtest/gtest.h>

#include "samplerecord.h"

namespace csv_test {

// Parses the CSV text back into samples; fails the test on any malformed row.
inline std::deque<TChartSample> ParseCsv(const QByteArray& csv) {
    const QString text = QString::fromUtf8(csv);
    QStringList rows = text.split(QLatin1Char('\n'));
    EXPECT_EQ(rows.takeFirst(), QStringLiteral("time_ms,target_V,code,reference,pin10_high,pin11_high"));
    EXPECT_EQ(rows.takeLast(), QString());  // the last row ends in a newline
    std::deque<TChartSample> samples;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char(','));
        EXPECT_EQ(f.size(), 6) << row.toStdString();
        if (f.size() != 6) break;
        bool ok[5] = {};
        TChartSample s{};
        s.Time = std::chrono::microseconds(std::llround(f[0].toDouble(&ok[0]) * 1000));
        s.TargetVolts = f[1].toDouble(&ok[1]);
        s.Code = static_cast<std::uint8_t>(f[2].toUInt(&ok[2]));
        s.Reference = f[3].isEmpty() ? std::numeric_limits<double>::quiet_NaN() : f[3].toDouble(&ok[3]);
        ok[3] = ok[3] || f[3].isEmpty();
        ok[4] = (f[4] == "0" || f[4] == "1") && (f[5] == "0" || f[5] == "1");
        s.Pin10High = f[4] == "1";
        s.Pin11High = f[5] == "1";
        for (bool b : ok) EXPECT_TRUE(b) << row.toStdString();
        samples.push_back(s);
    }
    return samples;
}

inline void ExpectSameSamples(const std::deque<TChartSample>& got, const std::deque<TChartSample>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Time, expected[i].Time) << i;
        EXPECT_NEAR(got[i].TargetVolts, expected[i].TargetVolts, 0.5e-6) << i;
        EXPECT_EQ(got[i].Code, expected[i].Code) << i;
        if (std::isnan(expected[i].Reference)) {
            EXPECT_TRUE(std::isnan(got[i].Reference)) << i;
        } else {
            EXPECT_EQ(got[i].Reference, expected[i].Reference) << i;
        }
        EXPECT_EQ(got[i].Pin10High, expected[i].Pin10High) << i;
        EXPECT_EQ(got[i].Pin11High, expected[i].Pin11High) << i;
    }
}

}  // namespace csv_test
