// Program entry: the program over the port access of the system it runs on.
#include "lptplatform.h"
#include "program.h"

#ifdef __linux__
#include "linux_port_option.h"
#elif defined(_WIN32)
#include "windows_port_option.h"
#endif

int main(int argc, char** argv) {
    TProgramHooks hooks;
#ifdef __linux__
    hooks.AddPortOptions = AddLinuxPortOption;
    hooks.NativePlatform = LinuxPortAccess;
#elif defined(_WIN32)
    hooks.AddPortOptions = AddWindowsPortOptions;
    hooks.NativePlatform = WindowsPortAccess;
#else
    hooks.NativePlatform = [](const QCommandLineParser&, QString&) { return &lpt::NativePlatform(); };
#endif
    return RunProgram(argc, argv, hooks);
}
