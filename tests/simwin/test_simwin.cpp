// The simulator window over a plant on a stepped clock: its samples and
// span, the chart's point budget, the CSV file, the controls and the
// simulated mark. The frame handler is called directly, as its timer would.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QAbstractSpinBox>
#include <QSpinBox>
#include <QSplitter>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <ostream>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codehistory.h"
#include "csv_save.h"
#include "erase_question.h"
#include "event_counter.h"
#include "lptregisters.h"
#include "plant.h"
#include "plant_print.h"
#include "sample_csv_reader.h"
#include "spreadsheet_csv_reader.h"
#include "simulator.h"
#include "simwindow.h"
#include "stripchart.h"
#include "stepped_clock.h"
#include "steadylabels.h"
#include "unit1.h"

namespace {

using namespace std::chrono_literals;

class SimWindow : public ::testing::Test {
protected:
    SimWindow() {
        Plant = std::make_unique<lpt::TLptPlant>(
            Simulator, lpt::LPT_BASE_378,
            lpt::TPlantSettings{.Motion = lpt::TTargetMotion::Sine, .SineAmplitudeVolts = 1, .SinePeriodSeconds = 20},
            Clock.Clock());
        Window = std::make_unique<TSimWindow>(*Plant, [this] { return ReferenceText; });
        // The program's time base on the test's clock, started a little
        // before the plant, as the program starts it.
        Clock.Advance(-1234us);
        Window->UseTimeBase(TTimeBase(Clock.Clock(), WALL_START));
        Clock.Advance(1234us);
        Window->show();
        // The chart lays its plot out once the window is shown.
        QApplication::processEvents();
    }

    // Frames at the display rate over `time`, the code written `writesPerFrame`
    // times in each.
    void Run(std::chrono::milliseconds time, int writesPerFrame = 0) {
        const auto frame = std::chrono::milliseconds(TSimWindow::FRAME_INTERVAL_MS);
        for (auto left = time; left > 0ms; left -= frame) {
            for (int i = 0; i < writesPerFrame; ++i) {
                Clock.Advance(frame / (writesPerFrame + 1));
                Write(static_cast<std::uint8_t>(NextCode++));
            }
            Clock.Advance(frame - writesPerFrame * (frame / (writesPerFrame + 1)));
            Window->Refresh();
        }
    }

    void Write(std::uint8_t code) { Simulator.PortOut(lpt::LPT_BASE_378, code); }

    template <typename T>
    T* Find(const char* name) {
        T* widget = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    const QDateTime WALL_START{QDate(2026, 1, 12), QTime(8, 0, 0, 500)};
    lpt::TLptSimulator Simulator;
    plant_test::TSteppedClock Clock;
    std::unique_ptr<lpt::TLptPlant> Plant;
    QString ReferenceText = QStringLiteral("140");
    std::unique_ptr<TSimWindow> Window;
    int NextCode = 0;
};

TEST_F(SimWindow, IsMarkedAsSimulated) {
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Имитатор"));
    QLabel* mark = Find<QLabel>("SimulatedMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("Имитация: порт не настоящий"));
    EXPECT_TRUE(mark->isVisible());
}

TEST_F(SimWindow, RecordsTheWholeRunWhateverTheChartsSpan) {
    Run(90s);
    const auto& samples = Window->Record().Samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_GE(samples.back().Time, 90s - 40ms);
    EXPECT_LE(samples.front().Time, 10ms);
    EXPECT_EQ(Window->PlantStart(), 1234us);
    EXPECT_EQ(samples.back().Reference, 140);
    // The sine reaches both of its peaks within the span.
    const auto [low, high] = std::minmax_element(
        samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.TargetVolts < b.TargetVolts; });
    EXPECT_NEAR(low->TargetVolts, Plant->Settings().CentreVolts - 1, 1e-3);
    EXPECT_NEAR(high->TargetVolts, Plant->Settings().CentreVolts + 1, 1e-3);

    Find<QSpinBox>("Span")->setValue(10);
    EXPECT_EQ(Window->Record().Size(), samples.size());
    Run(5s);
    EXPECT_LE(Window->Record().Samples().front().Time, 10ms);
}

// The quality figures read the loop over the chart's span: a code held ten
// codes above a still target is ten codes off and never in the band, and a
// still target has no lag; "Сброс" starts the figures afresh.
TEST_F(SimWindow, ShowsTheTrackingQualityAndStartsItAfreshOnReset) {
    lpt::TPlantSettings still = Plant->Settings();
    still.Motion = lpt::TTargetMotion::Still;
    Plant->SetSettings(still);
    const double targetCode = still.CentreVolts * lpt::TLptPlant::LARGEST_CODE / lpt::TLptPlant::FULL_SCALE_VOLTS;
    const int code = static_cast<int>(std::lround(targetCode)) + 10;
    Write(static_cast<std::uint8_t>(code));
    Run(100ms);
    auto* figures = Find<QLabel>("QualityFigures");
    ASSERT_NE(figures, nullptr);
    Find<QPushButton>("ResetQuality")->click();
    EXPECT_EQ(figures->text(), QStringLiteral("нет данных"));

    Run(3s);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString error = locale.toString(code - targetCode, 'f', 2);
    const QString text = figures->text();
    EXPECT_TRUE(text.contains(QStringLiteral("средняя %1, СКО %1, наибольшая %1").arg(error))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("в зоне %1 %").arg(locale.toString(0.0, 'f', 1)))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("— (цель стоит)"))) << text.toStdString();

    Find<QPushButton>("ResetQuality")->click();
    EXPECT_EQ(figures->text(), QStringLiteral("нет данных"));
}

// The lag of a code that stands still below a drifting target lies beyond
// any shift a short span allows: a dash with that reason, never a number
// at the end of the search.
TEST_F(SimWindow, TellsWhyItShowsNoLag) {
    lpt::TPlantSettings drift = Plant->Settings();
    drift.Motion = lpt::TTargetMotion::Drift;
    drift.DriftVoltsPerSecond = 0.5;
    Plant->SetSettings(drift);
    Write(100);
    Find<QSpinBox>("Span")->setValue(3);
    Find<QPushButton>("ResetQuality")->click();
    Run(4s);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = Find<QLabel>("QualityFigures")->text();
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("запаздывание — (отрезок короток: лучший сдвиг на ±%1 с)").arg(locale.toString(0.75, 'f', 2))))
        << text.toStdString();
}

// "Сохранить график…" writes the chart as it stands: a PNG of the picture
// size with the code's trace in it, an SVG where the program has SVG
// support; a path that cannot be written is reported in a box.
TEST_F(SimWindow, SavesTheChartAsAPicture) {
    Run(5s, 1);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(Window->SaveChartTo(png));
    const QImage picture(png);
    EXPECT_EQ(picture.size(), TSimWindow::CHART_PICTURE_SIZE);
    EXPECT_EQ(picture.pixelColor(0, 0),
              Find<TStripChart>("Chart")->Image(TSimWindow::CHART_PICTURE_SIZE).pixelColor(0, 0));
    EXPECT_TRUE(Find<QLabel>("SaveStatus")->text().contains(QStringLiteral("chart.png")));
#ifdef PROJECT1_HAVE_SVG
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(Window->SaveChartTo(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));
#else
    // Without Qt SVG a name ending in ".svg" is refused with the reason, and
    // no file is left.
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    EXPECT_FALSE(Window->SaveChartTo(svg));
    auto* refusal = Window->findChild<QMessageBox*>(QStringLiteral("ChartError"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text().endsWith(QStringLiteral("только в PNG"))) << refusal->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(svg));
    delete refusal;
#endif
    EXPECT_FALSE(Window->SaveChartTo(dir.filePath(QStringLiteral("no/such/folder/chart.png"))));
    EXPECT_NE(Window->findChild<QMessageBox*>(QStringLiteral("ChartError")), nullptr);
}

