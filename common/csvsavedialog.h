// The dialog that asks where to save a CSV export, for both windows.
#pragma once

#include <QString>

#include "csvdialect.h"

class QFileDialog;
class QRect;
class QSize;
class QWidget;

// The extension every export gets, added when the user leaves it out.
inline constexpr char CSV_SUFFIX[] = "csv";

// Builds the dialog: Qt's own, so that its texts follow the program's
// language rather than the desktop's; proposing `defaultName` (with its
// ".csv") in the folder of the last export of this run, or else in the
// user's documents or home folder; adding ".csv" to a name typed without
// it; placed over `parent`'s window and within its screen.
QFileDialog* NewCsvSaveDialog(QWidget* parent, const QString& caption, const QString& defaultName,
                              const QString& filter);

// Runs that dialog; answers the chosen path, empty when the user cancelled.
QString AskCsvSavePath(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter);

// The save dialog's answer: the path (empty when the user cancelled) and
// the form of the file.
struct TCsvSaveChoice {
    QString Path;
    TCsvDialect Dialect = TCsvDialect::Rfc4180;
};

// The name filter of the spreadsheet form, in the program's language.
QString SpreadsheetCsvFilter();

// AskCsvSavePath offering both forms of the file: `filter`'s first entry
// gives RFC 4180, the default, and the spreadsheet form's filter follows it.
// The form chosen last in this run is proposed again.
TCsvSaveChoice AskCsvSave(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter);

// The place for a window of `size` centred over `over` and kept within
// `room` (the screen's available area), as far as it fits.
QRect CentredWithin(const QSize& size, const QRect& over, const QRect& room);
