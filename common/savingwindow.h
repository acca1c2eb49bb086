// The small window that stands while the program, its windows closed,
// finishes the saves still being written.
#pragma once

class TCsvSaver;

// Returns at once when `saver` has no save pending. Otherwise shows a
// small window ("SavingWindow") that says which file is being written, how
// much of it is written and how many saves wait, until every save is
// written and reported; then stays until the boxes of failed saves are
// closed. Without it the windows would vanish while the process goes on
// writing, and a failure would go unsaid.
void WaitForPendingSaves(TCsvSaver& saver);