// A picture goes into a regular file only: a pipe would hold the window up
// for ever, and stays a pipe.
TEST_F(SimWindow, AChartPictureIsNotWrittenIntoAPipe) {
    Run(1s, 1);
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    EXPECT_FALSE(Window->SaveChartTo(pipe));
    auto* box = Window->findChild<QMessageBox*>(QStringLiteral("ChartError"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("это канал (FIFO), а не обычный файл")))
        << box->text().toStdString();
    EXPECT_TRUE(QFileInfo(pipe).exists());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

// A lag or a delay in the plant puts its measured quantity on the chart;
// the record keeps it beside the code, trailing it after a code change.
TEST_F(SimWindow, ALagPutsThePlantsQuantityOnTheChartAndInTheRecord) {
    auto* chart = Find<TStripChart>("Chart");
    EXPECT_FALSE(chart->QuantityShown());
    Find<QDoubleSpinBox>("Lag")->setValue(100);
    EXPECT_TRUE(chart->QuantityShown());
    Run(1s);
    const std::chrono::microseconds written = Plant->Now().Time;
    Write(200);
    Run(100ms);
    const TChartSample last = Window->Record().At(Window->Record().Size() - 1);
    EXPECT_EQ(last.Code, 200);
    // From 0 V towards the code's voltage with a 100 ms time constant, to
    // within a grid step of the plant.
    const double tau = std::chrono::duration<double>(last.Time - written).count() / 0.1;
    EXPECT_NEAR(last.QuantityVolts, lpt::TLptPlant::CodeVolts(200) * (1 - std::exp(-tau)), 0.05);
    EXPECT_LT(last.QuantityVolts, lpt::TLptPlant::CodeVolts(200) - 0.5) << "still trailing the code";
    Find<QDoubleSpinBox>("Lag")->setValue(0);
    EXPECT_FALSE(chart->QuantityShown());
    Find<QSpinBox>("Delay")->setValue(5);
    EXPECT_TRUE(chart->QuantityShown());
}

// Every picture size offered is the size written; the choice stays for the
// next save.
TEST_F(SimWindow, SavesThePictureAtTheChosenSize) {
    Run(2s, 1);
    auto* sizes = Find<QComboBox>("PictureSize");
    ASSERT_GE(sizes->count(), 2);
    EXPECT_EQ(Window->PictureSize(), TSimWindow::CHART_PICTURE_SIZE);
    QTemporaryDir dir;
    for (int i = 0; i < sizes->count(); ++i) {
        sizes->setCurrentIndex(i);
        const QSize chosen = sizes->currentData().toSize();
        ASSERT_TRUE(chosen.isValid()) << sizes->currentText().toStdString();
        EXPECT_TRUE(sizes->currentText().startsWith(QString::number(chosen.width())));
        const QString png = dir.filePath(QStringLiteral("chart%1.png").arg(i));
        ASSERT_TRUE(Window->SaveChartTo(png));
        EXPECT_EQ(QImage(png).size(), chosen) << sizes->currentText().toStdString();
    }
}

// The error strip's scale box fixes the strip's half range at the chosen
// number of codes, whatever the error; "авто" lets it follow the error again.
TEST_F(SimWindow, ErrorRangeBoxFixesTheErrorStrip) {
    auto* range = Find<QComboBox>("ErrorRange");
    auto* chart = Find<TStripChart>("Chart");
    ASSERT_EQ(range->currentData().toInt(), 0);
    // The code far from the target: the automatic range grows past 50 codes.
    Write(0);
    Run(3s);
    chart->grab();
    const double followed = chart->ErrorHalfRange();
    EXPECT_GT(followed, 50);
    for (int i = 1; i < range->count(); ++i) {
        range->setCurrentIndex(i);
        Run(100ms);
        chart->grab();
        EXPECT_EQ(chart->ErrorHalfRange(), range->currentData().toInt()) << range->currentText().toStdString();
    }
    range->setCurrentIndex(0);
    Run(100ms);
    chart->grab();
    EXPECT_EQ(chart->ErrorHalfRange(), followed);
}

// "Новая запись" asks the program for a fresh recording; the record starts
// empty and fills again from there.
TEST_F(SimWindow, ANewRecordingStartsAnEmptyRecord) {
    Run(5s, 1);
    int asked = 0;
    QObject::connect(Window.get(), &TSimWindow::NewRecordingRequested, [&asked] { ++asked; });
    {
        test_boxes::TEraseAnswer answer("Erase");
        Find<QPushButton>("NewRecording")->click();
        EXPECT_EQ(answer.Asked(), 1);
    }
    EXPECT_EQ(asked, 1);
    const std::chrono::microseconds cleared = Plant->Now().Time;
    Window->ClearRecord();
    Run(2s, 1);
    ASSERT_FALSE(Window->Record().Samples().empty());
    EXPECT_GE(Window->Record().Samples().front().Time, cleared);
}

// "Новая запись" erases both records: it asks first while either holds
// what no save has written, keeps them when told so, and asks nothing
// right after a save of everything.
TEST_F(SimWindow, ANewRecordingAsksBeforeItErasesWhatIsNotSaved) {
    Run(2s, 1);
    int requested = 0;
    QObject::connect(Window.get(), &TSimWindow::NewRecordingRequested, [&requested] { ++requested; });
    bool otherUnsaved = false;
    Window->SetOtherRecordUnsaved([&otherUnsaved] { return otherUnsaved; });
    ASSERT_TRUE(Window->HasUnsavedRecord());
    {
        test_boxes::TEraseAnswer answer("Keep");
        Find<QPushButton>("NewRecording")->click();
        EXPECT_EQ(answer.Asked(), 1);
    }
    EXPECT_EQ(requested, 0);

    QTemporaryDir dir;
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, dir.filePath(QStringLiteral("all.csv"))));
    EXPECT_FALSE(Window->HasUnsavedRecord());
    for (const bool other : {true, false}) {
        otherUnsaved = other;
        test_boxes::TEraseAnswer answer("Keep");
        Find<QPushButton>("NewRecording")->click();
        EXPECT_EQ(answer.Asked(), other ? 1 : 0) << other;
    }
    EXPECT_EQ(requested, 1);
    // A sample taken after the save is not saved.
    Run(1s, 1);
    EXPECT_TRUE(Window->HasUnsavedRecord());
}

// Apart from the save buttons: not beside them, across the row's stretch.
TEST_F(SimWindow, TheNewRecordingButtonStandsApartFromTheSaveButtons) {
    auto* fresh = Find<QPushButton>("NewRecording");
    QHBoxLayout* row = nullptr;
    for (QHBoxLayout* layout : Window->findChildren<QHBoxLayout*>()) {
        if (layout->indexOf(fresh) >= 0) row = layout;
    }
    ASSERT_NE(row, nullptr);
    int stretch = -1;
    for (int i = 0; i < row->count(); ++i) {
        if (row->itemAt(i)->spacerItem() != nullptr) stretch = i;
    }
    EXPECT_LT(row->indexOf(fresh), stretch);
    EXPECT_GT(row->indexOf(Find<QPushButton>("SaveChart")), stretch);
    EXPECT_GT(row->indexOf(Find<QPushButton>("SaveCsv")), stretch);
    EXPECT_LT(fresh->geometry().right(), Find<QPushButton>("SaveChart")->geometry().left());
}

// Codes written between two frames, faster than the display shows them,
// and a pulse of the lines between two frames, all reach the record.
TEST_F(SimWindow, NothingBetweenTwoFramesIsMissed) {
    Run(1s, 5);
    std::vector<int> codes;
    for (const auto& sample : Window->Record().Samples()) {
        if (codes.empty() || codes.back() != sample.Code) codes.push_back(sample.Code);
    }
    ASSERT_EQ(codes.size(), std::size_t(NextCode));
    for (int i = 0; i < NextCode; ++i) EXPECT_EQ(codes[std::size_t(i)], i);

    lpt::TPlantSettings pulse = Plant->Settings();
    pulse.Motion = lpt::TTargetMotion::Still;
    pulse.PulseMode = true;
    pulse.PulseMilliseconds = 5;
    Plant->SetSettings(pulse);
    Write(lpt::TLptPlant::DEFAULT_TARGET);
    Run(1s);
    Clock.Advance(10ms);
    Write(0);  // far below the target: a 5 ms pulse on "Pin10"
    Clock.Advance(20ms);
    Window->Refresh();
    const auto end = Plant->Now().Time;
    const auto& samples = Window->Record().Samples();
    // The pulse's start: the last fall of the line (the figures' moments
    // keep rows within the pulse too).
    std::size_t fall = samples.size() - 1;
    while (fall > 0 && !(samples[fall - 1].Pin10High && !samples[fall].Pin10High)) --fall;
    ASSERT_GT(fall, 0u);
    const auto low = samples.begin() + static_cast<std::ptrdiff_t>(fall);
    EXPECT_EQ(low->Time, end - 20ms);
    const auto rest = std::find_if(low, samples.end(), [](const auto& s) { return s.Pin10High; });
    ASSERT_NE(rest, samples.end());
    using Milliseconds = std::chrono::duration<double, std::milli>;
    EXPECT_NEAR(Milliseconds(rest->Time - low->Time).count(), 5, 1);
}

