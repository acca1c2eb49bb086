// Catching a modal message box in a test: the box runs its own event loop,
// so whatever looks at it has to run from a timer inside that loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>

namespace test_boxes {

// Runs `inspect` on the first modal box that opens, then closes the box
// with its OK button: the box runs its own event loop, so the check has to
// come from a timer inside it.
class ModalBoxWatch {
public:
    explicit ModalBoxWatch(std::function<void(QMessageBox&)> inspect) : FInspect(std::move(inspect)) {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            FPoll.stop();
            FSeen = true;
            FInspect(*box);
            box->button(QMessageBox::Ok)->click();
        });
        FPoll.start();
    }
    bool Seen() const { return FSeen; }

private:
    std::function<void(QMessageBox&)> FInspect;
    QTimer FPoll;
    bool FSeen = false;
};

// Answers every modal box that opens, for as long as `owner` lives, once
// `inspect` has seen it: for a program under test that must run unattended.
inline void AnswerEveryModalBox(QObject* owner, std::function<void(QMessageBox&)> inspect) {
    constexpr int BOX_POLL_MS = 20;
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [inspect = std::move(inspect)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        inspect(*box);
        box->accept();
    });
    timer->start(BOX_POLL_MS);
}

}  // namespace test_boxes
