#include "framelimiter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TFrameLimiter::TFrameLimiter(QWidget* window, int frameIntervalMs)
    : QObject(window), FWindow(window), FFrameIntervalMs(frameIntervalMs) {
    FNextFrame.setSingleShot(true);
    FNextFrame.setTimerType(Qt::PreciseTimer);
    connect(&FNextFrame, &QTimer::timeout, this, &TFrameLimiter::DeliverFrame);
    window->installEventFilter(this);
}

bool TFrameLimiter::eventFilter(QObject* watched, QEvent* event) {
    // Qt asks a window for its repaint with one UpdateRequest and asks no
    // more until that one has been served: held back here, the request
    // stays open, and the repaint at the next frame serves it.
    if (watched != FWindow || event->type() != QEvent::UpdateRequest || FDelivering) return false;
    if (FNextFrame.isActive()) return true;
    if (!FSinceFrame.isValid() || FSinceFrame.elapsed() >= FFrameIntervalMs) {
        FSinceFrame.start();
        return false;
    }
    FNextFrame.start(int(FFrameIntervalMs - FSinceFrame.elapsed()));
    return true;
}

void TFrameLimiter::DeliverFrame() {
    FSinceFrame.start();
    FDelivering = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(FWindow, &request);
    FDelivering = false;
}