// The window's chart shows its record up to now, and keeps no more than
// the lowest and the highest point of each pixel column of its plot.
TEST_F(SimWindow, DrawsNoMorePointsThanThePlotHasColumns) {
    Run(60s, 20);
    auto* chart = Find<TStripChart>("Chart");
    ASSERT_NE(chart, nullptr);
    // Now at the right edge: the last frame's plant time.
    EXPECT_GE(chart->ShownNow(), Window->Record().At(Window->Record().Size() - 1).Time);
    EXPECT_GE(chart->ShownNow(), 60s);
    const int columns = chart->Layout().Main.width();
    ASSERT_GT(columns, 50);
    ASSERT_GT(Window->Record().Size(), std::size_t(10 * columns));
    const TRecordColumns& traces = chart->Columns();
    for (const TColumnBuckets* trace : {&traces.Target, &traces.Code, &traces.Reference, &traces.Error}) {
        std::size_t points = 0;
        for (const auto& run : PointRuns(*trace, traces.FirstColumn(), traces.LastColumn())) points += run.size();
        EXPECT_GT(points, std::size_t(columns / 4));
        EXPECT_LE(points, std::size_t(2 * columns));
    }
}

TEST_F(SimWindow, ReadsTheReferenceAsTheMainWindowDoes) {
    struct TCase {
        const char* Text;
        double Reference;  // NaN: no number
    };
    const double none = std::nan("");
    for (const auto& c : {TCase{"140", 140}, TCase{"  -7", -7}, TCase{"$8C", 140}, TCase{"140 ", none},
                          TCase{"1e2", none}, TCase{"", none}, TCase{"12", 12}}) {
        ReferenceText = QString::fromUtf8(c.Text);
        Run(40ms);
        const double got = Window->Record().Samples().back().Reference;
        if (std::isnan(c.Reference)) {
            EXPECT_TRUE(std::isnan(got)) << c.Text;
        } else {
            EXPECT_EQ(got, c.Reference) << c.Text;
        }
    }
}

// At a long span the chart moves by a pixel column less often than every
// frame, and asks to be painted again only when it does; at a short span,
// every frame.
TEST_F(SimWindow, RedrawsTheChartWhenItMovesByAColumn) {
    auto* chart = Find<TStripChart>("Chart");
    ASSERT_NE(chart, nullptr);
    const double width = chart->Layout().Main.width();
    constexpr int frames = 6000 / TSimWindow::FRAME_INTERVAL_MS;

    qint64 moves = chart->Moves();
    Run(6s);
    const double columnsMoved = 6.0 * width / 60.0;
    EXPECT_LE(chart->Moves() - moves, columnsMoved + 1);
    EXPECT_GE(chart->Moves() - moves, columnsMoved * 0.8);
    ASSERT_LT(columnsMoved, frames / 2);

    Find<QSpinBox>("Span")->setValue(5);
    EXPECT_EQ(chart->SpanSeconds(), 5);
    moves = chart->Moves();
    Run(6s);
    EXPECT_GE(chart->Moves() - moves, frames - 1);
}

TEST_F(SimWindow, SavesExactlyTheRecordAsCsv) {
    Run(3s, 2);
    ReferenceText = QStringLiteral("нет");
    Run(1s, 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    csv_test::ExpectSameSamples(csv_test::ParseCsv(csv, Window->PlantStart(), WALL_START), Window->Record().Samples());
    const QList<QStringList> rows = csv_test::Rows(csv);
    // The header and a row per sample.
    EXPECT_EQ(rows.size(), qsizetype(Window->Record().Samples().size() + 1));
    EXPECT_EQ(rows[1][6], "140");
    EXPECT_TRUE(rows.back()[6].isEmpty());
    EXPECT_EQ(Window->findChild<QMessageBox*>(), nullptr);
}

TEST_F(SimWindow, AFailedCsvWriteIsReportedAndLosesNothing) {
    Run(2s, 1);
    const std::deque<TChartSample> before = Window->Record().Samples();
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("missing/folder/run.csv"));

    EXPECT_FALSE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, bad));
    auto* box = Window->findChild<QMessageBox*>(QStringLiteral("CsvError"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(bad));
    EXPECT_TRUE(Window->Record().Samples() == before);
    box->close();

    const QString good = dir.filePath(QStringLiteral("run.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    csv_test::ExpectSameSamples(csv_test::ParseCsv(file.readAll(), Window->PlantStart()), before);
}

// The figures' file beside the samples: the settings of the plant and of
// the main window's tracking, and the figures as the window holds them at
// the save.
TEST_F(SimWindow, SavesTheFiguresAndSettingsBesideTheSamples) {
    Window->SetTrackingSettings([] { return TTrackingSettings{250, true}; });
    Run(4s, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lesson.csv"));
    const TQualityFigures figures = Window->Recorder().Figures();
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, path));
    QFile file(dir.filePath(QStringLiteral("lesson.quality.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv_test::Rows(file.readAll());
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].size(), rows[1].size());
    const auto field = [&rows](const char* name) {
        const qsizetype column = rows[0].indexOf(QString::fromLatin1(name));
        EXPECT_GE(column, 0) << name;
        return column >= 0 ? rows[1][column] : QString();
    };
    EXPECT_EQ(field("tick_ms"), "250");
    EXPECT_EQ(field("mode"), "pulse");
    EXPECT_EQ(field("motion"), "sine");
    EXPECT_EQ(field("sine_amplitude_V"), "1");
    EXPECT_EQ(field("sine_period_s"), "20");
    EXPECT_EQ(field("drift_V_per_s"), "");
    EXPECT_EQ(field("band_mV"), "30");
    EXPECT_EQ(field("samples"), QString::number(figures.Samples));
    ASSERT_GT(figures.Samples, 0u);
    EXPECT_NEAR(field("span_s").toDouble(), figures.SpanSeconds, 1e-3);
    EXPECT_NEAR(field("mean_abs_error_codes").toDouble(), figures.MeanAbsError, 1e-4);
    EXPECT_NEAR(field("max_abs_error_mV").toDouble(), figures.MaxAbsError * 5000 / 255, 1e-3);
    EXPECT_NEAR(field("in_band_percent").toDouble(), figures.InBandPercent, 1e-3);
    EXPECT_NEAR(field("steps_per_s").toDouble(), figures.StepsPerSecond, 1e-4);
    EXPECT_EQ(Find<QLabel>("SaveStatus")->text(),
              QStringLiteral("Записано строк: %1, файл lesson.csv, показатели: lesson.quality.csv")
                  .arg(Window->Record().Size()));
    EXPECT_EQ(field("figures_over"), "chart");
    EXPECT_EQ(field("skip_s"), "");
}

// The figures over the whole record outlast the chart's span and a change
// of it; over the chart's span they cover it only. The saved figures say
// which.
TEST_F(SimWindow, FiguresCoverTheChartsSpanOrTheWholeRecordAsChosen) {
    Find<QSpinBox>("Span")->setValue(5);
    auto* over = Find<QComboBox>("QualityOver");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->currentIndex(), 0);
    Run(8s, 1);
    EXPECT_NEAR(Window->Recorder().Figures().SpanSeconds, 5, 0.02);

    over->setCurrentIndex(1);
    EXPECT_EQ(Window->Recorder().Figures().Samples, 0u) << "a new choice starts the figures afresh";
    Run(8s, 1);
    Find<QSpinBox>("Span")->setValue(3);
    Run(4s, 1);
    // Twelve seconds, within the frames' rounding: the new chart span of 3 s
    // did not cut the figures short.
    EXPECT_NEAR(Window->Recorder().Figures().SpanSeconds, 12, 0.1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, path));
    QFile file(dir.filePath(QStringLiteral("whole.quality.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv_test::Rows(file.readAll());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][rows[0].indexOf(QStringLiteral("figures_over"))], "record");
    EXPECT_NEAR(rows[1][rows[0].indexOf(QStringLiteral("span_s"))].toDouble(), 12, 0.1);

    over->setCurrentIndex(0);
    Run(4s, 1);
    EXPECT_NEAR(Window->Recorder().Figures().SpanSeconds, 3, 0.02);
}

// The spreadsheet form from the window: both files, read back by a strict
// reader of that form.
TEST_F(SimWindow, SavesBothFilesInTheSpreadsheetForm) {
    Run(2s, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    QSignalSpy reports(Window.get(), &TSimWindow::CsvSaved);
    Window->SaveCsvTo(path, TCsvDialect::SpreadsheetRu);
    ASSERT_TRUE(reports.wait(csv_test::SAVE_GUARD_MS));
    ASSERT_TRUE(reports.first().at(1).toBool());
    for (const char* name : {"sheet.csv", "sheet.quality.csv"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = spreadsheet_test::Rows(file.readAll());
        ASSERT_GE(rows.size(), 2) << name;
        const qsizetype time = rows[0].indexOf(QStringLiteral("time_ms"));
        const qsizetype span = rows[0].indexOf(QStringLiteral("span_s"));
        const qsizetype column = time >= 0 ? time : span;
        ASSERT_GE(column, 0) << name;
        for (qsizetype r = 1; r < rows.size(); ++r) {
            EXPECT_TRUE(spreadsheet_test::Number(rows[r][column])) << name << ": " << rows[r][column].toStdString();
        }
        if (time >= 0) {
            EXPECT_EQ(rows.size(), qsizetype(Window->Record().Size() + 1));
            EXPECT_TRUE(spreadsheet_test::DateTime(rows[1][time + 1]).isValid()) << rows[1][time + 1].toStdString();
        }
    }
}

// The two files are one save: the figures' file failing alone leaves the
// earlier samples file as it was, and the box names both files and the one
// that failed.
TEST_F(SimWindow, AFailedFiguresFileFailsTheWholeSaveAndTheBoxNamesBothFiles) {
    Run(2s, 1);
    QTemporaryDir dir;
    // A folder where the figures' file would go.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run.quality.csv")));
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    EXPECT_FALSE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, path));
    auto* box = Window->findChild<QMessageBox*>(QStringLiteral("CsvError"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    const QString figures = dir.filePath(QStringLiteral("run.quality.csv"));
    EXPECT_TRUE(box->text().contains(path + u'\n' + figures + u'\n')) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(figures + QStringLiteral(": это папка"))) << box->text().toStdString();
    EXPECT_TRUE(Find<QLabel>("SaveStatus")->text().isEmpty());
    box->close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("run.csv"), QStringLiteral("run.quality.csv")}));
}

TEST_F(SimWindow, ASaveWhileTheLoopRunsHoldsItsSnapshotAndTheNextSaveWhatCameAfter) {
    Run(3s, 2);
    const std::deque<TChartSample> snapshot = Window->Record().Samples();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    QSignalSpy reports(Window.get(), &TSimWindow::CsvSaved);
    auto* status = Find<QLabel>("SaveStatus");
    {
        // The save waits on the saving thread while the plant and the code
        // go on: more than a segment of the record's storage is written.
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        Window->SaveCsvTo(path);
        Run(5s, 300);
        EXPECT_EQ(status->text(), QStringLiteral("Сохраняется run.csv…"));
        EXPECT_TRUE(reports.isEmpty());
    }
    ASSERT_TRUE(csv_test::WaitUntil([&reports] { return !reports.isEmpty(); }));
    EXPECT_TRUE(reports.first().at(1).toBool());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    csv_test::ExpectSameSamples(csv_test::ParseCsv(file.readAll(), Window->PlantStart()), snapshot);
    file.close();
    EXPECT_EQ(status->text(),
              QStringLiteral("Записано строк: %1, файл run.csv, показатели: run.quality.csv").arg(snapshot.size()));

    // What came after the snapshot is in the record, after the snapshot's
    // samples, and in the next save.
    const std::deque<TChartSample> now = Window->Record().Samples();
    ASSERT_GT(now.size(), snapshot.size() + 40'000);
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), now.begin()));
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    csv_test::ExpectSameSamples(csv_test::ParseCsv(file.readAll(), Window->PlantStart()), now);
}

