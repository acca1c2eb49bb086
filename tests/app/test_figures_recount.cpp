// Every figure of a run without a window, counted again from its samples
// file by a plain reader that follows the README's definitions ("How the
// figures are counted") and nothing of the program's code: it must print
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

// The figures' columns as the README defines them.
TFields Recounted(const std::vector<TRow>& rows, double bandMv, const TDefinitions& d) {
    std::vector<TRow> moments;
    for (const TRow& row : rows) {
        if (row.Moment) moments.push_back(row);
    }
    moments.erase(moments.begin(), moments.begin() + d.SkipFirstMoments);
    const auto n = static_cast<std::int64_t>(moments.size());
    const double span = static_cast<double>(n) * 0.01;
    TFields f;
    f["samples"] = QString::number(n);
    f["span_s"] = Printed(span, 3);

    const auto halfBand = static_cast<std::int64_t>(std::llround(bandMv * 0.051 / 2 * 10000));
    std::int64_t sumAbs = 0, sumSquares = 0, largest = 0, inBand = 0;
    for (const TRow& m : moments) {
        const std::int64_t error = std::abs(m.Error);
        EXPECT_EQ(m.Error, std::int64_t{m.Code} * 10000 - m.Target);
        sumAbs += error;
        sumSquares += error * error;
        largest = std::max(largest, error);
        inBand += error <= halfBand ? 1 : 0;
    }
    const double mean = static_cast<double>(sumAbs) / static_cast<double>(n) / 10000;
    const double rms = std::sqrt(static_cast<double>(sumSquares) / static_cast<double>(n)) / 10000;
    const double max = static_cast<double>(largest) / 10000;
    f["mean_abs_error_codes"] = Printed(mean, 4);
    f["rms_error_codes"] = Printed(rms, 4);
    f["max_abs_error_codes"] = Printed(max, 4);
    f["mean_abs_error_mV"] = Printed(mean * 5000 / 255, 3);
    f["rms_error_mV"] = Printed(rms * 5000 / 255, 3);
    f["max_abs_error_mV"] = Printed(max * 5000 / 255, 3);
    f["in_band_percent"] = Printed(100.0 * static_cast<double>(inBand) / static_cast<double>(n), 3);

    const double from = moments.front().TimeMs - 10 + 10 * d.StepWindowShift;
    const double to = moments.back().TimeMs + 10 * d.StepWindowShift;
    int steps = 0, reversals = 0, direction = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].Code == rows[i - 1].Code) continue;
        const int sign = rows[i].Code > rows[i - 1].Code ? 1 : -1;
        const bool reversed = direction != 0 && sign != direction;
        direction = sign;
        // The times are written to the microsecond: compared to half of
        // one, so that a step on an edge (the plant's first sample lies 10
        // ms before the first moment) is not moved across it by the
        // binary rounding of the decimal times.
        constexpr double HALF_MICROSECOND_MS = 0.0005;
        if (rows[i].TimeMs < from - HALF_MICROSECOND_MS || rows[i].TimeMs >= to - HALF_MICROSECOND_MS) continue;
        ++steps;
        reversals += reversed ? 1 : 0;
    }
    f["steps_per_s"] = Printed(steps / span, 4);
    f["reversals_per_s"] = Printed(reversals / span, 4);

    // The lag, step by step as the README numbers them.
    std::int64_t highest = moments.front().Target, lowest = highest;
    for (const TRow& m : moments) {
        highest = std::max(highest, m.Target);
        lowest = std::min(lowest, m.Target);
    }
    f["tracking_lag_ms"] = "";
    f["lag_search_ms"] = "";
    if (highest - lowest <= 10000) {
        f["tracking_lag_reason"] = "target_too_still";
        return f;
    }
    const std::int64_t turn = std::max<std::int64_t>(10000, (highest - lowest) / 4);
    std::optional<std::int64_t> halfPeriod, lastTurn;
    int rising = 0;
    std::int64_t highAt = 0, lowAt = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const auto t = [&moments](std::int64_t at) { return moments[static_cast<std::size_t>(at)].Target; };
        if (t(i) > t(highAt)) highAt = i;
        if (t(i) < t(lowAt)) lowAt = i;
        std::optional<std::int64_t> turned;
        if (rising >= 0 && t(highAt) - t(i) > turn) {
            if (rising > 0) turned = highAt;
            rising = -1;
            lowAt = i;
        } else if (rising <= 0 && t(i) - t(lowAt) > turn) {
            if (rising < 0) turned = lowAt;
            rising = 1;
            highAt = i;
        }
        if (!turned) continue;
        if (lastTurn) halfPeriod = std::min(halfPeriod.value_or(*turned - *lastTurn), *turned - *lastTurn);
        lastTurn = turned;
    }
    std::int64_t range = 1000;
    if (halfPeriod) range = std::min(range, *halfPeriod);
    QString atTheEnd = QStringLiteral("search_limit");
    if (n / 4 < range) {
        range = n / 4;
        atTheEnd = QStringLiteral("span_too_short");
    }
    range += d.SearchRangeExtra;
    f["lag_search_ms"] = Printed(static_cast<double>(range) * 10, 3);
    std::vector<std::int64_t> sums;
    for (std::int64_t k = -range; k <= range; ++k) {
        std::int64_t sum = 0;
        for (std::int64_t i = range; i <= n - 1 - range; ++i) {
            const std::int64_t difference = std::int64_t{moments[static_cast<std::size_t>(i)].Code} * 10000 -
                                            moments[static_cast<std::size_t>(i - k)].Target;
            sum += difference * difference;
        }
        sums.push_back(sum);
    }
    const std::int64_t best = *std::min_element(sums.begin(), sums.end());
    std::int64_t lag = 0;
    for (std::int64_t distance = 0; distance <= range; ++distance) {
        if (sums[static_cast<std::size_t>(range + distance)] == best) {
            lag = distance;
            break;
        }
        if (sums[static_cast<std::size_t>(range - distance)] == best) {
            lag = -distance;
            break;
        }
    }
    if (lag == range || lag == -range) {
        f["tracking_lag_reason"] = atTheEnd;
    } else {
        f["tracking_lag_reason"] = "";
        f["tracking_lag_ms"] = Printed(static_cast<double>(lag) * 10, 3);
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
