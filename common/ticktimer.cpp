#include "ticktimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QTimerEvent>
#include <utility>

#include "tickgrid.h"

TTickTimer::TTickTimer(QObject* parent) : QTimer(parent), FGrid(TTickGrid::Acquire()) {
    if (!FGrid->Works()) return;
    // start() and stop() change "active", and a restart of a running timer
    // stops it first, so every start moves the timer's points on the grid.
    FActiveWatch = bindableActive().addNotifier([this] { FollowQtTimer(); });
    FIntervalWatch = bindableInterval().addNotifier([this] { FollowQtTimer(); });
    FSingleShotWatch = bindableSingleShot().addNotifier([this] { FollowQtTimer(); });
}

TTickTimer::~TTickTimer() {
    FGrid->Stop(this);
    TTickGrid::Release();
}

bool TTickTimer::OnGrid() const { return FGrid->Runs(this); }

void TTickTimer::FollowQtTimer() {
    if (isActive() && !isSingleShot() && interval() > 0) {
        FGrid->Start(this, interval());
    } else {
        FGrid->Stop(this);
    }
}

void TTickTimer::GridTimeout() {
    // As Qt's own timers: a timeout whose handler runs an event loop of
    // its own (a modal box) is not sent again from inside that loop; the
    // other timers go on.
    if (!isActive() || FInTimeout) return;
    const QScopedValueRollback inTimeout(FInTimeout, true);
    // Qt's own timer counts its period afresh from each of the grid's
    // timeouts: due after the grid's next one, it does not wake the thread
    // while the grid keeps time, and remainingTime() stays the time to the
    // next timeout.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        dispatcher->unregisterTimer(timerId());
        dispatcher->registerTimer(timerId(), interval(), timerType(), this);
    }
    // Sent as Qt's own timeouts are, through the application's event
    // delivery (its filters and its notify() see them alike).
    QTimerEvent timeout(timerId());
    FGridTimeout = true;
    QCoreApplication::sendEvent(this, &timeout);
    // An event filter may have kept the event from the timer.
    FGridTimeout = false;
}

void TTickTimer::timerEvent(QTimerEvent* event) {
    // Qt's own timer still runs beside the grid; its timeouts are dropped
    // while the grid gives them.
    const bool fromGrid = std::exchange(FGridTimeout, false);
    if (event->timerId() == timerId() && OnGrid() && !fromGrid) return;
    QTimer::timerEvent(event);
}
