// The simulator window's chart controls: the span ("Окно графика") in the
// row under the chart, the error strip's scale and the picture's size
// ("График") in the settings column, and the pause button at the head of
// the row once the chart is there.
#pragma once

#include <QObject>
#include <QSize>

class QComboBox;
class QGroupBox;
class QSpinBox;
class QToolButton;
class TStripChart;

class TChartControls : public QObject {
    Q_OBJECT

public:
    // The size "Сохранить график…" draws at until the user picks another.
    static constexpr QSize CHART_PICTURE_SIZE{1600, 1000};

    explicit TChartControls(QObject* parent);

    QSpinBox* SpanBox() const { return FSpan; }
    QGroupBox* Group() const { return FGroup; }
    int SpanSeconds() const;
    void SetSpanSeconds(int seconds);
    // The size "Сохранить график…" draws at now.
    QSize PictureSize() const;
    // The chart the controls act on: its error strip follows the scale, the
    // span box follows its zoom. Gives the chart's pause button.
    QToolButton* Attach(TStripChart* chart);

signals:
    // The span box's value changed, by the user or by the chart's zoom.
    void SpanChanged(int seconds);

private:
    void BuildGroup();
    void SetToolTips();

    QSpinBox* FSpan = nullptr;
    QComboBox* FErrorRange = nullptr;
    QComboBox* FPictureSize = nullptr;
    QGroupBox* FGroup = nullptr;
};
