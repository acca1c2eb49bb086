// Both windows of --simulate on one screen of a lab, as the program places
// them: the screen, the scale and the language come from the environment,
// one ctest case each (see tests/CMakeLists.txt): the offscreen platform's
// screen (QT_QPA_PLATFORM=offscreen:configfile=...), QT_FONT_DPI (120: a
// 125 % scale) and PROJECT1_TEST_LANGUAGE. Every window lies within the
// screen's available area, clear of the other; no control's text is cut or
// clipped and no two texts overlap; the chart keeps the room its strips
// need. A status line with a long file name changes none of it.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "csv_save.h"
#include "elidedlabel.h"
#include "language.h"
#include "plant.h"
#include "program.h"
#include "simulator.h"
#include "simwindow.h"
#include "stripchart.h"
#include "unit1.h"

namespace {

std::string Describe(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const QString text = label != nullptr ? label->text() : button != nullptr ? button->text() : QString();
    return (QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() +
            QStringLiteral(" \"") + text + u'"')
        .toStdString();
}

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Where a widget lies in its window.
QRect InWindow(const QWidget* widget) { return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()}; }

// The part of a widget that can be seen: within every parent, and within
// the scrolling area's viewport for the settings column.
QRect Visible(const QWidget* widget) {
    QRect visible = InWindow(widget);
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr && !parent->isWindow();
         parent = parent->parentWidget()) {
        visible &= InWindow(parent);
    }
    return visible;
}

// The windows as the program shows them over its simulated port.
class Layout : public ::testing::Test {
protected:
    Layout() {
        Language = qEnvironmentVariable("PROJECT1_TEST_LANGUAGE", QStringLiteral("ru"));
        Translator = LoadTranslator(Language);
        if (Translator) QCoreApplication::installTranslator(Translator.get());
        Simulator = NewSimulatedPort();
        Form = std::make_unique<TForm1>(*Simulator);
        Plant = NewPlantAtWindowCode(*Simulator, *Form, lpt::TPlantSettings{});
        Window = std::make_unique<TSimWindow>(*Plant, [this] { return Form->ReferenceText(); });
        // As the program places them.
        Form->ShowSimulatedMark();
        Form->move(Form->screen()->availableGeometry().topLeft());
        Form->show();
        Window->ShowBeside(*Form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QApplication::processEvents();
    }

    ~Layout() override {
        if (Translator) QCoreApplication::removeTranslator(Translator.get());
    }

    QList<QWidget*> Windows() const { return {Form.get(), Window.get()}; }

    void ExpectBothWindowsOnTheScreenApart() {
        const QRect room = Form->screen()->availableGeometry();
        SCOPED_TRACE("screen " + Describe(room));
        for (const QWidget* window : Windows()) {
            EXPECT_TRUE(room.contains(window->frameGeometry()))
                << Describe(window) << " at " << Describe(window->frameGeometry());
        }
        EXPECT_FALSE(Form->frameGeometry().intersects(Window->frameGeometry()))
            << Describe(Form->frameGeometry()) << " and " << Describe(Window->frameGeometry());
        // The simulator window takes the room the main window leaves: at
        // least half the screen.
        EXPECT_GE(qint64(Window->frameGeometry().width()) * Window->frameGeometry().height(),
                  qint64(room.width()) * room.height() / 2);
    }

    // The main window's controls stand at their designed places and sizes:
    // each label's text fits in it.
    void ExpectTheMainWindowsLabelsWhole() {
        for (const QLabel* label : Form->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(Form.get()) || qobject_cast<const TElidedLabel*>(label) != nullptr) continue;
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
            for (const QString& line : label->text().split(u'\n')) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line.trimmed()), label->contentsRect().width())
                    << Describe(label);
            }
        }
    }

    // Every control of the simulator window shows its text whole, in the
    // room it has.
    void ExpectNoTextCut() {
        ExpectTheMainWindowsLabelsWhole();
        for (const QWidget* window : {static_cast<const QWidget*>(Window.get())}) {
            for (const QWidget* control : window->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(window) || qobject_cast<const TElidedLabel*>(control) != nullptr) continue;
                if (control->objectName().startsWith(QLatin1String("qt_"))) continue;
                const auto* label = qobject_cast<const QLabel*>(control);
                const QSize size = control->size();
                if (label != nullptr && label->wordWrap()) {
                    EXPECT_GE(size.height(), label->heightForWidth(size.width())) << Describe(control);
                } else if (label != nullptr && !label->text().isEmpty()) {
                    EXPECT_GE(size.width(), label->minimumSizeHint().width()) << Describe(control);
                    EXPECT_GE(size.height(), label->minimumSizeHint().height()) << Describe(control);
                } else if (qobject_cast<const QAbstractButton*>(control) != nullptr ||
                           qobject_cast<const QComboBox*>(control) != nullptr ||
                           qobject_cast<const QAbstractSpinBox*>(control) != nullptr) {
                    EXPECT_GE(size.width(), control->minimumSizeHint().width()) << Describe(control);
                    EXPECT_GE(size.height(), control->minimumSizeHint().height()) << Describe(control);
                } else {
                    continue;
                }
                // Within its window and, in the settings column, never cut
                // at its side: the column scrolls up and down only.
                const QRect place = InWindow(control);
                // Scrolled out of view: reached by scrolling.
                if (Visible(control).isEmpty()) continue;
                EXPECT_TRUE(window->rect().contains(Visible(control))) << Describe(control);
                if (Visible(control).height() == place.height()) {
                    EXPECT_EQ(Visible(control).width(), place.width()) << Describe(control) << " is cut at its side";
                }
            }
        }
        auto* settings = Window->findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(settings->horizontalScrollBar()->isVisible()) << "the settings scroll sideways";
    }

    // No two texts of a window cover each other: in the main window, where
    // the controls stand at their designed places, the labels' texts; in the
    // simulator window every label and button.
    void ExpectNoTextsOverlap() {
        std::vector<std::pair<const QLabel*, QRect>> labels;
        for (const QLabel* label : Form->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(Form.get()) || label->text().isEmpty()) continue;
            const QSize text = label->fontMetrics().size(0, label->text());
            const QRect inLabel =
                QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, label->contentsRect()) &
                label->contentsRect();
            labels.emplace_back(label, inLabel.translated(InWindow(label).topLeft()));
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(labels[i].second.intersects(labels[j].second))
                    << Describe(labels[i].first) << " overlaps " << Describe(labels[j].first);
            }
        }
        for (const QWidget* window : {static_cast<const QWidget*>(Window.get())}) {
            std::vector<const QWidget*> texts;
            for (const QWidget* control : window->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(window) || control->objectName().startsWith(QLatin1String("qt_"))) continue;
                const auto* label = qobject_cast<const QLabel*>(control);
                if ((label != nullptr && !label->text().isEmpty()) ||
                    qobject_cast<const QAbstractButton*>(control) != nullptr) {
                    texts.push_back(control);
                }
            }
            for (std::size_t i = 0; i < texts.size(); ++i) {
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    if (texts[i]->isAncestorOf(texts[j]) || texts[j]->isAncestorOf(texts[i])) continue;
                    const QRect a = Visible(texts[i]);
                    const QRect b = Visible(texts[j]);
                    EXPECT_FALSE(a.intersects(b)) << Describe(texts[i]) << " " << Describe(a) << " overlaps "
                                                  << Describe(texts[j]) << " " << Describe(b);
                }
            }
        }
    }

    void ExpectTheChartsStripsReadable() {
        auto* chart = Window->findChild<TStripChart*>();
        ASSERT_NE(chart, nullptr);
        EXPECT_GE(chart->height(), chart->minimumSizeHint().height());
        EXPECT_GE(chart->width(), chart->minimumSizeHint().width());
        const TChartLayout layout = chart->Layout();
        // The volt labels of the main strip stand a text line apart.
        EXPECT_GE(layout.Main.height() / 5, chart->fontMetrics().height()) << Describe(layout.Main);
    }

    void ExpectAll() {
        ExpectBothWindowsOnTheScreenApart();
        ExpectNoTextCut();
        ExpectNoTextsOverlap();
        ExpectTheChartsStripsReadable();
    }

    QString Language;
    std::unique_ptr<QTranslator> Translator;
    std::unique_ptr<lpt::TLptSimulator> Simulator;
    std::unique_ptr<TForm1> Form;
    std::unique_ptr<lpt::TLptPlant> Plant;
    std::unique_ptr<TSimWindow> Window;
};

