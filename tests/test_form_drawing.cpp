// What reaches the screen and the log box, and when: repaints held back to
// frames, log lines shown in batches, the history kept for export.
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
#include "csv_reader.h"

namespace {

// A window that counts its paints and remembers the value it last painted.
class TCountingWindow : public QWidget {
public:
    int Value = 0;
    int Paints = 0;
    // Starts at -1, a value the tests do not set, so a window not yet painted cannot pass for one
    // that painted 0.
    int PaintedValue = -1;

protected:
    // Notes the value at the moment of painting, so a test can tell a late paint of the newest
    // value from an early paint of an old one.
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        PaintedValue = Value;
        QPainter(this).drawText(rect(), QString::number(Value));
    }
};

// Lets the event loop run for the given time.
void RunEventsFor(int ms) {
    QElapsedTimer elapsed;
    // The loop is turned again and again instead of sleeping, so timers and held-back repaints get
    // their turn meanwhile; the time is checked between turns of at most about 5 ms.
    elapsed.start();
    while (elapsed.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(FrameLimiter, ChangesAtEveryTurnOfTheLoopArePaintedOncePerFrameAndTheLastOneIsShown) {
    TCountingWindow window;
    window.resize(100, 40);
    // A long frame, so that the whole burst below falls into one or two.
    constexpr int FRAME_MS = 400;
    new TFrameLimiter(&window, FRAME_MS);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets the paints that come with showing the window pass before the count is taken.
    RunEventsFor(50);
    const int paintsBefore = window.Paints;

    // Each change asks for a repaint and gives the loop a turn to do it. Changes without a turn
    // between them would be merged by Qt itself and prove nothing about the limiter.
    for (int i = 1; i <= 100; ++i) {
        window.Value = i;
        window.update();
        QCoreApplication::processEvents();
    }
    // Without the limiter, each of the 100 turns would paint.
    EXPECT_LE(window.Paints - paintsBefore, 2);

    // Longer than one frame (600 ms against 400), so the repaint held back at the end of the burst
    // must have come: one more paint at most, and it shows 100.
    RunEventsFor(FRAME_MS + 200);
    EXPECT_EQ(window.PaintedValue, 100);
    EXPECT_LE(window.Paints - paintsBefore, 3);
}

TEST(FrameLimiter, AWindowWithoutChangesIsNotPainted) {
    TCountingWindow window;
    new TFrameLimiter(&window, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Five frames of 20 ms for the opening paints to settle; the ten frames after that must add
    // none, so the limiter may not repaint on its own timer without a change.
    RunEventsFor(100);
    const int paints = window.Paints;
    RunEventsFor(200);
    EXPECT_EQ(window.Paints, paints);
}

// --- The log box ------------------------------------------------------------

class Drawing : public form_test::FormFixture<> {};

// The codes 11 to 60 give exactly 50 lines, line i naming code 11 + i, so a lost, doubled or
// swapped line shows at its place. Settling must leave no line of its own in the box.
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
    // 500 more than the box holds, so that old lines must go. The code alternates between 20 and
    // 21 to make every step a real change.
    const int changes = bound + 500;
    for (int i = 0; i < changes; ++i) Code->SetValue(i % 2 == 0 ? 20 : 21);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), bound);
    // Each line counts its text and one paragraph separator, hence the + 1. The line bound alone
    // would not limit the size of the box while the drift text is this long.
    EXPECT_LE(Log->document()->characterCount(), bound * (TCodeLog::MAX_LINE_LENGTH + 1));
    // The time, the code and the start of the drift must survive in every line, so the cut may
    // take only from the end.
    const QRegularExpression namesItsCode(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  код  (20|21)  дрейф"));
    for (const QString& line : lines) {
        ASSERT_TRUE(namesItsCode.match(line).hasMatch()) << line.toStdString();
        ASSERT_LE(line.size(), TCodeLog::MAX_LINE_LENGTH);
    }
    // The newest line is the one kept last. It names 21 when the bound is even: with 1000 lines
    // there are 1500 changes, the last i is 1499, and odd steps set 21. An odd bound would need 20
    // here.
    EXPECT_TRUE(LineFor(21, DriftText->text()).match(lines.constLast()).hasMatch());
}

TEST(CodeLog, CutsAnOverlongLineAtItsEndOnly) {
    QPlainTextEdit view;
    TCodeLog log(&view);
    const QString head = QStringLiteral("12:00:00  код  255  дрейф");
    log.Append(head + QString(1000, u'x'));
    log.Append(head + QStringLiteral("  + 1"));
    // Shows the waiting lines at once, without waiting for a frame.
    log.Flush();
    const QStringList lines = view.toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(head));
    // The ellipsis counts towards the limit: it takes the last place of the cut line and does not
    // lengthen it. The second line is short and must come through unchanged.
    EXPECT_EQ(lines[0].size(), TCodeLog::MAX_LINE_LENGTH);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("x…")));
    EXPECT_EQ(lines[1], head + QStringLiteral("  + 1"));
}

