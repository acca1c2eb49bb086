#include "csvsavedialog.h"

#include <QDir>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

namespace {

// The folder of the last export in this run: the next one is likely to go
// beside it.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// The form of the last export in this run: a class that reads its files in
// a spreadsheet would otherwise have to choose it at every save.
TCsvDialect& LastDialect() {
    static TCsvDialect dialect = TCsvDialect::Rfc4180;
    return dialect;
}

QString StartFolder() {
    if (!LastFolder().isEmpty() && QDir(LastFolder()).exists()) return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

}  // namespace

QRect CentredWithin(const QSize& size, const QRect& over, const QRect& room) {
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over.center());
    if (room.isValid()) {
        // Right and bottom first, so that a window larger than the room
        // keeps its top-left corner (title bar) on the screen.
        place.moveRight(std::min(place.right(), room.right()));
        place.moveBottom(std::min(place.bottom(), room.bottom()));
        place.moveLeft(std::max(place.left(), room.left()));
        place.moveTop(std::max(place.top(), room.top()));
    }
    return place;
}

QFileDialog* NewCsvSaveDialog(QWidget* parent, const QString& caption, const QString& defaultName,
                              const QString& filter) {
    auto* dialog = new QFileDialog(parent, caption, StartFolder(), filter);
    dialog->setObjectName(QStringLiteral("CsvSaveDialog"));
    // The desktop's own dialog would speak the desktop's language, not the
    // one the program was started in.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QString::fromLatin1(CSV_SUFFIX));
    dialog->selectFile(defaultName);
    if (parent != nullptr) {
        const QWidget* window = parent->window();
        const QScreen* screen = window->screen();
        dialog->ensurePolished();
        const QSize size = dialog->size().expandedTo(dialog->sizeHint());
        dialog->setGeometry(
            CentredWithin(size, window->frameGeometry(), screen != nullptr ? screen->availableGeometry() : QRect()));
    }
    return dialog;
}

QString SpreadsheetCsvFilter() {
    return QCoreApplication::translate("TCsvSaveDialog", "CSV для Excel/LibreOffice (;) (*.csv)");
}

TCsvSaveChoice AskCsvSave(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter) {
    QStringList filters = filter.split(QStringLiteral(";;"));
    filters.insert(1, SpreadsheetCsvFilter());
    const std::unique_ptr<QFileDialog> dialog(
        NewCsvSaveDialog(parent, caption, defaultName, filters.join(QStringLiteral(";;"))));
    if (LastDialect() == TCsvDialect::SpreadsheetRu) dialog->selectNameFilter(SpreadsheetCsvFilter());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    TCsvSaveChoice choice;
    choice.Path = dialog->selectedFiles().first();
    choice.Dialect =
        dialog->selectedNameFilter() == SpreadsheetCsvFilter() ? TCsvDialect::SpreadsheetRu : TCsvDialect::Rfc4180;
    LastFolder() = QFileInfo(choice.Path).absolutePath();
    LastDialect() = choice.Dialect;
    return choice;
}

QString AskCsvSavePath(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog(NewCsvSaveDialog(parent, caption, defaultName, filter));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
    const QString path = dialog->selectedFiles().first();
    LastFolder() = QFileInfo(path).absolutePath();
    return path;
}
