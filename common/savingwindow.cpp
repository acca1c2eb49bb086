/*
 * Holds the caller in a nested event loop while the saver still has saves pending, and polls it on
 * a timer to refresh the text of a small dialog. Once nothing is pending, the same poll hides the
 * dialog and keeps the loop running until no failure box is visible.
 */
#include "savingwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "csvsaver.h"
#include "errorbox.h"

namespace {

constexpr int POLL_MS = 100;
constexpr double BYTES_PER_MEGABYTE = 1024.0 * 1024.0;
constexpr int WINDOW_WIDTH = 420;

QString Tr(const char* text) { return QCoreApplication::translate("TSavingWindow", text); }

// Recognises a box by its object name alone, so a failure box under another name would not hold up
// the return.
bool FailureBoxOpen() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QLatin1String("CsvError")) return true;
    }
    return false;
}

}  // namespace

void WaitForPendingSaves(TCsvSaver& saver) {
    if (saver.Pending() == 0) return;
    QDialog window;
    window.setObjectName(QStringLiteral("SavingWindow"));
    window.setWindowTitle(ApplicationTitle());
    window.setMinimumWidth(WINDOW_WIDTH);
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("SavingText"));
    text->setWordWrap(true);
    // The size of a save is not known before it is written: the bar shows
    // that work goes on, the text how much is done.
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    layout->addWidget(bar);

    // The user may close this window too: the saves go on all the same.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    // Quitting the application also ends nested event loops, so closing this window as the last
    // one could otherwise cut the wait short.
    QApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    QTimer poll;
    const auto show = [&] {
        if (saver.Pending() > 0) {
            // Pending counts the save being written too: 3 pending reads as 2 waiting behind it.
            text->setText(Tr(QT_TRANSLATE_NOOP("TSavingWindow",
                                               "Сохраняется %1\nзаписано %2 МБ; сохранений в очереди после него: %3"))
                              .arg(QDir::toNativeSeparators(saver.WritingPath()))
                              .arg(QLocale().toString(double(saver.WrittenBytes()) / BYTES_PER_MEGABYTE, 'f', 1))
                              .arg(saver.Pending() - 1));
            return;
        }
        window.hide();
        if (!FailureBoxOpen()) loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, show);
    // Fills in the text before the window appears. A quit asked for here, before exec, has no
    // effect; the first poll repeats it.
    show();
    window.show();
    poll.start(POLL_MS);
    loop.exec();
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
}
