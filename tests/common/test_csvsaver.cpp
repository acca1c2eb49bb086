// The saving thread shared by both windows: saves one at a time in the
// order asked, each reported, none dropped.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QObject>
#include <QSemaphore>
#include <QTimer>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "csv_save.h"
#include "csvsaver.h"
#include "savingwindow.h"

namespace {

// A file that cannot be opened reads as "(missing)", so a comparison tells a save that was never
// made from one that wrote an empty file.
QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(CsvSaver, SavesOneAtATimeInTheOrderAskedAndReportsEach) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("both.csv"));
    // The folder is never created, so this save has to fail. It is queued between two good ones to
    // show that a failure neither stops the queue nor loses its own report.
    const QString bad = dir.filePath(QStringLiteral("no-such-folder/x.csv"));
    QObject receiver;
    std::vector<TCsvSaveResult> reports;
    std::atomic<int> writing = 0;
    std::atomic<int> mostAtOnce = 0;
    // Each text is long enough that two writers at once would overlap.
    const auto text = [&](char fill) {
        return [&, fill](const TCsvChunkSink& sink) {
            // The count goes up on entry and down on exit, and the highest value seen is kept: 1
            // means that no two texts were being made at the same time.
            mostAtOnce = std::max(mostAtOnce.load(), ++writing);
            // Sixteen pieces of 65536 bytes make 1 MiB, the length the file is compared with at
            // the end.
            for (int i = 0; i < 16; ++i) sink(QByteArray((1 << 20) / 16, fill));
            --writing;
        };
    };
    {
        // All three wait while the saving thread is held: asked at once.
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        const auto report = [&](const TCsvSaveResult& result) { reports.push_back(result); };
        // The row count passed here comes back in the report. As the first and third saves share a
        // path, 1 and 3 are what tell their reports apart.
        TCsvSaver::Shared().Save(path, 1, text('a'), &receiver, report);
        TCsvSaver::Shared().Save(bad, 2, text('b'), &receiver, report);
        TCsvSaver::Shared().Save(path, 3, text('c'), &receiver, report);
        // The gate's own save counts too: one held and three behind it make 4.
        EXPECT_GE(TCsvSaver::Shared().Pending(), 4);
        EXPECT_TRUE(reports.empty());
    }
    // Asserted, not just expected, because the lines below index reports up to 2.
    ASSERT_TRUE(csv_test::WaitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(reports[0].Path, path);
    EXPECT_EQ(reports[0].Rows, 1);
    EXPECT_TRUE(reports[0].Saved);
    EXPECT_EQ(reports[1].Path, bad);
    EXPECT_FALSE(reports[1].Saved);
    EXPECT_FALSE(reports[1].Error.isEmpty());
    EXPECT_EQ(reports[2].Rows, 3);
    EXPECT_TRUE(reports[2].Saved);
    // The later save of the same file, whole: nothing of the first is left.
    EXPECT_EQ(FileText(path), QByteArray(1 << 20, 'c'));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(TCsvSaver::Shared().Pending(), 0);
}

TEST(CsvSaver, AFileIsWrittenEvenWhenItsAskerIsGone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orphan.csv"));
    bool told = false;
    {
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        auto receiver = std::make_unique<QObject>();
        TCsvSaver::Shared().Save(
            path, 1, [](const TCsvChunkSink& sink) { sink("x\r\n"); }, receiver.get(),
            [&told](const TCsvSaveResult&) { told = true; });
        // The asker goes while the gate still holds the saving thread, so its save is still
        // waiting when the receiver is destroyed.
        receiver.reset();
    }
    // No report will come to wait for, so the end of the save is seen from the pending count.
    ASSERT_TRUE(csv_test::WaitUntil([] { return TCsvSaver::Shared().Pending() == 0; }));
    EXPECT_EQ(FileText(path), "x\r\n");
    EXPECT_FALSE(told);
}

TEST(CsvSaver, SavesStillWaitingAreWrittenBeforeTheSaverGoes) {
    QTemporaryDir dir;
    std::vector<QString> paths;
    {
        // A saver of its own, not the shared one, so that the end of the block destroys it. The
        // receiver, declared later, goes first, and the files are read only once the saver's
        // destructor has returned.
        TCsvSaver saver;
        QObject receiver;
        for (int i = 0; i < 5; ++i) {
            paths.push_back(dir.filePath(QStringLiteral("file%1.csv").arg(i)));
            saver.Save(
                paths.back(), i, [i](const TCsvChunkSink& sink) { sink(QByteArray::number(i) + "\r\n"); }, &receiver,
                nullptr);
        }
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(FileText(paths[std::size_t(i)]), QByteArray::number(i) + "\r\n") << i;
}

TEST(CsvChunks, HandOnPiecesOfAboutAChunkAndTheWholeTextInOrder) {
    // A row is 100 bytes, and the number put before it adds 1 to 4 more, so each addition is 101
    // to 104 bytes and the whole text about 207 KB.
    const QByteArray row = QByteArray(99, 'r') + '\n';
    QList<QByteArray> pieces;
    const TCsvChunkSink sink = [&pieces](const QByteArray& chunk) { pieces << chunk; };
    TCsvChunks chunks(sink);
    QByteArray whole;
    for (int i = 0; i < 2000; ++i) {
        chunks.Text() += QByteArray::number(i) + row;
        whole += QByteArray::number(i) + row;
        chunks.RowDone();
    }
    chunks.Finish();
    ASSERT_GT(pieces.size(), 2);
    // The last piece is left out: it is whatever remained at Finish() and may be shorter than a
    // chunk.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_GE(pieces[i].size(), TCsvChunks::CHUNK) << i;
        // A text one byte short of CHUNK can still take one more row of up to 104 bytes, ending at
        // CHUNK + 103, under the limit of CHUNK + 108.
        EXPECT_LT(pieces[i].size(), TCsvChunks::CHUNK + row.size() + 8) << i;
    }
    EXPECT_EQ(pieces.join(), whole);
    EXPECT_EQ(WholeCsv([&](const TCsvChunkSink& to) {
                  for (const QByteArray& piece : pieces) to(piece);
              }),
              whole);
}

}  // namespace

