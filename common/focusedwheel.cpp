#include "focusedwheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QWidget>

void TFocusedWheel::Guard(QWidget* box) { (new TFocusedWheel(box))->Install(box); }

void TFocusedWheel::GuardBoxes(QWidget* root) {
    auto* guard = new TFocusedWheel(root);
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) guard->Install(box);
    for (QComboBox* box : root->findChildren<QComboBox*>()) guard->Install(box);
}

void TFocusedWheel::Install(QWidget* box) {
    // Qt's boxes take the focus from the wheel by default, which would give
    // it to every box the pointer passes.
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(this);
}

bool TFocusedWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* box = static_cast<QWidget*>(watched);
    if (box->hasFocus()) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    for (QWidget* holder = box->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(holder);
        if (area == nullptr) continue;
        // Sent on rather than ignored: Qt passes an ignored wheel event up
        // to the parents only when it came from the window system.
        QWidget* viewport = area->viewport();
        QWheelEvent scroll(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                           wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                           wheel->phase(), wheel->inverted(), wheel->source());
        QApplication::sendEvent(viewport, &scroll);
        return true;
    }
    event->ignore();
    return true;
}
