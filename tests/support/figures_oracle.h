// The tracking-quality figures worked out plainly, as the README defines
// them ("How the figures are counted"), in whole ten-thousandths of a code so
// that no rounding can hide a difference: the one reference that the
// recorder's figures are checked against, whether fed by hand, from a long
// random run, or from the samples file a run wrote. It follows the
// definitions, not the program's code: no sliding sums, no running extremes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace figures_oracle {

// Ten-thousandths of a code per code.
constexpr std::int64_t UNIT = 10000;

// One moment of the figures' grid: the code and the target code.
struct TMoment {
    int Code;
    std::int64_t Target;  // ten-thousandths of a code
};

struct TErrors {
    std::int64_t Samples = 0;
    double MeanAbs = 0, Rms = 0, MaxAbs = 0;  // codes
    double InBandPercent = 0;
};

// The error figures over `moments`: an error within `halfBand` (ten-
// thousandths of a code) either way is in the dead band.
inline TErrors Errors(const std::vector<TMoment>& moments, std::int64_t halfBand) {
    TErrors e;
    e.Samples = static_cast<std::int64_t>(moments.size());
    if (moments.empty()) return e;
    std::int64_t sumAbs = 0, sumSquares = 0, largest = 0, inBand = 0;
    for (const TMoment& m : moments) {
        const std::int64_t error = std::abs(std::int64_t{m.Code} * UNIT - m.Target);
        sumAbs += error;
        sumSquares += error * error;
        largest = std::max(largest, error);
        inBand += error <= halfBand ? 1 : 0;
    }
    const auto n = static_cast<double>(e.Samples);
    e.MeanAbs = static_cast<double>(sumAbs) / n / UNIT;
    e.Rms = std::sqrt(static_cast<double>(sumSquares) / n) / UNIT;
    e.MaxAbs = static_cast<double>(largest) / UNIT;
    e.InBandPercent = 100.0 * static_cast<double>(inBand) / n;
    return e;
}

enum class TLagOutcome { Lag, TargetTooStill, SpanTooShort, SearchLimit };

struct TLag {
    TLagOutcome Outcome = TLagOutcome::TargetTooStill;
    std::optional<std::int64_t> SearchMoments;  // the range looked within, either way
    std::int64_t LagMoments = 0;                // where Outcome is Lag
};

// The lag, step by step as the README numbers them: no lag for a target
// that moves by a code or less; else the range is the longest lag looked
// for (`longestMoments`), at most the shortest half period of the target's
// swings, at most a quarter of the moments (`extraRange` moves it, to show
// that a moved definition gives other figures); the lag is the shift of the
// target that the code fits best (least squares over the moments at least
// the range from either end), the nearest to none where several fit as
// well, and not told where it lies at the range's end.
inline TLag Lag(const std::vector<TMoment>& moments, std::int64_t longestMoments, std::int64_t extraRange = 0) {
    TLag lag;
    const auto n = static_cast<std::int64_t>(moments.size());
    if (n == 0) return lag;
    const auto target = [&moments](std::int64_t at) { return moments[static_cast<std::size_t>(at)].Target; };
    std::int64_t highest = target(0), lowest = highest;
    for (const TMoment& m : moments) {
        highest = std::max(highest, m.Target);
        lowest = std::min(lowest, m.Target);
    }
    if (highest - lowest <= UNIT) return lag;

    // A swing turns where the target has come back by a quarter of its whole
    // range (a code at least) from its latest extreme.
    const std::int64_t turn = std::max<std::int64_t>(UNIT, (highest - lowest) / 4);
    std::optional<std::int64_t> halfPeriod, lastTurn;
    int rising = 0;
    std::int64_t highAt = 0, lowAt = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (target(i) > target(highAt)) highAt = i;
        if (target(i) < target(lowAt)) lowAt = i;
        std::optional<std::int64_t> turned;
        if (rising >= 0 && target(highAt) - target(i) > turn) {
            if (rising > 0) turned = highAt;
            rising = -1;
            lowAt = i;
        } else if (rising <= 0 && target(i) - target(lowAt) > turn) {
            if (rising < 0) turned = lowAt;
            rising = 1;
            highAt = i;
        }
        if (!turned) continue;
        if (lastTurn) halfPeriod = std::min(halfPeriod.value_or(*turned - *lastTurn), *turned - *lastTurn);
        lastTurn = turned;
    }
    std::int64_t range = longestMoments;
    if (halfPeriod) range = std::min(range, *halfPeriod);
    TLagOutcome atTheEnd = TLagOutcome::SearchLimit;
    if (n / 4 < range) {
        range = n / 4;
        atTheEnd = TLagOutcome::SpanTooShort;
    }
    range += extraRange;
    lag.SearchMoments = range;

    std::vector<std::int64_t> sums;
    for (std::int64_t k = -range; k <= range; ++k) {
        std::int64_t sum = 0;
        for (std::int64_t i = range; i <= n - 1 - range; ++i) {
            const std::int64_t difference =
                std::int64_t{moments[static_cast<std::size_t>(i)].Code} * UNIT - target(i - k);
            sum += difference * difference;
        }
        sums.push_back(sum);
    }
    const std::int64_t best = *std::min_element(sums.begin(), sums.end());
    for (std::int64_t distance = 0; distance <= range; ++distance) {
        if (sums[static_cast<std::size_t>(range + distance)] == best) {
            lag.LagMoments = distance;
            break;
        }
        if (sums[static_cast<std::size_t>(range - distance)] == best) {
            lag.LagMoments = -distance;
            break;
        }
    }
    lag.Outcome = lag.LagMoments == range || lag.LagMoments == -range ? atTheEnd : TLagOutcome::Lag;
    return lag;
}

// A code written at a time (ms), in the order written.
struct TCodeAt {
    double TimeMs;
    int Code;
};

struct TSteps {
    int Steps = 0, Reversals = 0;
};

// The code's changes written from `fromMs` up to, not including, `toMs`,
// and those among them against the direction of the change before (which
// may lie before `fromMs`). The times are compared to half a microsecond:
// files write them to the microsecond, and a step on an edge must not be
// moved across it by the binary rounding of the decimal times.
inline TSteps Steps(const std::vector<TCodeAt>& rows, double fromMs, double toMs) {
    constexpr double HALF_MICROSECOND_MS = 0.0005;
    TSteps s;
    int direction = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].Code == rows[i - 1].Code) continue;
        const int sign = rows[i].Code > rows[i - 1].Code ? 1 : -1;
        const bool reversed = direction != 0 && sign != direction;
        direction = sign;
        if (rows[i].TimeMs < fromMs - HALF_MICROSECOND_MS || rows[i].TimeMs >= toMs - HALF_MICROSECOND_MS) continue;
        ++s.Steps;
        s.Reversals += reversed ? 1 : 0;
    }
    return s;
}

}  // namespace figures_oracle
