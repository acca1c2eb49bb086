#include "csvsaver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "csvfile.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The saving thread's niceness on Linux: where the processors are busy,
// it yields to the window's thread, which must keep the loop's tick.
// Windows takes the thread's low priority instead.
constexpr int SAVER_NICENESS = 10;

void YieldToTheWindows() {
#ifdef Q_OS_LINUX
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
    // the others were never started. Writing a file twice with the same
    // text leaves it as once.
    for (const std::unique_ptr<TJob>& job : FQueue) Write(*job);
}

TCsvSaver& TCsvSaver::Shared() {
    static QPointer<TCsvSaver> shared;
    if (!shared) shared = new TCsvSaver(QCoreApplication::instance());
    return *shared;
}

void TCsvSaver::Save(const QString& path, qint64 rows, TFormat format, QObject* receiver, TDone done) {
    auto job = std::make_unique<TJob>();
    job->Format = std::move(format);
    job->Receiver = receiver;
    job->Done = std::move(done);
    job->Result.Path = path;
    job->Result.Rows = rows;
    FQueue.push_back(std::move(job));
    if (FQueue.size() == 1) StartFirst();
}

void TCsvSaver::Write(TJob& job) { job.Result.Saved = WriteCsvFile(job.Result.Path, job.Format, job.Result.Error); }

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