TEST_F(SimWindow, SavesAskedForAtOnceByBothWindowsRunInTurnAndEachIsReported) {
    lpt::TLptSimulator mainPort;
    mainPort.SetPortPresent(lpt::LPT_BASE_3BC, false);
    TForm1 form(mainPort);
    for (int code = 1; code <= 50; ++code) {
        form.findChild<QObject*>(QStringLiteral("SpinEdit1"))->setProperty("Value", code);
    }
    Run(2s, 2);
    const int historyRows = form.History().Size();
    ASSERT_GE(historyRows, 50);
    const std::deque<TChartSample> samples = Window->Record().Samples();

    QTemporaryDir dir;
    // Both windows into one file, then a second click in the simulator
    // window into another.
    const QString shared = dir.filePath(QStringLiteral("one.csv"));
    const QString second = dir.filePath(QStringLiteral("two.csv"));
    QStringList reported;
    QObject::connect(&form, &TForm1::CsvSaved, [&reported](const QString& path, bool saved) {
        reported << QStringLiteral("form %1 %2").arg(QFileInfo(path).fileName()).arg(saved);
    });
    QObject::connect(Window.get(), &TSimWindow::CsvSaved, [&reported](const QString& path, bool saved) {
        reported << QStringLiteral("simulator %1 %2").arg(QFileInfo(path).fileName()).arg(saved);
    });
    {
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        form.SaveHistory(shared);
        Window->SaveCsvTo(shared);
        Window->SaveCsvTo(second);
    }
    ASSERT_TRUE(csv_test::WaitUntil([&reported] { return reported.size() == 3; }));
    EXPECT_EQ(reported, (QStringList{"form one.csv 1", "simulator one.csv 1", "simulator two.csv 1"}));
    // The file asked for twice holds the later save whole, the other one
    // its own.
    for (const QString& path : {shared, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        csv_test::ExpectSameSamples(csv_test::ParseCsv(file.readAll(), Window->PlantStart()), samples);
    }
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("SaveStatus"))->text(),
              QStringLiteral("Записано строк: %1, файл one.csv").arg(historyRows));
    EXPECT_EQ(Find<QLabel>("SaveStatus")->text(),
              QStringLiteral("Записано строк: %1, файл two.csv, показатели: two.quality.csv").arg(samples.size()));
}

TEST_F(SimWindow, ControlsSetThePlantAndTheLinesShowIt) {
    Write(0);
    Window->Refresh();
    EXPECT_TRUE(Find<QLabel>("Pin10Line")->text().contains(QStringLiteral("низкий")));
    EXPECT_TRUE(Find<QLabel>("Pin11Line")->text().contains(QStringLiteral("высокий")));

    auto* pin11 = Find<QComboBox>("Pin11Override");
    pin11->setCurrentIndex(pin11->findText(QStringLiteral("низкий")));
    EXPECT_EQ(Plant->Settings().Pin11, lpt::TLineOverride::Low);
    EXPECT_EQ(Simulator.Peek(lpt::LPT_BASE_378 + lpt::LPT_STATE), lpt::SensorStatus(lpt::TSensorState::BothLow));
    Window->Refresh();
    EXPECT_TRUE(Find<QLabel>("Pin11Line")->text().contains(QStringLiteral("низкий")));
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("обе линии низкие: шага нет"));
    EXPECT_EQ(Find<QLabel>("Place")->text(), QStringLiteral("величина ниже зоны"));

    auto* motion = Find<QComboBox>("Motion");
    motion->setCurrentIndex(motion->findText(QStringLiteral("дрейф")));
    EXPECT_EQ(Plant->Settings().Motion, lpt::TTargetMotion::Drift);
    Find<QDoubleSpinBox>("DeadBand")->setValue(80);
    EXPECT_DOUBLE_EQ(Plant->Settings().DeadBandVolts, 0.08);
    Find<QDoubleSpinBox>("Speed")->setValue(3);
    EXPECT_DOUBLE_EQ(Plant->Settings().Speed, 3);
    // What the plant had that no control changed stays.
    EXPECT_DOUBLE_EQ(Plant->Settings().SineAmplitudeVolts, 1);
}

