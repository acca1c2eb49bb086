// The simulator window's report ("Сохранить отчёт…") read back from the PDF
// as a reader sees it: the student, the settings, the chart at print size
// and the figures, which must be the figures' file's; the student asked
// once and remembered; and the chart's pictures, whose text and lines grow
// with their size and which carry a caption.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "lptio.h"
#include "pdf_reader.h"
#include "plant.h"
#include "simulator.h"
#include "simwindow.h"
#include "stepped_clock.h"
#include "ticklateness.h"
#include "timebase.h"

namespace {

using namespace std::chrono_literals;

constexpr int SAVE_WAIT_MS = 60'000;
constexpr double MM_PER_INCH = 25.4;
constexpr double POINTS_PER_INCH = 72;
// A label printed at A4 width must be at least this high.
constexpr double LEAST_LABEL_MM = 2.5;

class ReportWindow : public ::testing::Test {
protected:
    ReportWindow() {
        // The student's name goes to the user's settings: here, a folder
        // of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
        Plant = std::make_unique<lpt::TLptPlant>(
            Simulator, lpt::LPT_BASE_378,
            lpt::TPlantSettings{.Motion = lpt::TTargetMotion::Sine, .SineAmplitudeVolts = 1, .SinePeriodSeconds = 20},
            Clock.Clock());
        Window = std::make_unique<TSimWindow>(*Plant, [] { return QStringLiteral("140"); });
        Window->SetTrackingSettings([] { return TTrackingSettings{20, false}; });
        Window->show();
        QApplication::processEvents();
    }

    // Frames at the display rate, the code following the target a code a
    // frame, as a slow loop would.
    void Run(std::chrono::milliseconds time) {
        const auto frame = std::chrono::milliseconds(TSimWindow::FRAME_INTERVAL_MS);
        for (auto left = time; left > 0ms; left -= frame) {
            Clock.Advance(frame);
            const lpt::TPlantSample now = Plant->Now();
            const int target = static_cast<int>(std::lround(now.TargetVolts * lpt::TLptPlant::CODES_PER_VOLT));
            Code += target > Code ? 1 : target < Code ? -1 : 0;
            Simulator.PortOut(lpt::LPT_BASE_378, static_cast<std::uint8_t>(Code));
            Window->Refresh();
        }
    }

    template <typename T>
    T* Find(const char* name) {
        T* widget = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    bool SaveReport(const QString& path) {
        QSignalSpy saved(Window.get(), &TSimWindow::ReportSaved);
        Window->SaveReportTo(path);
        if (!saved.wait(SAVE_WAIT_MS)) return false;
        return saved.first().at(1).toBool();
    }

    QTemporaryDir Settings;
    lpt::TLptSimulator Simulator;
    plant_test::TSteppedClock Clock;
    std::unique_ptr<lpt::TLptPlant> Plant;
    std::unique_ptr<TSimWindow> Window;
    int Code = 128;
};

// A figure printed to `decimals` places is the file's figure rounded so.
void ExpectPrinted(double printed, const std::map<QString, QString>& summary, const char* column, int decimals) {
    ASSERT_TRUE(summary.count(QString::fromLatin1(column))) << column;
    const double value = summary.at(QString::fromLatin1(column)).toDouble();
    EXPECT_NEAR(printed, value, 0.5 * std::pow(10.0, -decimals) + 1e-9) << column;
}

// The pixels of a page near a trace's colour.
int PixelsNear(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     60;
        }
    }
    return count;
}

