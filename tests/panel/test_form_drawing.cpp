// What reaches the screen and the log box from the window, and when: log
// lines shown in batches, the history kept for export and saved.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "codehistory.h"
#include "codelog.h"
#include "csv_save.h"
#include "csvfile.h"
#include "form_fixture.h"
#include "framelimiter.h"
#include "erase_question.h"
#include "run_events.h"
#include "csv_reader.h"

namespace {

using test_events::RunEventsFor;

// --- The log box ------------------------------------------------------------

class Drawing : public form_test::FormFixture<> {};

TEST_F(Drawing, LogLinesReachTheBoxInOrderWithoutAnyLost) {
    SettleAt(10);
    for (int code = 11; code <= 60; ++code) Code->SetValue(code);
    // Not yet drawn: the lines are on their way to the next frame.
    EXPECT_TRUE(Log->toPlainText().isEmpty());
    RunEventsFor(TFrameLimiter::FRAME_INTERVAL_MS * 3);
    const QStringList lines = Log->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(LineFor(11 + i).match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
}

TEST_F(Drawing, TheLogStaysWithinItsBoundWhenTheDriftFieldHoldsALongText) {
    SettleAt(10);
    // Typed or pasted: the field takes what a drift text can be.
    DriftText->setText(QString(7400, u'Ж'));
    const int bound = Log->maximumBlockCount();
    ASSERT_GT(bound, 0);
    const int changes = bound + 500;
    for (int i = 0; i < changes; ++i) Code->SetValue(i % 2 == 0 ? 20 : 21);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), bound);
    EXPECT_LE(Log->document()->characterCount(), bound * (TCodeLog::MAX_LINE_LENGTH + 1));
    const QRegularExpression namesItsCode(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  код  (20|21)  дрейф"));
    for (const QString& line : lines) {
        ASSERT_TRUE(namesItsCode.match(line).hasMatch()) << line.toStdString();
        ASSERT_LE(line.size(), TCodeLog::MAX_LINE_LENGTH);
    }
    EXPECT_TRUE(LineFor(21, DriftText->text()).match(lines.constLast()).hasMatch());
}

TEST_F(Drawing, TheSavedHistoryHoldsEveryLoggedChangeAfterTheBoxDroppedLinesAndWasTypedInto) {
    SettleAt(10);
    const int bound = Log->maximumBlockCount();
    const int changes = bound + 100;
    for (int i = 0; i < changes; ++i) Code->SetValue(i % 2 == 0 ? 30 : 31);
    Form->FlushLog();
    Log->appendPlainText(QStringLiteral("typed by the user"));
    Log->clear();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv_test::Rows(file.readAll());
    // The settling change, then every change of the loop.
    ASSERT_EQ(rows.size(), 1 + 1 + changes);
    // The first change captured the reference: its row holds it.
    EXPECT_EQ(rows[1][2], "10");
    EXPECT_EQ(rows[1][5], "10");
    EXPECT_EQ(rows[1][3], "0");
    for (int i = 0; i < changes; ++i) {
        const int code = i % 2 == 0 ? 30 : 31;
        ASSERT_EQ(rows[i + 2][2], QString::number(code)) << i;
        ASSERT_EQ(rows[i + 2][5], Reference->text());
        ASSERT_EQ(rows[i + 2][3], QString::number(code - Reference->text().toInt())) << i;
    }
}

// "Новая запись" erases the history (and the simulator's record): it asks
// first while either holds changes no save has written, keeps them when
// told so, and asks nothing right after a save of everything.
TEST_F(Drawing, ANewRecordingAsksBeforeItErasesWhatIsNotSaved) {
    SettleAt(10);
    Code->SetValue(11);
    const int held = Form->History().Size();
    ASSERT_GE(held, 2);
    int started = 0;
    QObject::connect(Form.get(), &TForm1::NewRecordingStarted, [&started] { ++started; });
    bool otherUnsaved = false;
    Form->SetOtherRecordUnsaved([&otherUnsaved] { return otherUnsaved; });
    ASSERT_TRUE(Form->HasUnsavedHistory());
    {
        test_boxes::TEraseAnswer answer("Keep");
        Form->StartNewRecording();
        EXPECT_EQ(answer.Asked(), 1);
    }
    EXPECT_EQ(Form->History().Size(), held);
    EXPECT_EQ(started, 0);

    QTemporaryDir dir;
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, dir.filePath(QStringLiteral("all.csv"))));
    EXPECT_FALSE(Form->HasUnsavedHistory());
    {
        otherUnsaved = true;
        test_boxes::TEraseAnswer answer("Erase");
        Form->StartNewRecording();
        EXPECT_EQ(answer.Asked(), 1);
    }
    EXPECT_EQ(Form->History().Size(), 0);
    EXPECT_EQ(started, 1);
    // Saved and empty: a fresh recording erases nothing and asks nothing.
    otherUnsaved = false;
    {
        test_boxes::TEraseAnswer answer("Keep");
        Form->StartNewRecording();
        EXPECT_EQ(answer.Asked(), 0);
    }
    EXPECT_EQ(started, 2);
    Code->SetValue(12);
    EXPECT_TRUE(Form->HasUnsavedHistory());
}

