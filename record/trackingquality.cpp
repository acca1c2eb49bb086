#include "trackingquality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Keeps the queue's front the largest value among the indices pushed and not
// yet popped.
void PushExtreme(std::deque<std::pair<std::size_t, std::int64_t>>& queue, std::size_t index, std::int64_t value) {
    while (!queue.empty() && queue.back().second <= value) queue.pop_back();
    queue.emplace_back(index, value);
}

void PopExtreme(std::deque<std::pair<std::size_t, std::int64_t>>& queue, std::size_t index) {
    if (!queue.empty() && queue.front().first == index) queue.pop_front();
}

}  // namespace

TTrackingQuality::TTrackingQuality(double gridMs, double spanMs, double bandCodes, double maxLagMs)
    : FGridMs(gridMs), FSpanMs(spanMs), FBandCodes(bandCodes) {
    FLongestLag = static_cast<std::size_t>(std::max(0.0, std::floor(maxLagMs / gridMs + 0.5)));
    FLagSums.assign(2 * FLongestLag + 1, 0);
}

std::size_t TTrackingQuality::SpanCapacity() const {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(FSpanMs / FGridMs + 0.5)));
}

void TTrackingQuality::AddSample(double timeMs, int code, std::int64_t targetTenThousandths) {
    // The lag sums pair points by their distance in the grid: a sample out of
    // step with it starts the figures afresh rather than pairing wrongly.
    if (FNext > FSpanStart && std::abs(timeMs - (FLastTimeMs + FGridMs)) > FGridMs / 2) Restart();
    FPoints.push_back({code * SCALE, targetTenThousandths});
    FLastTimeMs = timeMs;
    Admit(FNext++);
    while (FNext - FSpanStart > SpanCapacity()) Evict(FSpanStart++);
    const std::size_t keepFrom = FSpanStart > LongestLag() ? FSpanStart - LongestLag() : 0;
    while (FFirst < keepFrom) {
        FPoints.pop_front();
        ++FFirst;
    }
    const double spanFrom = FLastTimeMs - static_cast<double>(FNext - FSpanStart) * FGridMs;
    while (!FSteps.empty() && FSteps.front().first < spanFrom) FSteps.pop_front();
}

void TTrackingQuality::AddStep(double timeMs, int direction) {
    const int sign = direction > 0 ? 1 : -1;
    FSteps.emplace_back(timeMs, FLastDirection != 0 && sign != FLastDirection);
    FLastDirection = sign;
}

void TTrackingQuality::Admit(std::size_t index) {
    const TPoint& point = PointAt(index);
    const std::int64_t error = std::llabs(point.Code - point.Target);
    FSumAbs += error;
    FSumSquares += error * error;
    if (error <= HalfBand()) ++FInBand;
    PushExtreme(FLargestError, index, error);
    PushExtreme(FHighestTarget, index, point.Target);
    PushExtreme(FLowestTarget, index, -point.Target);
    for (std::size_t lag = 0; lag <= LongestLag() && lag <= index - FFirst; ++lag) {
        const std::int64_t difference = point.Code - PointAt(index - lag).Target;
        FLagSums[Slot(static_cast<std::ptrdiff_t>(lag))] += difference * difference;
    }
    // This target pairs with the span's earlier codes at negative shifts.
    for (std::size_t lead = 1; lead <= LongestLag() && lead <= index - FSpanStart; ++lead) {
        const std::int64_t difference = PointAt(index - lead).Code - point.Target;
        FLagSums[Slot(-static_cast<std::ptrdiff_t>(lead))] += difference * difference;
    }
}