TEST_F(ReportWindow, HoldsTheStudentTheSettingsTheChartAndTheFiguresOfTheFiguresFile) {
    if (const QString missing = pdf_test::MissingTools(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    Find<QDoubleSpinBox>("DeadBand")->setValue(100);
    Run(20s);
    Find<QPushButton>("StepUp")->click();
    Run(5s);
    Window->SetStudent({QStringLiteral("Иванова Мария"), QStringLiteral("10Б")});
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    QSignalSpy csvSaved(Window.get(), &TSimWindow::CsvSaved);
    Window->SaveCsvTo(csv);
    ASSERT_TRUE(csvSaved.wait(SAVE_WAIT_MS));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(SaveReport(pdf));
    EXPECT_TRUE(Find<QLabel>("SaveStatus")->text().contains(QStringLiteral("report.pdf")));

    const QString text = pdf_test::Text(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(pdf_test::Pages(pdf), 2);
    for (const QString& expected :
         {QStringLiteral("Отчёт: следящая система на имитаторе"), QStringLiteral("Иванова Мария"),
          QStringLiteral("10Б"), QStringLiteral("Project1 " PROJECT1_VERSION), QStringLiteral("Мёртвая зона"),
          QStringLiteral("Период синуса"), QStringLiteral("синус"), QStringLiteral("Такт слежения"),
          QStringLiteral("непрерывный"), QStringLiteral("последние 60 с до сохранения отчёта"),
          QStringLiteral("скачок вверх на 10 кодов"), QStringLiteral("цель"),
          QStringLiteral("ошибка (код − цель), код"), QStringLiteral("время до текущего момента, с")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    }
    EXPECT_EQ(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("Мёртвая зона"))).value(0), 100);
    EXPECT_EQ(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("Такт слежения"))).value(0), 20);

    // The figures are the figures file's, to the report's decimals, over
    // the span it names.
    const std::map<QString, QString> summary = csv_test::SummaryFile(dir.filePath(QStringLiteral("run.quality.csv")));
    ASSERT_EQ(summary.at(QStringLiteral("figures_over")), QStringLiteral("chart"));
    ExpectPrinted(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("за отрезок графика:"))).value(0, -1),
                  summary, "span_s", 2);
    EXPECT_EQ(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("Отсчётов (каждые 10 мс)"))).value(0),
              summary.at(QStringLiteral("samples")).toDouble());
    struct TRow {
        const char* Label;
        const char* Codes;
        const char* Millivolts;
    };
    for (const TRow& row : {TRow{"Средняя ошибка", "mean_abs_error_codes", "mean_abs_error_mV"},
                            TRow{"СКО ошибки", "rms_error_codes", "rms_error_mV"},
                            TRow{"Наибольшая ошибка", "max_abs_error_codes", "max_abs_error_mV"}}) {
        const QList<double> numbers = pdf_test::Numbers(pdf_test::LineAfter(text, QString::fromUtf8(row.Label)));
        ASSERT_EQ(numbers.size(), 2) << row.Label;
        ExpectPrinted(numbers[0], summary, row.Codes, 2);
        ExpectPrinted(numbers[1], summary, row.Millivolts, 1);
    }
    ExpectPrinted(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("В зоне"))).value(0), summary,
                  "in_band_percent", 1);
    ExpectPrinted(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("Шагов в секунду"))).value(0), summary,
                  "steps_per_s", 2);
    ExpectPrinted(pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("Разворотов в секунду"))).value(0),
                  summary, "reversals_per_s", 2);
    EXPECT_GT(summary.at(QStringLiteral("mean_abs_error_codes")).toDouble(), 0) << "figures of a moving loop";

    // The chart is on the first page, its traces in their colours; its
    // code axis's labels are at least 2.5 mm high on paper.
    constexpr int DPI = 300;
    const QImage fine = pdf_test::Page(pdf, 1, DPI);
    ASSERT_FALSE(fine.isNull());
    EXPECT_GT(PixelsNear(fine, QColor(0xd0, 0x20, 0x20)), 1000) << "the code's trace";
    EXPECT_GT(PixelsNear(fine, QColor(0x1f, 0x5f, 0xc0)), 500) << "the target's trace, beyond its legend line";
    int labels = 0;
    for (const pdf_test::TWord& word : pdf_test::Words(pdf)) {
        if (word.Page != 1 || (word.Text != QStringLiteral("204") && word.Text != QStringLiteral("153"))) continue;
        ++labels;
        const double scale = DPI / POINTS_PER_INCH;
        const QRect box(QPoint(int(word.Box.left() * scale), int(word.Box.top() * scale)),
                        QPoint(int(word.Box.right() * scale), int(word.Box.bottom() * scale)));
        const double mm = pdf_test::InkHeight(fine, box) * MM_PER_INCH / DPI;
        EXPECT_GE(mm, LEAST_LABEL_MM) << word.Text.toStdString();
        EXPECT_LT(mm, 2 * LEAST_LABEL_MM) << word.Text.toStdString();
    }
    EXPECT_GE(labels, 2) << "the code axis's labels 204 and 153";
}

