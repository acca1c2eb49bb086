// The help: F1 in the main window and in the simulator window opens the
// lab worksheet in the window's language, with the user's guide on the tab
// beside it, from the documents built into the program; the About box
// names the documents and its "Справка" button opens the same help.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QtTest/QTest>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "helpwindow.h"
#include "language.h"
#include "plant.h"
#include "simulator.h"
#include "simwindow.h"
#include "stepped_clock.h"
#include "unit1.h"

namespace {

// A document's title: its first line, without the heading's mark.
QString Title(const char* path) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    QString line = QString::fromUtf8(file.readLine()).trimmed();
    EXPECT_TRUE(line.startsWith(QStringLiteral("# "))) << path;
    return line.mid(2);
}

struct TLanguageCase {
    const char* Language;
    const char* Worksheet;  // the source of the worksheet it shows
    const char* HelpCaption;
};

void PrintTo(const TLanguageCase& c, std::ostream* os) { *os << c.Language; }

// The program's language for one case: the translator the program installs
// for it, none for the source language.
class Help : public ::testing::TestWithParam<TLanguageCase> {
protected:
    void SetUp() override {
        FTranslator = LoadTranslator(QString::fromLatin1(GetParam().Language));
        if (FTranslator) QCoreApplication::installTranslator(FTranslator.get());
        ASSERT_EQ(FTranslator != nullptr, QByteArray(GetParam().Language) != SOURCE_LANGUAGE);
    }
    void TearDown() override {
        if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
    }

    // F1 pressed in `window`, made active first as a user's click does.
    static THelpWindow* PressF1(QWidget& window) {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        return window.findChild<THelpWindow*>();
    }

    void ExpectTheDocuments(THelpWindow* help) {
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        ASSERT_EQ(help->Documents(), 2);
        EXPECT_TRUE(help->DocumentText(0).startsWith(Title(GetParam().Worksheet)))
            << help->DocumentText(0).left(200).toStdString();
        EXPECT_TRUE(help->DocumentText(1).startsWith(Title(GUIDE_FILE)))
            << help->DocumentText(1).left(200).toStdString();
    }

private:
    std::unique_ptr<QTranslator> FTranslator;
};

TEST_P(Help, F1InTheMainWindowShowsTheWorksheetAndTheGuide) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    auto* action = form.findChild<QAction*>(QStringLiteral("HelpAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(GetParam().HelpCaption));
    THelpWindow* help = PressF1(form);
    ExpectTheDocuments(help);
    // Again: the same window comes to the front, no second one.
    help->hide();
    EXPECT_EQ(PressF1(form), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(form.findChildren<THelpWindow*>().size(), 1);
}

TEST_P(Help, F1InTheSimulatorWindowShowsTheWorksheetAndTheGuide) {
    lpt::TLptSimulator simulator;
    plant_test::TSteppedClock clock;
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378, {}, clock.Clock());
    TSimWindow window(plant, [] { return QStringLiteral("128"); });
    auto* button = window.findChild<QAbstractButton*>(QStringLiteral("HelpButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(GetParam().HelpCaption));
    ExpectTheDocuments(PressF1(window));
    // The button opens the same window.
    window.findChild<THelpWindow*>()->hide();
    button->click();
    EXPECT_TRUE(window.findChild<THelpWindow*>()->isVisible());
    EXPECT_EQ(window.findChildren<THelpWindow*>().size(), 1);
}

TEST_P(Help, TheAboutBoxNamesTheDocumentsAndOpensTheHelp) {
    lpt::TLptSimulator simulator;
    TForm1 form(simulator);
    QString text;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll.stop();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QString::fromUtf8(GetParam().HelpCaption)) {
                button->click();
                clicked = true;
            }
        }
        if (!clicked) box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    form.findChild<QAbstractButton*>(QStringLiteral("SpeedButton5"))->click();
    const QString worksheet = QFileInfo(QString::fromUtf8(GetParam().Worksheet)).fileName();
    EXPECT_TRUE(text.contains(worksheet)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("guide-ru.md"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/usr/share/doc/project1/docs"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("F1"))) << text.toStdString();
    ASSERT_TRUE(clicked) << "no help button in the About box";
    ExpectTheDocuments(form.findChild<THelpWindow*>());
}

INSTANTIATE_TEST_SUITE_P(Languages, Help,
                         ::testing::Values(TLanguageCase{"ru", LAB_RU_FILE, "Справка"},
                                           TLanguageCase{"en", LAB_EN_FILE, "Help"}),
                         [](const auto& info) { return std::string(info.param.Language); });

// Every document the help shows is built in, the same bytes as the file
// the package installs.
TEST(HelpDocuments, AreBuiltInAsTheyAreInstalled) {
    for (const char* path : {LAB_RU_FILE, LAB_EN_FILE, GUIDE_FILE}) {
        QFile source(QString::fromUtf8(path));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path;
        QFile built(THelpWindow::RESOURCE_FOLDER + QFileInfo(source).fileName());
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
        EXPECT_EQ(built.readAll(), source.readAll()) << path;
    }
}

}  // namespace
