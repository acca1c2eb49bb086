// Whole runs of the port layer on Windows: the program under test (the
// scenario program, a real TLptPortConnection over the Windows backend)
// runs in a folder prepared for the case, with the service manager in a
// prepared state; its trace shows every system call the connection made,
// and the service manager shows what the run left behind.
//
// "The service is gone once the process has ended" needs the end of the
// whole Wine session (the service manager stops the drivers when the last
// program ends, and only then completes a deletion). The test runner checks
// it with ServiceAfterExit.ServiceIsGone, run in the next session.
#include "lptio.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <windows.h>

#include "platform_portlibrary_win32.h"
#include "program_run.h"
#include "service_control.h"
#include "test_files.h"
#include "widetext_win32.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;
using TLines = std::vector<std::string>;

constexpr DWORD LPT_SERVICE_TIMEOUT_MS = 30000;
constexpr DWORD LPT_PROGRAM_TIMEOUT_MS = 60000;
constexpr const char* LPT_SCENARIO_PROGRAM = "lpt_scenario.exe";
constexpr const char* LPT_PLANTED_LIBRARY = "planted\\ADVAPI32.DLL";
constexpr const char* LPT_PLANTED_MARKER = "PLANTED-ADVAPI32-LOADED";

void Append(TLines& lines, const TLines& more) { lines.insert(lines.end(), more.begin(), more.end()); }

const std::string LPT_DEVICE_OPEN = "CreateFileA \\\\.\\LptAccessAgent 0xC0000000 3 3 0x80";

// Construction up to the first open.
TLines FirstOpen(bool opens) {
    return {"GetVersionPlatformId 148 -> 2", LPT_DEVICE_OPEN + (opens ? " -> ok" : " -> failed 2")};
}

// The registration up to the service's creation.
TLines RegistrationStart(const std::string& folder) {
    return {"LoadSystemLibrary ADVAPI32.DLL -> " + SystemFolder() + "\\ADVAPI32.DLL",
            "GetProcAddress OpenSCManagerA -> found",
            "GetProcAddress CloseServiceHandle -> found",
            "GetProcAddress CreateServiceA -> found",
            "GetProcAddress StartServiceA -> found",
            "GetProcAddress OpenServiceA -> found",
            "GetProcAddress DeleteService -> found",
            "OpenSCManagerA (null) (null) 0xF003F -> ok",
            "ExecutablePath -> " + folder + LPT_SCENARIO_PROGRAM};
}

std::string CreateService(const std::string& folder, const std::string& outcome) {
    return "CreateServiceA zevizave|LPT port direct access service|0xF01FF|1|3|1|" + folder +
           "ZEVIZAVE.SYS|(null)|(null)|(null)|(null)|(null) -> " + outcome;
}

const TLines LPT_REGISTRATION_END = {"CloseServiceHandle -> ok", "CloseServiceHandle -> ok"};

// What the scenario program reads and writes on an open connection.
const TLines LPT_PORT_STEPS = {
    "write 0x20 0x5A -> 1", "write 0x30 0xA5 -> 1", "read 0x20 -> 0x5A",    "read 0x30 -> 0xA5",
    "read 0x21 -> 0x40",    "read 0x32 -> 0x0C",    "write 0x10 0x33 -> 1", "read 0x10 -> 0xFF",
    "probe 0x10 -> 0",      "probe 0x20 -> 1",      "probe 0x30 -> 1",
};

const TLines LPT_REMOVAL = {
    "OpenSCManagerA (null) (null) 0xF003F -> ok",
    "OpenServiceA zevizave 0xF01FF -> ok",
    "DeleteService -> ok",
    "CloseServiceHandle -> ok",
    "CloseServiceHandle -> ok",
    "FreeLibrary -> ok",
};

