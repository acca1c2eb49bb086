// Saves through the windows' saving thread, for tests: a save asked for
// and its report awaited, and a gate that holds the saving thread so that
// a test can change a record while a save of it waits.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QSignalSpy>
#include <QString>
#include <functional>

#include <gtest/gtest.h>

#include "csvsaver.h"

namespace csv_test {

// Only a guard against a hang: a save in these tests takes milliseconds.
constexpr int SAVE_GUARD_MS = 30'000;

// Asks `window` for a save through `save` and waits for its CsvSaved
// report; the report's outcome.
template <typename TWindow>
bool SaveAndWait(TWindow& window, void (TWindow::*save)(const QString&), const QString& path) {
    QSignalSpy reports(&window, &TWindow::CsvSaved);
    (window.*save)(path);
    if (reports.isEmpty() && !reports.wait(SAVE_GUARD_MS)) {
        ADD_FAILURE() << "no report of the save of " << path.toStdString();
        return false;
    }
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().at(0).toString(), path);
    return reports.first().at(1).toBool();
}

// Holds the shared saver's thread from its construction until Open(): the
// saves asked for meanwhile wait behind it.
class TSaverGate {
public:
    explicit TSaverGate(const QString& path) {
        TCsvSaver::Shared().Save(
            path, 0,
            [this](const TCsvChunkSink& sink) {
                FHeld.release();
                FOpen.acquire();
                sink("gate\r\n");
            },
            &FReceiver, [this](const TCsvSaveResult&) { FReported = true; });
        // The saving thread is inside the gate from here on.
        FHeld.acquire();
    }
    ~TSaverGate() {
        Open();
        while (!FReported) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    void Open() {
        if (FOpened) return;
        FOpened = true;
        FOpen.release();
    }

private:
    QObject FReceiver;
    QSemaphore FHeld;
    QSemaphore FOpen;
    bool FOpened = false;
    bool FReported = false;
};

// Runs the event loop until `done` holds, at most SAVE_GUARD_MS.
inline bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < SAVE_GUARD_MS) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

}  // namespace csv_test
