/*
 * Joins a child's standard output and standard error in one anonymous pipe, so their text arrives
 * mixed in the order written. RunProgram drains the pipe first, then waits for the process, and
 * last has SplitLines cut the collected text into lines. A failure to make the pipe or start the
 * child returns early with Started false and no lines.
 */
#include "program_run.h"

#include <memory>

#include "widetext_win32.h"

namespace {

struct THandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
};
using TOwnedHandle = std::unique_ptr<void, THandleCloser>;

// Every carriage return is dropped and a final line without a newline still counts: "a\r\n\r\nb"
// gives "a", "" and "b", while empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TProgramRun RunProgram(const std::string& program, const std::string& arguments, const std::string& directory,
                       DWORD timeoutMs) {
    TProgramRun run;
    // The child needs an inheritable write end, but CreatePipe applies this to both ends, so
    // inheritance is taken off the read end below.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        return run;
    }
    TOwnedHandle reader(readEnd);
    TOwnedHandle writer(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    // CreateProcessW may write into its command line, hence a modifiable string of its own.
    std::wstring wideCommandLine = lpt::WideFromUtf8(commandLine);
    run.Started = ::CreateProcessW(lpt::WideFromUtf8(program).c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE,
                                   0, nullptr, lpt::WideFromUtf8(directory).c_str(), &startup, &process) != FALSE;
    // Only the child may hold the write end now, so the pipe ends with it.
    writer.reset();
    if (!run.Started) {
        return run;
    }
    TOwnedHandle processHandle(process.hProcess);
    TOwnedHandle threadHandle(process.hThread);

    std::string output;
    char chunk[4096];
    DWORD got = 0;
    // Reading comes before the wait because a child that fills the pipe would block and never end.
    while (::ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        output.append(chunk, got);
    }
    run.Finished = ::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!run.Finished) {
        ::TerminateProcess(process.hProcess, 1);
    }
    ::GetExitCodeProcess(process.hProcess, &run.ExitCode);
    run.Lines = SplitLines(output);
    return run;
}