// The trace of a run in which the registration ran and the second open
// succeeded; `serviceLines` are those from CreateServiceA to StartServiceA.
TLines RegisteredRun(const std::string& folder, const TLines& serviceLines) {
    TLines lines = FirstOpen(false);
    Append(lines, RegistrationStart(folder));
    Append(lines, serviceLines);
    Append(lines, LPT_REGISTRATION_END);
    lines.push_back(LPT_DEVICE_OPEN + " -> ok");
    lines.push_back("constructed open=1 nt=1 started=1 present=011 error=0");
    Append(lines, LPT_PORT_STEPS);
    lines.push_back("CloseHandle -> ok");
    Append(lines, LPT_REMOVAL);
    lines.push_back("destroyed");
    return lines;
}

class ServiceScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FScm.IsOpen()) << FScm.NotOpenReason();
        ASSERT_TRUE(FScm.WaitDatabaseUnlocked(LPT_SERVICE_TIMEOUT_MS)) << "the service database stays locked";
        ASSERT_TRUE(FScm.RemoveLeftovers(LPT_SERVICE_TIMEOUT_MS)) << "an earlier run's service stays";
    }

    TProgramRun RunScenario(const std::string& folder, const std::string& arguments = {}) {
        TProgramRun run = RunProgram(folder + LPT_SCENARIO_PROGRAM, arguments, folder, LPT_PROGRAM_TIMEOUT_MS);
        EXPECT_TRUE(run.Started);
        EXPECT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0u);
        return run;
    }

    TServiceControl FScm;
};

TEST_F(ServiceScenario, FreshInstallRegistersStartsUsesAndMarksTheServiceForDeletion) {
    const std::string folder = MakeScenarioFolder("lpt-fresh", {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE});
    ASSERT_EQ(FScm.Open(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));

    const TProgramRun run = RunScenario(folder);

    EXPECT_THAT(run.Lines,
                ElementsAreArray(RegisteredRun(folder, {CreateService(folder, "ok"), "StartServiceA 0 [nil] -> ok"})));
    // Nothing stops the driver, so the entry waits, marked, for its end.
    EXPECT_TRUE(FScm.MarkedForDeletion());
    EXPECT_EQ(FScm.State(), static_cast<DWORD>(SERVICE_RUNNING));
}

TEST_F(ServiceScenario, MissingDriverFileLeavesTheConnectionClosedAndTheEntryMarked) {
    const std::string folder = MakeScenarioFolder("lpt-missing", {LPT_SCENARIO_PROGRAM});

    const TProgramRun run = RunScenario(folder);

    TLines expected = FirstOpen(false);
    Append(expected, RegistrationStart(folder));
    expected.push_back(CreateService(folder, "ok"));
    const std::size_t startLine = expected.size();
    expected.push_back("(StartServiceA fails)");
    Append(expected, LPT_REGISTRATION_END);
    expected.push_back(LPT_DEVICE_OPEN + " -> failed 2");
    expected.push_back("constructed open=0 nt=1 started=1 present=000 error=2");
    Append(expected, LPT_REMOVAL);
    expected.push_back("destroyed");

    ASSERT_EQ(run.Lines.size(), expected.size()) << ::testing::PrintToString(run.Lines);
    EXPECT_THAT(run.Lines[startLine], StartsWith("StartServiceA 0 [nil] -> failed "));
    EXPECT_NE(run.Lines[startLine], "StartServiceA 0 [nil] -> failed 0");
    expected[startLine] = run.Lines[startLine];
    EXPECT_THAT(run.Lines, ElementsAreArray(expected));
    // A service that never ran is deleted at once.
    EXPECT_TRUE(FScm.WaitGone(LPT_SERVICE_TIMEOUT_MS));
}

TEST_F(ServiceScenario, ExistingServiceIsOpenedStartedAndRemoved) {
    const std::string folder = MakeScenarioFolder("lpt-existing", {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE});
    ASSERT_EQ(FScm.Create(folder + lpt::LPT_DRIVER_FILE), 0u);

    const TProgramRun run = RunScenario(folder);

    EXPECT_THAT(run.Lines, ElementsAreArray(RegisteredRun(
                               folder, {CreateService(folder, "failed " + std::to_string(ERROR_SERVICE_EXISTS)),
                                        "OpenServiceA zevizave 0xF01FF -> ok", "StartServiceA 0 [nil] -> ok"})));
    EXPECT_TRUE(FScm.MarkedForDeletion());
}

