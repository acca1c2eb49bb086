/*
 * Keeps running sums, extremes and per-lag sums for a sliding span of samples. AddSample converts
 * a sample to fixed point, admits it, evicts those that overflow the span and then drops points no
 * lag can reach any more. Admit and Evict must mirror each other term by term, or the sums stop
 * matching the points in the span. Steps are kept apart, by time instead of by number. Figures
 * turns the sums into results and walks only the steps and the lags.
 */
#include "trackingquality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rounds to the nearest unit: 1.5 codes at a scale of 1024 become 1536.
std::int64_t Scaled(double codes, std::int64_t scale) { return std::llround(codes * static_cast<double>(scale)); }

// Keeps the queue's front the largest value among the indices pushed and not
// yet popped.
void PushExtreme(std::deque<std::pair<std::size_t, std::int64_t>>& queue, std::size_t index, std::int64_t value) {
    while (!queue.empty() && queue.back().second <= value) queue.pop_back();
    // Entries no larger than the new one are gone by now: it outlives them, so they could not
    // become the maximum again. Pushing 5, 3, 4 leaves 5, 4.
    queue.emplace_back(index, value);
}

// The index may already have been displaced by a later, larger value, so a front with another
// number stays. This relies on indices being evicted in rising order.
void PopExtreme(std::deque<std::pair<std::size_t, std::int64_t>>& queue, std::size_t index) {
    if (!queue.empty() && queue.front().first == index) queue.pop_front();
}

}  // namespace

TTrackingQuality::TTrackingQuality(double gridMs, double spanMs, double bandCodes, double maxLagMs)
    : FGridMs(gridMs), FSpanMs(spanMs), FBandCodes(bandCodes) {
    // Rounded to whole grid periods: 100 ms on a 20 ms grid gives 5 lags and six entries, as lag 0
    // has its own. A negative longest lag leaves lag 0 alone.
    const auto lags = static_cast<std::size_t>(std::max(0.0, std::floor(maxLagMs / gridMs + 0.5)));
    FLagSums.assign(lags + 1, 0);
    FLagCounts.assign(lags + 1, 0);
}

std::size_t TTrackingQuality::SpanCapacity() const {
    // At least one, so that the newest sample is not evicted as soon as it is admitted.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(FSpanMs / FGridMs + 0.5)));
}

void TTrackingQuality::AddSample(double timeMs, int code, double targetCode) {
    // The lag sums pair points by their distance in the grid: a sample out of
    // step with it starts the figures afresh rather than pairing wrongly.
    if (FNext > FSpanStart && std::abs(timeMs - (FLastTimeMs + FGridMs)) > FGridMs / 2) Restart();
    FPoints.push_back({Scaled(code, SCALE), Scaled(targetCode, SCALE)});
    FLastTimeMs = timeMs;
    // Admit looks the point up by its number, so it must already be in FPoints.
    Admit(FNext++);
    while (FNext - FSpanStart > SpanCapacity()) Evict(FSpanStart++);
    // Trimming comes after Evict, which still reads these older targets. With the span starting at
    // 70 and a longest lag of 5, points from 65 on stay; the condition keeps the unsigned
    // difference from wrapping early on.
    const std::size_t keepFrom = FSpanStart > LongestLag() ? FSpanStart - LongestLag() : 0;
    while (FFirst < keepFrom) {
        FPoints.pop_front();
        ++FFirst;
    }
    // Each sample stands for the grid period that ends at it. With 50 samples of 20 ms and the
    // last at 5000 ms, steps at 4000 ms or earlier go.
    const double spanFrom = FLastTimeMs - static_cast<double>(SpanCapacity()) * FGridMs;
    while (!FSteps.empty() && FSteps.front().first <= spanFrom) FSteps.pop_front();
}

void TTrackingQuality::AddStep(double timeMs, int direction) {
    const int sign = direction > 0 ? 1 : -1;
    // The first step after a restart has no predecessor and is no reversal: up, up, down stores
    // false, false, true.
    FSteps.emplace_back(timeMs, FLastDirection != 0 && sign != FLastDirection);
    FLastDirection = sign;
}

void TTrackingQuality::Admit(std::size_t index) {
    const TPoint& point = PointAt(index);
    const std::int64_t error = std::llabs(point.Code - point.Target);
    FSumAbs += error;
    FSumSquares += error * error;
    // The edge counts as inside: a band of 3 codes admits errors up to 1536 units.
    if (static_cast<double>(error) <= FBandCodes / 2 * SCALE) ++FInBand;
    PushExtreme(FLargestError, index, error);
    PushExtreme(FHighestTarget, index, point.Target);
    // Negated, so that the same largest-first queue yields the lowest target.
    PushExtreme(FLowestTarget, index, -point.Target);
    // Early points have fewer older ones to pair with: point 3, with FFirst at 0, enters lags 0 to
    // 3 only.
    for (std::size_t lag = 0; lag <= LongestLag() && lag <= index - FFirst; ++lag) {
        const std::int64_t difference = point.Code - PointAt(index - lag).Target;
        FLagSums[lag] += difference * difference;
        ++FLagCounts[lag];
    }
}

