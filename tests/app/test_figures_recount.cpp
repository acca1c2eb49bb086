// Every figure of a run without a window, counted again from its samples
// file by a plain reader that follows the README's definitions ("How the
// figures are counted", figures_oracle.h) and nothing of the program's code: it must print
// the same digits as the figures' file. Each definition moved by one
// sample must give other digits, or the recount would prove nothing.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "figures_files.h"
#include "figures_oracle.h"

namespace {

using figures_test::TFields;

// A decimal with at most four places as whole ten-thousandths, exactly.
std::int64_t TenThousandths(const QString& text) {
    const bool negative = text.startsWith(u'-');
    const QString digits = negative ? text.mid(1) : text;
    const qsizetype point = digits.indexOf(u'.');
    const QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    EXPECT_LE(fraction.size(), 4) << text.toStdString();
    while (fraction.size() < 4) fraction += u'0';
    const std::int64_t value = whole.toLongLong() * 10000 + fraction.toLongLong();
    return negative ? -value : value;
}

// How the figures' file prints a number: fixed decimals, trailing zeros
// dropped.
QString Printed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

// The definitions, each movable by one sample to show that the recount
// tells them apart.
struct TDefinitions {
    int SkipFirstMoments = 0;  // moments left out at the start
    int StepWindowShift = 0;   // moments the steps' window moves later
    int SearchRangeExtra = 0;  // moments added to the lag's search range
};

struct TRow {
    double TimeMs;
    int Code;
    std::int64_t Target;  // ten-thousandths of a code
    std::int64_t Error;
    bool Moment;
};

std::vector<TRow> Rows(const QByteArray& samplesCsv) {
    std::vector<TRow> rows;
    for (const TFields& f : figures_test::NamedRows(samplesCsv)) {
        rows.push_back({f.at("time_ms").toDouble(), f.at("code").toInt(), TenThousandths(f.at("target_code")),
                        TenThousandths(f.at("error")), f.at("figures_row") == "1"});
    }
    return rows;
}

// The figures' columns as the README defines them, by the one reference.
TFields Recounted(const std::vector<TRow>& rows, double bandMv, const TDefinitions& d) {
    using namespace figures_oracle;
    std::vector<TMoment> moments;
    std::vector<double> momentTimes;
    std::vector<TCodeAt> codes;
    for (const TRow& row : rows) {
        codes.push_back({row.TimeMs, row.Code});
        if (!row.Moment) continue;
        EXPECT_EQ(row.Error, std::int64_t{row.Code} * UNIT - row.Target) << "at " << row.TimeMs << " ms";
        moments.push_back({row.Code, row.Target});
        momentTimes.push_back(row.TimeMs);
    }
    moments.erase(moments.begin(), moments.begin() + d.SkipFirstMoments);
    momentTimes.erase(momentTimes.begin(), momentTimes.begin() + d.SkipFirstMoments);
    const auto n = static_cast<std::int64_t>(moments.size());
    const double span = static_cast<double>(n) * 0.01;
    TFields f;
    f["samples"] = QString::number(n);
    f["span_s"] = Printed(span, 3);

    const TErrors e = Errors(moments, std::llround(bandMv * 0.051 / 2 * UNIT));
    f["mean_abs_error_codes"] = Printed(e.MeanAbs, 4);
    f["rms_error_codes"] = Printed(e.Rms, 4);
    f["max_abs_error_codes"] = Printed(e.MaxAbs, 4);
    f["mean_abs_error_mV"] = Printed(e.MeanAbs * 5000 / 255, 3);
    f["rms_error_mV"] = Printed(e.Rms * 5000 / 255, 3);
    f["max_abs_error_mV"] = Printed(e.MaxAbs * 5000 / 255, 3);
    f["in_band_percent"] = Printed(e.InBandPercent, 3);

    // The steps from a grid period before the first moment to the last.
    const TSteps steps =
        Steps(codes, momentTimes.front() - 10 + 10 * d.StepWindowShift, momentTimes.back() + 10 * d.StepWindowShift);
    f["steps_per_s"] = Printed(steps.Steps / span, 4);
    f["reversals_per_s"] = Printed(steps.Reversals / span, 4);

    // The lag, looked for within 10 s at most.
    const TLag lag = Lag(moments, 1000, d.SearchRangeExtra);
    f["tracking_lag_ms"] = "";
    f["lag_search_ms"] = lag.SearchMoments ? Printed(static_cast<double>(*lag.SearchMoments) * 10, 3) : "";
    switch (lag.Outcome) {
        case TLagOutcome::Lag:
            f["tracking_lag_reason"] = "";
            f["tracking_lag_ms"] = Printed(static_cast<double>(lag.LagMoments) * 10, 3);
            break;
        case TLagOutcome::TargetTooStill:
            f["tracking_lag_reason"] = "target_too_still";
            break;
        case TLagOutcome::SpanTooShort:
            f["tracking_lag_reason"] = "span_too_short";
            break;
        case TLagOutcome::SearchLimit:
            f["tracking_lag_reason"] = "search_limit";
            break;
    }
    return f;
}

// The figures' columns of `recount` that differ from the file's.
QStringList Differences(const TFields& file, const TFields& recount) {
    QStringList differing;
    for (const auto& [name, value] : recount) {
        if (file.at(name) != value) {
            differing << QStringLiteral("%1: file %2, recount %3").arg(name, file.at(name), value);
        }
    }
    return differing;
}

struct TRecountCase {
    QStringList Arguments;
    // Whether the run steps in its first 10 ms: only then does moving the
    // steps' window a moment later change their count.
    bool StepsAtTheEdges;
};

class Recount : public ::testing::TestWithParam<TRecountCase> {};

TEST_P(Recount, GivesEveryFigureToItsLastDigitAndNotWithADefinitionMovedByOneSample) {
    const figures_test::TReport report = figures_test::RunWithReport(QStringList{"--simulate"} + GetParam().Arguments);
    ASSERT_FALSE(report.Figures.empty());
    const std::vector<TRow> rows = Rows(report.SamplesCsv);
    ASSERT_GT(rows.size(), 100u);
    const double band = report.Figures.at("band_mV").toDouble();

    const QStringList differing = Differences(report.Figures, Recounted(rows, band, {}));
    EXPECT_TRUE(differing.isEmpty()) << differing.join(u'\n').toStdString();

    std::vector<TDefinitions> moved = {TDefinitions{.SkipFirstMoments = 1}};
    if (GetParam().StepsAtTheEdges) {
        moved.push_back({.StepWindowShift = 1});
    }
    if (report.Figures.at("tracking_lag_reason") != "target_too_still") moved.push_back({.SearchRangeExtra = 1});
    for (const TDefinitions& d : moved) {
        EXPECT_FALSE(Differences(report.Figures, Recounted(rows, band, d)).isEmpty())
            << "skip " << d.SkipFirstMoments << ", steps moved " << d.StepWindowShift << ", range "
            << d.SearchRangeExtra;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Recount,
    ::testing::Values(
        // The run whose spreadsheet once gave a mean error of 1.132 against
        // 0.968 printed.
        TRecountCase{{"--motion", "sine:1:4", "--lag", "30", "--tick", "5", "--run", "20", "--fast"}, true},
        TRecountCase{{"--motion", "walk", "--noise", "5", "--tick", "1", "--run", "30", "--fast"}, true},
        TRecountCase{{"--motion", "drift:0.003", "--pulse", "300", "--pulse-repeat", "1000", "--tick", "100", "--mode",
                      "pulse", "--run", "120", "--fast"},
                     false},
        TRecountCase{{"--motion", "steps", "--delay", "3", "--tick", "2", "--run", "60", "--fast"}, true},
        // In real time: a still target reached from the window's 128.
        TRecountCase{{"--tick", "10", "--run", "3"}, false}));

}  // namespace
