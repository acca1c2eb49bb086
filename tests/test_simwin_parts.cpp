// The simulator window's plain parts: chart decimation, the sample record,
// the CSV text and file, and the plant's command-line options.
#include <QCommandLineParser>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "decimate.h"
#include "plantoptions.h"
#include "samplecsv.h"
#include "samplerecord.h"
#include "sample_csv_reader.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// NaN stands for "no reference". It compares unequal even to itself, so a test for it needs isnan,
// and code that looks for a change has to treat two NaNs as the same value.
constexpr double NO_REFERENCE = std::numeric_limits<double>::quiet_NaN();

// ---- Decimation -----------------------------------------------------------

// The extremes of each column, worked out the slow way.
struct TColumnExtremes {
    // Starting at opposite infinities lets the first point of a column replace both. A column
    // without points keeps them, and two such columns still compare equal.
    double Low = INFINITY, High = -INFINITY;
    int Count = 0;
};

// Columns must be above zero. The column number comes from DecimationColumn itself, so this checks
// which points are chosen and not where the borders lie; ColumnsSplitTheRangeEvenly covers those.
// The index is unchecked, so DecimationColumn must stay below columns for any x within the range.
std::vector<TColumnExtremes> ExtremesByColumn(const QList<QPointF>& points, double from, double to, int columns) {
    std::vector<TColumnExtremes> result(static_cast<std::size_t>(columns));
    for (const QPointF& p : points) {
        // Both ends belong to the range, as they do in DecimateMinMax, which keeps the points at
        // exactly 0 and 10 in the test of few points.
        if (p.x() < from || p.x() > to) continue;
        const int column = DecimationColumn(p.x(), from, to, columns);
        auto& c = result[static_cast<std::size_t>(column)];
        c.Low = std::min(c.Low, p.y());
        c.High = std::max(c.High, p.y());
        ++c.Count;
    }
    return result;
}

// The range 2.5 to 17.5 in 300 columns makes each 0.05 wide, about 50 points to a column, with
// further points on both sides that must go. No column is empty, so the result holds between 300
// and 600 points.
TEST(Decimation, KeepsEachColumnsLowestAndHighestPointInOrder) {
    QList<QPointF> points;
    for (int i = 0; i < 20'000; ++i) {
        const double x = i * 0.001;
        // A sine with a one-sample spike now and then: the spikes must stay.
        points.append({x, std::sin(x) + (i % 997 == 0 ? 5.0 : 0.0) - (i % 1409 == 0 ? 5.0 : 0.0)});
    }
    const double from = 2.5, to = 17.5;
    const int columns = 300;
    const QList<QPointF> result = DecimateMinMax(points, from, to, columns);
    ASSERT_LE(result.size(), 2 * columns);
    ASSERT_GE(result.size(), columns);
    // The comparison is a strict "less", so two neighbours with the same x would still count as
    // sorted.
    EXPECT_TRUE(std::is_sorted(result.begin(), result.end(), [](auto a, auto b) { return a.x() < b.x(); }));

    const auto expected = ExtremesByColumn(points, from, to, columns);
    const auto got = ExtremesByColumn(result, from, to, columns);
    for (int c = 0; c < columns; ++c) {
        const auto& e = expected[std::size_t(c)];
        const auto& g = got[std::size_t(c)];
        // Exact comparison of doubles is right here: decimation picks points out of the input and
        // does no arithmetic on their y values.
        ASSERT_EQ(g.Low, e.Low) << "column " << c;
        ASSERT_EQ(g.High, e.High) << "column " << c;
        ASSERT_LE(g.Count, 2) << "column " << c;
    }
}

// Each column is 1 wide and takes its lower border but not its upper: 10.999 falls in column 0, 11
// in column 1. The range's end, 20, would come out as column 10, one past the last, so it belongs
// to column 9.
TEST(Decimation, ColumnsSplitTheRangeEvenly) {
    struct TCase {
        double X;
        int Column;
    };
    for (const auto& c :
         {TCase{10, 0}, TCase{10.999, 0}, TCase{11, 1}, TCase{15.5, 5}, TCase{19.999, 9}, TCase{20, 9}}) {
        EXPECT_EQ(DecimationColumn(c.X, 10, 20, 10), c.Column) << c.X;
    }
}

