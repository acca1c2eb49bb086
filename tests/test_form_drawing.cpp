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
#include <QTimer>

#include <gtest/gtest.h>

#include "codehistory.h"
#include "codelog.h"
#include "csv_save.h"
#include "csvfile.h"
#include "form_fixture.h"
#include "framelimiter.h"

namespace {

// A window that counts its paints and remembers the value it last painted.
class TCountingWindow : public QWidget {
public:
    int Value = 0;
    int Paints = 0;
    int PaintedValue = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        PaintedValue = Value;
        QPainter(this).drawText(rect(), QString::number(Value));
    }
};

// Lets the event loop run for the given time.
void RunEventsFor(int ms) {
    QElapsedTimer elapsed;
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
    RunEventsFor(50);
    const int paintsBefore = window.Paints;

    for (int i = 1; i <= 100; ++i) {
        window.Value = i;
        window.update();
        QCoreApplication::processEvents();
    }
    // Without the limiter, each of the 100 turns would paint.
    EXPECT_LE(window.Paints - paintsBefore, 2);

    RunEventsFor(FRAME_MS + 200);
    EXPECT_EQ(window.PaintedValue, 100);
    EXPECT_LE(window.Paints - paintsBefore, 3);
}

TEST(FrameLimiter, AWindowWithoutChangesIsNotPainted) {
    TCountingWindow window;
    new TFrameLimiter(&window, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunEventsFor(100);
    const int paints = window.Paints;
    RunEventsFor(200);
    EXPECT_EQ(window.Paints, paints);
}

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

TEST(CodeLog, CutsAnOverlongLineAtItsEndOnly) {
    QPlainTextEdit view;
    TCodeLog log(&view);
    const QString head = QStringLiteral("12:00:00  код  255  дрейф");
    log.Append(head + QString(1000, u'x'));
    log.Append(head + QStringLiteral("  + 1"));
    log.Flush();
    const QStringList lines = view.toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(head));
    EXPECT_EQ(lines[0].size(), TCodeLog::MAX_LINE_LENGTH);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("x…")));
    EXPECT_EQ(lines[1], head + QStringLiteral("  + 1"));
}

// --- The history and its export ------------------------------------------

// The fields of a CSV text, as a spreadsheet would read them.
QList<QStringList> ParseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last row is not ended";
    return rows;
}

TEST(CodeHistory, KeepsTheNewestChangesUpToItsCapacity) {
    TCodeHistory history(3);
    const QDateTime start = QDateTime::currentDateTime();
    for (int code = 1; code <= 5; ++code) {
        history.Add(start.addMSecs(code), code, QStringLiteral("  + %1").arg(code), QStringLiteral("7"));
    }
    ASSERT_EQ(history.Size(), 3);
    EXPECT_EQ(history.Dropped(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(history.At(i).Code, 3 + i);
        EXPECT_EQ(history.At(i).Time, start.addMSecs(3 + i));
    }
}

TEST(CodeHistory, CsvHoldsEveryChangeAsItWasShown) {
    TCodeHistory history;
    const QDateTime time(QDate(2026, 12, 15), QTime(9, 30, 1, 42));
    const QStringList drifts{"  + 3", "    0", "a,b", "say \"hi\"", "Дрейф"};
    for (int i = 0; i < drifts.size(); ++i) history.Add(time.addMSecs(i), 100 + i, drifts[i], "=1+1");

    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(history.Csv()));
    ASSERT_EQ(rows.size(), drifts.size() + 1);
    EXPECT_EQ(rows[0], (QStringList{"time", "code", "drift", "reference"}));
    for (int i = 0; i < drifts.size(); ++i) {
        EXPECT_EQ(rows[i + 1], (QStringList{time.addMSecs(i).toString("yyyy-MM-dd hh:mm:ss.zzz"),
                                            QString::number(100 + i), drifts[i], "=1+1"}));
    }
    EXPECT_EQ(rows[1][0], "2026-12-15 09:30:01.042");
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
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(file.readAll()));
    // The settling change, then every change of the loop.
    ASSERT_EQ(rows.size(), 1 + 1 + changes);
    EXPECT_EQ(rows[1][1], "10");
    for (int i = 0; i < changes; ++i) {
        ASSERT_EQ(rows[i + 2][1], QString::number(i % 2 == 0 ? 30 : 31)) << i;
        ASSERT_EQ(rows[i + 2][3], Reference->text());
    }
}

TEST_F(Drawing, AFailedSaveIsReportedAndKeepsTheHistory) {
    SettleAt(10);
    Code->SetValue(11);
    const int held = Form->History().Size();
    ASSERT_GE(held, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/history.csv"));
    QString boxText;
    // The box comes when the write has failed, on the saving thread.
    QTimer poll;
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
    EXPECT_EQ(Form->History().Size(), held);

    const QString good = dir.filePath(QStringLiteral("history.csv"));
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ParseCsv(QString::fromUtf8(file.readAll())).size(), held + 1);
}

TEST(CsvFile, AWriteThatCannotBeMadeSaysWhyAndLeavesWhatIsThere) {
    QTemporaryDir dir;
    // A folder where the file should go: no rights or permissions needed to
    // make it fail, whoever runs the test.
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.csv")));
    QString unused;
    ASSERT_TRUE(WriteCsvFile(dir.filePath(QStringLiteral("data.csv/kept.csv")), "a,b\r\n", unused));
    QString error;
    EXPECT_FALSE(WriteCsvFile(path, "c,d\r\n", error));
    EXPECT_FALSE(error.isEmpty());
    QFile kept(dir.filePath(QStringLiteral("data.csv/kept.csv")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "a,b\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

}  // namespace

namespace {

TEST_F(Drawing, ASaveWhileTheLoopRunsHoldsItsSnapshotAndTheNextSaveWhatCameAfter) {
    SettleAt(10);
    // The loop steps the code up at every tick: "Pin10" is low.
    Continuous->setChecked(true);
    SetLines(0xC0);
    Auto->setChecked(true);
    const auto ticks = [this](int count) {
        for (int i = 0; i < count; ++i) Invoke("Timer2Timer");
    };
    ticks(20);
    const QByteArray snapshot = Form->History().Csv();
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
    EXPECT_EQ(ParseCsv(QString::fromUtf8(written)).size(), snapshotRows + 1);
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows));

    // The changes made meanwhile are in the history and in the next save.
    ASSERT_EQ(Form->History().Size(), snapshotRows + 30);
    EXPECT_EQ(Form->History().At(snapshotRows).Code, Form->History().At(snapshotRows - 1).Code + 1);
    ASSERT_TRUE(csv_test::SaveAndWait(*Form, &TForm1::SaveHistory, path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(rows.size(), snapshotRows + 30 + 1);
    EXPECT_EQ(rows.last()[1], QString::number(Code->Value()));
    EXPECT_EQ(status->text(), QStringLiteral("Записано строк: %1, файл history.csv").arg(snapshotRows + 30));
}

}  // namespace