// The first report of a run asks whose it is, proposing the name
// remembered from an earlier run; the next one does not ask again; the
// button's context menu asks anew.
TEST_F(ReportWindow, AsksTheStudentOnceAndRemembersTheAnswer) {
    if (const QString missing = pdf_test::MissingTools(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    Run(2s);
    QTemporaryDir dir;
    int asked = 0;
    QString proposed;
    QString file;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (modal->objectName() == QStringLiteral("StudentDialog")) {
            ++asked;
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("StudentName"));
            proposed = name->text();
            name->setText(QStringLiteral("Петров Пётр"));
            modal->findChild<QLineEdit*>(QStringLiteral("StudentGroup"))->setText(QStringLiteral("11А"));
            static_cast<QDialog*>(modal)->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    answer.start();
    const auto save = [&](const QString& name) {
        file = dir.filePath(name);
        QSignalSpy saved(Window.get(), &TSimWindow::ReportSaved);
        Find<QPushButton>("SaveReport")->click();
        return saved.wait(SAVE_WAIT_MS) && saved.last().at(1).toBool();
    };
    ASSERT_TRUE(save(QStringLiteral("first.pdf")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(proposed, QString());
    ASSERT_TRUE(save(QStringLiteral("second.pdf")));
    EXPECT_EQ(asked, 1) << "asked once in a run";
    EXPECT_TRUE(pdf_test::Text(dir.filePath(QStringLiteral("second.pdf"))).contains(QStringLiteral("Петров Пётр")));

    // The next run of the program proposes the name.
    Window = std::make_unique<TSimWindow>(*Plant, [] { return QString(); });
    Window->show();
    ASSERT_TRUE(save(QStringLiteral("third.pdf")));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(proposed, QStringLiteral("Петров Пётр"));
    const QString text = pdf_test::Text(dir.filePath(QStringLiteral("third.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("11А"))) << text.toStdString();

    Find<QPushButton>("SaveReport")->findChild<QAction*>(QStringLiteral("ChangeStudent"))->trigger();
    EXPECT_EQ(asked, 3);
}

// A report that cannot be written is reported in the save's failure box,
// and the window goes on.
TEST_F(ReportWindow, AReportIntoAMissingFolderIsReportedInABox) {
    Run(1s);
    Window->SetStudent({});
    QTemporaryDir dir;
    EXPECT_FALSE(SaveReport(dir.filePath(QStringLiteral("no/such/folder/report.pdf"))));
    EXPECT_NE(Window->findChild<QMessageBox*>(QStringLiteral("CsvError")), nullptr);
}

// The rows of a picture's left margin that hold dark ink, in runs: each
// run is a label's height.
std::vector<int> LabelHeights(const QImage& image) {
    const QColor frame(0x90, 0x90, 0x90);
    // The main strip's frame: its left edge, at a quarter of the height.
    int frameX = -1;
    for (int x = 0; x < image.width() / 2 && frameX < 0; ++x) {
        if (image.pixelColor(x, image.height() / 4) == frame) frameX = x;
    }
    std::vector<int> heights;
    if (frameX < 0) return heights;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < frameX * 4 / 5 && !ink; ++x) ink = qGray(image.pixel(x, y)) < 100;
        if (ink) {
            ++run;
        } else if (run > 0) {
            heights.push_back(run);
            run = 0;
        }
    }
    return heights;
}

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The thinnest run of the code trace's colour down a column: its pen's
// width, where the held code's trace runs level.
int ThinnestTrace(const QImage& image) {
    const QColor code(0xd0, 0x20, 0x20);
    int thinnest = image.height();
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y <= image.height(); ++y) {
            if (y < image.height() && image.pixelColor(x, y) == code) {
                ++run;
            } else if (run > 0) {
                thinnest = std::min(thinnest, run);
                run = 0;
            }
        }
    }
    return thinnest;
}

TEST_F(ReportWindow, PicturesGrowTheirTextAndLinesWithTheirSizeAndCarryACaption) {
    Run(10s);
    auto* sizes = Find<QComboBox>("PictureSize");
    QTemporaryDir dir;
    const auto picture = [&](const QSize& size) {
        sizes->setCurrentIndex(sizes->findData(size));
        const QString path = dir.filePath(QStringLiteral("chart%1.png").arg(size.width()));
        EXPECT_TRUE(Window->SaveChartTo(path));
        return QImage(path);
    };
    const QImage small = picture(QSize(800, 500));
    const QImage large = picture(QSize(3200, 2000));
    ASSERT_EQ(large.size(), QSize(3200, 2000));
    const int smallLabel = Median(LabelHeights(small));
    const int largeLabel = Median(LabelHeights(large));
    ASSERT_GT(smallLabel, 5);
    // Four times the size, four times the text, within the fonts' hinting.
    EXPECT_GE(largeLabel, smallLabel * 3.3) << smallLabel << " px at 800 × 500, " << largeLabel << " at 3200 × 2000";
    EXPECT_LE(largeLabel, smallLabel * 4.7) << smallLabel << " px at 800 × 500, " << largeLabel << " at 3200 × 2000";
    // At A4's width (210 mm), the large picture's labels are legible.
    EXPECT_GE(largeLabel * 210.0 / large.width(), 2.0);
    EXPECT_EQ(ThinnestTrace(small), 1);
    EXPECT_GE(ThinnestTrace(large), 3);
    // The caption: ink under the time axis's title, across the bottom.
    const auto inkRows = [](const QImage& image, int from) {
        int rows = 0;
        for (int y = from; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    EXPECT_GT(inkRows(large, large.height() * 96 / 100), 10) << "a caption line at the bottom";
#ifdef PROJECT1_HAVE_SVG
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(Window->SaveChartTo(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("синус"))) << "the caption names the motion";
    EXPECT_TRUE(content.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(content.contains(QStringLiteral("мёртвая зона 30"))) << "the caption names the band";
#endif
}

}  // namespace

// The main window's late ticks, counted over the figures' span: in
// "Качество слежения", in the figures' file and in the report. A tick that
// leaves the span leaves the count.
TEST_F(ReportWindow, CountsTheLateTicksOverTheFiguresSpanWhereverTheFiguresGo) {
    TTickLateness lateness;
    // The main window's time base, on the test's clock.
    Window->UseTimeBase(TTimeBase(Clock.Clock()));
    Find<QSpinBox>("Span")->setValue(5);
    Window->FollowLateTicks(lateness);
    Run(2s);
    auto* figures = Find<QLabel>("QualityFigures");
    Find<QPushButton>("ResetQuality")->click();
    Run(1s);
    EXPECT_TRUE(figures->text().endsWith(QStringLiteral("\nтактов с опозданием нет"))) << figures->text().toStdString();

    // Ticks on the window's time base: the second waited 40 ms.
    const std::chrono::microseconds now = Window->TimeBase().Now();
    lateness.Tick(now - 50ms, 1ms);
    lateness.Tick(now - 10ms, 1ms);
    lateness.Tick(now - 9ms, 1ms);
    Run(1s);
    const QString shown = figures->text();
    EXPECT_TRUE(shown.endsWith(
        QStringLiteral("\nтактов с опозданием 1, ожидание до %1 мс").arg(QLocale().toString(40.0, 'f', 1))))
        << shown.toStdString();

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    QSignalSpy csvSaved(Window.get(), &TSimWindow::CsvSaved);
    Window->SaveCsvTo(csv);
    ASSERT_TRUE(csvSaved.wait(SAVE_WAIT_MS));
    const auto summary = csv_test::SummaryFile(dir.filePath(QStringLiteral("run.quality.csv")));
    EXPECT_EQ(summary.at(QStringLiteral("late_ticks")), QStringLiteral("1"));
    EXPECT_EQ(summary.at(QStringLiteral("longest_wait_ms")), QStringLiteral("40"));
    if (pdf_test::MissingTools().isEmpty()) {
        Window->SetStudent({QStringLiteral("Иванова Мария"), QStringLiteral("10Б")});
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        ASSERT_TRUE(SaveReport(pdf));
        const QString text = pdf_test::Text(pdf).simplified();
        EXPECT_TRUE(
            text.contains(QStringLiteral("Тактов с опозданием: 1 (самое долгое ожидание 40 мс): "
                                         "показатели искажены")))
            << text.toStdString();
    }

    // Five seconds on, the late tick is out of the chart's span.
    Run(5s);
    EXPECT_TRUE(figures->text().endsWith(QStringLiteral("\nтактов с опозданием нет"))) << figures->text().toStdString();
}