// --- The history and its export ------------------------------------------

TEST(CodeHistory, KeepsTheNewestChangesUpToItsCapacityAndStartsAfresh) {
    // With room for three, five changes push out codes 1 and 2. At(0) is then the oldest change
    // still held, code 3, and At(2) the newest, code 5.
    TCodeHistory history(3);
    for (int code = 1; code <= 5; ++code) {
        history.Add(std::chrono::milliseconds(code), code, QStringLiteral("  + %1").arg(code), QStringLiteral("7"));
    }
    ASSERT_EQ(history.Size(), 3);
    EXPECT_EQ(history.Dropped(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(history.At(i).Code, 3 + i);
        EXPECT_EQ(history.At(i).Time, std::chrono::milliseconds(3 + i));
    }
    // Only the newest entry may change; the one before it keeps the reference it was added with.
    history.SetNewestReference(QStringLiteral("5"));
    EXPECT_EQ(history.At(2).Reference, "5");
    EXPECT_EQ(history.At(1).Reference, "7");
    // Clearing comes after the history has overflowed, so the next change must be found at index 0
    // wherever the earlier ones had been stored.
    history.Clear();
    EXPECT_EQ(history.Size(), 0);
    EXPECT_EQ(history.Added(), 0);
    history.Add(std::chrono::milliseconds(9), 9, QString(), QStringLiteral("7"));
    EXPECT_EQ(history.Size(), 1);
    EXPECT_EQ(history.At(0).Code, 9);
}

// What the window showed stays in its own column; the drift column is a
// number a spreadsheet reads: code - reference, empty while the reference
// is no number.
TEST(CodeHistory, CsvHoldsANumericDriftBesideWhatWasShown) {
    TCodeHistory history;
    // A fixed offset from UTC and odd milliseconds, so the expected text does not depend on the
    // time zone of the machine.
    const QDateTime wallStart(QDate(2026, 12, 15), QTime(9, 30, 1, 42), QTimeZone(-5 * 3600));
    // The shown texts hold blanks, a comma, quotes and Cyrillic letters, which must all come back
    // unaltered from their quoted fields.
    const QStringList drifts{"  + 3", "    0", "a,b", "say \"hi\"", "Дрейф"};
    const QStringList references{"97", "$64", "=1+1", "", " 7"};
    for (int i = 0; i < drifts.size(); ++i) {
        history.Add(std::chrono::microseconds(1'000'250 * i), 100 + i, drifts[i], references[i]);
    }
    const QList<QStringList> rows = csv_test::Rows(CodeHistoryCsv(history, wallStart));
    ASSERT_EQ(rows.size(), drifts.size() + 1);
    EXPECT_EQ(rows[0], (QStringList{"time_ms", "wall_time", "code", "drift", "drift_shown", "reference"}));
    // Codes run from 100: 100 - 97 = 3; "$64" is hexadecimal for 100, so 101 - 100 = 1; "=1+1" and
    // the empty text are no numbers and leave the field empty; " 7" is read despite its blank, 104
    // - 7 = 97.
    const QStringList numericDrifts{"3", "1", "", "", "97"};
    for (int i = 0; i < drifts.size(); ++i) {
        const QStringList& row = rows[i + 1];
        ASSERT_EQ(row.size(), 6);
        const auto time = csv_test::Number(row[0]);
        ASSERT_TRUE(time) << row[0].toStdString();
        EXPECT_DOUBLE_EQ(*time, 1000.25 * i);
        // The wall time has whole milliseconds, cut and not rounded: row 3 is at 3000.75 ms and
        // its wall time at 3000 ms after the start.
        EXPECT_EQ(wallStart.msecsTo(csv_test::WallTime(row[1])), qint64(std::floor(1000.25 * i)));
        EXPECT_EQ(csv_test::Number(row[2]), 100 + i);
        EXPECT_EQ(row[3], numericDrifts[i]);
        if (!row[3].isEmpty()) {
            EXPECT_TRUE(csv_test::Number(row[3]));
        }
        EXPECT_EQ(row[4], drifts[i]);
        EXPECT_EQ(row[5], references[i]);
    }
    // Spelled out in full, so that the written form itself is checked and not just what the test's
    // reader makes of it.
    EXPECT_EQ(rows[1][1], "2026-12-15T09:30:01.042-05:00");
    EXPECT_EQ(rows[2][0], "1000.250");
}

// The box is brought to lose lines in three ways, by overflow, by foreign text and by clearing.
// The export must come from the history, which none of these touch.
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
        // The same alternation as above, so row i + 2 (after the header and the settling change)
        // has a code known from i.
        const int code = i % 2 == 0 ? 30 : 31;
        ASSERT_EQ(rows[i + 2][2], QString::number(code)) << i;
        ASSERT_EQ(rows[i + 2][5], Reference->text());
        // The expected drift is worked out from the reference field as it stands; with the
        // captured 10 it is 20 or 21.
        ASSERT_EQ(rows[i + 2][3], QString::number(code - Reference->text().toInt())) << i;
    }
}

