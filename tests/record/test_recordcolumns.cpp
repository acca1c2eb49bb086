// The chart's traces kept up from the sample record frame by frame: the same
// as taken afresh, visiting only what is new, rebuilt when the view or the
// recording changes; and the sample in force at a picked time.
#include "recordcolumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "decimate.h"
#include "lptregisters.h"
#include "plant.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

constexpr double NO_REFERENCE = std::numeric_limits<double>::quiet_NaN();

lpt::TPlantSample PlantSample(microseconds time, double targetVolts, int code, std::uint8_t status) {
    return {time, targetVolts, static_cast<std::uint8_t>(code), status};
}

std::vector<QList<QPointF>> Runs(const TColumnBuckets& trace, const TRecordColumns& columns) {
    return PointRuns(trace, columns.FirstColumn(), columns.LastColumn());
}

// A loop hunting about a wandering target at a 1 ms tick, the reference
// field emptied now and then.
class RecordColumns : public ::testing::Test {
protected:
    // Records `time` more of the run; returns the samples the record kept.
    std::size_t Run(microseconds time) {
        const std::size_t before = Record.Size() + Record.Dropped();
        for (const microseconds end = Now + time; Now < end;) {
            Now += 1ms;
            Target = std::clamp(Target + Step(Random), 0.0, 5.0);
            const double targetCode = Target * 255 / 5;
            Code = std::clamp(Code + (Code < targetCode ? 1 : -1), 0, 255);
            if (Flip(Random)) Reference = std::isnan(Reference) ? 100.0 : NO_REFERENCE;
            const std::uint8_t status = Code < targetCode - 1   ? lpt::TLptPlant::STATUS_BELOW_TARGET
                                        : Code > targetCode + 1 ? lpt::TLptPlant::STATUS_ABOVE_TARGET
                                                                : lpt::TLptPlant::STATUS_AT_TARGET;
            Record.Offer(PlantSample(Now, Target, Code, status), Reference);
        }
        return Record.Size() + Record.Dropped() - before;
    }

    // Room for 15 s: a long run drops its oldest samples.
    TSampleRecord Record{15'000};
    microseconds Now{0};
    double Target = 2.5;
    int Code = 128;
    double Reference = 100;
    std::mt19937_64 Random{7};
    std::uniform_real_distribution<double> Step{-0.004, 0.004};
    std::bernoulli_distribution Flip{0.0005};
};

TEST_F(RecordColumns, FrameByFrameTheSameAsTakenAfresh) {
    constexpr int COLUMNS = 640;
    const std::int64_t columnUs = 10'000'000 / COLUMNS;
    TRecordColumns columns;
    Run(3s);
    columns.Update(Record, Now, COLUMNS, columnUs);
    EXPECT_TRUE(columns.LastRebuilt());
    // 33 ms frames for 20 s: the view slides over twice its span, and the
    // record drops its oldest samples as it fills.
    for (int frame = 0; frame < 600; ++frame) {
        const std::size_t recorded = Run(33ms);
        columns.Update(Record, Now, COLUMNS, columnUs);
        ASSERT_FALSE(columns.LastRebuilt()) << "frame " << frame;
        ASSERT_EQ(columns.LastVisited(), recorded) << "frame " << frame;
    }
    TRecordColumns afresh;
    afresh.Update(Record, Now, COLUMNS, columnUs);
    ASSERT_TRUE(afresh.LastRebuilt());
    EXPECT_EQ(afresh.FirstColumn(), columns.FirstColumn());
    EXPECT_EQ(Runs(columns.Target, columns), Runs(afresh.Target, afresh));
    EXPECT_EQ(Runs(columns.Code, columns), Runs(afresh.Code, afresh));
    EXPECT_EQ(Runs(columns.Reference, columns), Runs(afresh.Reference, afresh));
    EXPECT_EQ(Runs(columns.Error, columns), Runs(afresh.Error, afresh));
    EXPECT_EQ(Runs(columns.Pin10, columns), Runs(afresh.Pin10, afresh));
    EXPECT_EQ(Runs(columns.Pin11, columns), Runs(afresh.Pin11, afresh));
    EXPECT_GT(Runs(columns.Reference, columns).size(), 1u) << "the run should have reference gaps";

    // And the code trace is what the chart's decimation keeps of the samples
    // in view.
    QList<QPointF> codes;
    const std::int64_t from = columns.FirstColumn() * columnUs;
    Record.ForEachSince(microseconds(from), [&](const TChartSample& s) {
        codes.append({double(s.Time.count()), double(s.Code)});
    });
    const auto runs = Runs(columns.Code, columns);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], DecimateMinMax(codes, double(from), double((columns.LastColumn() + 1) * columnUs), COLUMNS));
}

TEST_F(RecordColumns, ANewViewOrRecordingIsTakenAgainFromTheRecordsView) {
    TRecordColumns columns;
    Run(30s);
    columns.Update(Record, Now, 500, 4'000);
    EXPECT_TRUE(columns.LastRebuilt());
    // Only the 2 s in view are read, not the 15 s recorded.
    std::size_t inView = 0;
    Record.ForEachSince(Now - 2s + 4ms, [&](const TChartSample&) { ++inView; });
    EXPECT_LE(columns.LastVisited(), inView + 2);
    EXPECT_LT(columns.LastVisited(), Record.Size() / 2);

    Run(33ms);
    columns.Update(Record, Now, 500, 4'000);
    EXPECT_FALSE(columns.LastRebuilt());
    // Another width: other columns.
    columns.Update(Record, Now, 400, 5'000);
    EXPECT_TRUE(columns.LastRebuilt());
    // A fresh recording, seen without being told.
    Record.Clear();
    Run(1s);
    columns.Update(Record, Now, 400, 5'000);
    EXPECT_TRUE(columns.LastRebuilt());
    EXPECT_EQ(columns.LastVisited(), Record.Size());
    // Told, as the window tells it.
    columns.Invalidate();
    columns.Update(Record, Now, 400, 5'000);
    EXPECT_TRUE(columns.LastRebuilt());
    // A jump far past what was taken (a long pause) reads the view only.
    Run(20s);
    columns.Update(Record, Now, 400, 5'000);
    EXPECT_TRUE(columns.LastRebuilt());
    EXPECT_LT(columns.LastVisited(), Record.Size() / 2);
}

TEST(SampleAt, GivesTheSampleInForce) {
    TSampleRecord record;
    record.Offer(PlantSample(1000us, 1, 10, lpt::TLptPlant::STATUS_AT_TARGET), 5);
    record.Offer(PlantSample(3000us, 1, 11, lpt::TLptPlant::STATUS_AT_TARGET), 5);
    record.Offer(PlantSample(7000us, 1, 12, lpt::TLptPlant::STATUS_AT_TARGET), 5);
    EXPECT_FALSE(SampleAt(record, 999us));
    struct TCase {
        microseconds Time;
        int Code;
    };
    for (const TCase& c : {TCase{1000us, 10}, TCase{2999us, 10}, TCase{3000us, 11}, TCase{6000us, 11},
                           TCase{7000us, 12}, TCase{90s, 12}}) {
        const auto sample = SampleAt(record, c.Time);
        ASSERT_TRUE(sample) << c.Time.count();
        EXPECT_EQ(sample->Code, c.Code) << c.Time.count();
    }
    EXPECT_FALSE(SampleAt(TSampleRecord(), 1s));
}

}  // namespace
