// How well the loop tracks, over a sliding span of the run: the figures a
// student reads beside the chart. Plain arithmetic, no Qt, kept up to date
// sample by sample, so that asking for the figures costs no pass over the
// span.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Why the figures tell no lag.
enum class TNoLag {
    TargetTooStill,  // the target moved by a code or less over the span: nothing to line up
    SpanTooShort,    // the best shift lies at the longest the span allows: a longer span may tell it
    SearchLimit,     // the best shift lies at the end of the search range: the lag is that long or longer
};

// The figures of one span. Errors are code − target code, in codes (one code
// is 5000/255 mV at the DAC).
struct TQualityFigures {
    double SpanSeconds = 0;  // the time the figures cover: the span, or less early in a run
    std::size_t Samples = 0;
    double MeanAbsError = 0;
    double RmsError = 0;
    double MaxAbsError = 0;
    double InBandPercent = 0;  // share of the moments with |error| within half the dead band (to 1/10000 code)
    double StepsPerSecond = 0;
    double ReversalsPerSecond = 0;  // steps against the direction of the step before: hunting
    // The delay that best lines the code up with the target: the shift k of
    // the target, in whole grid periods within ±LagSearchMs, that leaves the
    // least sum of (code(t) − target(t − k))² over the span's moments t at
    // least LagSearchMs from either end of it (the same moments for every
    // shift, each paired with a target in the span); among shifts that
    // leave that same least sum, the one nearest zero (a lag before a lead). Negative: the code leads the target (a
    // loop behind a lagging plant does). The search range is the longest lag looked for, cut to half the target's
    // shortest period seen in the span (a periodic target fits as well one period later) and to a quarter of the span.
    // A best shift at either end of the range tells no lag: the true one
    // may lie beyond it.
    bool HasLag = false;
    double LagMs = 0;
    TNoLag NoLag = TNoLag::TargetTooStill;  // when !HasLag
    double LagSearchMs = 0;
};

class TTrackingQuality {
public:
    // `gridMs`: the spacing of the samples given to AddSample. `spanMs`: the
    // sliding span that the figures cover. `bandCodes`: the dead band's full
    // width in codes. `maxLagMs`: the longest lag looked for.
    TTrackingQuality(double gridMs, double spanMs, double bandCodes, double maxLagMs);

    // One grid moment: the time (ms, rising by one grid period from moment to
    // moment; a gap restarts the figures), the code and the target as a code
    // in whole ten-thousandths (as the samples file prints it). Moments
    // older than the span go.
    void AddSample(double timeMs, int code, std::int64_t targetTenThousandths);
    // One step of the code, +1 up or −1 down, at a time within the samples'
    // time base. Steps come in time order. A moment's interval is the grid
    // period before it, its own time left out: a step at a moment's very
    // time falls in the next moment's interval, as the code the moment
    // takes is the one before that step.
    void AddStep(double timeMs, int direction);

    // Errors are counted in these fractions of a code, exactly.
    static constexpr std::int64_t SCALE = 10000;

    // Starts the figures afresh ("Сброс").
    void Reset();
    // A changed band or span restarts the figures: they would mix two rules.
    void SetBand(double bandCodes);
    void SetSpan(double spanMs);

    TQualityFigures Figures() const;

private:
    struct TPoint {
        // In 1/SCALE code: summed as exact integers, so that sums kept up
        // over hours of adding and taking away do not drift.
        std::int64_t Code;
        std::int64_t Target;
    };
    // A sliding extreme: indices of the span in falling order of their value.
    using TExtremeQueue = std::deque<std::pair<std::size_t, std::int64_t>>;

    const TPoint& PointAt(std::size_t index) const { return FPoints[index - FFirst]; }
    std::size_t LongestLag() const { return FLongestLag; }
    // The sums' slot of shift k (−LongestLag()..LongestLag()).
    std::size_t Slot(std::ptrdiff_t shift) const {
        return static_cast<std::size_t>(shift + static_cast<std::ptrdiff_t>(FLongestLag));
    }
    std::size_t ShortestHalfPeriod() const;
    void FindLag(TQualityFigures& figures) const;
    std::size_t SpanCapacity() const;
    // Half the band in 1/SCALE code, rounded as the samples file rounds.
    std::int64_t HalfBand() const { return std::llround(FBandCodes / 2 * SCALE); }
    void Admit(std::size_t index);
    void Evict(std::size_t index);
    void Restart();

    double FGridMs;
    double FSpanMs;
    double FBandCodes;

    // Points are numbered from the start of the figures. The span holds the
    // numbers [FSpanStart, FNext); FPoints keeps the longest lag's worth of
    // older ones before it, which the lag sums reach back to.
    std::deque<TPoint> FPoints;
    std::size_t FFirst = 0;
    std::size_t FSpanStart = 0;
    std::size_t FNext = 0;
    double FLastTimeMs = 0;

    std::int64_t FSumAbs = 0;      // in 1/SCALE code
    std::int64_t FSumSquares = 0;  // in 1/SCALE² code²
    std::size_t FInBand = 0;
    TExtremeQueue FLargestError, FHighestTarget, FLowestTarget;  // the last holds −target
    // For each shift k, the sum of (code(t) − target(t − k))² over the span's
    // points t whose t − k is kept (before t: back to the longest lag; after
    // it: up to the newest point).
    std::size_t FLongestLag = 0;
    std::vector<std::int64_t> FLagSums;

    std::deque<std::pair<double, bool>> FSteps;  // time, whether the step reversed
    int FLastDirection = 0;
};
