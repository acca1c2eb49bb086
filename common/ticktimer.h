// A QTimer whose timeouts keep to their period: on Linux a periodic timer
// times out on the thread's millisecond grid (TTickGrid), where a timeout
// that came late does not move the next one; after the thread was busy for
// several periods it times out once, not once per period missed, like any
// QTimer. It is a QTimer in every other way: start, stop, the interval,
// isActive and remainingTime are Qt's, and Qt's own registration of the
// timer stays, started afresh at each of the grid's timeouts (should it
// still time out, as it may when the thread was busy, that timeout is
// dropped while the grid gives them). A
// single-shot or zero-interval timer, and any timer on a system without the
// grid's kernel timer, is a plain QTimer.
#pragma once

#include <QProperty>
#include <QTimer>

class TTickGrid;

class TTickTimer : public QTimer {
    Q_OBJECT

public:
    explicit TTickTimer(QObject* parent = nullptr);
    ~TTickTimer() override;

    // Whether the grid gives the timeouts (the timer runs, periodic, on a
    // system with the grid); otherwise Qt's own timer does.
    bool OnGrid() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class TTickGrid;
    void FollowQtTimer();
    void GridTimeout();

    TTickGrid* FGrid = nullptr;
    // The timer event being delivered is the grid's.
    bool FGridTimeout = false;
    // A timeout of the grid's is being handled.
    bool FInTimeout = false;
    QPropertyNotifier FActiveWatch;
    QPropertyNotifier FIntervalWatch;
    QPropertyNotifier FSingleShotWatch;
};
