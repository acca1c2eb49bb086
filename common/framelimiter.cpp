#include "framelimiter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "tickgrid.h"

TFrameLimiter::TFrameLimiter(QWidget* window, int frameIntervalMs)
    : QObject(window), FWindow(window), FFrameIntervalMs(frameIntervalMs) {
    FNextFrame.setSingleShot(true);
    FNextFrame.setTimerType(Qt::PreciseTimer);
    connect(&FNextFrame, &QTimer::timeout, this, &TFrameLimiter::FrameDue);
    window->installEventFilter(this);
}

bool TFrameLimiter::eventFilter(QObject* watched, QEvent* event) {
    // Qt asks a window for its repaint with one UpdateRequest and asks no
    // more until that one has been served: held back here, the request
    // stays open, and the repaint at the next frame serves it.
    if (watched != FWindow || event->type() != QEvent::UpdateRequest || FDelivering) return false;
    if (FNextFrame.isActive() || FWaitingForTimeouts) return true;
    if (!FSinceFrame.isValid() || FSinceFrame.elapsed() >= FFrameIntervalMs) {
        if (WaitForTimeouts()) return true;
        FSinceFrame.start();
        return false;
    }
    FNextFrame.start(int(FFrameIntervalMs - FSinceFrame.elapsed()));
    return true;
}

bool TFrameLimiter::WaitForTimeouts() {
    // Painted right after the timeouts of the thread's next millisecond, a
    // frame has the whole millisecond up to the next for itself, and a
    // 1 ms tick waits for none of it.
    TTickGrid* grid = TTickGrid::OfThisThread();
    FWaitingForTimeouts = grid != nullptr && grid->RunAfterNextTimeouts(
                                                 this,
                                                 [this] {
                                                     FWaitingForTimeouts = false;
                                                     DeliverFrame();
                                                 },
                                                 GRID_WAIT_LIMIT);
    return FWaitingForTimeouts;
}

void TFrameLimiter::FrameDue() {
    if (!WaitForTimeouts()) DeliverFrame();
}

void TFrameLimiter::DeliverFrame() {
    FSinceFrame.start();
    FDelivering = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(FWindow, &request);
    FDelivering = false;
}
