/*
 * Pins down the wording, the title and the modal behaviour of the application's error box. Two
 * tables feed literal texts and paths to the functions that build the message and the title, and
 * compare the results as UTF-8 strings. The last test shows a real box: the call blocks in an
 * event loop of its own, so the timers and the watch on the box must be in place before it, and
 * the checks on the open box run inside the watch's callback.
 */
#include "errorbox.h"
#include "modal_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TextCase {
    const char16_t* input;
    const char16_t* expected;
};

// Lets gtest name a failing case by its text; it finds the operator through the namespace of
// TextCase.
std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << '"' << QString::fromUtf16(c.input).toStdString() << '"';
}

class ErrorBoxTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTable, AddsAFullStopUnlessTheMessageEndsAtOrBelowOne) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ErrorBoxText(QString::fromUtf16(c.input)).toStdString(), QString::fromUtf16(c.expected).toStdString());
}

// The last character's code decides: above the full stop (0x2E) one is added, otherwise the text
// stays. So a slash (0x2F) gives "Slash/." while a dash (0x2D) stays "Dash-". An empty text has no
// last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxTextTable,
    ::testing::Values(TextCase{u"'' is not a valid integer value", u"'' is not a valid integer value."},
                      TextCase{u"Value must be between 1 and 2147483647", u"Value must be between 1 and 2147483647."},
                      TextCase{u"Done.", u"Done."}, TextCase{u"Stop!", u"Stop!"}, TextCase{u"Comma,", u"Comma,"},
                      TextCase{u"Dash-", u"Dash-"}, TextCase{u"Blank ", u"Blank "}, TextCase{u"(x)", u"(x)"},
                      TextCase{u"Slash/", u"Slash/."}, TextCase{u"Why?", u"Why?."}, TextCase{u"9", u"9."},
                      TextCase{u"Ошибка", u"Ошибка."}, TextCase{u"", u""}));

struct TitleCase {
    const char* path;
    const char* title;
};

std::ostream& operator<<(std::ostream& out, const TitleCase& c) { return out << '"' << c.path << '"'; }

class ApplicationTitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTable, IsTheFileNameWithoutExtensionLowerCasedAfterItsFirstLetter) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(ApplicationTitleFor(QString::fromUtf8(c.path)).toStdString(), c.title);
}

// Both slash and backslash end a folder name, and only the last extension goes: "Panel.Tool.bin"
// becomes "Panel.Tool", then "Panel.tool". The first letter keeps its case, so "project1" is not
// capitalised.
INSTANTIATE_TEST_SUITE_P(Table, ApplicationTitleTable,
                         ::testing::Values(TitleCase{"/usr/local/bin/Project1", "Project1"},
                                           TitleCase{"C:\\PROGRAMS\\MYAPP.EXE", "Myapp"},
                                           TitleCase{"C:/Tools/project1.exe", "project1"},
                                           TitleCase{"/opt/Panel.Tool.bin", "Panel.tool"},
                                           TitleCase{"/home/user.name/APP", "App"}, TitleCase{"ПУЛЬТ.EXE", "Пульт"}));

// Ties the test to the name of its own executable: a renamed test target needs a new expectation
// here.
TEST(ApplicationTitle, NamesTheRunningExecutable) { EXPECT_EQ(ApplicationTitle().toStdString(), "test_common"); }

// Inspects and closes the box from inside its own event loop.
TEST(ShowApplicationError, ShowsAModalStopBoxWhileTimersKeepRunning) {
    QWidget otherWindow;
    auto* otherButton = new QPushButton(QStringLiteral("other"), &otherWindow);
    // Covers the point (40, 15) that both clicks below aim at.
    otherButton->setGeometry(0, 0, 80, 30);
    otherWindow.resize(100, 50);
    otherWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
    QSignalSpy otherClicks(otherButton, &QPushButton::clicked);

    // Declared before the timer whose callback refers to it, so it outlives that timer.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);

    // Should a check below fail before the box is closed, this still ends
    // its loop.
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    test_boxes::ModalBoxWatch watch([&](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.windowTitle(), ApplicationTitle());
        EXPECT_EQ(box.text(), QStringLiteral("Value must be between 1 and 2147483647."));
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);

        const int ticksBefore = ticks;
        // Runs events from within the box's own loop; the 1 ms ticker must fire during these 50
        // ms.
        QTest::qWait(50);
        EXPECT_GT(ticks, ticksBefore);

        // Sent to the native window instead of the button, so that the click meets the
        // application's modal blocking on its way.
        QTest::mouseClick(otherWindow.windowHandle(), Qt::LeftButton, {}, QPoint(40, 15));
        EXPECT_EQ(otherClicks.count(), 0);
    });
    ShowApplicationError(nullptr, QStringLiteral("Value must be between 1 and 2147483647"));
    // Without this, a box that never appeared would leave the checks in the callback unrun and the
    // test green.
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The same click now arrives, which shows that the zero above came from the modal box and not
    // from a badly aimed click.
    QTest::mouseClick(otherWindow.windowHandle(), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(otherClicks.count(), 1);
}

}  // namespace
