// A run without a window in real time starts its plant with the loop: the
// target stands at its start until the first tick, however long the
// program took to start, so that the first sample is in step and the run's
// seconds and figures count from that tick.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "figures_files.h"

namespace {

using figures_test::TFields;

TEST(RealTimeRun, StartsInStepAtTheLoopsFirstTick) {
    // A sine about the window's own starting code, 128: in step at the
    // start, the target 2..6 codes away once the program had taken its
    // time to start.
    const figures_test::TReport report = figures_test::RunWithReport(
        {"--simulate", "--motion", "sine:0.5:5", "--target", "128", "--tick", "20", "--run", "2"});
    ASSERT_FALSE(report.Figures.empty());
    const std::vector<TFields> rows = figures_test::NamedRows(report.SamplesCsv);
    ASSERT_GT(rows.size(), 200u);
    // The first sample: the first tick's write, at the plant's start, with
    // the target at the sine's starting value, its centre.
    EXPECT_EQ(rows.front().at("target_code"), "128.0000");
    EXPECT_EQ(rows.front().at("code"), "128");
    EXPECT_EQ(rows.front().at("error"), "0.0000");
    // The moments count from that sample: the first 10 ms after it, the
    // run's two seconds of them in all, the last 2 s after it.
    // Times are printed to the microsecond: compared as whole microseconds,
    // since a difference of two such decimals in floating point may land a
    // hair above the exact value.
    const auto micros = [](const TFields& row) { return std::llround(row.at("time_ms").toDouble() * 1000); };
    const long long start = micros(rows.front());
    std::vector<long long> moments;
    for (const TFields& row : rows) {
        if (row.at("figures_row") == "1") moments.push_back(micros(row) - start);
    }
    ASSERT_EQ(moments.size(), 200u);
    EXPECT_EQ(moments.front(), 10'000);
    EXPECT_EQ(moments.back(), 2'000'000);
    EXPECT_EQ(report.Figures.at("samples"), "200");
    EXPECT_EQ(report.Figures.at("span_s"), "2");
    // Nothing after the run's end.
    EXPECT_LE(micros(rows.back()) - start, 2'000'000) << rows.back().at("time_ms").toStdString();
    EXPECT_TRUE(report.Out.contains(QStringLiteral("Ran 2.000 s of the loop (real time)"))) << report.Out.toStdString();
    // The longest wait for a tick is printed beside the figures: at least
    // the tick itself.
    const QRegularExpressionMatch wait =
        QRegularExpression(QStringLiteral("longest wait between ticks: ([0-9.]+) ms \\(the tick is 20 ms\\)"))
            .match(report.Out);
    ASSERT_TRUE(wait.hasMatch()) << report.Out.toStdString();
    EXPECT_GE(wait.captured(1).toDouble(), 19.0);
}

}  // namespace

// A real-time run counts the ticks that came late over its figures' span
// and says so on its lines and in its figures' file, the same count in
// both; a fast run keeps the tick on its own clock and leaves both columns
// empty. However loaded the machine, a late tick waited more than one and a
// half ticks.
TEST(RealTimeRun, TellsTheLateTicksOnItsLinesAndInItsFiguresFile) {
    const figures_test::TReport real =
        figures_test::RunWithReport({"--simulate", "--motion", "sine:0.5:5", "--tick", "2", "--run", "2"});
    ASSERT_FALSE(real.Figures.empty());
    const QString late = real.Figures.at("late_ticks");
    const QString wait = real.Figures.at("longest_wait_ms");
    ASSERT_FALSE(late.isEmpty());
    bool number = false;
    const int count = late.toInt(&number);
    ASSERT_TRUE(number) << late.toStdString();
    EXPECT_TRUE(real.Out.contains(QStringLiteral("longest wait between ticks: "))) << real.Out.toStdString();
    if (count == 0) {
        EXPECT_EQ(wait, QStringLiteral("0"));
        EXPECT_TRUE(real.Out.contains(QStringLiteral("  late ticks: none over the figures' span\n")))
            << real.Out.toStdString();
    } else {
        EXPECT_GT(wait.toDouble(), 3.0);
        EXPECT_TRUE(real.Out.contains(QStringLiteral("  late ticks: %1 over the figures' span").arg(count)))
            << real.Out.toStdString();
    }

    const figures_test::TReport fast =
        figures_test::RunWithReport({"--simulate", "--motion", "sine:0.5:5", "--tick", "2", "--run", "2", "--fast"});
    ASSERT_FALSE(fast.Figures.empty());
    EXPECT_EQ(fast.Figures.at("late_ticks"), QString());
    EXPECT_EQ(fast.Figures.at("longest_wait_ms"), QString());
    EXPECT_FALSE(fast.Out.contains(QStringLiteral("late ticks"))) << fast.Out.toStdString();
}