// The lines as read, and apart from them where the quantity lies: a pulse
// over, the lines rest while the quantity is still below the band.
TEST_F(SimWindow, TheLinesBoxTellsTheLinesApartFromWhereTheQuantityLies) {
    Plant->SetSettings({.PulseMode = true, .PulseMilliseconds = 100});
    // A departure from above to below: a pulse on "Pin10".
    Write(255);
    Write(0);
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("Pin10 низкий: шаг вверх"));
    EXPECT_EQ(Find<QLabel>("Place")->text(), QStringLiteral("величина ниже зоны"));
    Clock.Advance(200ms);
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("линии в покое: шага нет"));
    EXPECT_EQ(Find<QLabel>("Place")->text(), QStringLiteral("величина ниже зоны"));
    Write(255);
    Clock.Advance(200ms);
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("Place")->text(), QStringLiteral("величина выше зоны"));
    Write(lpt::TLptPlant::DEFAULT_TARGET);
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("линии в покое: шага нет"));
    EXPECT_EQ(Find<QLabel>("Place")->text(), QStringLiteral("величина в зоне"));
}

// The lines' texts change at every frame while the loop hunts. They must
// not lay their box out again at each: that would lay the whole settings
// column out and repaint its scroll bar, which costs the loop's ticks. Nor
// may they cut any of their texts short.
TEST_F(SimWindow, LinesChangingAtEveryFrameLayNothingOutAgain) {
    auto* lines = Find<QGroupBox>("LinesGroup");
    // Requests to widgets that have a layout to redo.
    struct TLayoutRequests : QObject {
        QWidget* Within = nullptr;
        int Count = 0;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::LayoutRequest && object->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(object);
                if (widget->layout() != nullptr && (widget == Within || Within->isAncestorOf(widget))) ++Count;
            }
            return false;
        }
    } requests;
    requests.Within = lines;
    // Below, above, inside the band of a still target: every line text and
    // state in turn.
    Plant->SetSettings({});
    QApplication::processEvents();
    qApp->installEventFilter(&requests);
    const char* const names[] = {"Pin10Line", "Pin11Line", "LineState", "Place"};
    std::map<std::string, QSet<QString>> shown;
    const std::uint8_t codes[] = {0, 255, lpt::TLptPlant::DEFAULT_TARGET};
    for (int frame = 0; frame < 30; ++frame) {
        Write(codes[frame % 3]);
        Clock.Advance(std::chrono::milliseconds(TSimWindow::FRAME_INTERVAL_MS));
        Window->Refresh();
        QApplication::processEvents();
        for (const char* name : names) shown[name].insert(Find<QLabel>(name)->text());
    }
    qApp->removeEventFilter(&requests);
    EXPECT_EQ(requests.Count, 0);

    // Each label is wide and high enough for every text it showed, the
    // coloured lines as wide as the box.
    EXPECT_EQ(shown["Pin10Line"].size(), 2);
    EXPECT_EQ(shown["Place"].size(), 3);
    for (const char* name : names) {
        auto* label = Find<QLabel>(name);
        QLabel probe;
        probe.setFont(label->font());
        probe.setMargin(label->margin());
        for (const QString& text : shown[name]) {
            probe.setText(text);
            EXPECT_GE(label->width(), probe.sizeHint().width()) << name << ": " << text.toStdString();
            EXPECT_GE(label->height(), probe.sizeHint().height()) << name << ": " << text.toStdString();
        }
    }
    EXPECT_EQ(Find<QLabel>("Pin10Line")->width(), Find<QWidget>("LineLabels")->width());
}

// The settings and the chart share the window through a splitter: the
// settings keep the width the user dragged them to as the window is
// resized, and can be made no narrower than they are.
TEST_F(SimWindow, TheSettingsKeepTheirWidthAsTheWindowIsResized) {
    auto* splitter = Find<QSplitter>("SettingsSplitter");
    Window->resize(1100, 600);
    QApplication::processEvents();
    const int least = splitter->widget(0)->minimumSizeHint().width();
    splitter->setSizes({least + 60, 1000});
    QApplication::processEvents();
    const int settings = splitter->sizes().at(0);
    EXPECT_EQ(settings, least + 60);
    for (const QSize size : {QSize(1400, 700), QSize(1000, 500), QSize(1100, 600)}) {
        Window->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(splitter->sizes().at(0), settings) << size.width();
        EXPECT_GE(splitter->sizes().at(1), Find<QWidget>("Chart")->minimumSizeHint().width()) << size.width();
    }
    splitter->setSizes({least - 100, 2000});
    EXPECT_GE(splitter->sizes().at(0), least);
    EXPECT_FALSE(Find<QScrollArea>("SettingsScroll")->horizontalScrollBar()->isVisible());
}

// The wheel turned over any box of the window that has not the focus, as
// a student scrolls the settings, changes no setting: over the settings
// column it scrolls the column instead. Clicked into, a box takes the wheel.
TEST_F(SimWindow, TheWheelOverABoxWithoutTheFocusScrollsTheColumnAndChangesNoSetting) {
    Window->resize(900, 420);
    QApplication::processEvents();
    auto* scroll = Find<QScrollArea>("SettingsScroll");
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QList<QWidget*> boxes;
    for (QAbstractSpinBox* box : Window->findChildren<QAbstractSpinBox*>()) boxes << box;
    for (QComboBox* box : Window->findChildren<QComboBox*>()) boxes << box;
    ASSERT_GE(boxes.size(), 20);
    const auto shown = [&boxes] {
        QStringList texts;
        for (QWidget* box : boxes) {
            auto* spin = qobject_cast<QAbstractSpinBox*>(box);
            texts << (spin != nullptr ? spin->text() : static_cast<QComboBox*>(box)->currentText());
        }
        return texts;
    };
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    const QStringList before = shown();
    const lpt::TPlantSettings settings = Plant->Settings();
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_FALSE(box->hasFocus());
        bar->setValue(0);
        const QPointF centre = QRectF(box->rect()).center();
        for (const int delta : {-120, -120, 120}) {
            QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        }
        if (scroll->widget()->isAncestorOf(box)) {
            EXPECT_GT(bar->value(), 0);
        }
        EXPECT_EQ(shown(), before);
    }
    const lpt::TPlantSettings after = Plant->Settings();
    EXPECT_EQ(after, settings) << "the wheel over a box without the focus changes no setting";

    // A click gives the box the focus; then the wheel changes its setting.
    auto* band = Find<QDoubleSpinBox>("DeadBand");
    scroll->ensureWidgetVisible(band);
    QTest::mouseClick(band, Qt::LeftButton, Qt::NoModifier, band->rect().center());
    ASSERT_TRUE(band->hasFocus());
    const QPointF centre = QRectF(band->rect()).center();
    QWheelEvent wheel(centre, band->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(band, &wheel);
    EXPECT_GT(Plant->Settings().DeadBandVolts, settings.DeadBandVolts);
}

// "Линии" says what the main window's loop does with the lines in the mode
// it is in, not what continuous tracking would do.
TEST_F(SimWindow, TheLinesSayWhatTheLoopDoesInItsMode) {
    TTrackingState tracking = TTrackingState::Continuous;
    Window->SetTrackingState([&tracking] { return tracking; });
    Plant->SetSettings({});
    const struct {
        TTrackingState Tracking;
        std::uint8_t Code;  // below, above or at the still target
        const char* Says;
    } cases[] = {
        {TTrackingState::Continuous, 0, "Pin10 низкий: шаг вверх"},
        {TTrackingState::Continuous, 255, "Pin11 низкий: шаг вниз"},
        {TTrackingState::PulseArmed, 0, "Pin10 низкий: один шаг вверх"},
        {TTrackingState::PulseArmed, 255, "Pin11 низкий: один шаг вниз"},
        {TTrackingState::PulseSpent, 0, "импульс израсходован до покоя линий"},
        {TTrackingState::PulseSpent, 255, "импульс израсходован до покоя линий"},
        {TTrackingState::Off, 0, "слежение выключено: шага нет"},
        {TTrackingState::Off, lpt::TLptPlant::DEFAULT_TARGET, "линии в покое: шага нет"},
        {TTrackingState::PulseSpent, lpt::TLptPlant::DEFAULT_TARGET, "линии в покое: шага нет"},
    };
    for (const auto& c : cases) {
        tracking = c.Tracking;
        Write(c.Code);
        Window->Refresh();
        EXPECT_EQ(Find<QLabel>("LineState")->text(), QString::fromUtf8(c.Says))
            << static_cast<int>(c.Tracking) << " " << int(c.Code);
    }
    // Both lines low (a forced line): an armed pulse steps up, as Pin10 low.
    Find<QComboBox>("Pin11Override")->setCurrentIndex(2);
    Write(0);
    tracking = TTrackingState::PulseArmed;
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("обе линии низкие: один шаг вверх"));
    tracking = TTrackingState::Continuous;
    Window->Refresh();
    EXPECT_EQ(Find<QLabel>("LineState")->text(), QStringLiteral("обе линии низкие: шага нет"));
}

