/*
 * A stand-in for Project1.exe where the real program cannot be built: a GUI
 * program, as the real one is, that writes each of its arguments (from the
 * wide command line, in UTF-8) to standard output as "arg <text>", the font
 * folder Qt would read ("fonts <QT_QPA_FONTDIR>", when set), a line to
 * standard error, and ends with the status an argument "exit=N" asks for,
 * after a pause that a caller not waiting for it would miss.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#define STANDIN_PAUSE_MS 300

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    int count = 0;
    int status = 0;
    int i;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    for (i = 1; i < count; ++i) {
        char text[1024];
        WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, text, sizeof text, NULL, NULL);
        if (wcsncmp(arguments[i], L"exit=", 5) == 0) status = _wtoi(arguments[i] + 5);
        fprintf(stdout, "arg %s\n", text);
    }
    if (_wgetenv(L"QT_QPA_FONTDIR") != NULL) {
        char text[1024];
        WideCharToMultiByte(CP_UTF8, 0, _wgetenv(L"QT_QPA_FONTDIR"), -1, text, sizeof text, NULL, NULL);
        fprintf(stdout, "fonts %s\n", text);
    }
    fflush(stdout);
    fputs("standin stderr\n", stderr);
    fflush(stderr);
    Sleep(STANDIN_PAUSE_MS);
    fputs("standin done\n", stdout);
    fflush(stdout);
    return status;
}
