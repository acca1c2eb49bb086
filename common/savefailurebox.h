// The box that says a save failed, the same for every save of both
// windows.
#pragma once

class QMessageBox;
class QWidget;
struct TCsvSaveResult;

// Opens the box over `parent` and returns at once: it is not modal, so
// the windows stay usable and the saving thread's next report is not held
// up behind it. It names every file of the save, the one the save failed
// at with the reason, and says that the earlier files were left as they
// were. Named "CsvError"; it deletes itself when closed.
QMessageBox* OpenSaveFailure(QWidget* parent, const TCsvSaveResult& result);