TEST_F(Drawing, AFailedSaveIsReportedAndKeepsTheHistory) {
    SettleAt(10);
    Code->SetValue(11);
    const int held = Form->History().Size();
    // The settling change and the step to 11, so there is something to lose.
    ASSERT_GE(held, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/history.csv"));
    QString boxText;
    // The box comes when the write has failed, on the saving thread.
    QTimer poll;
    // The modal box runs its own event loop and holds up the code that opened it, so a timer has
    // to find and accept it from inside. Without that the save below would wait for a user.
    QObject::connect(&poll, &QTimer::timeout, [&boxText, &poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        boxText = box->text();
        box->accept();
        poll.stop();
    });
    poll.start(10);
    EXPECT_FALSE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    EXPECT_TRUE(boxText.contains(path)) << boxText.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // A failed save must not drop or clear anything: the same changes go to a good path next, and
    // the file has one row for each and the header.
    EXPECT_EQ(Form->History().Size(), held);

    const QString good = dir.filePath(QStringLiteral("history.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv_test::Rows(file.readAll()).size(), held + 1);
}

TEST(CsvFile, AWriteThatCannotBeMadeSaysWhyAndLeavesWhatIsThere) {
    QTemporaryDir dir;
    // A folder where the file should go: no rights or permissions needed to
    // make it fail, whoever runs the test.
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.csv")));
    QString unused;
    // A file inside the folder makes it non-empty and gives the test something that a forced
    // replacement would destroy.
    ASSERT_TRUE(WriteCsvFile(dir.filePath(QStringLiteral("data.csv/kept.csv")), "a,b\r\n", unused));
    QString error;
    EXPECT_FALSE(WriteCsvFile(path, "c,d\r\n", error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(dir.filePath(QStringLiteral("data.csv/kept.csv")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "a,b\r\n");
    // Lists files and not folders, so "data.csv" itself does not appear, but a partly written file
    // left beside it would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

}  // namespace

namespace {

TEST_F(Drawing, ASaveWhileTheLoopRunsHoldsItsSnapshotAndTheNextSaveWhatCameAfter) {
    SettleAt(10);
    // The loop steps the code up at every tick: "Pin10" is low.
    Continuous->setChecked(true);
    SetLines(lpt::SensorStatus(lpt::TSensorState::StepUp));
    Auto->setChecked(true);
    // Calls the timer's handler directly, so the number of steps is exact and does not depend on
    // how fast the test runs.
    const auto ticks = [this](int count) {
        for (int i = 0; i < count; ++i) Invoke("Timer2Timer");
    };
    ticks(20);
    // Made by the same function before the save is asked for, so the file can be compared with it
    // byte for byte.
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
        // Returns while the write still waits behind the gate. The 30 ticks then lengthen the
        // history, so a save that read it only when writing would take in rows made after it was
        // asked for.
        Form->SaveHistory(path);
        ticks(30);
        // Looked up after the save was asked for; from here on the label must exist, and the same
        // one is read to the end of the test.
        status = Form->findChild<QLabel*>(QStringLiteral("SaveStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), QStringLiteral("Сохраняется history.csv…"));
        EXPECT_TRUE(reports.isEmpty());
    }
    ASSERT_TRUE(csv_test::WaitUntil([&reports] { return !reports.isEmpty(); }));
    // The second argument of the signal tells whether the file was saved.
    EXPECT_TRUE(reports.first().at(1).toBool());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Closed so that the same object can be opened again after the next save.
    file.close();
    EXPECT_EQ(written, snapshot);
    EXPECT_EQ(csv_test::Rows(written).size(), snapshotRows + 1);
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows));

    // The changes made meanwhile are in the history and in the next save.
    ASSERT_EQ(Form->History().Size(), snapshotRows + 30);
    // The first change after the snapshot goes one code up from the last one in it: no step was
    // lost or repeated where the save was asked for.
    EXPECT_EQ(Form->History().At(snapshotRows).Code, Form->History().At(snapshotRows - 1).Code + 1);
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv_test::Rows(file.readAll());
    // The next save writes the whole history again, not just the additions: the earlier rows, the
    // 30 new ones and the header.
    ASSERT_EQ(rows.size(), snapshotRows + 30 + 1);
    EXPECT_EQ(rows.last()[2], QString::number(Code->Value()));
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows + 30));
}

}  // namespace
