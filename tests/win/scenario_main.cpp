// The program under test in the service scenarios: one run of the port
// layer as the control panel uses it, a TLptPortConnection over the real
// Windows backend, traced call by call to standard output. The test program
// starts it in a prepared folder, reads the trace and then checks what the
// run left behind in the service control manager.
//
// It imports nothing but the kernel and the C run-time, so that a service
// library planted beside it can only come in through the connection's own
// load.
//
// With the argument "unsafe-load" it instead loads the service library the
// unsafe way (default search order) and prints which file came in: the
// control case that shows a planted file would be seen; "unsafe-load-library"
// does the same for the port library.
//
// With "port-access ROUTE [MAPPING...]" the connection runs over the port
// access the program would choose for "--io ROUTE --port MAPPING...", and a
// failed open is followed by the failure's kind and library.
// The port layer's headers come first: windows.h defines some of their
// constant names as macros.
#include "lptio.h"
#include "platform_portlibrary_win32.h"
#include "portaccess_win32.h"
#include "portroute.h"
#include "recording_platform.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TScenarioStep {
    bool Write;
    std::uint8_t Port;
    std::uint8_t Reg;
    std::uint8_t Value;
};

// Each fitted port keeps its own data latch; the port at 0x3BC is not
// fitted. Reads and writes alternate so that a write that went astray shows.
constexpr TScenarioStep LPT_STEPS[] = {
    {true, lpt::LPT2, lpt::LPT_DATA, 0x5A}, {true, lpt::LPT3, lpt::LPT_DATA, 0xA5},
    {false, lpt::LPT2, lpt::LPT_DATA, 0},   {false, lpt::LPT3, lpt::LPT_DATA, 0},
    {false, lpt::LPT2, lpt::LPT_STATE, 0},  {false, lpt::LPT3, lpt::LPT_CONTROL, 0},
    {true, lpt::LPT1, lpt::LPT_DATA, 0x33}, {false, lpt::LPT1, lpt::LPT_DATA, 0},
};

void RunPortSteps(lpt::TLptPortConnection& lpt, TRecordingPlatform& trace) {
    char line[64];
    for (const TScenarioStep& step : LPT_STEPS) {
        const unsigned address = step.Port | step.Reg;
        if (step.Write) {
            const bool ok = lpt.WritePort(step.Port, step.Reg, step.Value);
            std::snprintf(line, sizeof line, "write 0x%02X 0x%02X -> %d", address, step.Value, ok ? 1 : 0);
        } else {
            std::snprintf(line, sizeof line, "read 0x%02X -> 0x%02X", address, lpt.ReadPort(step.Port, step.Reg));
        }
        trace.Trace(line);
    }
    for (const std::uint8_t port : {lpt::LPT1, lpt::LPT2, lpt::LPT3}) {
        std::snprintf(line, sizeof line, "probe 0x%02X -> %d", port, lpt.ProbePort(port) ? 1 : 0);
        trace.Trace(line);
    }
}

int UnsafeLoad() {
    HMODULE module = ::LoadLibraryA(lpt::LPT_SERVICE_LIBRARY);
    char path[MAX_PATH * 4] = {};
    if (module != nullptr) {
        ::GetModuleFileNameA(module, path, sizeof path - 1);
    }
    std::printf("LoadLibraryA %s -> %s\n", lpt::LPT_SERVICE_LIBRARY, module != nullptr ? path : "failed");
    return 0;
}

int UnsafeLoadLibrary() {
    HMODULE module = ::LoadLibraryA(lpt::LPT_PORT_LIBRARY_FILE);
    char path[MAX_PATH * 4] = {};
    if (module != nullptr) {
        ::GetModuleFileNameA(module, path, sizeof path - 1);
    }
    std::printf("LoadLibraryA %s -> %s\n", lpt::LPT_PORT_LIBRARY_FILE, module != nullptr ? path : "failed");
    return 0;
}

const char* KindName(lpt::TPortFailureKind kind) {
    switch (kind) {
        case lpt::TPortFailureKind::NoDevice:
            return "NoDevice";
        case lpt::TPortFailureKind::NoPort:
            return "NoPort";
        case lpt::TPortFailureKind::NoRights:
            return "NoRights";
        case lpt::TPortFailureKind::Busy:
            return "Busy";
        case lpt::TPortFailureKind::DriverMissing:
            return "DriverMissing";
        case lpt::TPortFailureKind::NoAdministrator:
            return "NoAdministrator";
        case lpt::TPortFailureKind::PortLibraryMissing:
            return "PortLibraryMissing";
        case lpt::TPortFailureKind::PortLibraryIncomplete:
            return "PortLibraryIncomplete";
        case lpt::TPortFailureKind::PortLibraryDriverClosed:
            return "PortLibraryDriverClosed";
        case lpt::TPortFailureKind::NodeMissing:
            return "NodeMissing";
        case lpt::TPortFailureKind::NotAPort:
            return "NotAPort";
        case lpt::TPortFailureKind::Unknown:
            break;
    }
    return "Unknown";
}

// The port access for "port-access ROUTE [MAPPING...]", or the driver's.
lpt::TLptPlatform* ChosenPortAccess(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "port-access") != 0) {
        return &lpt::NativePlatform();
    }
    const std::vector<std::string> mappings(argv + 3, argv + argc);
    const lpt::TPortRouteChoice choice = lpt::ParsePortRoute(argv[2], mappings);
    if (!choice.Error.empty()) {
        std::printf("refused: %s\n", choice.Error.c_str());
        return nullptr;
    }
    return &lpt::WindowsPortAccess(choice);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "unsafe-load") == 0) {
        return UnsafeLoad();
    }
    if (argc > 1 && std::strcmp(argv[1], "unsafe-load-library") == 0) {
        return UnsafeLoadLibrary();
    }
    lpt::TLptPlatform* access = ChosenPortAccess(argc, argv);
    if (access == nullptr) {
        return 2;
    }
    TRecordingPlatform trace(*access, stdout);
    {
        lpt::TLptPortConnection lpt(trace);
        const std::uint32_t error = trace.GetLastError();
        char line[128];
        std::snprintf(line, sizeof line, "constructed open=%d nt=%d started=%d present=%d%d%d error=%u",
                      lpt.IsOpen() ? 1 : 0, lpt.IsNT() ? 1 : 0, lpt.ServiceStarted() ? 1 : 0,
                      lpt.PortPresent(0) ? 1 : 0, lpt.PortPresent(1) ? 1 : 0, lpt.PortPresent(2) ? 1 : 0,
                      static_cast<unsigned>(error));
        trace.Trace(line);
        if (lpt.IsOpen()) {
            RunPortSteps(lpt, trace);
        } else if (argc > 1 && std::strcmp(argv[1], "port-access") == 0) {
            const lpt::TPortOpenFailure failure = trace.ExplainOpenFailure(error);
            trace.Trace(std::string("failure ") + KindName(failure.Kind) + " library=" + failure.Library);
        }
    }
    trace.Trace("destroyed");
    return 0;
}
