// A run of the tracking loop on the simulated port without a window, for a
// teacher preparing a lab or a class comparing settings: the main window is
// built over the port and never shown, its own tracking handlers run the
// loop for the time asked, and the run prints the tracking-quality figures
// and may save the samples and the figures as the simulator window does.
//
// In real time the window's own timers drive the loop, as on the screen.
// With --fast the plant runs on a clock that the run advances itself, from
// one due time of the tracking timers to the next, and calls their handlers
// there: an hour of the loop takes seconds, and the same options give the
// same files.
#pragma once

struct TProgramOptions;

// Runs options.Run; needs no display (Qt's offscreen platform unless the
// command line names another with -platform). Returns the exit status:
// EXIT_NORMAL; EXIT_USAGE when a file named for the run cannot be written
// there (found before the run starts); EXIT_RECORD_FULL when the record
// dropped its oldest samples; EXIT_WRITE_FAILED when a report file could
// not be written. A line on standard error says which file and why.
int RunWithoutWindow(int argc, char** argv, const TProgramOptions& options);
