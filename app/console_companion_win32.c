/*
 * Project1.com, the console companion of Project1.exe on Windows.
 *
 * Project1.exe is a GUI program: Windows gives it no console, so in cmd or
 * PowerShell its --help, --version, usage errors and the figures of a run
 * without a window would go nowhere, and cmd would not wait for its exit
 * status. Typed as "Project1", cmd and PowerShell take this file first (.COM
 * comes before .EXE in PATHEXT): it starts Project1.exe from its own folder
 * with the same arguments, copies the program's standard output and error
 * to its own, waits for it and ends with its exit status. Started from
 * Explorer or a shortcut, Project1.exe runs as before.
 *
 * The program's output arrives through pipes, not as the console's own
 * handles: a process without a console of its own cannot write to one on
 * every Windows version. Text bound for the console is written as the
 * console's wide characters, from the ANSI code page the program writes in,
 * so that Cyrillic file names show right whatever the console's code page.
 *
 * Ending this program (Ctrl+C, closing the window) ends the program too: it
 * runs in a job that is closed with this process.
 *
 * A run without a window draws nothing, on Qt's offscreen platform, whose
 * font list is read from a folder of font files: by default lib\fonts of
 * Qt's prefix, which the zip does not have ("Cannot find font directory" on
 * standard error). The program is pointed at Windows' own fonts instead,
 * unless QT_QPA_FONTDIR already names a folder.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#define COMPANION_PROGRAM L"Project1.exe"
/* The exit status when the program itself could not be started, as shells
 * report a command that is not there. */
#define COMPANION_NOT_STARTED 127
#define COMPANION_CHUNK 4096
#define COMPANION_FONT_VARIABLE L"QT_QPA_FONTDIR"
#define COMPANION_FONT_FOLDER L"\\Fonts"

typedef struct COMPANION_RELAY {
    HANDLE From;
    HANDLE To;
} COMPANION_RELAY;

static void WriteOut(HANDLE to, const char* bytes, DWORD size) {
    DWORD mode;
    DWORD written;
    if (GetConsoleMode(to, &mode)) {
        WCHAR wide[COMPANION_CHUNK];
        const int length = MultiByteToWideChar(CP_ACP, 0, bytes, (int)size, wide, COMPANION_CHUNK);
        if (length > 0) {
            WriteConsoleW(to, wide, (DWORD)length, &written, NULL);
            return;
        }
    }
    while (size > 0 && WriteFile(to, bytes, size, &written, NULL) && written > 0) {
        bytes += written;
        size -= written;
    }
}

static DWORD WINAPI Relay(LPVOID parameter) {
    const COMPANION_RELAY* relay = parameter;
    char chunk[COMPANION_CHUNK];
    DWORD got;
    while (ReadFile(relay->From, chunk, sizeof chunk, &got, NULL) && got > 0) WriteOut(relay->To, chunk, got);
    return 0;
}

/* The arguments as typed: the command line after its first word (the
 * program's name, quoted or not), as Windows splits it. */
static const WCHAR* Arguments(const WCHAR* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    return line;
}

static void PointAtWindowsFonts(void) {
    WCHAR folder[MAX_PATH + 16];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (GetEnvironmentVariableW(COMPANION_FONT_VARIABLE, NULL, 0) > 0) return;
    if (length == 0 || length >= MAX_PATH) return;
    lstrcatW(folder, COMPANION_FONT_FOLDER);
    SetEnvironmentVariableW(COMPANION_FONT_VARIABLE, folder);
}

static void Complain(const WCHAR* program, DWORD error) {
    static const WCHAR prefix[] = L"Project1.com: cannot start ";
    WCHAR text[2 * MAX_PATH + 64];
    WCHAR reason[256] = L"";
    DWORD written;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, reason, 256, NULL);
    lstrcpyW(text, prefix);
    lstrcpynW(text + lstrlenW(text), program, MAX_PATH);
    lstrcatW(text, L": ");
    lstrcpynW(text + lstrlenW(text), reason, 256);
    if (!WriteConsoleW(err, text, (DWORD)lstrlenW(text), &written, NULL)) {
        char bytes[4 * (2 * MAX_PATH + 64)];
        const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
        if (size > 1) WriteFile(err, bytes, (DWORD)size - 1, &written, NULL);
    }
}

int main(void) {
    WCHAR program[MAX_PATH + 16];
    DWORD length = GetModuleFileNameW(NULL, program, MAX_PATH);
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), NULL, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    COMPANION_RELAY outRelay, errRelay;
    HANDLE relays[2];
    HANDLE job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    const WCHAR* arguments;
    WCHAR* line;
    DWORD status = COMPANION_NOT_STARTED;

    if (length == 0 || length >= MAX_PATH) return COMPANION_NOT_STARTED;
    while (length > 0 && program[length - 1] != L'\\') --length;
    lstrcpyW(program + length, COMPANION_PROGRAM);

    arguments = Arguments(GetCommandLineW());
    line = HeapAlloc(GetProcessHeap(), 0, (lstrlenW(program) + lstrlenW(arguments) + 3) * sizeof(WCHAR));
    if (line == NULL) return COMPANION_NOT_STARTED;
    lstrcpyW(line, L"\"");
    lstrcatW(line, program);
    lstrcatW(line, L"\"");
    lstrcatW(line, arguments);

    if (!CreatePipe(&outRead, &outWrite, &inheritable, 0) || !CreatePipe(&errRead, &errWrite, &inheritable, 0))
        return COMPANION_NOT_STARTED;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;

    PointAtWindowsFonts();
    job = CreateJobObjectW(NULL, NULL);
    if (job != NULL) {
        ZeroMemory(&limits, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    if (!CreateProcessW(program, line, NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, NULL, &startup, &process)) {
        Complain(program, GetLastError());
        return COMPANION_NOT_STARTED;
    }
    /* Only the program may hold the write ends now, so the pipes end with
     * it. */
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (job != NULL) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    outRelay.From = outRead;
    outRelay.To = GetStdHandle(STD_OUTPUT_HANDLE);
    errRelay.From = errRead;
    errRelay.To = GetStdHandle(STD_ERROR_HANDLE);
    relays[0] = CreateThread(NULL, 0, Relay, &outRelay, 0, NULL);
    relays[1] = CreateThread(NULL, 0, Relay, &errRelay, 0, NULL);

    WaitForSingleObject(process.hProcess, INFINITE);
    /* A child of the program may still hold the pipes: the output is over
     * once the program has ended and what it wrote is copied. */
    if (relays[0] != NULL && relays[1] != NULL) WaitForMultipleObjects(2, relays, TRUE, 2000);
    GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}
