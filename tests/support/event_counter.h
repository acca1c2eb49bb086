// Counts the events of one type that reach the objects it is installed on as
// an event filter (paints, layout requests), letting every event through.
#pragma once

#include <QEvent>
#include <QObject>

class TEventCounter : public QObject {
public:
    explicit TEventCounter(QEvent::Type type) : FType(type) {}

    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == FType) ++Count;
        return false;
    }

private:
    QEvent::Type FType;
};
