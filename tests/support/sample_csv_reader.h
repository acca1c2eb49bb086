// Reads the simulator window's CSV text back into samples, for tests that
// check a file holds exactly what the window held.
#pragma once

#include <chrono>
#include <cmath>
#include <deque>
#include <limits>

#include "csv_reader.h"
#include "samplerecord.h"

namespace csv_test {

inline const QStringList SAMPLE_HEADER{"time_ms",   "wall_time",  "target_V",   "target_code", "code",       "error",
                                       "reference", "pin10_high", "pin11_high", "quantity_V",  "figures_row"};

// The samples of a simulator CSV text, their times back on the plant's
// clock; fails the test on any malformed row, or a wall time or derived
// column that does not agree with the rest of its row.
inline std::deque<TChartSample> ParseCsv(const QByteArray& csv,
                                         std::chrono::microseconds plantStart = std::chrono::microseconds(0),
                                         const QDateTime& wallStart = QDateTime()) {
    QList<QStringList> rows = Rows(csv);
    if (rows.isEmpty()) {
        ADD_FAILURE() << "no header";
        return {};
    }
    EXPECT_EQ(rows.takeFirst(), SAMPLE_HEADER);
    std::deque<TChartSample> samples;
    for (const QStringList& f : rows) {
        const std::string row = f.join(u',').toStdString();
        EXPECT_EQ(f.size(), SAMPLE_HEADER.size()) << row;
        if (f.size() != SAMPLE_HEADER.size()) break;
        const auto time = Number(f[0]), target = Number(f[2]), targetCode = Number(f[3]), code = Number(f[4]),
                   error = Number(f[5]), reference = Number(f[6]), quantity = Number(f[9]);
        const bool ok = time && target && targetCode && code && error && quantity && (reference || f[6].isEmpty()) &&
                        (f[7] == "0" || f[7] == "1") && (f[8] == "0" || f[8] == "1") && (f[10] == "0" || f[10] == "1");
        EXPECT_TRUE(ok) << row;
        if (!ok) break;
        const QDateTime wall = WallTime(f[1]);
        EXPECT_TRUE(wall.isValid()) << row;
        if (wallStart.isValid()) {
            EXPECT_LE(std::abs(wallStart.msecsTo(wall) - *time), 1.0) << row;
        }
        EXPECT_NEAR(*targetCode, *target * 255 / 5, 1e-3) << row;
        EXPECT_NEAR(*error, *code - *targetCode, 1e-4) << row;
        TChartSample s{};
        s.Time = std::chrono::microseconds(std::llround(*time * 1000)) - plantStart;
        s.TargetVolts = *target;
        s.Code = static_cast<std::uint8_t>(*code);
        s.Reference = reference ? *reference : std::numeric_limits<double>::quiet_NaN();
        s.Pin10High = f[7] == "1";
        s.Pin11High = f[8] == "1";
        s.QuantityVolts = *quantity;
        s.FiguresMoment = f[10] == "1";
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
        // Kept as a float: within a microvolt at 5 V.
        EXPECT_NEAR(got[i].QuantityVolts, expected[i].QuantityVolts, 0.5e-6) << i;
        EXPECT_EQ(got[i].FiguresMoment, expected[i].FiguresMoment) << i;
    }
}

}  // namespace csv_test
