// What the loop did, recorded as the plant does it: the samples that the
// chart draws and a save writes, and the tracking-quality figures over a
// sliding span. No widgets: the simulator window shows what it holds, and a
// run without a window reports it.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "plant.h"
#include "samplerecord.h"
#include "trackingquality.h"

class TLoopRecorder {
public:
    // The quality figures take the loop every QUALITY_GRID of the plant's
    // clock, at its whole multiples from the first one after the recording's
    // first sample, and look for a lag of up to QUALITY_LONGEST_LAG_MS.
    static constexpr std::chrono::microseconds QUALITY_GRID{10'000};
    static constexpr double QUALITY_LONGEST_LAG_MS = 10'000;

    // Watches the plant's samples (the plant must outlive the recorder);
    // `referenceText` gives the main window's reference field as it reads at
    // each of them, taken as a number the way the main window takes it (none
    // while it holds no number; a null function: never one). The figures
    // cover `qualitySpan`.
    TLoopRecorder(lpt::TLptPlant& plant, std::function<QString()> referenceText,
                  std::chrono::milliseconds qualitySpan = TSampleRecord::DEFAULT_SPAN);
    ~TLoopRecorder();
    TLoopRecorder(const TLoopRecorder&) = delete;
    TLoopRecorder& operator=(const TLoopRecorder&) = delete;

    TSampleRecord& Record() { return FRecord; }
    const TSampleRecord& Record() const { return FRecord; }
    const TTrackingQuality& Quality() const { return FQuality; }
    TQualityFigures Figures() const { return FQuality.Figures(); }

    // Called with each of the plant's samples after the recorder has taken
    // it. Null: none.
    void OnSample(std::function<void(const lpt::TPlantSample&)> listener) { FListener = std::move(listener); }

    // A fresh recording: the record empty, the figures afresh.
    void Clear();
    // The figures afresh ("Сброс"); the record goes on.
    void RestartFigures() { FQuality.Reset(); }
    // The span the figures cover; a change restarts them.
    void SetQualitySpan(std::chrono::milliseconds span);
    // The plant's dead band, read again after its settings changed; a new
    // band restarts the figures. True when it changed.
    bool FollowBand();

private:
    void Take(const lpt::TPlantSample& sample);
    double Reference() const;

    lpt::TLptPlant& FPlant;
    std::function<QString()> FReferenceText;
    std::function<void(const lpt::TPlantSample&)> FListener;
    TSampleRecord FRecord;
    TTrackingQuality FQuality;
    double FBandVolts;
    std::optional<std::chrono::microseconds> FNextQualityTime;
    int FQualityCode = -1;
};
