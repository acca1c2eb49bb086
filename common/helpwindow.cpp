/*
 * Shows the built-in documents in a tabbed window, one for each owner. The constructor loads every
 * document at once, pairing file names with tab titles by index. The action made here leads to
 * ShowFor(), which looks for an earlier window among the owner's children before it makes a new
 * one.
 */
#include "helpwindow.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The worksheet's file name is translated: the English program shows the
// English worksheet.
const char WORKSHEET_FILE[] = QT_TRANSLATE_NOOP("THelpWindow", "lab-ru.md");
// Not marked for translation: the same guide is shown in every language.
const char GUIDE_FILE[] = "guide-ru.md";
const char WORKSHEET_TAB[] = QT_TRANSLATE_NOOP("THelpWindow", "Лабораторная работа");
const char GUIDE_TAB[] = QT_TRANSLATE_NOOP("THelpWindow", "Руководство пользователя");
const char TITLE[] = QT_TRANSLATE_NOOP("THelpWindow", "Справка — Project1");
const char HELP_ACTION[] = QT_TRANSLATE_NOOP("THelpWindow", "Справка");

constexpr int WINDOW_WIDTH = 760;
constexpr int WINDOW_HEIGHT = 620;

}  // namespace

const QString THelpWindow::RESOURCE_FOLDER = QStringLiteral(":/docs/");

QStringList THelpWindow::DocumentFiles() { return {tr(WORKSHEET_FILE), QString::fromLatin1(GUIDE_FILE)}; }

THelpWindow::THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), FTabs(new QTabWidget) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr(TITLE));
    // Closing the help never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    const QStringList files = DocumentFiles();
    // Runs parallel to DocumentFiles(): a document added there needs its title here at the same
    // place, or tabs[i] goes past the end.
    const QStringList tabs = {tr(WORKSHEET_TAB), tr(GUIDE_TAB)};
    for (int i = 0; i < files.size(); ++i) {
        auto* browser = new QTextBrowser;
        browser->setObjectName(QStringLiteral("HelpText%1").arg(i));
        // Links between the documents open here; a web address in the
        // system's browser.
        browser->setOpenExternalLinks(true);
        // The folder already begins with a colon, so the prefix makes a resource URL of it:
        // "guide-ru.md" becomes "qrc:/docs/guide-ru.md".
        browser->setSource(QUrl(QStringLiteral("qrc") + RESOURCE_FOLDER + files[i]), QTextDocument::MarkdownResource);
        FTabs->addTab(browser, tabs[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FTabs);
}

THelpWindow* THelpWindow::ShowFor(QWidget* owner) {
    // Closing the window only hides it, so a later call finds it here with its tabs as they were
    // left. The search stays with direct children, so a help window belonging to a nested widget
    // is not taken for this owner's.
    auto* help = owner->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (help == nullptr) help = new THelpWindow(owner);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

// An index outside the tabs gives a null widget, which the cast passes on, and the result is an
// empty string.
QString THelpWindow::DocumentText(int index) const {
    const auto* browser = qobject_cast<const QTextBrowser*>(FTabs->widget(index));
    return browser != nullptr ? browser->toPlainText() : QString();
}

int THelpWindow::Documents() const { return FTabs->count(); }

QAction* AddHelpAction(QWidget* window) {
    auto* action = new QAction(THelpWindow::tr(HELP_ACTION), window);
    action->setObjectName(QStringLiteral("HelpAction"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(THelpWindow::tr("Лабораторная работа и руководство пользователя (F1)"));
    QObject::connect(action, &QAction::triggered, window, [window] { THelpWindow::ShowFor(window); });
    window->addAction(action);
    return action;
}
