/*
 * Builds the message and the title from the result, then opens a box on the heap that outlives the
 * call. The text is composed in full before the box is made, so the result need not be kept while
 * the box is open.
 */
#include "savefailurebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include "csvsaver.h"
#include "errorbox.h"

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TSaveFailure", text); }

}  // namespace

QMessageBox* OpenSaveFailure(QWidget* parent, const TCsvSaveResult& result) {
    QStringList files;
    for (const QString& path : result.Paths) files << QDir::toNativeSeparators(path);
    // A result that names no failed file is reported under the save's first one.
    const QString failed = QDir::toNativeSeparators(result.FailedPath.isEmpty() ? result.Path : result.FailedPath);
    QString text;
    if (files.size() > 1) {
        // All three values go in through one arg() call: a file name containing "%2" stays as it
        // is, where chained calls would replace it.
        text = Tr(QT_TRANSLATE_NOOP("TSaveFailure",
                                    "Не удалось сохранить файлы\n%1\n\n%2: %3\n\n"
                                    "Ни один из них не записан; прежние файлы остались как были."))
                   .arg(files.join(u'\n'), failed, result.Error);
    } else {
        text = Tr(QT_TRANSLATE_NOOP("TSaveFailure",
                                    "Не удалось сохранить файл\n%1\n\n%2\n\n"
                                    "Прежний файл остался как был."))
                   .arg(failed, result.Error);
    }
    const QString title = parent != nullptr && !parent->window()->windowTitle().isEmpty()
                              ? parent->window()->windowTitle()
                              : ApplicationTitle();
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("CsvError"));
    // A path may hold anything a file name can: shown as it is, never as
    // markup.
    box->setTextFormat(Qt::PlainText);
    // The pointer returned is good only until the box is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}
