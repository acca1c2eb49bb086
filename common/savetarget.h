// Where a save may write, and the system's errors in words: both windows
// and the run without a window check a target with these before they write
// anything, and word a failed write with them.
#pragma once

#include <QString>

// Why `path` cannot take a saved file, or empty when it can: its folder is
// missing, is not a folder or cannot be written; the path names a folder or
// something that is not a regular file (a device, a pipe, a socket), which
// a save would replace with a file of its own; or the name cannot be given
// to the file system as it stands. In the program's language.
QString SaveTargetProblem(const QString& path);

// The system's error number in words ("no space left on the device"), in
// the program's language; `fallback` when the number is 0 (the error did
// not come from the system).
QString SystemErrorText(int error, const QString& fallback = QString());
