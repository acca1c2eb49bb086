// Program entry: the program over the port access of the system it runs on.
#include "lptplatform.h"
#include "program.h"

int main(int argc, char** argv) {
    TProgramHooks hooks;
    hooks.NativePlatform = [](const QCommandLineParser&, QString&) { return &lpt::NativePlatform(); };
    return RunProgram(argc, argv, hooks);
}