void TTrackingQuality::Evict(std::size_t index) {
    const TPoint& point = PointAt(index);
    const std::int64_t error = std::llabs(point.Code - point.Target);
    FSumAbs -= error;
    FSumSquares -= error * error;
    // Must give the same answer as it did in Admit, which is why FBandCodes may not change without
    // a restart.
    if (static_cast<double>(error) <= FBandCodes / 2 * SCALE) --FInBand;
    PopExtreme(FLargestError, index);
    PopExtreme(FHighestTarget, index);
    PopExtreme(FLowestTarget, index);
    // Only points before the span's start are ever dropped, and no further
    // back than the longest lag: what Admit paired, this still finds.
    for (std::size_t lag = 0; lag <= LongestLag() && lag <= index - FFirst; ++lag) {
        const std::int64_t difference = point.Code - PointAt(index - lag).Target;
        FLagSums[lag] -= difference * difference;
        --FLagCounts[lag];
    }
}

void TTrackingQuality::Reset() { Restart(); }

void TTrackingQuality::SetBand(double bandCodes) {
    FBandCodes = bandCodes;
    Restart();
}

void TTrackingQuality::SetSpan(double spanMs) {
    FSpanMs = spanMs;
    Restart();
}

void TTrackingQuality::Restart() {
    FPoints.clear();
    // FLastTimeMs can keep its old value, since AddSample compares against it only when the span
    // holds a sample.
    FFirst = FSpanStart = FNext = 0;
    FSumAbs = FSumSquares = 0;
    FInBand = 0;
    FLargestError.clear();
    FHighestTarget.clear();
    FLowestTarget.clear();
    std::fill(FLagSums.begin(), FLagSums.end(), 0);
    std::fill(FLagCounts.begin(), FLagCounts.end(), 0);
    FSteps.clear();
    FLastDirection = 0;
}

TQualityFigures TTrackingQuality::Figures() const {
    TQualityFigures figures;
    const std::size_t count = FNext - FSpanStart;
    // Past this point the divisions have a nonzero count and the extreme queues have a front.
    if (count == 0) return figures;
    const double n = static_cast<double>(count);
    figures.Samples = count;
    figures.SpanSeconds = n * FGridMs / 1000;
    figures.MeanAbsError = static_cast<double>(FSumAbs) / n / SCALE;
    // The squares carry the scale twice, so after the root one division by SCALE is enough.
    figures.RmsError = std::sqrt(static_cast<double>(FSumSquares) / n) / SCALE;
    figures.MaxAbsError = static_cast<double>(FLargestError.front().second) / SCALE;
    figures.InBandPercent = 100.0 * static_cast<double>(FInBand) / n;

    // Uses the samples actually held, not the capacity, so that early in a run the steps are
    // counted over the same time they are divided by.
    const double spanFrom = FLastTimeMs - n * FGridMs;
    std::size_t steps = 0, reversals = 0;
    for (const auto& [time, reversed] : FSteps) {
        if (time <= spanFrom) continue;
        ++steps;
        if (reversed) ++reversals;
    }
    figures.StepsPerSecond = static_cast<double>(steps) / figures.SpanSeconds;
    figures.ReversalsPerSecond = static_cast<double>(reversals) / figures.SpanSeconds;

    // A lag is told only for a target that moved by more than a code, and
    // only from lags that pair at least half of the span.
    const std::int64_t targetRange = FHighestTarget.front().second + FLowestTarget.front().second;
    if (targetRange <= SCALE) return figures;
    double best = 0;
    for (std::size_t lag = 0; lag <= LongestLag(); ++lag) {
        // Counts never grow with the lag, so no later one can qualify either. For 50 samples, a
        // lag with 24 pairs ends the search.
        if (2 * FLagCounts[lag] < count) break;
        const double meanSquare = static_cast<double>(FLagSums[lag]) / static_cast<double>(FLagCounts[lag]);
        // The strict comparison keeps the shortest lag on a tie.
        if (!figures.HasLag || meanSquare < best) {
            figures.HasLag = true;
            best = meanSquare;
            figures.LagMs = static_cast<double>(lag) * FGridMs;
        }
    }
    return figures;
}
