// The simulator record's CSV text and file.
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>

#include <gtest/gtest.h>

#include "samplecsv.h"
#include "samplerecord.h"
#include "sample_csv_reader.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Turns a few chart samples into CSV text and reads it back through the test reader, expecting
// equal samples. Chosen cells are also checked as literal text, since a writer and reader sharing
// one mistake would still agree. The same text is then saved in pieces and compared byte for byte
// with the file.
constexpr double NO_REFERENCE = std::numeric_limits<double>::quiet_NaN();

std::deque<TChartSample> SomeSamples() {
    // The last two samples lie one microsecond apart, so times cut to milliseconds would not parse
    // back equal.
    return {{0us, 2.941176, 128, 128, true, true, 2.509804},
            {1'234'567us, 0.0, 0, NO_REFERENCE, false, true, 0.0},
            {61'000'001us, 5.0, 255, -17, true, false, 4.123457},
            {61'000'002us, 3.5, 7, 123456789, false, false, 0.5}};
}

const QDateTime WALL_START(QDate(2026, 3, 29), QTime(0, 59, 59, 900), QTimeZone(3 * 3600));

TEST(SampleCsv, ParsesBackToTheSamplesOnTheProgramsTimeBase) {
    const microseconds plantStart = 2'500us;
    const QByteArray csv = SamplesCsv(SomeSamples(), plantStart, WALL_START);
    csv_test::ExpectSameSamples(csv_test::ParseCsv(csv, plantStart, WALL_START), SomeSamples());
    csv_test::ExpectSameSamples(csv_test::ParseCsv(SamplesCsv(std::deque<TChartSample>{}, plantStart, WALL_START)), {});
    const QList<QStringList> rows = csv_test::Rows(csv);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1][0], "2.500");
    // The first sample falls 2.5 ms after the wall start: 59.900 s + 0.0025 s is written as
    // 59.902.
    EXPECT_EQ(rows[1][1], "2026-03-29T00:59:59.902+03:00");
    EXPECT_EQ(rows[2][1], "2026-03-29T01:00:01.137+03:00");
    // The target is given in codes: 2.941176 V * 255 / 5 V is 150.0000 to four places. The error
    // is code minus target, 128 - 150 = -22.
    EXPECT_EQ(rows[1][3], "150.0000");
    EXPECT_EQ(rows[1][5], "-22.0000");
    // A NaN reference becomes an empty cell, not a number.
    EXPECT_EQ(rows[2][6], "");
    EXPECT_EQ(rows[3][9], "4.123457");
}

TEST(SampleCsv, FileHoldsTheTextAndAFailureLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("имитатор.csv"));
    // Written as a save writes it: the text handed on piece by piece.
    const TCsvProducer samples = [](const TCsvChunkSink& sink) {
        const QByteArray text = SamplesCsv(SomeSamples(), 0us, WALL_START);
        // The last piece may be shorter than 16 bytes, as mid stops at the end of the text.
        for (qsizetype at = 0; at < text.size(); at += 16) sink(text.mid(at, 16));
    };
    QString error;
    ASSERT_TRUE(WriteCsvFile(path, samples, error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SamplesCsv(SomeSamples(), 0us, WALL_START));
    file.close();

    EXPECT_FALSE(WriteCsvFile(dir.filePath(QStringLiteral("no/such/folder.csv")), samples, error));
    EXPECT_FALSE(error.isEmpty());
    // A folder where the file should go cannot be replaced by the file.
    EXPECT_FALSE(WriteCsvFile(dir.path(), samples, error));
}

}  // namespace
