// The program's exit statuses, for every way it ends. Two failures share
// the status 1, as the manual page and the README tell users; their names
// keep the two meanings apart in the code.
#pragma once

inline constexpr int EXIT_NORMAL = 0;
// The port access did not open: the start-up box was shown.
inline constexpr int EXIT_START_FAILED = 1;
// A run without a window could not write its report.
inline constexpr int EXIT_WRITE_FAILED = 1;
// The command line was not understood, or a run's report files cannot be
// written where it names them.
inline constexpr int EXIT_USAGE = 2;
// A run without a window dropped its oldest samples.
inline constexpr int EXIT_RECORD_FULL = 3;
