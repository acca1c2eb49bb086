// How well the loop tracks, over a sliding span of the run: the figures a
// student reads beside the chart. Plain arithmetic, no Qt, kept up to date
// sample by sample, so that asking for the figures costs no pass over the
// span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The figures of one span. Errors are code − target code, in codes (one code
// is 5000/255 mV at the DAC).
struct TQualityFigures {
    double SpanSeconds = 0;  // the time the figures cover: the span, or less early in a run
    std::size_t Samples = 0;
    double MeanAbsError = 0;
    double RmsError = 0;
    double MaxAbsError = 0;
    double InBandPercent = 0;  // share of the span with |error| within half the dead band
    double StepsPerSecond = 0;
    double ReversalsPerSecond = 0;  // steps against the direction of the step before: hunting
    // The delay that best lines the code up with the target: the shift of the
    // target, in whole grid periods up to the longest lag, that leaves the
    // least mean square difference. Only for a target that moves over the
    // span by more than one code; otherwise there is nothing to line up.
    bool HasLag = false;
    double LagMs = 0;
};

class TTrackingQuality {
public:
    // `gridMs`: the spacing of the samples given to AddSample. `spanMs`: the
    // sliding span that the figures cover. `bandCodes`: the dead band's full
    // width in codes. `maxLagMs`: the longest lag looked for.
    TTrackingQuality(double gridMs, double spanMs, double bandCodes, double maxLagMs);

    // One grid sample: the time (ms, rising by one grid period from sample to
    // sample; a gap restarts the figures), the code and the target as a code
    // (fractional). Samples older than the span go.
    void AddSample(double timeMs, int code, double targetCode);
    // One step of the code, +1 up or −1 down, at a time within the samples'
    // time base. Steps come in time order.
    void AddStep(double timeMs, int direction);

    // Starts the figures afresh ("Сброс").
    void Reset();
    // A changed band or span restarts the figures: they would mix two rules.
    void SetBand(double bandCodes);
    void SetSpan(double spanMs);

    TQualityFigures Figures() const;

private:
    struct TPoint {
        std::int64_t Code;    // in 1/SCALE code
        std::int64_t Target;  // in 1/SCALE code
    };
    // Errors are summed as exact integers in these fractions of a code, so
    // that sums kept up over hours of adding and taking away do not drift.
    static constexpr std::int64_t SCALE = 1024;
    // A sliding extreme: indices of the span in falling order of their value.
    using TExtremeQueue = std::deque<std::pair<std::size_t, std::int64_t>>;

    const TPoint& PointAt(std::size_t index) const { return FPoints[index - FFirst]; }
    std::size_t LongestLag() const { return FLagSums.size() - 1; }
    std::size_t SpanCapacity() const;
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
    // For each lag k, the sum of (code(t) − target(t − k))² over the span's
    // points t whose t − k is kept, and how many those are.
    std::vector<std::int64_t> FLagSums;
    std::vector<std::size_t> FLagCounts;

    std::deque<std::pair<double, bool>> FSteps;  // time, whether the step reversed
    int FLastDirection = 0;
};
