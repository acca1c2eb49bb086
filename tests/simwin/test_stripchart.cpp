// The strip chart widget over a filled sample record: repaints only when now
// moves by a pixel column, pause, zoom on the time axis, the read-out on the
// paused chart, and its pictures.
#include "stripchart.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "chartpicture.h"
#include "event_counter.h"
#include "lptregisters.h"
#include "plant.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

const QColor CODE_COLOUR(0xd0, 0x20, 0x20);
const QColor TARGET_COLOUR(0x1f, 0x5f, 0xc0);
const QColor ERROR_COLOUR(0x80, 0x30, 0xa0);
const QColor QUANTITY_COLOUR(0xe0, 0x80, 0x00);
constexpr int HELD_CODE = 100;
constexpr double HELD_TARGET_VOLTS = 4;
constexpr QSize CHART_SIZE(800, 500);

class StripChart : public ::testing::Test {
protected:
    StripChart() {
        // A code held at 100 under a target at 4 V, the reference field
        // empty, for 30 s.
        for (microseconds t = 0us; t <= 30s; t += 10ms) {
            Record.Offer({t, HELD_TARGET_VOLTS, HELD_CODE, lpt::TLptPlant::STATUS_ABOVE_TARGET},
                         std::numeric_limits<double>::quiet_NaN());
        }
        Chart.resize(CHART_SIZE);
        Chart.installEventFilter(&Counter);
        Chart.Advance(30s);
        Chart.show();
        QApplication::processEvents();
    }

    void Wheel(const QPoint& at, int delta) {
        QWheelEvent event(at, Chart.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Chart, &event);
    }

    // The rows of a pixel column within a strip that have the colour.
    static std::vector<int> RowsOf(const QImage& image, const QColor& colour, int x, const QRect& strip) {
        std::vector<int> rows;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            if (image.pixelColor(x, y) == colour) rows.push_back(y);
        }
        return rows;
    }

    TSampleRecord Record;
    TStripChart Chart{Record};
    // The paints the chart gets.
    TEventCounter Counter{QEvent::Paint};
};

TEST_F(StripChart, RepaintsOnlyWhenNowMovesByAPixelColumn) {
    const auto columnUs = microseconds(ColumnMicroseconds(Chart.SpanSeconds(), Chart.Layout().Main.width()));
    ASSERT_GT(columnUs, 10ms);
    // To the start of a column, then frames within it: no repaint.
    Chart.Advance(microseconds((30s / columnUs + 1) * columnUs.count()));
    QApplication::processEvents();
    const int paints = Counter.Count;
    for (int frame = 1; frame < 3; ++frame) {
        Chart.Advance(Chart.ShownNow() + columnUs / 3);
        QApplication::processEvents();
    }
    EXPECT_EQ(Counter.Count, paints);
    // Into the next column: one.
    Chart.Advance(Chart.ShownNow() + columnUs / 3 + 1us);
    QApplication::processEvents();
    EXPECT_EQ(Counter.Count, paints + 1);
}

