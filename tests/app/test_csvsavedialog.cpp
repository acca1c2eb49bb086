// The save dialogs of both windows' CSV exports: the proposed name, the
// ".csv" added to a name typed without it, the place over the window that
// asked, and the placing arithmetic behind it.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "csv_save.h"
#include "csvsavedialog.h"
#include "plant.h"
#include "simulator.h"
#include "simwindow.h"
#include "spinedit.h"
#include "unit1.h"

namespace {

struct TPlaceCase {
    const char* Name;
    QSize Size;
    QRect Over;
    QRect Room;
    QRect Expected;
};

void PrintTo(const TPlaceCase& c, std::ostream* out) { *out << c.Name; }

class CentredWithinRoom : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(CentredWithinRoom, IsCentredOverTheWindowAsFarAsTheScreenAllows) {
    EXPECT_EQ(CentredWithin(GetParam().Size, GetParam().Over, GetParam().Room), GetParam().Expected);
}

const QRect SCREEN(0, 0, 1024, 740);

INSTANTIATE_TEST_SUITE_P(
    Cases, CentredWithinRoom,
    ::testing::Values(TPlaceCase{"Centred", {200, 100}, {200, 100, 300, 200}, SCREEN, {250, 150, 200, 100}},
                      TPlaceCase{"PushedLeftAndUp", {600, 400}, {800, 600, 200, 100}, SCREEN, {424, 340, 600, 400}},
                      TPlaceCase{"PushedRightAndDown", {600, 400}, {0, 0, 100, 50}, SCREEN, {0, 0, 600, 400}},
                      // Larger than the screen: its title bar stays on it.
                      TPlaceCase{"LargerThanTheRoom", {1200, 900}, {400, 300, 100, 100}, SCREEN, {0, 0, 1200, 900}},
                      TPlaceCase{"NoScreen", {100, 100}, {0, 0, 50, 50}, QRect(), {-25, -25, 100, 100}}),
    [](const ::testing::TestParamInfo<TPlaceCase>& info) { return std::string(info.param.Name); });

// Runs `handle` on the first file dialog that shows while the program goes
// on; the dialog runs its own event loop, so the check comes from a timer.
class FileDialogWatch {
public:
    explicit FileDialogWatch(std::function<void(QFileDialog&)> handle) : FHandle(std::move(handle)) {
        FPoll.setInterval(10);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (dialog == nullptr || !dialog->isVisible()) continue;
                FPoll.stop();
                FSeen = true;
                FHandle(*dialog);
                return;
            }
        });
        FPoll.start();
    }
    bool Seen() const { return FSeen; }

private:
    std::function<void(QFileDialog&)> FHandle;
    QTimer FPoll;
    bool FSeen = false;
};

// The main window's log menu: its save item, chosen from the keyboard as a
// user would (the item then opens the dialog from inside the menu).
void ChooseSaveFromTheLogMenu(TForm1& form) {
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        poll.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == TForm1::tr("Сохранить CSV…")) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    auto* log = form.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    emit log->customContextMenuRequested(QPoint(5, 5));
}

struct TAsker {
    const char* Name;
    const char* ProposedName;
};

void PrintTo(const TAsker& c, std::ostream* out) { *out << c.Name; }

class SaveDialog : public ::testing::TestWithParam<TAsker> {};