// Each control changes its own setting only: every other setting stays as
// it was, and a drifting target keeps its place and direction across the
// change, however the boxes round what they show.
struct ControlCase {
    const char* Name;
    std::function<void(TSimWindow&)> Act;
    std::function<void(lpt::TPlantSettings&)> Expect;  // the one setting that changes
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.Name; }

template <typename T>
T* Child(TSimWindow& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

std::function<void(TSimWindow&)> SetNumber(const char* name, double value) {
    return [=](TSimWindow& w) { Child<QDoubleSpinBox>(w, name)->setValue(value); };
}
std::function<void(TSimWindow&)> SetWhole(const char* name, int value) {
    return [=](TSimWindow& w) { Child<QSpinBox>(w, name)->setValue(value); };
}
std::function<void(TSimWindow&)> Choose(const char* name, const char* text) {
    return [=](TSimWindow& w) {
        auto* box = Child<QComboBox>(w, name);
        box->setCurrentIndex(box->findText(QString::fromUtf8(text)));
    };
}

class EachControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(EachControl, ChangesItsOwnSettingOnlyAndTheDriftGoesOn) {
    lpt::TLptSimulator simulator;
    plant_test::TSteppedClock clock;
    // A slow drift and a centre that no box of three decimals holds.
    const lpt::TPlantSettings start{.Motion = lpt::TTargetMotion::Drift,
                                    .CentreVolts = lpt::TLptPlant::CodeVolts(150),
                                    .DriftVoltsPerSecond = 0.0004,
                                    .Speed = 10};
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378, start, clock.Clock());
    TSimWindow window(plant, [] { return QStringLiteral("128"); });
    clock.Advance(10s);
    const double before = plant.Now().TargetVolts;
    ASSERT_NEAR(before, start.CentreVolts + 0.04, 1e-9);

    GetParam().Act(window);
    lpt::TPlantSettings expected = start;
    GetParam().Expect(expected);
    const lpt::TPlantSettings& got = plant.Settings();
    EXPECT_EQ(got, expected);

    // The target has not moved back to the centre, and it still rises.
    EXPECT_NEAR(plant.Now().TargetVolts, before, 1e-9);
    clock.Advance(1s);
    const double rate = got.DriftVoltsPerSecond * got.Speed;
    EXPECT_NEAR(plant.Now().TargetVolts, before + rate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EachControl,
    ::testing::Values(
        ControlCase{"DeadBand", SetNumber("DeadBand", 55.5), [](auto& s) { s.DeadBandVolts = 0.0555; }},
        ControlCase{"Noise", SetNumber("Noise", 4), [](auto& s) { s.NoiseVolts = 0.004; }},
        ControlCase{"Speed", SetNumber("Speed", 2.5), [](auto& s) { s.Speed = 2.5; }},
        ControlCase{"Drift", SetNumber("Drift", 0.0007), [](auto& s) { s.DriftVoltsPerSecond = 0.0007; }},
        ControlCase{"Amplitude", SetNumber("Amplitude", 0.25), [](auto& s) { s.SineAmplitudeVolts = 0.25; }},
        ControlCase{"SinePeriod", SetNumber("SinePeriod", 12.5), [](auto& s) { s.SinePeriodSeconds = 12.5; }},
        ControlCase{"WalkStep", SetNumber("WalkStep", 0.0125), [](auto& s) { s.WalkStepVolts = 0.0125; }},
        ControlCase{"StepHeight", SetNumber("StepHeight", 0.3), [](auto& s) { s.StepHeightVolts = 0.3; }},
        ControlCase{"StepPeriod", SetNumber("StepPeriod", 7), [](auto& s) { s.StepPeriodSeconds = 7; }},
        ControlCase{"Seed", SetWhole("Seed", 42), [](auto& s) { s.Seed = 42; }},
        ControlCase{"PulseMode", [](TSimWindow& w) { Child<QCheckBox>(w, "PulseMode")->setChecked(true); },
                    [](auto& s) { s.PulseMode = true; }},
        ControlCase{"PulseLength", SetWhole("PulseLength", 2500), [](auto& s) { s.PulseMilliseconds = 2500; }},
        ControlCase{"PulseRepeat", SetWhole("PulseRepeat", 4000), [](auto& s) { s.PulseRepeatMilliseconds = 4000; }},
        ControlCase{"Pin10Override", Choose("Pin10Override", "высокий"),
                    [](auto& s) { s.Pin10 = lpt::TLineOverride::High; }},
        ControlCase{"Pin11Override", Choose("Pin11Override", "низкий"),
                    [](auto& s) { s.Pin11 = lpt::TLineOverride::Low; }},
        ControlCase{"Lag", SetNumber("Lag", 12.5), [](auto& s) { s.LagMilliseconds = 12.5; }},
        ControlCase{"Delay", SetWhole("Delay", 40), [](auto& s) { s.DelayMilliseconds = 40; }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A box shows what it holds: a slow drift and an uneven centre read as the
// plant has them, not rounded to nothing.
TEST(SimWindowBoxes, ShowTheValueToThePrecisionItHas) {
    lpt::TLptSimulator simulator;
    plant_test::TSteppedClock clock;
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378,
                         {.Motion = lpt::TTargetMotion::Drift, .DriftVoltsPerSecond = 0.0004}, clock.Clock());
    TSimWindow window(plant, [] { return QString(); });
    auto* drift = Child<QDoubleSpinBox>(window, "Drift");
    auto* centre = Child<QDoubleSpinBox>(window, "Centre");
    EXPECT_EQ(drift->text(), window.locale().toString(0.0004, 'f', 4) + QStringLiteral(" В/с"));
    EXPECT_DOUBLE_EQ(drift->value(), 0.0004);
    EXPECT_EQ(centre->text(), window.locale().toString(2.941176, 'f', 6) + QStringLiteral(" В"));
    EXPECT_EQ(Child<QDoubleSpinBox>(window, "DeadBand")->text(), window.locale().toString(30.0, 'f', 1) + " мВ");
    // A typed centre is the centre the plant gets, and it restarts the motion
    // there.
    centre->findChild<QLineEdit*>()->setText(window.locale().toString(2.5, 'f', 4));
    centre->interpretText();
    EXPECT_EQ(plant.Settings().CentreVolts, 2.5);
    EXPECT_NEAR(plant.Now().TargetVolts, 2.5, 1e-12);
}

// The dynamics as the plant runs them: the lag as given, the delay in the
// whole milliseconds the plant takes.
TEST(SimWindowBoxes, ShowTheLagAndTheDelayThePlantRuns) {
    lpt::TLptSimulator simulator;
    plant_test::TSteppedClock clock;
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378, {.LagMilliseconds = 12.25, .DelayMilliseconds = 2.6},
                         clock.Clock());
    TSimWindow window(plant, [] { return QString(); });
    auto* lag = Child<QDoubleSpinBox>(window, "Lag");
    EXPECT_EQ(lag->value(), 12.25);
    EXPECT_EQ(lag->text(), window.locale().toString(12.25, 'f', 2) + QStringLiteral(" мс"));
    EXPECT_EQ(Child<QSpinBox>(window, "Delay")->value(), 3);
    // Shown, not written back: the plant keeps the delay it was given.
    EXPECT_EQ(plant.Settings().DelayMilliseconds, 2.6);
}

TEST_F(SimWindow, ShowsTheSettingsThePlantStartedWith) {
    EXPECT_EQ(Find<QComboBox>("Motion")->currentText(), QStringLiteral("синус"));
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>("DeadBand")->value(), 30);
    EXPECT_DOUBLE_EQ(Find<QDoubleSpinBox>("Speed")->value(), 1);
}

// "Скачок вверх" and "Скачок вниз" move the target at once by the step's
// codes from where it is now, even from the middle of a sine, and leave it
// still; the boxes show the plant's new settings. The full scale bounds it.
TEST_F(SimWindow, AStepMovesTheTargetFromWhereItIsAndStopsIt) {
    Run(2s);
    constexpr double CODE_VOLTS = lpt::TLptPlant::FULL_SCALE_VOLTS / lpt::TLptPlant::LARGEST_CODE;
    struct TCase {
        const char* Button;
        int Codes;
    };
    for (const TCase& c : {TCase{"StepUp", 20}, TCase{"StepDown", 7}, TCase{"StepUp", 1}}) {
        const double before = Plant->Now().TargetVolts;
        Find<QSpinBox>("StepSize")->setValue(c.Codes);
        Find<QPushButton>(c.Button)->click();
        const double expected = before + (c.Button == std::string("StepUp") ? 1 : -1) * c.Codes * CODE_VOLTS;
        EXPECT_EQ(Plant->Settings().Motion, lpt::TTargetMotion::Still) << c.Button;
        EXPECT_NEAR(Plant->Settings().CentreVolts, expected, 1e-9) << c.Button;
        Clock.Advance(500ms);
        EXPECT_NEAR(Plant->Now().TargetVolts, expected, 1e-9) << c.Button;
        EXPECT_EQ(Find<QComboBox>("Motion")->currentText(), QStringLiteral("покой")) << c.Button;
        EXPECT_NEAR(Find<QDoubleSpinBox>("Centre")->value(), expected, 1e-6) << c.Button;
    }
    Plant->SetTarget(250);
    Find<QSpinBox>("StepSize")->setValue(20);
    Find<QPushButton>("StepUp")->click();
    EXPECT_EQ(Plant->Settings().CentreVolts, lpt::TLptPlant::FULL_SCALE_VOLTS);
}

// The figures of a step as a loop of one code per 100 ms answers it: in
// the band after five codes, settled once it has stayed there for the hold
// ("Выдержка"), no overshoot.
TEST_F(SimWindow, ShowsTheStepFiguresOnceKnown) {
    Plant->SetTarget(150);
    Write(150);
    Run(1s);
    auto* figures = Find<QLabel>("StepFigures");
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->text(), QStringLiteral("до зоны — · установление — · перерегулирование, коды: —"));
    Find<QSpinBox>("StepSize")->setValue(5);
    Find<QSpinBox>("SettleHold")->setValue(300);
    Find<QPushButton>("StepUp")->click();
    for (int code = 151; code <= 155; ++code) {
        Clock.Advance(100ms);
        Write(static_cast<std::uint8_t>(code));
        Window->Refresh();
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString reached = locale.toString(0.5, 'f', 3);
    EXPECT_EQ(figures->text(),
              QStringLiteral("до зоны %1 с · установление — · перерегулирование, коды: 0").arg(reached));
    Clock.Advance(299ms);
    Window->Refresh();
    EXPECT_EQ(figures->text(),
              QStringLiteral("до зоны %1 с · установление — · перерегулирование, коды: 0").arg(reached));
    Clock.Advance(1ms);
    Window->Refresh();
    EXPECT_EQ(figures->text(),
              QStringLiteral("до зоны %1 с · установление %1 с · перерегулирование, коды: 0").arg(reached));

    // A new step starts the figures afresh.
    Find<QPushButton>("StepDown")->click();
    Window->Refresh();
    EXPECT_EQ(figures->text(), QStringLiteral("до зоны — · установление — · перерегулирование, коды: —"));
}

// "Разгон" starts a drift from where the target is now at the drift box's
// speed, not from the old centre. A step not yet settled is measured no
// more: a moving target has no settle.
TEST_F(SimWindow, ARampDriftsFromWhereTheTargetIs) {
    Run(3s);
    Find<QDoubleSpinBox>("Drift")->setValue(0.1);
    const double from = Plant->Now().TargetVolts;
    ASSERT_GT(std::abs(from - Plant->Settings().CentreVolts), 0.1);
    // The code sits in the band after a step of one code down.
    Write(static_cast<std::uint8_t>(
        std::lround(from * lpt::TLptPlant::LARGEST_CODE / lpt::TLptPlant::FULL_SCALE_VOLTS) - 1));
    Find<QSpinBox>("StepSize")->setValue(1);
    Find<QPushButton>("StepDown")->click();
    Window->Refresh();
    auto* figures = Find<QLabel>("StepFigures");
    ASSERT_TRUE(figures->text().startsWith(QStringLiteral("до зоны 0"))) << figures->text().toStdString();
    Find<QPushButton>("Ramp")->click();
    Window->Refresh();
    EXPECT_EQ(figures->text(), QStringLiteral("до зоны — · установление — · перерегулирование, коды: —"));
    EXPECT_EQ(Plant->Settings().Motion, lpt::TTargetMotion::Drift);
    EXPECT_EQ(Find<QComboBox>("Motion")->currentText(), QStringLiteral("дрейф"));
    const double rampFrom = from - 1 * lpt::TLptPlant::FULL_SCALE_VOLTS / lpt::TLptPlant::LARGEST_CODE;
    EXPECT_NEAR(Plant->Settings().CentreVolts, rampFrom, 1e-9);
    Clock.Advance(2s);
    EXPECT_NEAR(Plant->Now().TargetVolts, rampFrom + 0.2, 1e-9);
}

// "Дрейф" can be set before "Разгон" with whatever motion the target has:
// after a step it stands still, and the rate typed then is the ramp's.
TEST_F(SimWindow, TheDriftBoxIsEditableWheneverARampCanUseIt) {
    auto* drift = Find<QDoubleSpinBox>("Drift");
    auto* motion = Find<QComboBox>("Motion");
    for (int i = 0; i < motion->count(); ++i) {
        motion->setCurrentIndex(i);
        EXPECT_TRUE(drift->isEnabled()) << motion->currentText().toStdString();
    }
    Find<QPushButton>("StepUp")->click();
    ASSERT_EQ(Plant->Settings().Motion, lpt::TTargetMotion::Still);
    ASSERT_TRUE(drift->isEnabled());
    drift->setValue(0.25);
    EXPECT_EQ(Plant->Settings().Motion, lpt::TTargetMotion::Still) << "a rate alone moves nothing";
    const double from = Plant->Now().TargetVolts;
    Find<QPushButton>("Ramp")->click();
    Clock.Advance(2s);
    EXPECT_NEAR(Plant->Now().TargetVolts, from + 0.5, 1e-9);
}

TEST_F(SimWindow, OpensBesideTheMainWindowAndLeavesItInCharge) {
    QWidget main;
    main.setGeometry(200, 100, 291, 238);
    main.show();
    // Small enough for the offscreen screen's 800 pixels on either side
    // (below the least size its controls need, which the test lifts).
    Window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    Window->setMinimumSize(0, 0);
    Window->resize(280, 200);
    ASSERT_GE(main.screen()->availableGeometry().right(), 500 + 280);
    Window->ShowBeside(main);
    EXPECT_GT(Window->x(), main.frameGeometry().right());
    // It takes the room's whole height there.
    EXPECT_EQ(Window->frameGeometry().top(), main.screen()->availableGeometry().top());
    // Closing the main window alone ends the program.
    EXPECT_FALSE(Window->testAttribute(Qt::WA_QuitOnClose));

    const QRect screen = main.screen()->availableGeometry();
    main.move(screen.right() - main.frameGeometry().width(), 100);
    Window->ShowBeside(main);
    EXPECT_LT(Window->x() + Window->frameGeometry().width(), main.frameGeometry().left());
}

TEST_F(SimWindow, ClosedByMistakeItCanBeOpenedAgainWhereItWas) {
    Window->move(120, 80);
    const QPoint place = Window->pos();
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    Window->Reopen();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->pos(), place);
}