// What the widget shows, as one image format.
QImage Shown(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The grid, labels and legend stand still while now moves, so the widget
// draws them once and only the traces at each frame; the picture must be the
// one drawn whole in a single pass, however now or the view has changed.
TEST_F(StripChart, KeepsItsBackgroundWhileNowMovesAndDrawsItAnewForANewView) {
    const auto columnUs = microseconds(ColumnMicroseconds(Chart.SpanSeconds(), Chart.Layout().Main.width()));
    Chart.repaint();
    const qint64 backgrounds = Chart.BackgroundsDrawn();
    ASSERT_GE(backgrounds, 1);
    // Ten columns on, one column at a time, with a code that has moved.
    for (int column = 1; column <= 10; ++column) {
        const microseconds now = 30s + column * columnUs;
        Record.Offer({now, HELD_TARGET_VOLTS, static_cast<std::uint8_t>(HELD_CODE + column),
                      lpt::TLptPlant::STATUS_ABOVE_TARGET},
                     std::numeric_limits<double>::quiet_NaN());
        Chart.Advance(now);
        Chart.repaint();
    }
    EXPECT_EQ(Chart.BackgroundsDrawn(), backgrounds);
    EXPECT_EQ(Shown(Chart), Chart.Image(Chart.size()).convertToFormat(QImage::Format_RGB32));

    struct TViewChange {
        const char* What;
        std::function<void(TStripChart&)> Change;
    };
    const TViewChange changes[] = {
        {"span", [](TStripChart& chart) { chart.SetSpanSeconds(20); }},
        {"fixed error range", [](TStripChart& chart) { chart.SetErrorRange(5.0); }},
        {"dead band", [](TStripChart& chart) { chart.SetDeadBandVolts(0.1); }},
        {"quantity shown", [](TStripChart& chart) { chart.SetQuantityShown(true); }},
        {"paused", [](TStripChart& chart) { chart.SetPaused(true); }},
        {"size", [](TStripChart& chart) { chart.resize(CHART_SIZE + QSize(60, 40)); }},
        {"font",
         [](TStripChart& chart) {
             QFont font = chart.font();
             font.setPointSize(font.pointSize() + 3);
             chart.setFont(font);
         }},
    };
    for (const TViewChange& change : changes) {
        const qint64 before = Chart.BackgroundsDrawn();
        change.Change(Chart);
        Chart.repaint();
        EXPECT_EQ(Chart.BackgroundsDrawn(), before + 1) << change.What;
        EXPECT_EQ(Shown(Chart), Chart.Image(Chart.size()).convertToFormat(QImage::Format_RGB32)) << change.What;
    }
}

// While it runs, the chart scrolls the trace lines it drew and draws only
// the columns that came in, with the one before them. After any move of now,
// by part of a column or by several, with the code, the target and the
// sensor lines moving every few milliseconds and the reference breaking off,
// the picture must be the one drawn whole in a single pass.
TEST_F(StripChart, TracesScrolledWithNowAreTheTracesDrawnWhole) {
    const auto columnUs = microseconds(ColumnMicroseconds(Chart.SpanSeconds(), Chart.Layout().Main.width()));
    Chart.repaint();
    const qint64 wholeDraws = Chart.TraceLayersDrawn();
    const std::uint8_t statuses[] = {lpt::TLptPlant::STATUS_ABOVE_TARGET, lpt::TLptPlant::STATUS_AT_TARGET,
                                     lpt::TLptPlant::STATUS_BELOW_TARGET};
    std::mt19937 random(30);
    std::uniform_int_distribution<int> codeStep(-3, 3);
    std::uniform_int_distribution<int> statusPick(0, 2);
    int code = HELD_CODE;
    microseconds t = 30s;
    const microseconds moves[] = {columnUs / 3, columnUs / 3,      columnUs / 2, columnUs, 2 * columnUs,
                                  columnUs / 5, 7 * columnUs,      columnUs,     0us,      3 * columnUs + columnUs / 2,
                                  columnUs,     columnUs / 2 + 1us};
    for (int round = 0; round < 3; ++round) {
        for (const microseconds move : moves) {
            const microseconds until = Chart.ShownNow() + move;
            for (; t <= until; t += 7ms) {
                code = std::clamp(code + codeStep(random), HELD_CODE - 10, HELD_CODE + 10);
                const double target = HELD_TARGET_VOLTS + 0.05 * std::sin(static_cast<double>(t.count()) / 3e5);
                const double reference = (t / 200ms) % 4 == 0 ? std::numeric_limits<double>::quiet_NaN() : code - 2;
                Record.Offer({t, target, static_cast<std::uint8_t>(code), statuses[statusPick(random)]}, reference);
            }
            Chart.Advance(until);
            Chart.repaint();
            ASSERT_EQ(Shown(Chart), Chart.Image(Chart.size()).convertToFormat(QImage::Format_RGB32))
                << "round " << round << ", after a move of " << move.count() << " µs";
        }
    }
    EXPECT_EQ(Chart.TraceLayersDrawn(), wholeDraws) << "a move of now drew the traces whole";
    // A jump past the whole span draws them whole, once.
    Chart.Advance(Chart.ShownNow() + 100s);
    Chart.repaint();
    EXPECT_EQ(Chart.TraceLayersDrawn(), wholeDraws + 1);
    EXPECT_EQ(Shown(Chart), Chart.Image(Chart.size()).convertToFormat(QImage::Format_RGB32));
}

TEST_F(StripChart, PauseHoldsNowUntilResumed) {
    QSignalSpy paused(&Chart, &TStripChart::PausedChanged);
    Chart.PauseAction()->trigger();
    EXPECT_TRUE(Chart.IsPaused());
    EXPECT_EQ(Chart.PauseAction()->text(), QStringLiteral("Пауза"));
    Chart.Advance(31s);
    Chart.Advance(32s);
    EXPECT_EQ(Chart.ShownNow(), 30s);
    Chart.SetPaused(false);
    EXPECT_FALSE(Chart.PauseAction()->isChecked());
    EXPECT_EQ(Chart.ShownNow(), 32s);
    EXPECT_EQ(paused.count(), 2);
}

TEST_F(StripChart, WheelOverTheTimeAxisZoomsWithinItsLimits) {
    QSignalSpy spans(&Chart, &TStripChart::SpanChanged);
    const TChartLayout layout = Chart.Layout();
    const QPoint onTimeAxis = layout.TimeAxis.center();
    Wheel(onTimeAxis, 120);
    EXPECT_EQ(Chart.SpanSeconds(), 30);
    // Half a notch, twice: one step.
    Wheel(onTimeAxis, 60);
    EXPECT_EQ(Chart.SpanSeconds(), 30);
    Wheel(onTimeAxis, 60);
    EXPECT_EQ(Chart.SpanSeconds(), 20);
    // Over the strips the wheel is the window's, not a zoom.
    Wheel(layout.Main.center(), 120);
    EXPECT_EQ(Chart.SpanSeconds(), 20);
    Wheel(onTimeAxis, 120 * 20);
    EXPECT_EQ(Chart.SpanSeconds(), 1);
    Wheel(onTimeAxis, -120 * 20);
    EXPECT_EQ(Chart.SpanSeconds(), 600);
    Wheel(onTimeAxis, -120);
    EXPECT_EQ(Chart.SpanSeconds(), 600);
    EXPECT_EQ(spans.count(), 4);
    Chart.SetSpanSeconds(0);
    EXPECT_EQ(Chart.SpanSeconds(), 1);
    Chart.SetSpanSeconds(1000);
    EXPECT_EQ(Chart.SpanSeconds(), 600);
}

TEST_F(StripChart, AClickOnThePausedChartReadsTheLoopOut) {
    // Another code from 25 s on, so that the read-out tells the times apart.
    Record.Offer({30s + 1ms, HELD_TARGET_VOLTS, HELD_CODE + 20, lpt::TLptPlant::STATUS_ABOVE_TARGET}, 0);
    Chart.Advance(31s);
    const TChartLayout layout = Chart.Layout();
    QTest::mouseClick(&Chart, Qt::LeftButton, {}, layout.Main.center());
    EXPECT_FALSE(Chart.Readout()) << "only a paused chart reads out";

    Chart.SetPaused(true);
    QSignalSpy picked(&Chart, &TStripChart::PointPicked);
    // A quarter of the 60 s span from the right edge: 15 s before now.
    const int x = layout.Main.right() - layout.Main.width() / 4;
    QTest::mouseClick(&Chart, Qt::LeftButton, {}, QPoint(x, layout.Error.center().y()));
    ASSERT_TRUE(Chart.Readout());
    ASSERT_EQ(picked.count(), 1);
    const TChartReadout& readout = *Chart.Readout();
    EXPECT_NEAR(readout.SecondsBeforeNow, 15, 0.2);
    EXPECT_EQ(readout.Code, HELD_CODE);
    EXPECT_DOUBLE_EQ(readout.TargetVolts, HELD_TARGET_VOLTS);
    EXPECT_DOUBLE_EQ(readout.TargetCode, 204);
    EXPECT_DOUBLE_EQ(readout.ErrorCodes, HELD_CODE - 204);
    EXPECT_NEAR(readout.ErrorMillivolts, (HELD_CODE - 204) * 5000.0 / 255, 1e-9);

    QTest::mouseClick(&Chart, Qt::LeftButton, {}, QPoint(layout.Main.right(), layout.Main.center().y()));
    EXPECT_EQ(Chart.Readout()->Code, HELD_CODE + 20);
    Chart.SetPaused(false);
    EXPECT_FALSE(Chart.Readout());
}

TEST_F(StripChart, PictureOfAGivenSizeShowsTheTraces) {
    const QImage image = Chart.Image(CHART_SIZE);
    ASSERT_EQ(image.size(), CHART_SIZE);
    // At the widget's own size the picture has the widget's layout.
    const TChartLayout layout = Chart.Layout();
    const int x = layout.Main.left() + layout.Main.width() / 2;
    const auto codeY = [&](double code) {
        return layout.Main.bottom() - code / 255 * (layout.Main.bottom() - layout.Main.top());
    };
    const std::vector<int> codeRows = RowsOf(image, CODE_COLOUR, x, layout.Main);
    ASSERT_EQ(codeRows.size(), 1u);
    EXPECT_NEAR(codeRows[0], codeY(HELD_CODE), 1);
    const std::vector<int> targetRows = RowsOf(image, TARGET_COLOUR, x, layout.Main);
    ASSERT_EQ(targetRows.size(), 1u);
    EXPECT_NEAR(targetRows[0], codeY(204), 1);
    // The error of -104 codes in a strip that follows it: ±200 codes.
    EXPECT_DOUBLE_EQ(Chart.ErrorHalfRange(), 200);
    const std::vector<int> errorRows = RowsOf(image, ERROR_COLOUR, x, layout.Error);
    ASSERT_EQ(errorRows.size(), 1u);
    const double errorY = layout.Error.bottom() - (-104.0 + 200) / 400 * (layout.Error.bottom() - layout.Error.top());
    EXPECT_NEAR(errorRows[0], errorY, 1);
    // Before the record's start there is nothing to draw.
    Chart.SetSpanSeconds(120);
    const QImage longer = Chart.Image(CHART_SIZE);
    EXPECT_TRUE(RowsOf(longer, CODE_COLOUR, layout.Main.left() + layout.Main.width() / 4, layout.Main).empty());
    EXPECT_EQ(RowsOf(longer, CODE_COLOUR, layout.Main.right() - 10, layout.Main).size(), 1u);

    // Another size: the same picture drawn to it.
    const QImage small = Chart.Image(QSize(400, 300));
    EXPECT_EQ(small.size(), QSize(400, 300));
    int codePixels = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int px = 0; px < small.width(); ++px) codePixels += small.pixelColor(px, y) == CODE_COLOUR;
    }
    EXPECT_GT(codePixels, 100);
}