namespace {

// A save already written, its report still on its way, when the saver
// goes: it must not be written again (a long save would take its time
// twice, and an earlier save could overwrite a later one of the same name).
TEST(CsvSaver, ASaveAlreadyWrittenIsNotWrittenAgainWhenTheSaverGoes) {
    QTemporaryDir dir;
    // Declared outside the saver's block, as is the semaphore, because the writers still use them
    // while the saver's destructor finishes the queue.
    std::vector<std::atomic<int>> made(3);
    QSemaphore firstWritten;
    {
        TCsvSaver saver;
        QObject receiver;
        for (int i = 0; i < 3; ++i) {
            saver.Save(
                dir.filePath(QStringLiteral("file%1.csv").arg(i)), i,
                [&made, &firstWritten, i](const TCsvChunkSink& sink) {
                    ++made[std::size_t(i)];
                    sink(QByteArray::number(i) + "\r\n");
                    if (i == 0) firstWritten.release();
                },
                &receiver, nullptr);
        }
        // No event is processed here: the first save's report waits, and
        // the others were never started.
        ASSERT_TRUE(firstWritten.tryAcquire(1, csv_test::SAVE_GUARD_MS));
    }
    for (int i = 0; i < 3; ++i) {
        // Exactly 1 rules out both errors: 0 would be a waiting save dropped, 2 a finished one
        // repeated.
        EXPECT_EQ(made[std::size_t(i)].load(), 1) << i;
        EXPECT_EQ(FileText(dir.filePath(QStringLiteral("file%1.csv").arg(i))), QByteArray::number(i) + "\r\n");
    }
}

TEST(SavingWindow, StandsWhileSavesArePendingAndSaysWhichFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    QObject receiver;
    int reports = 0;
    QString shown;
    bool visible = false;
    {
        auto gate = std::make_unique<csv_test::TSaverGate>(dir.filePath(QStringLiteral("gate.csv")));
        TCsvSaver::Shared().Save(
            path, 1, [](const TCsvChunkSink& sink) { sink("x\r\n"); }, &receiver,
            [&reports](const TCsvSaveResult&) { ++reports; });
        // Looked at from inside the window's wait, then the saving thread
        // is let go.
        QTimer::singleShot(300, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("SavingWindow")) continue;
                // Copied out here, while the wait is still going on, and checked after the wait
                // has ended.
                visible = window->isVisible();
                if (auto* text = window->findChild<QLabel*>(QStringLiteral("SavingText"))) shown = text->text();
            }
            // Opened only after the window has been read. The wait below ends when nothing is
            // pending, which cannot happen while the gate is held.
            gate->Open();
        });
        // The timer has to be set before this call, which does not return until the queue is empty
        // but lets events run meanwhile.
        WaitForPendingSaves(TCsvSaver::Shared());
        EXPECT_EQ(TCsvSaver::Shared().Pending(), 0);
    }
    EXPECT_TRUE(visible);
    EXPECT_TRUE(shown.contains(QStringLiteral("gate.csv"))) << shown.toStdString();
    // Two saves are pending, the gate's being written and long.csv behind it, so the queue after
    // the current file is 1.
    EXPECT_TRUE(shown.contains(QStringLiteral("в очереди после него: 1"))) << shown.toStdString();
    // Nothing waits for the report after WaitForPendingSaves, so it must have been delivered
    // before that call returned.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(FileText(path), "x\r\n");
}

TEST(SavingWindow, IsNotShownWhenNothingIsPending) {
    // The shared saver outlives each test, so a save left over from an earlier one would bring the
    // window up and spoil this check.
    ASSERT_EQ(TCsvSaver::Shared().Pending(), 0);
    WaitForPendingSaves(TCsvSaver::Shared());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Name and visibility are tested together: a hidden window of that name may still be among
        // the top-level widgets.
        EXPECT_FALSE(window->objectName() == QLatin1String("SavingWindow") && window->isVisible());
    }
}

}  // namespace
