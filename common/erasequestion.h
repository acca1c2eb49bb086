// The question a fresh recording asks before it erases what has not been
// saved, the same in both windows.
#pragma once

class QWidget;

// Asks whether to erase the records that hold changes not yet saved; true
// when the user agrees. The box ("EraseQuestion") is modal and proposes
// keeping the records: a stray click must not erase a lesson.
bool AskToEraseUnsaved(QWidget* parent);
