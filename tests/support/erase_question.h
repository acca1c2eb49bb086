// Answers the question a fresh recording asks before it erases what has
// not been saved (AskToEraseUnsaved): the box is modal, so the answer comes
// from a timer inside its event loop.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace test_boxes {

class TEraseAnswer {
public:
    // `button`: "Erase" or "Keep".
    explicit TEraseAnswer(const char* button) : FButton(QString::fromLatin1(button)) {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || box->objectName() != QLatin1String("EraseQuestion")) return;
            ++FAsked;
            FText = box->text();
            box->findChild<QPushButton*>(FButton)->click();
        });
        FPoll.start();
    }
    int Asked() const { return FAsked; }
    const QString& Text() const { return FText; }

private:
    QString FButton;
    QTimer FPoll;
    int FAsked = 0;
    QString FText;
};

}  // namespace test_boxes
