// The mouse wheel over a value box (a spin box, a combo box) changes its
// value only while the box has the keyboard focus. A wheel turned while the
// pointer merely passes over a box, as a student scrolls a column of them,
// would change a setting unseen: it scrolls the nearest scrolling area that
// holds the box instead, or goes on to the window where none does. A click
// into the box or the Tab key gives it the focus, the wheel never does;
// with the focus, the wheel and the keys change the value as usual.
#pragma once

#include <QObject>

class QWidget;

class TFocusedWheel : public QObject {
    Q_OBJECT

public:
    // Applies the rule to one box.
    static void Guard(QWidget* box);
    // Applies the rule to every spin box and combo box within `root`.
    static void GuardBoxes(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TFocusedWheel(QObject* parent) : QObject(parent) {}
    void Install(QWidget* box);
};