void TTrackingQuality::Evict(std::size_t index) {
    const TPoint& point = PointAt(index);
    const std::int64_t error = std::llabs(point.Code - point.Target);
    FSumAbs -= error;
    FSumSquares -= error * error;
    if (error <= HalfBand()) --FInBand;
    PopExtreme(FLargestError, index);
    PopExtreme(FHighestTarget, index);
    PopExtreme(FLowestTarget, index);
    // Only points before the span's start are ever dropped, and no further
    // back than the longest lag: what Admit paired, this still finds.
    for (std::size_t lag = 0; lag <= LongestLag() && lag <= index - FFirst; ++lag) {
        const std::int64_t difference = point.Code - PointAt(index - lag).Target;
        FLagSums[Slot(static_cast<std::ptrdiff_t>(lag))] -= difference * difference;
    }
    // Its pairs with later targets, each made when that target came.
    for (std::size_t lead = 1; lead <= LongestLag() && index + lead < FNext; ++lead) {
        const std::int64_t difference = point.Code - PointAt(index + lead).Target;
        FLagSums[Slot(-static_cast<std::ptrdiff_t>(lead))] -= difference * difference;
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
    FFirst = FSpanStart = FNext = 0;
    FSumAbs = FSumSquares = 0;
    FInBand = 0;
    FLargestError.clear();
    FHighestTarget.clear();
    FLowestTarget.clear();
    std::fill(FLagSums.begin(), FLagSums.end(), 0);
    FSteps.clear();
    FLastDirection = 0;
}

TQualityFigures TTrackingQuality::Figures() const {
    TQualityFigures figures;
    const std::size_t count = FNext - FSpanStart;
    if (count == 0) return figures;
    const double n = static_cast<double>(count);
    figures.Samples = count;
    figures.SpanSeconds = n * FGridMs / 1000;
    figures.MeanAbsError = static_cast<double>(FSumAbs) / n / SCALE;
    figures.RmsError = std::sqrt(static_cast<double>(FSumSquares) / n) / SCALE;
    figures.MaxAbsError = static_cast<double>(FLargestError.front().second) / SCALE;
    figures.InBandPercent = 100.0 * static_cast<double>(FInBand) / n;

    // A moment stands for the grid period before it: the steps counted are
    // those from the first moment's interval up to, not at, the last moment.
    const double spanFrom = FLastTimeMs - n * FGridMs;
    std::size_t steps = 0, reversals = 0;
    for (const auto& [time, reversed] : FSteps) {
        if (time < spanFrom || time >= FLastTimeMs) continue;
        ++steps;
        if (reversed) ++reversals;
    }
    figures.StepsPerSecond = static_cast<double>(steps) / figures.SpanSeconds;
    figures.ReversalsPerSecond = static_cast<double>(reversals) / figures.SpanSeconds;
    FindLag(figures);
    return figures;
}

std::size_t TTrackingQuality::ShortestHalfPeriod() const {
    // The target's turns, each told once it has come back from its extreme
    // by more than a quarter of its range in the span (and more than a
    // code): a sine turns twice a period, a square wave at each edge, and a
    // code's worth of wobble is no turn.
    const std::int64_t range = FHighestTarget.front().second + FLowestTarget.front().second;
    const std::int64_t turn = std::max(SCALE, range / 4);
    std::size_t shortest = 0;
    std::optional<std::size_t> lastTurn;
    int direction = 0;
    std::size_t highAt = FSpanStart, lowAt = FSpanStart;
    for (std::size_t i = FSpanStart; i < FNext; ++i) {
        const std::int64_t target = PointAt(i).Target;
        if (target > PointAt(highAt).Target) highAt = i;
        if (target < PointAt(lowAt).Target) lowAt = i;
        std::optional<std::size_t> turned;
        if (direction >= 0 && PointAt(highAt).Target - target > turn) {
            if (direction > 0) turned = highAt;
            direction = -1;
            lowAt = i;
        } else if (direction <= 0 && target - PointAt(lowAt).Target > turn) {
            if (direction < 0) turned = lowAt;
            direction = 1;
            highAt = i;
        }
        if (!turned) continue;
        if (lastTurn && (shortest == 0 || *turned - *lastTurn < shortest)) shortest = *turned - *lastTurn;
        lastTurn = turned;
    }
    return shortest;
}

void TTrackingQuality::FindLag(TQualityFigures& figures) const {
    const std::size_t count = FNext - FSpanStart;
    const std::int64_t targetRange = FHighestTarget.front().second + FLowestTarget.front().second;
    if (targetRange <= SCALE) {
        figures.NoLag = TNoLag::TargetTooStill;
        return;
    }
    std::size_t range = LongestLag();
    TNoLag atTheEnd = TNoLag::SearchLimit;
    if (const std::size_t halfPeriod = ShortestHalfPeriod(); halfPeriod > 0) range = std::min(range, halfPeriod);
    // Every shift is judged on the same codes, those at least the range
    // from either end of the span, paired with targets within the span: a
    // longer shift does not win by leaving out the start's errors. Those
    // are at least half of the span's.
    if (count / 4 < range) {
        range = count / 4;
        atTheEnd = TNoLag::SpanTooShort;
    }
    figures.LagSearchMs = static_cast<double>(range) * FGridMs;
    const auto reach = static_cast<std::ptrdiff_t>(range);
    // The running sums hold every pair kept; the ends' codes come off.
    const auto pairOff = [this](std::size_t code, std::ptrdiff_t shift, std::int64_t& sum) {
        const auto target = static_cast<std::ptrdiff_t>(code) - shift;
        if (target < static_cast<std::ptrdiff_t>(FFirst) || target >= static_cast<std::ptrdiff_t>(FNext)) return;
        const std::int64_t difference = PointAt(code).Code - PointAt(static_cast<std::size_t>(target)).Target;
        sum -= difference * difference;
    };
    std::vector<std::int64_t> sums(2 * range + 1);
    for (std::ptrdiff_t shift = -reach; shift <= reach; ++shift) {
        std::int64_t sum = FLagSums[Slot(shift)];
        for (std::size_t i = 0; i < range; ++i) {
            pairOff(FSpanStart + i, shift, sum);
            pairOff(FNext - 1 - i, shift, sum);
        }
        sums[static_cast<std::size_t>(shift + reach)] = sum;
    }
    const auto sumAt = [&sums, reach](std::ptrdiff_t shift) { return sums[static_cast<std::size_t>(shift + reach)]; };
    const std::int64_t best = *std::min_element(sums.begin(), sums.end());
    // Outwards from zero, lags before leads: the first that fits as well.
    // The sums are exact: shifts tie where the code stood still while the
    // target moved less than its steps show.
    const auto fitsAsWell = [best](std::int64_t sum) { return sum == best; };
    std::ptrdiff_t told = 0;
    for (std::ptrdiff_t distance = 0; distance <= reach; ++distance) {
        if (fitsAsWell(sumAt(distance))) {
            told = distance;
            break;
        }
        if (fitsAsWell(sumAt(-distance))) {
            told = -distance;
            break;
        }
    }
    if (told == reach || told == -reach) {
        figures.NoLag = atTheEnd;
        return;
    }
    figures.HasLag = true;
    figures.LagMs = static_cast<double>(told) * FGridMs;
}
