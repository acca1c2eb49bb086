// The port library route, whole runs: the scenario program (a real
// TLptPortConnection over the port access the program chooses) runs in a
// folder prepared for the case, with the stand-in library beside it, planted
// elsewhere, incomplete, or with its driver closed. The library's log shows
// which file was loaded and which I/O addresses were reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "platform_portlibrary_win32.h"
#include "program_run.h"
#include "test_files.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using TLines = std::vector<std::string>;

constexpr DWORD LPT_PROGRAM_TIMEOUT_MS = 60000;
constexpr const char* LPT_SCENARIO_PROGRAM = "lpt_scenario.exe";

// What the scenario program reads and writes on an open connection: the
// stand-in library fits the ports that serve selectors 378 and 278, and
// nothing at 0x3BC.
const TLines LPT_PORT_STEPS = {
    "write 0x20 0x5A -> 1", "write 0x30 0xA5 -> 1", "read 0x20 -> 0x5A",    "read 0x30 -> 0xA5",
    "read 0x21 -> 0x40",    "read 0x32 -> 0x0C",    "write 0x10 0x33 -> 1", "read 0x10 -> 0xFF",
    "probe 0x10 -> 0",      "probe 0x20 -> 1",      "probe 0x30 -> 1",
};

const std::string LPT_OPENED = "constructed open=1 nt=1 started=0 present=011 error=0";

std::string Failure(std::uint32_t error) {
    return "constructed open=0 nt=1 started=0 present=000 error=" + std::to_string(error);
}

std::string FailureKind(const std::string& kind) {
    return "failure " + kind + " library=" + lpt::LPT_PORT_LIBRARY_FILE;
}

TProgramRun RunScenario(const std::string& folder, const std::string& arguments, const std::string& current) {
    TProgramRun run = RunProgram(folder + LPT_SCENARIO_PROGRAM, arguments, current, LPT_PROGRAM_TIMEOUT_MS);
    EXPECT_TRUE(run.Started);
    EXPECT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    return run;
}

TEST(PortLibrary, BesideTheProgramItServesEachSelectorAtItsLegacyBase) {
    const std::string folder = MakeScenarioFolder("lpt-library", {LPT_SCENARIO_PROGRAM, StandinLibrary("portlibrary")});

    const TProgramRun run = RunScenario(folder, "port-access inpout", folder);

    EXPECT_THAT(run.Lines, Contains(LPT_OPENED));
    EXPECT_THAT(run.Lines, IsSupersetOf(LPT_PORT_STEPS));
    // The registration has nothing to do on this route.
    EXPECT_THAT(run.Lines, Not(Contains(HasSubstr("CreateServiceA"))));
    const TLines log = ReadLines(folder + LPT_STANDIN_LOG);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "loaded " + folder + lpt::LPT_PORT_LIBRARY_FILE);
    EXPECT_THAT(log, IsSupersetOf({"out 0x0378 0x5A", "out 0x0278 0xA5", "in 0x0378 -> 0x5A", "in 0x0379 -> 0x40",
                                   "in 0x027A -> 0x0C", "out 0x03BC 0x33", "in 0x03BC -> 0xFF"}));
}

TEST(PortLibrary, MappedSelectorReachesTheCardAtItsBase) {
    const std::string folder =
        MakeScenarioFolder("lpt-library-card", {LPT_SCENARIO_PROGRAM, StandinLibrary("portlibrary")});

    // The automatic route: a card's base can be served by the library only.
    const TProgramRun run = RunScenario(folder, "port-access auto 378=0xD010", folder);

    EXPECT_THAT(run.Lines, Contains(LPT_OPENED));
    EXPECT_THAT(run.Lines, IsSupersetOf(LPT_PORT_STEPS));
    const TLines log = ReadLines(folder + LPT_STANDIN_LOG);
    EXPECT_THAT(log, IsSupersetOf({"out 0xD010 0x5A", "in 0xD010 -> 0x5A", "in 0xD011 -> 0x40"}));
    EXPECT_THAT(log, Not(Contains(HasSubstr(" 0x0378")))) << "selector 378 must not reach the legacy port";
    EXPECT_THAT(log, Contains("out 0x0278 0xA5")) << "an unmapped selector keeps its legacy port";
}