// Four points in range are far fewer than 100 columns could hold, so nothing is thinned; only -1
// and 10.5, beyond the ends, are dropped.
TEST(Decimation, FewPointsPassUnchangedAndOutsidersGo) {
    const QList<QPointF> points = {{-1, 7}, {0, 1}, {1, 2}, {2.5, 3}, {10, 4}, {10.5, 9}};
    EXPECT_EQ(DecimateMinMax(points, 0, 10, 100), (QList<QPointF>{{0, 1}, {1, 2}, {2.5, 3}, {10, 4}}));
}

struct EmptyCase {
    const char* Name;
    double From, To;
    int Columns;
};

// GoogleTest finds PrintTo through the argument's type, so it has to sit in the same namespace as
// the struct. Without it a failure would show the case as raw bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.Name; }

class DecimationToNothing : public ::testing::TestWithParam<EmptyCase> {};

// The first four cases have no usable column width or count and must be turned away before any
// division or indexing. EmptyRange gives nothing although a point lies at exactly x = 1. The last
// range is sound but holds no points.
TEST_P(DecimationToNothing, GivesNoPoints) {
    const QList<QPointF> points = {{0, 1}, {1, 2}, {2, 3}};
    EXPECT_TRUE(DecimateMinMax(points, GetParam().From, GetParam().To, GetParam().Columns).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimationToNothing,
                         ::testing::Values(EmptyCase{"NoColumns", 0, 2, 0}, EmptyCase{"NegativeColumns", 0, 2, -3},
                                           EmptyCase{"EmptyRange", 1, 1, 10}, EmptyCase{"ReversedRange", 2, 0, 10},
                                           EmptyCase{"RangeAfterThePoints", 5, 9, 10}));

// ---- The sample record ----------------------------------------------------

lpt::TPlantSample PlantAt(microseconds time, std::uint8_t code = 100,
                          std::uint8_t status = lpt::SensorStatus(lpt::TSensorState::InStep), double target = 2.0) {
    // The sample's members run time, target, code, status. The target comes last among the
    // parameters so that tests which don't care about it can leave it out.
    return {time, target, code, status};
}

TEST(SampleRecord, KeepsEveryChangeAndTheTargetAtItsOwnRate) {
    TSampleRecord record;
    // The target moves at each 1 ms step while the code and lines stand still. A moving target
    // alone is kept once per 10 ms, so 100 offers leave 10 samples.
    for (int ms = 0; ms < 100; ++ms)
        record.Offer(
            PlantAt(microseconds(ms * 1000), 100, lpt::SensorStatus(lpt::TSensorState::InStep), 2.0 + ms * 0.001), 100);
    EXPECT_EQ(record.Samples().size(), 10u);

    record.Offer(PlantAt(100'500us, 101), 100);  // a code
    const std::uint8_t pin10Low = lpt::SensorStatus(lpt::TSensorState::StepUp);
    record.Offer(PlantAt(100'600us, 101, pin10Low), 100);  // a line: Pin10 low
    // Losing the reference counts as a change and is kept, though only 0.1 ms has passed. The next
    // offer repeats the NaN and must not be kept; a plain != would see a change there. That makes
    // 10 + 3 = 13 samples.
    record.Offer(PlantAt(100'700us, 101, pin10Low), NO_REFERENCE);
    record.Offer(PlantAt(100'800us, 101, pin10Low), NO_REFERENCE);  // nothing new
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
    // Nothing but time changes here, so the samples are kept for their 10 ms spacing alone. Both
    // ends are offered, 0 s and 900 s, hence 90'001 and not 90'000.
    for (int i = 0; i <= 90'000; ++i) record.Offer(PlantAt(microseconds(std::int64_t(i) * 10'000)), 1);
    ASSERT_EQ(record.Size(), 90'001u);
    EXPECT_EQ(record.At(0).Time, 0s);
    EXPECT_EQ(record.At(record.Size() - 1).Time, 900s);
    // The span limits what the chart shows. Shortening it must not discard samples, or they would
    // be missing when it is widened again.
    record.SetSpan(10s);
    EXPECT_EQ(record.Size(), 90'001u);
    // The chart visits the span only.
    std::size_t visited = 0;
    microseconds first{-1};
    record.ForEachSince(890s, [&](const TChartSample& s) {
        if (visited++ == 0) first = s.Time;
    });
    // From 890 s to 900 s there are 10 s / 10 ms = 1000 intervals, so 1001 samples with both ends
    // counted: a sample exactly at the start time is visited.
    EXPECT_EQ(visited, 1001u);
    EXPECT_EQ(first, 890s);
    // Spans out of range are pulled to the nearest limit instead of being refused: 0 s becomes 1
    // s, and 10'000 s the longest span.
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
    // The code alternates from one millisecond to the next, so each sample is a change and is kept
    // despite coming faster than the target's own rate. Offers thus equal samples, and 200'000 -
    // 50'000 = 150'000 are dropped.
    const auto codeAt = [](int ms) { return static_cast<std::uint8_t>(ms % 2 == 0 ? 100 : 101); };
    TSampleRecord record(50'000);
    for (int ms = 0; ms < 200'000; ++ms) record.Offer(PlantAt(microseconds(std::int64_t(ms) * 1000), codeAt(ms)), 1);
    ASSERT_EQ(record.Size(), 50'000u);
    EXPECT_EQ(record.Dropped(), 150'000u);
    // Samples() and At() are two ways to read the same record. After the oldest have gone they
    // must still agree on index 0, here the sample at 150'000 ms.
    const std::deque<TChartSample> copy = record.Samples();
    ASSERT_EQ(copy.size(), record.Size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        ASSERT_EQ(copy[i].Time, 150'000ms + std::chrono::milliseconds(i)) << i;
        ASSERT_EQ(copy[i].Code, codeAt(150'000 + int(i))) << i;
        ASSERT_EQ(copy[i], record.At(i)) << i;
    }
    // An hour at the target's own rate fits in the program's record.
    EXPECT_GE(TSampleRecord::CAPACITY, std::size_t(3600LL * 1'000'000 / TSampleRecord::TARGET_SAMPLE_PERIOD.count()));
}

// ---- CSV ------------------------------------------------------------------

std::deque<TChartSample> SomeSamples() {
    // The rows cover both ends of the voltage and code ranges, a missing, a negative and a large
    // reference, and all four states of the two lines. The last two lie 1 us apart, so they stay
    // distinct only if the text keeps microseconds.
    return {{0us, 2.941176, 128, 128, true, true},
            {1'234'567us, 0.0, 0, NO_REFERENCE, false, true},
            {61'000'001us, 5.0, 255, -17, true, false},
            {61'000'002us, 3.5, 7, 123456789, false, false}};
}

// A fixed offset of three hours from UTC, free of daylight saving changes. Starting 100 ms before
// the full hour makes the second sample carry over into the next one.
const QDateTime WALL_START(QDate(2026, 3, 29), QTime(0, 59, 59, 900), QTimeZone(3 * 3600));

TEST(SampleCsv, ParsesBackToTheSamplesOnTheProgramsTimeBase) {
    const microseconds plantStart = 2'500us;
    const QByteArray csv = SamplesCsv(SomeSamples(), plantStart, WALL_START);
    csv_test::ExpectSameSamples(csv_test::ParseCsv(csv, plantStart, WALL_START), SomeSamples());
    // An empty record must give text that parses back to no samples; with no times to convert, the
    // start times can be left out.
    csv_test::ExpectSameSamples(csv_test::ParseCsv(SamplesCsv(std::deque<TChartSample>{}, plantStart, WALL_START)), {});
    const QList<QStringList> rows = csv_test::Rows(csv);
    ASSERT_EQ(rows.size(), 5);
    // Row 0 is the header, so row 1 is the first sample. Its time is 0 plus the plant's start of
    // 2'500 us, written in milliseconds with three decimals.
    EXPECT_EQ(rows[1][0], "2.500");
    // 59.900 s plus 2.5 ms is 59.9025 s, shown as .902. The second sample adds 1.234567 s, which
    // gives 01:00:01.137.
    EXPECT_EQ(rows[1][1], "2026-03-29T00:59:59.902+03:00");
    EXPECT_EQ(rows[2][1], "2026-03-29T01:00:01.137+03:00");
    // The target is written in code steps: 2.941176 V times 255 / 5 is 150. The difference two
    // columns on is 128 - 150 = -22, negative when below the target.
    EXPECT_EQ(rows[1][3], "150.0000");
    EXPECT_EQ(rows[1][5], "-22.0000");
    // The second sample has no reference, which leaves the cell empty instead of putting "nan" in
    // the file.
    EXPECT_EQ(rows[2][6], "");
}

TEST(SampleCsv, FileHoldsTheTextAndAFailureLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("имитатор.csv"));
    QString error;
    ASSERT_TRUE(SaveSamplesCsv(path, SomeSamples(), 0us, WALL_START, &error)) << error.toStdString();
    // Opened without text mode, so the comparison is byte for byte and would show any line ending
    // changed on the way to the disk.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SamplesCsv(SomeSamples(), 0us, WALL_START));
    file.close();

    // Missing parent folders are not created: the save returns false and puts a message in error.
    EXPECT_FALSE(
        SaveSamplesCsv(dir.filePath(QStringLiteral("no/such/folder.csv")), SomeSamples(), 0us, WALL_START, &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder where the file should go cannot be replaced by the file.
    EXPECT_FALSE(SaveSamplesCsv(dir.path(), SomeSamples(), 0us, WALL_START, &error));
}

// ---- Command-line options -------------------------------------------------

struct OptionCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* Name;
    QStringList Arguments;
    std::function<void(lpt::TPlantSettings&)> Expect;  // changes from the defaults
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.Name; }

// QCommandLineParser skips the first argument as the program's name, so one is put in front;
// without it the first option would be lost. parse() reports a failure, where process() would end
// the whole test program. EXPECT is used because ASSERT cannot return from a function with a
// result.
lpt::TPlantSettings Parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    AddPlantOptions(parser);
    EXPECT_TRUE(parser.parse(QStringList{QStringLiteral("Project1")} + arguments)) << parser.errorText().toStdString();
    return PlantSettingsFromOptions(parser, error);
}

// Doubles are compared to within a few units in the last place, since options given in millivolts
// or code steps are converted to volts. A field without a line here is not compared, so a new
// option needs one.
void ExpectSameSettings(const lpt::TPlantSettings& a, const lpt::TPlantSettings& b) {
    EXPECT_EQ(a.Motion, b.Motion);
    EXPECT_DOUBLE_EQ(a.CentreVolts, b.CentreVolts);
    EXPECT_DOUBLE_EQ(a.DriftVoltsPerSecond, b.DriftVoltsPerSecond);
    EXPECT_DOUBLE_EQ(a.SineAmplitudeVolts, b.SineAmplitudeVolts);
    EXPECT_DOUBLE_EQ(a.SinePeriodSeconds, b.SinePeriodSeconds);
    EXPECT_DOUBLE_EQ(a.WalkStepVolts, b.WalkStepVolts);
    EXPECT_DOUBLE_EQ(a.StepHeightVolts, b.StepHeightVolts);
    EXPECT_DOUBLE_EQ(a.StepPeriodSeconds, b.StepPeriodSeconds);
    EXPECT_DOUBLE_EQ(a.Speed, b.Speed);
    EXPECT_DOUBLE_EQ(a.DeadBandVolts, b.DeadBandVolts);
    EXPECT_DOUBLE_EQ(a.NoiseVolts, b.NoiseVolts);
    EXPECT_EQ(a.Seed, b.Seed);
    EXPECT_EQ(a.PulseMode, b.PulseMode);
    EXPECT_EQ(a.PulseMilliseconds, b.PulseMilliseconds);
}

class PlantOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PlantOptions, SetTheStartSettings) {
    // The text set beforehand shows that a successful parse clears the error and doesn't merely
    // leave it alone.
    QString error = QStringLiteral("stale");
    const lpt::TPlantSettings got = Parse(GetParam().Arguments, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    lpt::TPlantSettings expected;
    GetParam().Expect(expected);
    ExpectSameSettings(got, expected);
}

using S = lpt::TPlantSettings;
using M = lpt::TTargetMotion;
// The numbers after the motion's name are optional and go by position: "steps:1" sets the height
// and leaves the period at its default. "DRIFT" shows that the name's case does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, PlantOptions,
    ::testing::Values(OptionCase{"None", {}, [](S&) {}},
                      OptionCase{"DriftDefaultRate", {"--motion", "drift"}, [](S& s) { s.Motion = M::Drift; }},
                      OptionCase{"DriftRate",
                                 {"--motion", "DRIFT:-0.05"},
                                 [](S& s) {
                                     s.Motion = M::Drift;
                                     s.DriftVoltsPerSecond = -0.05;
                                 }},
                      OptionCase{"SineBoth",
                                 {"--motion=sine:0.4:12"},
                                 [](S& s) {
                                     // For a sine the amplitude comes first, then the period.
                                     s.Motion = M::Sine;
                                     s.SineAmplitudeVolts = 0.4;
                                     s.SinePeriodSeconds = 12;
                                 }},
                      OptionCase{"Walk",
                                 {"--motion", "walk:0.01", "--seed", "42"},
                                 [](S& s) {
                                     s.Motion = M::RandomWalk;
                                     s.WalkStepVolts = 0.01;
                                     s.Seed = 42;
                                 }},
                      OptionCase{"StepsHeightOnly",
                                 {"--motion", "steps:1"},
                                 [](S& s) {
                                     s.Motion = M::Steps;
                                     s.StepHeightVolts = 1;
                                 }},
                      OptionCase{"Everything",
                                 {"--motion", "still", "--target", "51", "--speed", "2.5", "--band", "40", "--noise",
                                  "7.5", "--pulse", "700"},
                                 [](S& s) {
                                     // The target is given as a code: 51 of 255 steps over 5 V is
                                     // 1.0 V. Band and noise are given in millivolts, so 40
                                     // becomes 0.04 V.
                                     s.CentreVolts = 1.0;
                                     s.Speed = 2.5;
                                     s.DeadBandVolts = 0.04;
                                     s.NoiseVolts = 0.0075;
                                     // One option does two things: --pulse turns pulse mode on and
                                     // sets the pulse length in milliseconds.
                                     s.PulseMode = true;
                                     s.PulseMilliseconds = 700;
                                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadOptionCase {
    QStringList Arguments;
    // The option's name without dashes; the message has to begin with "--", this name and a colon.
    const char* Option;
};

void PrintTo(const BadOptionCase& c, std::ostream* os) { *os << c.Arguments.join(' ').toStdString(); }

class BadPlantOption : public ::testing::TestWithParam<BadOptionCase> {};

TEST_P(BadPlantOption, IsNamedAndGivesTheDefaults) {
    QString error;
    const lpt::TPlantSettings got = Parse(GetParam().Arguments, &error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("--") + QString::fromLatin1(GetParam().Option) + ':'))
        << error.toStdString();
    // One bad value discards all the options, not just its own: in the last case the valid
    // "--motion sine" falls back to the default too.
    ExpectSameSettings(got, lpt::TPlantSettings{});
}

// These sit at the edges of what is taken: 256 is one past the highest code, "still" takes no
// numbers and a sine at most two, and a period of 0 is refused. "nan" can pass as a floating-point
// number, so a conversion check alone would not stop it. The pulse length must be a plain whole
// number, so "1e3" fails.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlantOption,
    ::testing::Values(BadOptionCase{{"--motion", "fly"}, "motion"}, BadOptionCase{{"--motion", "drift:x"}, "motion"},
                      BadOptionCase{{"--motion", "still:1"}, "motion"},
                      BadOptionCase{{"--motion", "sine:1:2:3"}, "motion"},
                      BadOptionCase{{"--motion", "sine:0.5:0"}, "motion"}, BadOptionCase{{"--target", "256"}, "target"},
                      BadOptionCase{{"--target", "-1"}, "target"}, BadOptionCase{{"--speed", "fast"}, "speed"},
                      BadOptionCase{{"--band", "-1"}, "band"}, BadOptionCase{{"--noise", "nan"}, "noise"},
                      BadOptionCase{{"--seed", "-3"}, "seed"}, BadOptionCase{{"--pulse", "0"}, "pulse"},
                      BadOptionCase{{"--motion", "sine", "--pulse", "1e3"}, "pulse"}));

}  // namespace