TEST_P(SaveDialog, ProposesACsvNameAddsCsvAndOpensOverTheWindowThatAsked) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    lpt::TLptSimulator simulator;
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    TForm1 form(simulator);
    form.show();
    // A code change, so that the log has something to save.
    form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit1"))->SetValue(130);
    lpt::TLptPlant plant(simulator, lpt::LPT_BASE_378);
    TSimWindow simulatorWindow(plant, [] { return QStringLiteral("128"); });
    simulatorWindow.ShowBeside(form);
    simulatorWindow.Refresh();
    const bool fromMain = QLatin1String(GetParam().Name) == QLatin1String("MainWindow");
    QWidget& asker = fromMain ? static_cast<QWidget&>(form) : simulatorWindow;

    FileDialogWatch watch([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget()->window(), &asker);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_EQ(name->text(), QString::fromUtf8(GetParam().ProposedName));
        EXPECT_TRUE(name->text().endsWith(QStringLiteral(".csv")));
        // Over the window: their centres meet unless the screen's edge
        // is in the way.
        const QRect room = asker.screen()->availableGeometry();
        EXPECT_EQ(dialog.geometry(), CentredWithin(dialog.size(), asker.frameGeometry(), room));
        EXPECT_TRUE(dialog.geometry().intersects(asker.frameGeometry()));
        // A name typed without the extension.
        dialog.setDirectory(folder.path());
        name->setText(QStringLiteral("run1"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    if (fromMain) {
        ChooseSaveFromTheLogMenu(form);
    } else {
        simulatorWindow.findChild<QPushButton*>(QStringLiteral("SaveCsv"))->click();
    }
    EXPECT_TRUE(watch.Seen());
    // The file is written on the saving thread.
    EXPECT_TRUE(csv_test::WaitUntil([&] { return QFileInfo(folder.filePath(QStringLiteral("run1.csv"))).size() > 0; }));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("run1"))));
}

INSTANTIATE_TEST_SUITE_P(Windows, SaveDialog,
                         ::testing::Values(TAsker{"MainWindow", "журнал.csv"},
                                           TAsker{"SimulatorWindow", "имитатор.csv"}),
                         [](const ::testing::TestParamInfo<TAsker>& info) { return std::string(info.param.Name); });

TEST(SaveDialogName, KeepsAnExtensionTypedByTheUser) {
    QWidget parent;
    parent.show();
    const std::unique_ptr<QFileDialog> dialog(
        NewCsvSaveDialog(&parent, QStringLiteral("CSV"), QStringLiteral("журнал.csv"), QStringLiteral("CSV (*.csv)")));
    QTemporaryDir folder;
    dialog->setDirectory(folder.path());
    dialog->show();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("codes.csv"));
    QMetaObject::invokeMethod(dialog.get(), "accept");
    EXPECT_EQ(dialog->selectedFiles().value(0), folder.filePath(QStringLiteral("codes.csv")));
}

// Both forms of the file are offered, RFC 4180 first; the one chosen is
// answered, and proposed again at the next save of the run.
TEST(SaveDialogForm, OffersBothFormsAndProposesTheLastOneChosen) {
    QWidget parent;
    parent.show();
    QTemporaryDir folder;
    const auto ask = [&](const std::function<void(QFileDialog&)>& choose) {
        FileDialogWatch watch([&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("run"));
            choose(dialog);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        const TCsvSaveChoice choice = AskCsvSave(&parent, QStringLiteral("CSV"), QStringLiteral("run.csv"),
                                                 QStringLiteral("CSV (*.csv);;Все (*)"));
        EXPECT_TRUE(watch.Seen());
        return choice;
    };
    const TCsvSaveChoice plain = ask([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{QStringLiteral("CSV (*.csv)"), SpreadsheetCsvFilter(), QStringLiteral("Все (*)")}));
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("CSV (*.csv)"));
    });
    EXPECT_EQ(plain.Path, folder.filePath(QStringLiteral("run.csv")));
    EXPECT_EQ(plain.Dialect, TCsvDialect::Rfc4180);
    const TCsvSaveChoice sheet = ask([](QFileDialog& dialog) { dialog.selectNameFilter(SpreadsheetCsvFilter()); });
    EXPECT_EQ(sheet.Path, folder.filePath(QStringLiteral("run.csv")));
    EXPECT_EQ(sheet.Dialect, TCsvDialect::SpreadsheetRu);
    const TCsvSaveChoice again = ask([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), SpreadsheetCsvFilter());
        dialog.selectNameFilter(QStringLiteral("CSV (*.csv)"));
    });
    EXPECT_EQ(again.Dialect, TCsvDialect::Rfc4180);
}

}  // namespace
