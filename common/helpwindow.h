// The program's own help: the lab worksheet and the user's guide, built
// into the program as Markdown and shown in a small window of the window
// that asked for it, so that they read the same from the package, from the
// Windows zip and from a build tree, with no viewer of the system's.
//
// The worksheet is the one in the window's language: its file name is a
// translated text, as the window's own texts are.
#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QTabWidget;

class THelpWindow : public QWidget {
    Q_OBJECT

public:
    // The documents' resource folder and their file names there (and in the
    // package's doc folder, docs/).
    static const QString RESOURCE_FOLDER;
    // The worksheet in the window's language and the guide, in the order
    // of the window's tabs.
    static QStringList DocumentFiles();

    explicit THelpWindow(QWidget* owner);

    // The window's help for `owner`: made at the first call, shown and
    // raised at every call.
    static THelpWindow* ShowFor(QWidget* owner);

    // The text of the document on the tab at `index`, as the window shows it.
    QString DocumentText(int index) const;
    int Documents() const;

private:
    QTabWidget* FTabs;
};

// The "Справка" action of a window: F1 within that window opens its help.
// The action is added to the window; place it in a menu or on a button too.
QAction* AddHelpAction(QWidget* window);
