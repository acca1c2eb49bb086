#include "csvsaver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "csvfile.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The saving thread's niceness on Linux: where the processors are busy,
// it yields to the window's thread, which must keep the loop's tick.
// Windows takes the thread's low priority instead.
constexpr int SAVER_NICENESS = 10;

void YieldToTheWindows() {
#ifdef __linux__
    // On Linux a thread has a niceness of its own, set by its thread id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), SAVER_NICENESS);
#endif
}

}  // namespace

TCsvSaver::TCsvSaver(QObject* parent) : QObject(parent), FThread(new QThread(this)), FWorker(new QObject) {
    FThread->setObjectName(QStringLiteral("CsvSaver"));
    FWorker->moveToThread(FThread);
    connect(FThread, &QThread::started, FWorker, &YieldToTheWindows);
    connect(FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread->start(QThread::LowPriority);
}

TCsvSaver::~TCsvSaver() {
    FThread->quit();
    FThread->wait();
    // The first job may be written already, its report still on its way;
    // the others were never started. A file written twice would cost a
    // long save's time twice, and a later save of the same name could be
    // overwritten by the earlier one.
    for (const std::unique_ptr<TJob>& job : FQueue) {
        if (!job->Written) Write(*job);
    }
}

TCsvSaver& TCsvSaver::Shared() {
    static QPointer<TCsvSaver> shared;
    if (!shared) shared = new TCsvSaver(QCoreApplication::instance());
    return *shared;
}

void TCsvSaver::Save(const QString& path, qint64 rows, TFormat format, QObject* receiver, TDone done) {
    std::vector<TFile> files;
    files.push_back({path, rows, std::move(format)});
    SaveTogether(std::move(files), receiver, std::move(done));
}

void TCsvSaver::SaveTogether(std::vector<TFile> files, QObject* receiver, TDone done) {
    auto job = std::make_unique<TJob>();
    for (TFile& file : files) {
        job->Result.Paths << file.Path;
        job->Files.push_back({file.Path, std::move(file.Format)});
    }
    job->Receiver = receiver;
    job->Done = std::move(done);
    job->Result.Path = job->Result.Paths.value(0);
    job->Result.Rows = files.empty() ? 0 : files.front().Rows;
    FQueue.push_back(std::move(job));
    if (FQueue.size() == 1) StartFirst();
}

QString TCsvSaver::WritingPath() const { return FQueue.empty() ? QString() : FQueue.front()->Result.Path; }

void TCsvSaver::Write(TJob& job) {
    FWrittenBytes = 0;
    // The bytes are counted as they go, for a window that shows the
    // progress of a long save.
    std::vector<TFileToSave> counted;
    for (const TFileToSave& file : job.Files) {
        counted.push_back({file.Path, [this, &file](const TCsvChunkSink& sink) {
                               file.Produce([this, &sink](const QByteArray& chunk) {
                                   sink(chunk);
                                   FWrittenBytes += chunk.size();
                               });
                           }});
    }
    TSaveFailure failure;
    job.Result.Saved = SaveFilesTogether(counted, failure);
    job.Result.Error = failure.Reason;
    job.Result.FailedPath = failure.Path;
    job.Written = true;
}

void TCsvSaver::StartFirst() {
    // The job stays in the queue, owned on this thread, while the saving
    // thread writes it: its snapshot is dropped here, not there.
    TJob* job = FQueue.front().get();
    QMetaObject::invokeMethod(FWorker, [this, job] {
        Write(*job);
        QMetaObject::invokeMethod(this, &TCsvSaver::FirstWritten, Qt::QueuedConnection);
    });
}

void TCsvSaver::FirstWritten() {
    const std::unique_ptr<TJob> job = std::move(FQueue.front());
    FQueue.pop_front();
    if (!FQueue.empty()) StartFirst();
    if (job->Receiver && job->Done) job->Done(job->Result);
}
