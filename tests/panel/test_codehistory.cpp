// The history of code changes and its CSV export.
#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "codehistory.h"
#include "csv_reader.h"

namespace {

// Checks how the history keeps a bounded run of code changes and how it turns them into CSV rows.
// The first test overfills a small history, then changes, clears and refills it. The second
// exports awkward texts and reads the result back through a CSV reader, so quoting and number
// formats are judged by what a reader gets.
TEST(CodeHistory, KeepsTheNewestChangesUpToItsCapacityAndStartsAfresh) {
    TCodeHistory history(3);
    for (int code = 1; code <= 5; ++code) {
        history.Add(std::chrono::milliseconds(code), code, QStringLiteral("  + %1").arg(code), QStringLiteral("7"));
    }
    ASSERT_EQ(history.Size(), 3);
    EXPECT_EQ(history.Dropped(), 2);
    for (int i = 0; i < 3; ++i) {
        // Five changes went into three places: codes 1 and 2 were dropped, and index 0 is the
        // oldest one left, code 3.
        EXPECT_EQ(history.At(i).Code, 3 + i);
        EXPECT_EQ(history.At(i).Time, std::chrono::milliseconds(3 + i));
    }
    history.SetNewestReference(QStringLiteral("5"));
    EXPECT_EQ(history.At(2).Reference, "5");
    EXPECT_EQ(history.At(1).Reference, "7");
    history.Clear();
    EXPECT_EQ(history.Size(), 0);
    // Clearing resets the running count too, not just the stored changes.
    EXPECT_EQ(history.Added(), 0);
    history.Add(std::chrono::milliseconds(9), 9, QString(), QStringLiteral("7"));
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(history.At(0).Code, 9);
}

// What the window showed stays in its own column; the drift column is a
// number a spreadsheet reads: code - reference, empty while the reference
// is no number.
TEST(CodeHistory, CsvHoldsANumericDriftBesideWhatWasShown) {
    TCodeHistory history;
    const QDateTime wallStart(QDate(2026, 12, 15), QTime(9, 30, 1, 42), QTimeZone(-5 * 3600));
    const QStringList drifts{"  + 3", "    0", "a,b", "say \"hi\"", "Дрейф"};
    // The codes run from 100 to 104. 100 - 97 gives 3; "$64" is hexadecimal 100, so 101 - 100
    // gives 1; 104 - 7 gives 97 despite the leading space. The other two are no numbers and leave
    // the drift empty.
    const QStringList references{"97", "$64", "=1+1", "", " 7"};
    for (int i = 0; i < drifts.size(); ++i) {
        history.Add(std::chrono::microseconds(1'000'250 * i), 100 + i, drifts[i], references[i]);
    }
    const QList<QStringList> rows = csv_test::Rows(CodeHistoryCsv(history, wallStart));
    ASSERT_EQ(rows.size(), drifts.size() + 1);
    EXPECT_EQ(rows[0], (QStringList{"time_ms", "wall_time", "code", "drift", "drift_shown", "reference"}));
    const QStringList numericDrifts{"3", "1", "", "", "97"};
    for (int i = 0; i < drifts.size(); ++i) {
        const QStringList& row = rows[i + 1];
        ASSERT_EQ(row.size(), 6);
        const auto time = csv_test::Number(row[0]);
        ASSERT_TRUE(time) << row[0].toStdString();
        EXPECT_DOUBLE_EQ(*time, 1000.25 * i);
        // The wall time has whole milliseconds and is rounded down: the row at 2000.5 ms is 2000
        // ms after the start.
        EXPECT_EQ(wallStart.msecsTo(csv_test::WallTime(row[1])), qint64(std::floor(1000.25 * i)));
        EXPECT_EQ(csv_test::Number(row[2]), 100 + i);
        EXPECT_EQ(row[3], numericDrifts[i]);
        if (!row[3].isEmpty()) {
            EXPECT_TRUE(csv_test::Number(row[3]));
        }
        EXPECT_EQ(row[4], drifts[i]);
        EXPECT_EQ(row[5], references[i]);
    }
    EXPECT_EQ(rows[1][1], "2026-12-15T09:30:01.042-05:00");
    EXPECT_EQ(rows[2][0], "1000.250");
}

}  // namespace
