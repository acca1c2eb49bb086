// Saving CSV files off the windows' thread, which is also the thread of the
// tracking loop and the line monitor: a file that takes seconds to write
// must not stop the port from being read and driven.
//
// The caller takes a snapshot of its record and hands over a function that
// makes the file's text from it. The text is made and written on the saving
// thread, whole or not at all (WriteCsvFile), and the caller learns the
// outcome on its own thread. Saves run one at a time, in the order they
// were asked for: two saves of one file never interleave, and each one is
// reported.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "csvfile.h"
#include "savefiles.h"

class QThread;

struct TCsvSaveResult {
    // The save's first file, and every file of the save, that one first.
    QString Path;
    QStringList Paths;
    // Data rows in the first file, without the header.
    qint64 Rows = 0;
    bool Saved = false;
    QString Error;       // why the files were not written
    QString FailedPath;  // the file the save failed at
};

class TCsvSaver : public QObject {
    Q_OBJECT

public:
    // Makes the file's text piece by piece (see WriteCsvFile); runs on the
    // saving thread, and must read only what it holds (a snapshot), nothing
    // that the windows change.
    using TFormat = TCsvProducer;
    using TDone = std::function<void(const TCsvSaveResult&)>;

    explicit TCsvSaver(QObject* parent = nullptr);
    // Writes the saves still waiting before it goes: a save asked for is
    // never dropped, and none is written twice. Their callers are not told
    // any more.
    ~TCsvSaver() override;

    // The program's one saver, shared by both windows; it goes with the
    // application object.
    static TCsvSaver& Shared();

    // Queues a save of `rows` rows to `path`. `done` is called on this
    // object's thread once the file is written or has failed, unless
    // `receiver` is gone by then. The snapshot held by `format` is dropped
    // on this object's thread too.
    void Save(const QString& path, qint64 rows, TFormat format, QObject* receiver, TDone done);

    // One file of a save of several.
    struct TFile {
        QString Path;
        qint64 Rows = 0;
        TFormat Format;
    };
    // Queues a save of several files written together, all or none of them
    // (SaveFilesTogether), put in place in the order given: the largest
    // last. The result names the first.
    void SaveTogether(std::vector<TFile> files, QObject* receiver, TDone done);

    // Saves asked for and not yet reported.
    int Pending() const { return int(FQueue.size()); }
    // What the saving thread is writing now, for a window that waits for
    // it: the save's first file and the bytes written of the save so far.
    QString WritingPath() const;
    qint64 WrittenBytes() const { return FWrittenBytes; }

private:
    struct TJob {
        std::vector<TFileToSave> Files;
        QPointer<QObject> Receiver;
        TDone Done;
        TCsvSaveResult Result;
        // Set on the saving thread once the files are written (or have
        // failed): the destructor writes only the others.
        std::atomic<bool> Written = false;
    };

    void Write(TJob& job);
    void StartFirst();
    void FirstWritten();

    QThread* FThread = nullptr;
    // Lives on the saving thread; the jobs are run through it.
    QObject* FWorker = nullptr;
    // The first job is being written; the others wait.
    std::deque<std::unique_ptr<TJob>> FQueue;
    std::atomic<qint64> FWrittenBytes = 0;
};