struct TScreenCase {
    const char* Name;
    QRect Room;        // the screen's available area, in Qt's pixels
    double FontScale;  // of the application's font
};

void PrintTo(const TScreenCase& c, std::ostream* out) { *out << c.Name; }

class SimWindowFit : public ::testing::TestWithParam<TScreenCase> {};

// On a small screen the simulator window goes beside or below the main
// window without covering it, and every control stays within the window
// or within its scrolling settings.
TEST_P(SimWindowFit, OpensClearOfTheMainWindowWithEveryControlReachable) {
    const QFont normal = QApplication::font();
    QFont scaled = normal;
    scaled.setPointSizeF(normal.pointSizeF() * GetParam().FontScale);
    QApplication::setFont(scaled);
    {
        lpt::TLptSimulator simulator;
        lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
        TSimWindow window(plant, [] { return QStringLiteral("128"); });
        // The main window's frame where the program puts it on the
        // simulated port, at the room's top left, with a title bar.
        const QSize frame(2, 22);
        const QRect main(GetParam().Room.topLeft(), QSize(291 + frame.width(), 238 + frame.height()));
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        const QRect place = FillSide(main, PlaceBeside(main, window.size() + frame, least + frame, GetParam().Room, 8),
                                     GetParam().Room, 8);
        EXPECT_TRUE(GetParam().Room.contains(place))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        EXPECT_FALSE(place.intersects(main))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();

        window.resize(place.size() - frame);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.size(), place.size() - frame) << "the window is larger than its least size";
        auto* settings = window.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
        ASSERT_NE(settings, nullptr);
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (control->isWindow() || !control->isVisibleTo(&window)) continue;
            // A scrolled control is reached by scrolling; any other must lie
            // within the window.
            if (settings->widget()->isAncestorOf(control)) continue;
            const QRect onWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.rect().contains(onWindow))
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
    QApplication::setFont(normal);
}

