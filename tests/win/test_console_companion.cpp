// Project1.com, the console companion: it starts Project1.exe beside it
// with the same arguments, hands on its output and ends with its status.
// A GUI stand-in takes Project1.exe's place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "program_run.h"
#include "test_files.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

constexpr DWORD LPT_PROGRAM_TIMEOUT_MS = 60000;

TEST(ConsoleCompanion, HandsOnTheArgumentsTheOutputAndTheExitStatus) {
    const std::string folder = MakeScenarioFolder("lpt-console", {"console\\Project1.com", "console\\Project1.exe"});

    const TProgramRun run = RunProgram(folder + "Project1.com", "--version \"отчёт 1.csv\" \"\" a\\\"b exit=3", folder,
                                       LPT_PROGRAM_TIMEOUT_MS);

    ASSERT_TRUE(run.Started);
    EXPECT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 3u) << "the program's status, waited for";
    // Standard output and error arrive through one pipe here, in an order
    // of their own; the last line comes after the program's pause.
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(run.Lines.back(), "standin done");
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_THAT(run.Lines,
                UnorderedElementsAre("arg --version", "arg отчёт 1.csv", "arg ", "arg a\"b", "arg exit=3",
                                     "fonts " + std::string(windows) + "\\Fonts", "standin stderr", "standin done"));
}

TEST(ConsoleCompanion, NamesTheProgramItCannotStart) {
    const std::string folder = MakeScenarioFolder("lpt-console-alone", {"console\\Project1.com"});

    const TProgramRun run = RunProgram(folder + "Project1.com", "--help", folder, LPT_PROGRAM_TIMEOUT_MS);

    ASSERT_TRUE(run.Started);
    EXPECT_EQ(run.ExitCode, 127u);
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_THAT(run.Lines[0], HasSubstr("Project1.com: cannot start " + folder + "Project1.exe"));
}

// A font folder the caller chose is left as it is.
TEST(ConsoleCompanion, KeepsAFontFolderTheCallerChose) {
    const std::string folder =
        MakeScenarioFolder("lpt-console-fonts", {"console\\Project1.com", "console\\Project1.exe"});
    ASSERT_TRUE(::SetEnvironmentVariableA("QT_QPA_FONTDIR", "C:\\lab-fonts"));

    const TProgramRun run = RunProgram(folder + "Project1.com", "", folder, LPT_PROGRAM_TIMEOUT_MS);

    ::SetEnvironmentVariableA("QT_QPA_FONTDIR", nullptr);
    EXPECT_THAT(run.Lines, ::testing::Contains("fonts C:\\lab-fonts"));
}

}  // namespace
