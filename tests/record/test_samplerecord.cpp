// The simulator window's sample record.
#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "lptregisters.h"
#include "samplerecord.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Offers plant samples with made-up times, codes and lines to the record, then checks which of
// them it keeps. Changes are kept at once, while a moving target alone is kept at a slower rate.
// The other tests fill the record to see that the span limits only what is visited, and that
// capacity decides what is dropped.
constexpr double NO_REFERENCE = std::numeric_limits<double>::quiet_NaN();

// The defaults let a test vary only what it is about; with all of them left alone, successive
// samples differ in time only.
lpt::TPlantSample PlantAt(microseconds time, std::uint8_t code = 100,
                          std::uint8_t status = lpt::SensorStatus(lpt::TSensorState::InStep), double target = 2.0) {
    return {time, target, code, status};
}

TEST(SampleRecord, KeepsEveryChangeAndTheTargetAtItsOwnRate) {
    TSampleRecord record;
    for (int ms = 0; ms < 100; ++ms)
        record.Offer(
            PlantAt(microseconds(ms * 1000), 100, lpt::SensorStatus(lpt::TSensorState::InStep), 2.0 + ms * 0.001), 100);
    // The target moves at each of the 100 offers, 1 ms apart, yet only one in ten is kept.
    EXPECT_EQ(record.Samples().size(), 10u);

    record.Offer(PlantAt(100'500us, 101), 100);  // a code
    const std::uint8_t pin10Low = lpt::SensorStatus(lpt::TSensorState::StepUp);
    record.Offer(PlantAt(100'600us, 101, pin10Low), 100);  // a line: Pin10 low
    record.Offer(PlantAt(100'700us, 101, pin10Low), NO_REFERENCE);
    record.Offer(PlantAt(100'800us, 101, pin10Low), NO_REFERENCE);  // nothing new
    // Ten from the loop plus a code, a line and a lost reference. The fourth offer repeats the NaN
    // reference, which must count as unchanged although NaN never compares equal to itself.
    ASSERT_EQ(record.Samples().size(), 13u);
    const TChartSample line = record.Samples()[11];
    EXPECT_EQ(line.Time, 100'600us);
    EXPECT_FALSE(line.Pin10High);
    EXPECT_TRUE(line.Pin11High);
    EXPECT_TRUE(std::isnan(record.Samples().back().Reference));
    EXPECT_EQ(record.Samples()[10].Code, 101);
}

// The record keeps the whole run, whatever the chart's span, up to its
// capacity; then the oldest go, and the order holds.
TEST(SampleRecord, KeepsTheWholeRunUpToItsCapacityWhateverTheSpan) {
    TSampleRecord record;
    // Offers 10 ms apart are all kept even though nothing but the time changes: 0 to 900 s gives
    // 90'001 samples.
    for (int i = 0; i <= 90'000; ++i) record.Offer(PlantAt(microseconds(std::int64_t(i) * 10'000)), 1);
    ASSERT_EQ(record.Size(), 90'001u);
    EXPECT_EQ(record.At(0).Time, 0s);
    EXPECT_EQ(record.At(record.Size() - 1).Time, 900s);
    record.SetSpan(10s);
    EXPECT_EQ(record.Size(), 90'001u);
    // The chart visits the span only.
    std::size_t visited = 0;
    microseconds first{-1};
    record.ForEachSince(890s, [&](const TChartSample& s) {
        if (visited++ == 0) first = s.Time;
    });
    // Both ends count: 10 s at 10 ms is 1000 steps, so 1001 samples from 890 s to 900 s.
    EXPECT_EQ(visited, 1001u);
    EXPECT_EQ(first, 890s);
    // A span out of range is brought to the nearest limit, not refused.
    record.SetSpan(0s);
    EXPECT_EQ(record.Span(), 1s);
    record.SetSpan(10'000s);
    EXPECT_EQ(record.Span(), TSampleRecord::LONGEST_SPAN);

    record.Clear();
    EXPECT_EQ(record.Size(), 0u);
    record.Offer(PlantAt(901s), 1);
    EXPECT_EQ(record.Size(), 1u);
}

TEST(SampleRecord, DropsItsOldestBeyondItsCapacityInOrder) {
    // The code alternates every millisecond, so each offer is a change and is kept; with a steady
    // code the record would not fill so fast.
    const auto codeAt = [](int ms) { return static_cast<std::uint8_t>(ms % 2 == 0 ? 100 : 101); };
    TSampleRecord record(50'000);
    for (int ms = 0; ms < 200'000; ++ms) record.Offer(PlantAt(microseconds(std::int64_t(ms) * 1000), codeAt(ms)), 1);
    ASSERT_EQ(record.Size(), 50'000u);
    EXPECT_EQ(record.Dropped(), 150'000u);
    const std::deque<TChartSample> copy = record.Samples();
    ASSERT_EQ(copy.size(), record.Size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        // Index 0 is the oldest sample left: 200'000 offers less 50'000 kept puts it at 150'000
        // ms.
        ASSERT_EQ(copy[i].Time, 150'000ms + std::chrono::milliseconds(i)) << i;
        ASSERT_EQ(copy[i].Code, codeAt(150'000 + int(i))) << i;
        ASSERT_EQ(copy[i], record.At(i)) << i;
    }
    // An hour at the target's own rate fits in the program's record.
    EXPECT_GE(TSampleRecord::CAPACITY, std::size_t(3600LL * 1'000'000 / TSampleRecord::TARGET_SAMPLE_PERIOD.count()));
}

}  // namespace
