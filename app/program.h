// The program as a whole: its command line, the port access it runs over and
// its window. main() only wires in the system's own port access, so that a
// test program can run the same code over a port access of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "exitstatus.h"
#include "plant.h"
#include "runoptions.h"
#include "trackingstate.h"
#include "trackingoptions.h"

class QCommandLineParser;
class TForm1;

namespace lpt {
class TLptPlatform;
class TLptSimulator;
}  // namespace lpt

struct TProgramHooks {
    // Adds the options of the system's port access to the parser; returns
    // their names.
    std::function<QStringList(QCommandLineParser& parser)> AddPortOptions;
    // The system's port access for the parsed options; it must outlive the
    // run. Null when the options are wrong, with the reason in `error`.
    std::function<lpt::TLptPlatform*(const QCommandLineParser& parser, QString& error)> NativePlatform;
};

// What a command line asks the program to run.
struct TProgramOptions {
    QString Language;
    // The simulated port with the plant behind it, or the system's port
    // access, which the native-platform hook chose.
    bool Simulated = false;
    lpt::TPlantSettings Plant;
    lpt::TLptPlatform* NativePlatform = nullptr;
    TTrackingStart Tracking;
    // A run without a window (--run), or the windows.
    std::optional<TRunRequest> Run;
};

// A command line read once: the options to run with, or else the exit
// status and the text for standard output (help, version) or standard error
// (a usage error).
struct TCommandLine {
    std::optional<TProgramOptions> Options;
    int ExitStatus = EXIT_NORMAL;
    QString Out;
    QString Error;
};

// Reads `arguments` (the program's name first) without an application
// object: --help, --version and a wrong option need neither a display nor a
// port. Calls hooks.NativePlatform when the port is real.
TCommandLine ParseCommandLine(const QStringList& arguments, const TProgramHooks& hooks);

// The simulated port of --simulate, with the windows or without: one port,
// at $378.
std::unique_ptr<lpt::TLptSimulator> NewSimulatedPort();
// The plant behind the simulated port of a window that was just made over
// it, with the port's data latch at the code the window shows: the DAC and
// the quantity stand there from the plant's first moment, as a lab's DAC
// stands at its last code.
std::unique_ptr<lpt::TLptPlant> NewPlantAtWindowCode(lpt::TLptSimulator& simulator, const TForm1& form,
                                                     const lpt::TPlantSettings& settings,
                                                     lpt::TPlantClock clock = lpt::SteadyPlantClock());
// What the main window's tracking does now, as the simulator window words it.
TTrackingState TrackingStateOf(const TForm1& form);
// Says on standard error that the port is simulated and no hardware is used.
void AnnounceSimulatedPort();
// Writes the text to a standard stream at once.
void Print(std::FILE* stream, const QString& text);

// Runs the program with the given arguments; returns its exit status.
int RunProgram(int argc, char** argv, const TProgramHooks& hooks);
