// Paints a window at the display's rate, however often its contents change.
//
// Every change of a widget asks Qt for a repaint of its window; Qt coalesces
// the requests of one turn of the event loop, but a window whose timers fire
// every millisecond has a turn every millisecond, and would paint a thousand
// frames a second where a screen shows sixty. The limiter holds back the
// window's repaint request while a frame is not due and delivers one at the
// next frame: the widgets' dirty regions add up meanwhile, nothing is lost,
// and whatever changed is on screen within one frame period.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

class TFrameLimiter : public QObject {
    Q_OBJECT

public:
    // About thirty frames a second: smooth for lamps, numbers and a chart.
    static constexpr int FRAME_INTERVAL_MS = 33;

    // Limits the repaints of `window`, a top-level widget, which owns the
    // limiter.
    explicit TFrameLimiter(QWidget* window, int frameIntervalMs = FRAME_INTERVAL_MS);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The longest a due frame waits for the timeouts of the thread's next
    // millisecond (TTickGrid).
    static constexpr std::chrono::milliseconds GRID_WAIT_LIMIT{2};

    bool WaitForTimeouts();
    void FrameDue();
    void DeliverFrame();

    QWidget* FWindow;
    int FFrameIntervalMs;
    QElapsedTimer FSinceFrame;
    QTimer FNextFrame;
    bool FDelivering = false;
    bool FWaitingForTimeouts = false;
};
