/*
 * Runs the question as a box on the stack and blocks in its own event loop until it is answered.
 * The answer comes from the button that was pressed, so every way out other than the erasing
 * button returns false.
 */
#include "erasequestion.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "errorbox.h"

bool AskToEraseUnsaved(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(),
                    QCoreApplication::translate("TEraseQuestion",
                                                "Начать новую запись?\n\nЗаписанное после последнего сохранения "
                                                "не сохранено и будет стёрто."),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("EraseQuestion"));
    QPushButton* erase =
        box.addButton(QCoreApplication::translate("TEraseQuestion", "Стереть и начать"), QMessageBox::AcceptRole);
    erase->setObjectName(QStringLiteral("Erase"));
    QPushButton* keep =
        box.addButton(QCoreApplication::translate("TEraseQuestion", "Оставить"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("Keep"));
    box.setDefaultButton(keep);
    // Escape and the title bar's close button count as a press of this button.
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == erase;
}