TEST_F(StripChart, FixedErrorRangeStaysAndAutoFollowsAgain) {
    Chart.SetErrorRange(10.0);
    EXPECT_DOUBLE_EQ(Chart.ErrorHalfRange(), 10);
    const QImage image = Chart.Image(CHART_SIZE);
    const TChartLayout layout = Chart.Layout();
    // -104 codes lies below a ±10 strip: no error trace in it.
    EXPECT_TRUE(RowsOf(image, ERROR_COLOUR, layout.Main.center().x(), layout.Error).empty());
    Chart.SetErrorRange(std::nullopt);
    Chart.repaint();
    EXPECT_DOUBLE_EQ(Chart.ErrorHalfRange(), 200);
}

// The plant's measured quantity has a trace of its own only when asked for:
// where the plant's lag or delay sets it apart from the code.
TEST_F(StripChart, DrawsTheQuantityOnlyWhenShown) {
    TSampleRecord record;
    for (microseconds t = 0us; t <= 30s; t += 10ms) {
        lpt::TPlantSample sample{t, HELD_TARGET_VOLTS, HELD_CODE, lpt::TLptPlant::STATUS_ABOVE_TARGET};
        sample.QuantityVolts = 3;  // code 153: between the code's 100 and the target's 204
        record.Offer(sample, std::numeric_limits<double>::quiet_NaN());
    }
    TStripChart chart(record);
    chart.resize(CHART_SIZE);
    chart.Advance(30s);
    const TChartLayout layout = chart.Layout();
    const int x = layout.Main.center().x();
    EXPECT_FALSE(chart.QuantityShown());
    EXPECT_TRUE(RowsOf(chart.Image(CHART_SIZE), QUANTITY_COLOUR, x, layout.Main).empty());

    chart.SetQuantityShown(true);
    const QImage image = chart.Image(CHART_SIZE);
    const std::vector<int> quantity = RowsOf(image, QUANTITY_COLOUR, x, layout.Main);
    const std::vector<int> code = RowsOf(image, CODE_COLOUR, x, layout.Main);
    const std::vector<int> target = RowsOf(image, TARGET_COLOUR, x, layout.Main);
    ASSERT_FALSE(quantity.empty());
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(target.empty());
    // Screen rows grow downwards.
    EXPECT_LT(quantity.front(), code.front());
    EXPECT_GT(quantity.front(), target.front());
}