// Qt scales a whole window with a 125 % font setting (QT_FONT_DPI=120):
// its pixels then cover a smaller screen, 819 x 614 of a 1024 x 768 one.
INSTANTIATE_TEST_SUITE_P(Screens, SimWindowFit,
                         ::testing::Values(TScreenCase{"Screen1024x768", {0, 0, 1024, 768}, 1.0},
                                           TScreenCase{"Screen1366x768WithPanel", {0, 0, 1366, 738}, 1.0},
                                           TScreenCase{"Scaled125Screen1024x768", {0, 0, 819, 614}, 1.0},
                                           TScreenCase{"Scaled125Screen1024x768WithPanel", {0, 0, 819, 590}, 1.0},
                                           TScreenCase{"Scaled125Screen1366x768WithPanel", {0, 0, 1093, 590}, 1.0},
                                           TScreenCase{"Font125Screen1366x768WithPanel", {0, 0, 1366, 738}, 1.25},
                                           TScreenCase{"Font125Screen1024x768", {0, 0, 1024, 768}, 1.25}),
                         [](const ::testing::TestParamInfo<TScreenCase>& info) {
                             return std::string(info.param.Name);
                         });

struct TPlaceCase {
    const char* Name;
    QRect Room;
    QRect Expected;
};

void PrintTo(const TPlaceCase& c, std::ostream* out) { *out << c.Name; }

class SimWindowPlace : public ::testing::TestWithParam<TPlaceCase> {};

// The main window's frame at its designed place, with a title bar; the
// simulator window wants 770 x 590 and can do with 600 x 350.
TEST_P(SimWindowPlace, BesideTheMainWindowWithinTheScreen) {
    const QRect main(202, 99, 293, 265);
    const QRect place = PlaceBeside(main, QSize(770, 590), QSize(600, 350), GetParam().Room, 8);
    EXPECT_EQ(place, GetParam().Expected);
    EXPECT_TRUE(GetParam().Room.contains(place));
    EXPECT_FALSE(place.intersects(main));
}

INSTANTIATE_TEST_SUITE_P(Screens, SimWindowPlace,
                         ::testing::Values(
                             // Room on the right: there, tops aligned, at the size it wants.
                             TPlaceCase{"Wide", {0, 0, 1920, 1050}, {503, 99, 770, 590}},
                             TPlaceCase{"Laptop1366", {0, 0, 1366, 738}, {503, 99, 770, 590}},
                             // A panel at the bottom leaves less height: moved up to fit.
                             TPlaceCase{"Laptop1366LowRoom", {0, 0, 1366, 640}, {503, 50, 770, 590}},
                             // No room beside it: below, across the screen, as high as the room
                             // there.
                             TPlaceCase{"Small1024", {0, 0, 1024, 738}, {0, 372, 1024, 366}},
                             TPlaceCase{"Small1024NoPanel", {0, 0, 1024, 768}, {0, 372, 1024, 396}},
                             // Room on the right for less than all of it, more below: below.
                             TPlaceCase{"Cramped1200", {0, 0, 1200, 768}, {0, 372, 1200, 396}},
                             // Room on the right for less than all of it, none below: on the
                             // right.
                             TPlaceCase{"Low1250", {0, 0, 1250, 700}, {503, 99, 747, 590}}),
                         [](const ::testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.Name); });

// The side chosen, the window takes all the room there: beside the main
// window the room's whole height and everything to the screen's edge,
// below it the room's whole width and everything down to the bottom.
TEST(SimWindowFillSide, TakesAllTheRoomOnTheChosenSide) {
    const QRect room(0, 0, 1366, 738);
    const QRect main(0, 0, 293, 262);
    EXPECT_EQ(FillSide(main, QRect(301, 0, 1000, 660), room, 8), QRect(301, 0, 1065, 738));
    EXPECT_EQ(FillSide(main, QRect(0, 270, 1000, 400), room, 8), QRect(0, 270, 1366, 468));
    const QRect onTheRight(1073, 40, 293, 262);
    EXPECT_EQ(FillSide(onTheRight, QRect(65, 40, 1000, 660), room, 8), QRect(0, 0, 1065, 738));
    // A place on no side of the main window (no room anywhere) stays.
    const QRect over(366, 0, 1000, 700);
    EXPECT_EQ(FillSide(QRect(400, 100, 293, 262), over, room, 8), over);
}

TEST(SimWindowPlaceNoRoom, TakesTheScreensRightPartAsSmallAsItMayBe) {
    const QRect main(202, 99, 293, 265);
    const QRect room(0, 0, 800, 600);
    const QRect place = PlaceBeside(main, QSize(770, 590), QSize(600, 350), room, 8);
    EXPECT_TRUE(room.contains(place));
    EXPECT_GE(place.width(), 600);
    EXPECT_GE(place.height(), 350);
    EXPECT_EQ(place.right(), room.right());
}

}  // namespace

namespace {

// New quality figures a few times a second must not lay the settings column
// out again while they take the same height: that measures every wrapped
// text in it and costs the loop's ticks. A text that takes more lines, or
// wraps at the column's width, does, and the label gets the room for it.
TEST(SteadyWrappedLabel, LaysItsColumnOutAgainOnlyForANewHeight) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* label = new QLabel;
    auto* panel = new TSteadyWrappedLabel(label);
    layout->addWidget(panel);
    layout->addStretch();
    panel->SetText(QStringLiteral("средняя 1,00\nСКО 2,00"));
    column.resize(300, 400);
    column.show();
    QApplication::processEvents();
    TEventCounter requests(QEvent::LayoutRequest);
    column.installEventFilter(&requests);

    panel->SetText(QStringLiteral("средняя 3,25\nСКО 4,75"));
    QApplication::processEvents();
    EXPECT_EQ(requests.Count, 0);
    EXPECT_EQ(label->text(), QStringLiteral("средняя 3,25\nСКО 4,75"));
    const int twoLines = label->height();

    panel->SetText(QStringLiteral("средняя 3,25\nСКО 4,75\nв зоне 12,5 %"));
    QApplication::processEvents();
    EXPECT_EQ(requests.Count, 1);
    EXPECT_GT(label->height(), twoLines);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));

    const QString wrapped = QStringLiteral("запаздывание — (лучший сдвиг на краю поиска, ±12,50 с) ").repeated(3);
    panel->SetText(QStringLiteral("средняя 3,25\nСКО 4,75\n") + wrapped);
    QApplication::processEvents();
    EXPECT_EQ(requests.Count, 2);
    EXPECT_EQ(label->width(), panel->width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_LE(panel->width(), 300);
}

}  // namespace