TEST_F(Layout, BothWindowsFitTheScreenWithEveryTextWhole) { ExpectAll(); }

// A student's long file name in the status lines of both windows: the
// windows keep their sizes and least sizes, and stay on the screen.
TEST_F(Layout, ALongFileNameInTheStatusLinesChangesNothing) {
    const QSize formSize = Form->size();
    const QSize windowSize = Window->size();
    const QSize windowLeast = Window->minimumSizeHint();
    QTemporaryDir dir;
    // A file name of 40 characters, as a student types one.
    const QString name = QStringLiteral("ivanov-petrov-sidorov-group3-lab2-50");
    ASSERT_EQ((name + QStringLiteral(".csv")).size(), 40);
    ASSERT_TRUE(csv_test::SaveAndWait(*Window, &TSimWindow::SaveCsvTo, dir.filePath(name + ".csv")));
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, dir.filePath(name + ".csv")));
    QApplication::processEvents();
    EXPECT_EQ(Form->size(), formSize);
    EXPECT_EQ(Window->size(), windowSize);
    EXPECT_EQ(Window->minimumSizeHint(), windowLeast);
    for (const QWidget* window : Windows()) {
        auto* status = window->findChild<TElidedLabel*>(QStringLiteral("SaveStatus"));
        ASSERT_NE(status, nullptr) << Describe(window);
        EXPECT_TRUE(status->text().contains(name)) << status->text().toStdString();
        EXPECT_TRUE(window->rect().contains(InWindow(status))) << Describe(InWindow(status));
    }
    ExpectAll();

    ASSERT_TRUE(Window->SaveChartTo(dir.filePath(name + QStringLiteral("-chart.png"))));
    QApplication::processEvents();
    EXPECT_EQ(Window->size(), windowSize);
    EXPECT_EQ(Window->minimumSizeHint(), windowLeast);
    ExpectAll();
}

}  // namespace
