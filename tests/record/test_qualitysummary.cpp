// The figures' file of a save or a run: its name beside the samples file and
// its one row, in plain decimals under a fixed header.
#include <QString>
#include <chrono>
#include <optional>

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "qualitysummary.h"

namespace {

struct TNameCase {
    const char* Samples;
    const char* Summary;
};

// A closing ".csv" in either case is replaced, and any other name is kept whole and added to. In
// "a.csv.bak" the ".csv" is not at the end, so it stays.
TEST(QualitySummary, IsNamedBesideTheSamplesFile) {
    for (const TNameCase& c :
         {TNameCase{"/tmp/run.csv", "/tmp/run.quality.csv"}, TNameCase{"RUN.CSV", "RUN.quality.csv"},
          TNameCase{"lab 3/notes", "lab 3/notes.quality.csv"}, TNameCase{"a.csv.bak", "a.csv.bak.quality.csv"}}) {
        EXPECT_EQ(QualitySummaryPath(QString::fromUtf8(c.Samples)), QString::fromUtf8(c.Summary)) << c.Samples;
    }
}

// The row's fields by the header's names.
QString Field(const QList<QStringList>& rows, const char* name) {
    // Both rows are indexed unchecked, so the caller needs a header and a row of values. If a name
    // appeared twice, the first column would be read.
    const qsizetype column = rows[0].indexOf(QString::fromLatin1(name));
    EXPECT_GE(column, 0) << name;
    // A column that is not there must not read as an empty field, since empty is a valid result in
    // these tests; hence the marker text. The check above is an EXPECT because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    return column >= 0 && column < rows[1].size() ? rows[1][column] : QStringLiteral("(missing)");
}

// Settings not set here keep their defaults and are checked as such, for example the seed of 1 and
// the centre of 2.941176 V, which is 150 codes at 51 codes a volt. Fields that do not apply stay
// empty: a drift has no sine amplitude, and a lag that was found has no reason for its absence.
TEST(QualitySummary, WritesTheSettingsAndFiguresInPlainDecimals) {
    lpt::TPlantSettings plant;
    plant.Motion = lpt::TTargetMotion::Drift;
    // Small enough that common number formatting would turn to an exponent; the file must show
    // -0.00001.
    plant.DriftVoltsPerSecond = -0.00001;
    plant.NoiseVolts = 0.0025;
    plant.PulseMode = true;
    plant.PulseMilliseconds = 300;
    plant.Pin11 = lpt::TLineOverride::Low;
    // This is the plant's own lag, written as lag_ms. The lag measured from the samples is LagMs
    // below, written as tracking_lag_ms, and it may be negative.
    plant.LagMilliseconds = 12.5;
    plant.DelayMilliseconds = 3;
    TQualityFigures figures;
    figures.SpanSeconds = 12.5;
    figures.Samples = 1250;
    figures.MeanAbsError = 0.25;
    figures.RmsError = 1e-7;  // rounds to nothing, never to "-0" or an exponent
    // Written twice, in codes and in millivolts: 2.55 codes over 51 codes a volt is 0.05 V, or 50
    // mV.
    figures.MaxAbsError = 2.55;
    figures.InBandPercent = 100;
    figures.HasLag = true;
    figures.LagMs = -170;
    figures.LagSearchMs = 2500;
    const QList<QStringList> rows = csv_test::Rows(
        QualitySummaryCsv(TTrackingSettings{100, false}, plant, figures, {TFiguresCover::TOver::Run, 2.5}));
    ASSERT_EQ(rows.size(), 2);
    // The table below names only some of the columns, so this count is what notices one added or
    // lost among the rest. It must change together with the header.
    ASSERT_EQ(rows[0].size(), 38);
    ASSERT_EQ(rows[1].size(), rows[0].size());
    EXPECT_EQ(rows[0].front(), "tick_ms");
    EXPECT_EQ(rows[0].back(), "longest_wait_ms");
    const std::pair<const char*, const char*> expected[] = {{"tick_ms", "100"},
                                                            {"mode", "cont"},
                                                            {"motion", "drift"},
                                                            {"centre_V", "2.941176"},
                                                            {"drift_V_per_s", "-0.00001"},
                                                            {"sine_amplitude_V", ""},
                                                            {"speed", "1"},
                                                            {"seed", "1"},
                                                            {"band_mV", "30"},
                                                            {"noise_mV", "2.5"},
                                                            {"pulse_ms", "300"},
                                                            {"pulse_repeat_ms", ""},
                                                            {"pin10_line", "sensor"},
                                                            {"pin11_line", "low"},
                                                            {"lag_ms", "12.5"},
                                                            {"delay_ms", "3"},
                                                            {"figures_over", "run"},
                                                            {"skip_s", "2.5"},
                                                            {"span_s", "12.5"},
                                                            {"samples", "1250"},
                                                            {"mean_abs_error_codes", "0.25"},
                                                            {"rms_error_codes", "0"},
                                                            {"max_abs_error_codes", "2.55"},
                                                            {"max_abs_error_mV", "50"},
                                                            {"in_band_percent", "100"},
                                                            {"steps_per_s", "0"},
                                                            {"tracking_lag_ms", "-170"},
                                                            {"tracking_lag_reason", ""},
                                                            {"lag_search_ms", "2500"}};
    // EXPECT and not ASSERT, so one run reports all the fields that differ.
    for (const auto& [name, value] : expected) EXPECT_EQ(Field(rows, name), QString::fromLatin1(value)) << name;
}

// The ticks that came late over the figures' span, when the ticks were
// timed; empty where they were not (a run on its own clock).
TEST(QualitySummary, WritesTheLateTicksWhereTheTicksWereTimed) {
    using namespace std::chrono_literals;
    struct TCase {
        // No value means the ticks were not timed, and leaves both fields empty. A value of zero
        // late ticks is a measurement and is written as "0".
        std::optional<TLateTickFigures> Late;
        const char* Count;
        const char* Wait;
    };
    // The wait is held in microseconds and written in milliseconds without losing any: 7400
    // becomes 7.4 and 1501 becomes 1.501.
    for (const TCase& c :
         {TCase{std::nullopt, "", ""}, TCase{TLateTickFigures{}, "0", "0"},
          TCase{TLateTickFigures{3, 7400us}, "3", "7.4"}, TCase{TLateTickFigures{1, 1501us}, "1", "1.501"}}) {
        // Late ticks do not depend on the samples: they are written even where there are none,
        // unlike the error figures, which are then empty.
        for (const std::size_t samples : {std::size_t{0}, std::size_t{300}}) {
            TQualityFigures figures;
            figures.Samples = samples;
            figures.SpanSeconds = 3;
            const QList<QStringList> rows = csv_test::Rows(QualitySummaryCsv(std::nullopt, {}, figures, {}, c.Late));
            ASSERT_EQ(rows.size(), 2);
            ASSERT_EQ(rows[1].size(), rows[0].size());
            EXPECT_EQ(Field(rows, "late_ticks"), QString::fromLatin1(c.Count)) << c.Count << " " << samples;
            EXPECT_EQ(Field(rows, "longest_wait_ms"), QString::fromLatin1(c.Wait)) << c.Count << " " << samples;
        }
    }
}

// No lag: the figure empty, the reason in words, the range searched where
// there was a search.
TEST(QualitySummary, SaysWhyNoLagIsTold) {
    // HasLag is left at its default in these cases, and that is what makes the row give a reason
    // in place of a lag.
    struct TCase {
        TNoLag Reason;
        const char* Word;
        const char* Searched;
    };
    for (const TCase& c :
         {TCase{TNoLag::TargetTooStill, "target_too_still", ""}, TCase{TNoLag::SpanTooShort, "span_too_short", "750"},
          TCase{TNoLag::SearchLimit, "search_limit", "750"}}) {
        TQualityFigures figures;
        figures.Samples = 300;
        figures.SpanSeconds = 3;
        figures.NoLag = c.Reason;
        // A target that is too still is never searched, so its range is 0. The file shows that as
        // an empty field, not as "0", which would read as a search over no range.
        figures.LagSearchMs = c.Reason == TNoLag::TargetTooStill ? 0 : 750;
        const QList<QStringList> rows = csv_test::Rows(QualitySummaryCsv(std::nullopt, {}, figures));
        ASSERT_EQ(rows.size(), 2);
        // A null QString equals an empty one, so this accepts any empty field, while a missing
        // column gives "(missing)" and fails.
        EXPECT_EQ(Field(rows, "tracking_lag_ms"), QString()) << c.Word;
        EXPECT_EQ(Field(rows, "tracking_lag_reason"), QString::fromLatin1(c.Word));
        EXPECT_EQ(Field(rows, "lag_search_ms"), QString::fromLatin1(c.Searched)) << c.Word;
    }
}

// Without samples the error and band figures are empty, since a 0 would read as perfect tracking.
// The sample count itself is known and stays "0", and the motion comes from the default plant
// settings.
TEST(QualitySummary, LeavesWhatIsNotKnownEmpty) {
    // No tick and mode (a window without the main window's view), no
    // samples, no lag.
    const QList<QStringList> rows = csv_test::Rows(QualitySummaryCsv(std::nullopt, {}, {}));
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[1].size(), rows[0].size());
    for (const char* name : {"tick_ms", "mode", "figures_over", "skip_s", "mean_abs_error_codes", "in_band_percent",
                             "tracking_lag_ms", "tracking_lag_reason", "lag_search_ms"}) {
        EXPECT_EQ(Field(rows, name), QString()) << name;
    }
    EXPECT_EQ(Field(rows, "samples"), "0");
    EXPECT_EQ(Field(rows, "motion"), "still");
}

// The window's figures say which span they cover; a skip is a run's only.
TEST(QualitySummary, SaysWhatTheFiguresCover) {
    // The skip is written by the kind of cover, not by its value: the 3 given with a record is
    // dropped, while a run that skipped nothing still says "0".
    const std::pair<TFiguresCover, std::pair<const char*, const char*>> cases[] = {
        {{TFiguresCover::TOver::Chart, 0}, {"chart", ""}},
        {{TFiguresCover::TOver::Record, 3}, {"record", ""}},
        {{TFiguresCover::TOver::Run, 0}, {"run", "0"}},
        {{TFiguresCover::TOver::Run, 0.25}, {"run", "0.25"}}};
    for (const auto& [cover, expected] : cases) {
        const QList<QStringList> rows = csv_test::Rows(QualitySummaryCsv(std::nullopt, {}, {}, cover));
        EXPECT_EQ(Field(rows, "figures_over"), QString::fromLatin1(expected.first));
        EXPECT_EQ(Field(rows, "skip_s"), QString::fromLatin1(expected.second));
    }
}

}  // namespace