// A library of the same name in the current folder or on PATH, but not
// beside the program: the default search order would take it.
struct Planted {
    const char* Name;
    bool OnPath;
};

void PrintTo(const Planted& c, std::ostream* out) { *out << c.Name; }

class PlantedPortLibrary : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedPortLibrary, IsNotLoaded) {
    const std::string program = MakeScenarioFolder("lpt-library-program", {LPT_SCENARIO_PROGRAM});
    const std::string planted =
        MakeScenarioFolder(std::string("lpt-library-planted-") + GetParam().Name, {StandinLibrary("portlibrary")});
    // The current folder of the runs: the planted one, or a third one.
    const std::string current = GetParam().OnPath ? MakeScenarioFolder("lpt-library-elsewhere", {}) : planted;
    char oldPath[32768] = {};
    const DWORD oldLength = ::GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
    if (GetParam().OnPath) {
        ASSERT_TRUE(::SetEnvironmentVariableA("PATH", (planted + ";" + oldPath).c_str()));
    }

    // The control case: a load by the default search order takes it.
    const TProgramRun careless = RunScenario(program, "unsafe-load-library", current);
    EXPECT_THAT(careless.Lines, ElementsAreArray({std::string("LoadLibraryA ") + lpt::LPT_PORT_LIBRARY_FILE + " -> " +
                                                  planted + lpt::LPT_PORT_LIBRARY_FILE}));
    ASSERT_TRUE(::DeleteFileA((planted + LPT_STANDIN_LOG).c_str()));

    const TProgramRun run = RunScenario(program, "port-access inpout", current);

    ::SetEnvironmentVariableA("PATH", oldLength > 0 ? oldPath : nullptr);
    EXPECT_THAT(run.Lines, Contains(Failure(ERROR_MOD_NOT_FOUND)));
    EXPECT_THAT(run.Lines, Contains(FailureKind("PortLibraryMissing")));
    EXPECT_FALSE(FileExists(planted + LPT_STANDIN_LOG)) << "the planted library was loaded";
}

INSTANTIATE_TEST_SUITE_P(Places, PlantedPortLibrary,
                         ::testing::Values(Planted{"current", false}, Planted{"path", true}));

// Each way the library can fail has its own value and kind.
struct Broken {
    const char* Build;  // none: no library at all
    std::uint32_t Error;
    const char* Kind;
};

void PrintTo(const Broken& c, std::ostream* out) { *out << c.Build; }

class BrokenPortLibrary : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenPortLibrary, GivesItsOwnFailure) {
    std::vector<std::string> files = {LPT_SCENARIO_PROGRAM};
    if (std::string(GetParam().Build) != "none") {
        files.push_back(StandinLibrary(GetParam().Build));
    }
    const std::string folder = MakeScenarioFolder(std::string("lpt-library-") + GetParam().Build, files);

    const TProgramRun run = RunScenario(folder, "port-access inpout", folder);

    EXPECT_THAT(run.Lines, Contains(Failure(GetParam().Error)));
    EXPECT_THAT(run.Lines, Contains(FailureKind(GetParam().Kind)));
    EXPECT_THAT(run.Lines, Not(Contains(HasSubstr("write 0x"))));
}

INSTANTIATE_TEST_SUITE_P(Builds, BrokenPortLibrary,
                         ::testing::Values(Broken{"none", ERROR_MOD_NOT_FOUND, "PortLibraryMissing"},
                                           Broken{"portlibrary-incomplete", ERROR_PROC_NOT_FOUND,
                                                  "PortLibraryIncomplete"},
                                           Broken{"portlibrary-closed", ERROR_NOT_READY, "PortLibraryDriverClosed"}));

TEST(PortLibrary, DriverRouteRefusesACardsBase) {
    const std::string folder = MakeScenarioFolder("lpt-library-driver", {LPT_SCENARIO_PROGRAM});

    const TProgramRun run =
        RunProgram(folder + LPT_SCENARIO_PROGRAM, "port-access driver 378=0xD010", folder, LPT_PROGRAM_TIMEOUT_MS);

    EXPECT_EQ(run.ExitCode, 2u);
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_THAT(run.Lines[0], HasSubstr("0xD010 needs the port library (--io inpout)"));
}

}  // namespace