TEST_F(StripChart, SavesAnSvgPicture) {
#ifndef PROJECT1_HAVE_SVG
    GTEST_SKIP() << "built without Qt's SVG module";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.svg"));
    // The chart as it stands, as the window saves it.
    const TChartPicture picture{Chart.View(), Chart.FixedErrorRange(), {}, {}, {}};
    ASSERT_TRUE(SaveChartPictureSvg(path, Record, picture, CHART_SIZE));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("#d02020")) << "the code trace's colour";
    EXPECT_TRUE(svg.contains("polyline"));
    EXPECT_FALSE(
        SaveChartPictureSvg(dir.filePath(QStringLiteral("no/such/dir/chart.svg")), Record, picture, CHART_SIZE));
}

}  // namespace

namespace {

double Seconds(microseconds time) { return std::chrono::duration<double>(time).count(); }

// A paused chart pans over the record: dragged, or with Left and Right; Home
// brings back the pause moment. It goes no further back than the record's
// first sample at the left edge, nor forward past the pause. A running chart
// keeps now at its right edge.
TEST_F(StripChart, APausedChartPansByDragAndKeysAndHomeReturnsToThePause) {
    Chart.SetSpanSeconds(10);
    const TChartLayout layout = Chart.Layout();
    QTest::keyClick(&Chart, Qt::Key_Left);
    QTest::mousePress(&Chart, Qt::LeftButton, {}, layout.Main.center());
    QTest::mouseMove(&Chart, layout.Main.center() + QPoint(layout.Main.width() / 4, 0));
    QTest::mouseRelease(&Chart, Qt::LeftButton, {}, layout.Main.center() + QPoint(layout.Main.width() / 4, 0));
    EXPECT_EQ(Chart.ShownNow(), 30s);

    Chart.SetPaused(true);
    // The record goes on meanwhile; the chart stays at the pause.
    Chart.Advance(31s);
    QTest::keyClick(&Chart, Qt::Key_Left);
    EXPECT_EQ(Chart.ShownNow(), 29s);
    QTest::keyClick(&Chart, Qt::Key_Left);
    QTest::keyClick(&Chart, Qt::Key_Right);
    EXPECT_EQ(Chart.ShownNow(), 29s);
    EXPECT_EQ(Chart.PausedAt(), 30s);

    // The record follows the pointer: a quarter of the plot to the right is
    // a quarter of the span earlier.
    const QPoint from = layout.Main.center();
    const QPoint to = from + QPoint(layout.Main.width() / 4, 0);
    QTest::mousePress(&Chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&Chart, to);
    QTest::mouseRelease(&Chart, Qt::LeftButton, {}, to);
    EXPECT_NEAR(Seconds(Chart.ShownNow()), 26.5, 0.05);

    for (int i = 0; i < 40; ++i) QTest::keyClick(&Chart, Qt::Key_Left);
    EXPECT_EQ(Chart.ShownNow(), 10s);
    QTest::keyClick(&Chart, Qt::Key_Home);
    EXPECT_EQ(Chart.ShownNow(), 30s);
    QTest::keyClick(&Chart, Qt::Key_Right);
    EXPECT_EQ(Chart.ShownNow(), 30s);

    // A point picked on the panned chart reads its time from the pause.
    Chart.Pan(-5s);
    QTest::mouseClick(&Chart, Qt::LeftButton, {}, QPoint(layout.Main.right(), layout.Main.center().y()));
    ASSERT_TRUE(Chart.Readout());
    EXPECT_NEAR(Chart.Readout()->SecondsBeforeNow, 5, 0.05);

    Chart.SetPaused(false);
    EXPECT_EQ(Chart.ShownNow(), 31s);
}

TEST_F(StripChart, ZoomOnAPausedChartKeepsTheMomentUnderThePointer) {
    for (microseconds t = 30s + 10ms; t <= 120s; t += 10ms) {
        Record.Offer({t, HELD_TARGET_VOLTS, HELD_CODE, lpt::TLptPlant::STATUS_ABOVE_TARGET}, 0);
    }
    Chart.Advance(120s);
    Chart.SetPaused(true);
    const TChartLayout layout = Chart.Layout();
    const auto timeAt = [&](int x) {
        const double columnUs = static_cast<double>(ColumnMicroseconds(Chart.SpanSeconds(), layout.Main.width()));
        return Seconds(Chart.ShownNow()) - (layout.Main.right() - x) * columnUs / 1e6;
    };
    const int x = layout.Main.right() - layout.Main.width() / 4;
    const QPoint onTimeAxis(x, layout.TimeAxis.center().y());
    const double pointed = timeAt(x);
    EXPECT_NEAR(pointed, 105, 0.1);
    Wheel(onTimeAxis, 120);
    ASSERT_EQ(Chart.SpanSeconds(), 30);
    EXPECT_NEAR(timeAt(x), pointed, 0.1);
    Wheel(onTimeAxis, 120);
    ASSERT_EQ(Chart.SpanSeconds(), 20);
    EXPECT_NEAR(timeAt(x), pointed, 0.1);
    // Zoomed out, the window would pass the pause moment: it stops there.
    Wheel(onTimeAxis, -120 * 3);
    EXPECT_EQ(Chart.SpanSeconds(), 120);
    EXPECT_EQ(Chart.ShownNow(), 120s);
}

}  // namespace
