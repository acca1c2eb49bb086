// The saving thread shared by both windows: saves one at a time in the
// order asked, each reported, none dropped.
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "csv_save.h"
#include "csvsaver.h"

namespace {

// A file that cannot be opened gives "(missing)", so a failed comparison shows that the file is
// absent instead of passing it off as an empty one.
QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(CsvSaver, SavesOneAtATimeInTheOrderAskedAndReportsEach) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("both.csv"));
    const QString bad = dir.filePath(QStringLiteral("no-such-folder/x.csv"));
    QObject receiver;
    std::vector<TCsvSaveResult> reports;
    // Both are atomic because the text functions raise and lower them on the saving side while
    // this test waits.
    std::atomic<int> writing = 0;
    std::atomic<int> mostAtOnce = 0;
    // Each text is long enough that two writers at once would overlap.
    const auto text = [&](char fill) {
        // `fill` is copied because the inner function runs after this call has returned; the
        // counters are taken by reference and outlive it.
        return [&, fill](const TCsvChunkSink& sink) {
            // The raised count is what gets compared: a lone writer records 1, a second one
            // entering before the first has left would record 2.
            mostAtOnce = std::max(mostAtOnce.load(), ++writing);
            // Sixteen pieces of 65,536 bytes, 1 MiB in all.
            for (int i = 0; i < 16; ++i) sink(QByteArray((1 << 20) / 16, fill));
            --writing;
        };
    };
    {
        // All three wait while the saving thread is held: asked at once.
        csv_test::TSaverGate gate(dir.filePath(QStringLiteral("gate.csv")));
        const auto report = [&](const TCsvSaveResult& result) { reports.push_back(result); };
        TCsvSaver::Shared().Save(path, 1, text('a'), &receiver, report);
        TCsvSaver::Shared().Save(bad, 2, text('b'), &receiver, report);
        TCsvSaver::Shared().Save(path, 3, text('c'), &receiver, report);
        // Three saves are asked here, so a count of four takes in the one that holds the thread
        // for the gate.
        EXPECT_GE(TCsvSaver::Shared().Pending(), 4);
        EXPECT_TRUE(reports.empty());
    }
    ASSERT_TRUE(csv_test::WaitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(reports[0].Path, path);
    // The row count is the number handed to Save, not one counted in the text: this text has no
    // line end at all.
    EXPECT_EQ(reports[0].Rows, 1);
    EXPECT_TRUE(reports[0].Saved);
    EXPECT_EQ(reports[1].Path, bad);
    // The failure sits between two good saves, to show that it neither stops the queue nor shifts
    // the order of the reports.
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
        // The receiver goes while its save still waits behind the gate, so it is gone before the
        // file is written and before a report is due.
        receiver.reset();
    }
    // No report will come to wait for, so the end of the work is read from the saver's count.
    ASSERT_TRUE(csv_test::WaitUntil([] { return TCsvSaver::Shared().Pending() == 0; }));
    EXPECT_EQ(FileText(path), "x\r\n");
    EXPECT_FALSE(told);
}

TEST(CsvSaver, SavesStillWaitingAreWrittenBeforeTheSaverGoes) {
    QTemporaryDir dir;
    std::vector<QString> paths;
    {
        // A saver of its own instead of the shared one, so that it is destroyed at the closing
        // brace. The files are read right after that with no waiting, so the destructor has to
        // finish all five saves before it returns.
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
    // A row is 100 bytes and its number adds one to four digits, so 2000 rows make about 200 KB,
    // enough for several pieces.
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
    // The last piece is left out: it is what Finish hands on, and may be short. The others pass
    // CHUNK by less than one row, at most 104 bytes, because the size can be acted on only at
    // RowDone; the limit allows 108.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_GE(pieces[i].size(), TCsvChunks::CHUNK) << i;
        EXPECT_LT(pieces[i].size(), TCsvChunks::CHUNK + row.size() + 8) << i;
    }
    EXPECT_EQ(pieces.join(), whole);
    // WholeCsv has to put the pieces together again into the same text.
    EXPECT_EQ(WholeCsv([&](const TCsvChunkSink& to) {
                  for (const QByteArray& piece : pieces) to(piece);
              }),
              whole);
}

}  // namespace