TEST_F(ServiceScenario, RunningDriverIsUsedAndLeftAlone) {
    const std::string folder = MakeScenarioFolder("lpt-running", {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE});
    ASSERT_EQ(FScm.Create(folder + lpt::LPT_DRIVER_FILE), 0u);
    ASSERT_EQ(FScm.Start(), 0u);
    // Held open so that the driver keeps running for the whole scenario.
    HANDLE held = ::CreateFileA(lpt::LPT_DEVICE_PATH, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const TProgramRun run = RunScenario(folder);

    TLines expected = FirstOpen(true);
    expected.push_back("constructed open=1 nt=1 started=0 present=011 error=0");
    Append(expected, LPT_PORT_STEPS);
    expected.push_back("CloseHandle -> ok");
    expected.push_back("destroyed");
    EXPECT_THAT(run.Lines, ElementsAreArray(expected));

    // The service is untouched, and the driver is the same one: it kept
    // what the program wrote.
    EXPECT_EQ(FScm.Create(folder + lpt::LPT_DRIVER_FILE), static_cast<DWORD>(ERROR_SERVICE_EXISTS))
        << "the entry must stay, not marked for deletion";
    EXPECT_EQ(FScm.State(), static_cast<DWORD>(SERVICE_RUNNING));
    lpt::TLptTransfer record{lpt::LPT3 | lpt::LPT_DATA, 0};
    DWORD returned = 0;
    EXPECT_TRUE(::DeviceIoControl(held, lpt::IOCTL_LPT_READ, &record, sizeof record, &record, sizeof record, &returned,
                                  nullptr));
    EXPECT_EQ(record.Data, 0xA5);
    ::CloseHandle(held);
    EXPECT_TRUE(FScm.RemoveLeftovers(LPT_SERVICE_TIMEOUT_MS));
}

TEST_F(ServiceScenario, PlantedServiceLibraryBesideTheProgramIsNotLoaded) {
    const std::string folder =
        MakeScenarioFolder("lpt-planted", {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE, LPT_PLANTED_LIBRARY});
    const std::string marker = folder + LPT_PLANTED_MARKER;

    // Wine takes its own system libraries over a file beside the program
    // unless its session was started with WINEDLLOVERRIDES=advapi32=n,b
    // (a value set by a running program does not reach the programs it
    // starts). Only the marker tells which library came in: for a built-in
    // taken instead of the file, Wine still reports the file's path.
    const TProgramRun careless = RunScenario(folder, "unsafe-load");
    ASSERT_THAT(careless.Lines, ElementsAreArray({"LoadLibraryA ADVAPI32.DLL -> " + folder + "ADVAPI32.DLL"}));
    ASSERT_TRUE(FileExists(marker)) << "a careless load must take the planted library: "
                                       "run this test in a session started with WINEDLLOVERRIDES=advapi32=n,b";
    ASSERT_TRUE(::DeleteFileA(marker.c_str()));

    const TProgramRun run = RunScenario(folder);

    EXPECT_THAT(run.Lines,
                ElementsAreArray(RegisteredRun(folder, {CreateService(folder, "ok"), "StartServiceA 0 [nil] -> ok"})));
    EXPECT_FALSE(FileExists(marker)) << "the planted library was loaded";
    EXPECT_TRUE(FScm.RemoveLeftovers(LPT_SERVICE_TIMEOUT_MS));
}

// A folder named in letters that the system's ANSI code page cannot write,
// as a school names its programs' folder on an English Windows: the driver
// path must reach the service manager as it is.
TEST_F(ServiceScenario, FreshInstallFromAFolderNamedInCyrillicOnAnEnglishSystem) {
    const std::string name = "Учебные программы\\Проект 1";
    const std::wstring wide = lpt::WideFromUtf8(name);
    BOOL lost = FALSE;
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lost);
    ASSERT_TRUE(lost) << "the ANSI code page " << ::GetACP()
                      << " writes Cyrillic: run this test under an English locale (LANG=en_US.UTF-8)";
    const std::string folder = MakeScenarioFolder(name, {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE});
    ASSERT_TRUE(FileExists(folder + LPT_SCENARIO_PROGRAM));

    const TProgramRun run = RunScenario(folder);

    EXPECT_THAT(run.Lines,
                ElementsAreArray(RegisteredRun(folder, {CreateService(folder, "ok"), "StartServiceA 0 [nil] -> ok"})));
    EXPECT_EQ(FScm.BinaryPath(), folder + lpt::LPT_DRIVER_FILE);
    EXPECT_TRUE(FScm.MarkedForDeletion());
}

