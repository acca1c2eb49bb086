// The application's standard error box: the error's message under the
// application's title, with a stop icon and one OK button, modal to the
// whole application.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// The title for an executable path: the file name without folder and
// extension, lower case after its first letter ("C:/BIN/MYAPP.EXE" gives
// "Myapp").
QString ApplicationTitleFor(const QString& executablePath);

// ApplicationTitleFor() of the running executable.
QString ApplicationTitle();

// The message with a full stop added, unless it is empty or already ends in
// a full stop or in a character below it in code order (a blank, '!', ','
// or '-', for example).
QString ErrorBoxText(const QString& message);

// Shows the box and returns when the user has closed it. While it is open
// all the program's windows are disabled, and its own event loop keeps
// delivering timer events.
void ShowApplicationError(QWidget* parent, const QString& message);

// The same box for an error that persists while the user corrects its
// cause: it opens and returns at once, leaves every window usable, does not
// take the keyboard focus from the field being corrected, and opens beside
// the parent's window rather than over it where the screen has room. It
// belongs to the parent and deletes itself when closed; the caller may
// change its text (through ErrorBoxText()) or close it.
QMessageBox* OpenApplicationError(QWidget* parent, const QString& message);
