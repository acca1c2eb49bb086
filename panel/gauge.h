// A horizontal bar gauge: a blue bar filling the share of the width that
// the progress makes of the upper limit, with that share printed as "n%".
#pragma once

#include <QString>
#include <QWidget>

// Whole part of progress * 100 / maxValue; 0 when maxValue is 0.
int GaugePercent(int progress, int maxValue);

// Pixels of an inner width of innerWidth that a fill of percent covers.
int GaugeFillWidth(int innerWidth, int percent);

class TGauge : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStartMaxValue = 255;

    explicit TGauge(QWidget* parent = nullptr);

    int MinValue() const { return 0; }
    int MaxValue() const { return FMaxValue; }
    // Refuses a limit below MinValue() (false, nothing changed); the caller
    // reports RangeErrorText(). A limit below the progress clamps the
    // progress.
    bool SetMaxValue(int value);
    bool AcceptsMaxValue(int value) const { return value >= MinValue(); }
    int Progress() const { return FProgress; }
    // Clamped into MinValue()..MaxValue().
    void SetProgress(int value);
    int PercentDone() const { return GaugePercent(FProgress, FMaxValue); }

    // The error of a refused upper limit.
    static QString RangeErrorText();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FMaxValue = kStartMaxValue;
    int FProgress = 0;
};