// The automatic route: the driver first, the port library where the
// driver's whole sequence failed.
TEST_F(ServiceScenario, AutoRouteKeepsTheDriverWhereItWorks) {
    const std::string folder = MakeScenarioFolder(
        "lpt-auto-driver", {LPT_SCENARIO_PROGRAM, lpt::LPT_DRIVER_FILE, StandinLibrary("portlibrary")});

    const TProgramRun run = RunScenario(folder, "port-access auto");

    EXPECT_THAT(run.Lines,
                ElementsAreArray(RegisteredRun(folder, {CreateService(folder, "ok"), "StartServiceA 0 [nil] -> ok"})));
    EXPECT_FALSE(FileExists(folder + LPT_STANDIN_LOG)) << "the library was loaded though the driver opened";
    EXPECT_TRUE(FScm.MarkedForDeletion());
}

TEST_F(ServiceScenario, AutoRouteFallsBackToThePortLibraryWithoutTheDriverFile) {
    const std::string folder =
        MakeScenarioFolder("lpt-auto-library", {LPT_SCENARIO_PROGRAM, StandinLibrary("portlibrary")});

    const TProgramRun run = RunScenario(folder, "port-access auto");

    EXPECT_THAT(run.Lines, Contains("constructed open=1 nt=1 started=1 present=011 error=0"));
    EXPECT_THAT(run.Lines, IsSupersetOf(LPT_PORT_STEPS));
    const TLines log = ReadLines(folder + LPT_STANDIN_LOG);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "loaded " + folder + lpt::LPT_PORT_LIBRARY_FILE);
    EXPECT_THAT(log, Contains("out 0x0378 0x5A"));
    // The service whose driver never started is gone with the run.
    EXPECT_TRUE(FScm.WaitGone(LPT_SERVICE_TIMEOUT_MS));
}

TEST_F(ServiceScenario, AutoRouteWithoutEitherShowsTheDriversFailureNamingTheLibrary) {
    const std::string folder = MakeScenarioFolder("lpt-auto-neither", {LPT_SCENARIO_PROGRAM});

    const TProgramRun run = RunScenario(folder, "port-access auto");

    EXPECT_THAT(run.Lines, Contains("constructed open=0 nt=1 started=1 present=000 error=2"));
    EXPECT_THAT(run.Lines, Contains(std::string("failure DriverMissing library=") + lpt::LPT_PORT_LIBRARY_FILE));
    EXPECT_TRUE(FScm.WaitGone(LPT_SERVICE_TIMEOUT_MS));
}

// Run in the session after one whose program left the service marked for
// deletion with its driver running.
TEST(ServiceAfterExit, ServiceIsGone) {
    TServiceControl scm;
    ASSERT_TRUE(scm.IsOpen()) << scm.NotOpenReason();
    // A new session's service manager completes the deletion its
    // predecessor left pending while it starts up, not before its first
    // answer: give it that time, then require the entry gone.
    EXPECT_TRUE(scm.WaitGone(LPT_SERVICE_TIMEOUT_MS));
    EXPECT_EQ(scm.Open(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    ::SetLastError(0);
    HANDLE device =
        ::CreateFileA(lpt::LPT_DEVICE_PATH, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    if (device != INVALID_HANDLE_VALUE) {
        ::CloseHandle(device);
    }
}

}  // namespace
