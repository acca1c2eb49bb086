// The simulator window's "Качество слежения": the tracking-quality figures
// over the chart's span or the whole record, shown about four times a
// second, with "Сброс" to count them afresh.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

#include "qualitysummary.h"
#include "ticklateness.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLocale;
class QPushButton;
class TLoopRecorder;
class TSteadyWrappedLabel;

class TQualityPanel : public QObject {
    Q_OBJECT

public:
    // The figures "за всю запись" cover: as long as the record keeps a loop
    // at rest.
    static constexpr std::chrono::hours WHOLE_RECORD_SPAN{20};

    // The recorder counts the figures and must outlive the panel;
    // `lateTicks` tells the tracking ticks that came late over the figures'
    // span, none where they are not timed.
    TQualityPanel(TLoopRecorder& recorder, std::function<std::optional<TLateTickFigures>(double spanSeconds)> lateTicks,
                  QObject* parent);

    QGroupBox* Group() const { return FGroup; }
    // The chart's span: figures over it start afresh with a new one, those
    // over the whole record go on.
    void SetChartSpan(std::chrono::seconds span);
    // What the figures cover, for the files and the report.
    TFiguresCover Cover() const;
    // The figures as they stand now.
    void Show();
    // One display frame: the figures are shown again every few frames.
    void Frame();

private:
    // The figures cover the whole record rather than the chart's span.
    bool OverRecord() const;
    std::chrono::milliseconds Span() const;
    void Restart();
    void SetToolTips();
    // The figures' last line: the ticks that came late, where they are
    // timed.
    QString LateTicksLine(const QLocale& locale, double spanSeconds) const;

    TLoopRecorder& FRecorder;
    std::function<std::optional<TLateTickFigures>(double spanSeconds)> FLateTicks;
    std::chrono::seconds FChartSpan{0};
    // Frames since the figures were last shown.
    int FFramesSinceShown = 0;
    QGroupBox* FGroup = nullptr;
    QLabel* FFigures = nullptr;
    TSteadyWrappedLabel* FFiguresPanel = nullptr;
    QPushButton* FReset = nullptr;
    // What the figures cover: the chart's span (0) or the whole record (1).
    QComboBox* FOver = nullptr;
};
