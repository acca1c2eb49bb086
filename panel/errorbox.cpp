/*
 * Shows a modal error box titled after the program's own file, with the message closed by a full
 * stop where it needs one.
 */
#include "errorbox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>

// The folder goes first, so a dot in it cannot cut the name: "C:\v1.2\PANEL.EXE" gives "Panel".
// The first letter keeps its case.
QString ApplicationTitleFor(const QString& executablePath) {
    // Both separators count: a Windows path may reach us in either form.
    const qsizetype folderEnd = std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(folderEnd + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
    return ApplicationTitleFor(QCoreApplication::applicationFilePath());
}

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty()) return message;
    // Compares character codes: an ending such as '!' or ')' sorts before '.' and stays as it is,
    // while a letter or digit gets the stop.
    if (message.back().unicode() <= u'.') return message;
    return message + u'.';
}

void ShowApplicationError(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