TEST_F(Drawing, AFailedSaveIsReportedAndKeepsTheHistory) {
    SettleAt(10);
    Code->SetValue(11);
    const int held = Form->History().Size();
    ASSERT_GE(held, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/history.csv"));
    EXPECT_FALSE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    // The box comes when the write has failed, on the saving thread, and
    // holds up neither the window nor the saver's next report.
    auto* box = Form->findChild<QMessageBox*>(QStringLiteral("CsvError"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(box->text().contains(path)) << box->text().toStdString();
    box->close();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Form->History().Size(), held);

    const QString good = dir.filePath(QStringLiteral("history.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv_test::Rows(file.readAll()).size(), held + 1);
}

}  // namespace

namespace {

TEST_F(Drawing, ASaveWhileTheLoopRunsHoldsItsSnapshotAndTheNextSaveWhatCameAfter) {
    SettleAt(10);
    // The loop steps the code up at every tick: "Pin10" is low.
    Continuous->setChecked(true);
    SetLines(lpt::SensorStatus(lpt::TSensorState::StepUp));
    Auto->setChecked(true);
    const auto ticks = [this](int count) {
        for (int i = 0; i < count; ++i) Invoke("Timer2Timer");
    };
    ticks(20);
    const QByteArray snapshot = CodeHistoryCsv(Form->History(), Form->TimeBase().WallStart());
    const int snapshotRows = Form->History().Size();
    ASSERT_GE(snapshotRows, 20);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    auto* status = Form->findChild<QLabel*>(QStringLiteral("SaveStatus"));
    QSignalSpy reports(Form.get(), &TForm1::CsvSaved);
    {
        // The save waits on the saving thread while the loop goes on.
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        Form->SaveHistory(path);
        ticks(30);
        status = Form->findChild<QLabel*>(QStringLiteral("SaveStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QStringLiteral("Сохраняется history.csv…"));
        EXPECT_TRUE(reports.isEmpty());
    }
    ASSERT_TRUE(csv_test::WaitUntil([&reports] { return !reports.isEmpty(); }));
    EXPECT_TRUE(reports.first().at(1).toBool());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_EQ(written, snapshot);
    EXPECT_EQ(csv_test::Rows(written).size(), snapshotRows + 1);
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows));

    // The changes made meanwhile are in the history and in the next save.
    ASSERT_EQ(Form->History().Size(), snapshotRows + 30);
    EXPECT_EQ(Form->History().At(snapshotRows).Code, Form->History().At(snapshotRows - 1).Code + 1);
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv_test::Rows(file.readAll());
    ASSERT_EQ(rows.size(), snapshotRows + 30 + 1);
    EXPECT_EQ(rows.last()[2], QString::number(Code->Value()));
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows + 30));
}

}  // namespace
