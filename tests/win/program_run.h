// Runs a Windows program to its end and collects its standard output, line
// by line: how the scenario tests observe the program under test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TProgramRun {
    bool Started = false;
    bool Finished = false;  // false when it had to be killed after its output ended
    DWORD ExitCode = 0;
    std::vector<std::string> Lines;
};

// Starts `program` with `arguments` in `directory` as its current folder
// (all three UTF-8),
// reads its output until it closes it, then gives it up to `timeoutMs` to
// end. A program that hangs with its output still open is left to the test
// runner's own timeout.
TProgramRun RunProgram(const std::string& program, const std::string& arguments, const std::string& directory,
                       DWORD timeoutMs);
