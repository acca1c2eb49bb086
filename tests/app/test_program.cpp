// The program's command line, run as a user runs it: a separate process,
// its exit status and what it prints; and parsed in-process.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

#include <gtest/gtest.h>

#include "porterror.h"
#include "program_process.h"
#include "language.h"
#include "program.h"
#include "simulator.h"
#include "simwindow.h"
#include "spinedit.h"
#include "stepped_clock.h"
#include "trackingoptions.h"
#include "unit1.h"

namespace {

constexpr int RUN_TIMEOUT_MS = 30000;

using process_test::TRun;

// Runs a program without a display: creating the application would fail,
// so whatever needs none must get by without it.
TRun RunProgramProcess(const char* program, const QStringList& arguments) {
    QProcessEnvironment environment = process_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"});
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return process_test::RunProcess(QString::fromUtf8(program), arguments, environment, RUN_TIMEOUT_MS);
}

// Where a case runs: every case in-process, through the parser with the
// failing start program's hooks; a few also as that program, for what the
// streams and the exit status carry.
enum class TRunAs { InProcess, AlsoAsProcess, OnlyAsProcess };

struct Usage {
    const char* Name;
    QStringList Arguments;
    int ExitStatus;
    QStringList OutHas;  // texts standard output must hold; empty: it must be empty
    QStringList ErrHas;  // the same for standard error
    TRunAs RunAs = TRunAs::InProcess;
};

void PrintTo(const Usage& c, std::ostream* out) { *out << c.Name; }

// What a command line is answered with: the status and the two streams.
struct TAnswer {
    int ExitStatus;
    QString Out;
    QString Err;
};

void ExpectAnswer(const TAnswer& run, const Usage& c) {
    EXPECT_EQ(run.ExitStatus, c.ExitStatus) << run.Err.toStdString();
    for (const QString& text : c.OutHas) {
        // The help wraps its lines wherever they fill the terminal.
        EXPECT_TRUE(run.Out.contains(text) || run.Out.simplified().contains(text)) << text.toStdString() << " in\n"
                                                                                   << run.Out.toStdString();
    }
    for (const QString& text : c.ErrHas) {
        EXPECT_TRUE(run.Err.contains(text)) << text.toStdString() << " in\n" << run.Err.toStdString();
    }
    if (c.OutHas.isEmpty()) {
        EXPECT_EQ(run.Out, QString());
    }
    if (c.ErrHas.isEmpty()) {
        EXPECT_EQ(run.Err, QString());
    }
    // A mistake is told in one line and a pointer to the help, which would
    // push it off a small terminal.
    if (c.ExitStatus == EXIT_USAGE) {
        EXPECT_EQ(run.Err.count(u'\n'), 2) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.endsWith(QStringLiteral(" --help' for more information.\n"))) << run.Err.toStdString();
    }
}

void ExpectAnswer(const char* program, const Usage& c) {
    const TRun run = RunProgramProcess(program, c.Arguments);
    ExpectAnswer(TAnswer{run.ExitStatus, run.Out, run.Err}, c);
}

// The parser as the failing start program calls it (no port options, a port
// access that never opens), named as that program: every answer is given
// before the port access is asked for.
TAnswer AnswerInProcess(const QStringList& arguments) {
    static lpt::TLptSimulator withoutDevice;
    withoutDevice.SetDeviceAvailable(false);
    int asked = 0;
    TProgramHooks hooks;
    hooks.NativePlatform = [&asked](const QCommandLineParser&, QString&) -> lpt::TLptPlatform* {
        ++asked;
        return &withoutDevice;
    };
    const TCommandLine line =
        ParseCommandLine(QStringList{QString::fromUtf8(FAILING_START_PROGRAM)} + arguments, hooks);
    EXPECT_FALSE(line.Options.has_value()) << "the program would go on to its windows";
    EXPECT_EQ(asked, 0) << "the port access was asked for";
    return {line.ExitStatus, line.Out, line.Error};
}

class CommandLine : public ::testing::TestWithParam<Usage> {};

TEST_P(CommandLine, AnswersWithoutADisplayOrAPort) {
    // Over the port access that never opens: had the program gone as far as
    // the port, it would have shown the box and ended with another status.
    ExpectAnswer(FAILING_START_PROGRAM, GetParam());
}

class Usages : public ::testing::TestWithParam<Usage> {};

TEST_P(Usages, AreAnsweredBeforeThePort) { ExpectAnswer(AnswerInProcess(GetParam().Arguments), GetParam()); }

const QString USAGE_LINE = QStringLiteral("Usage: ");
const QString HELP_HINT = QStringLiteral("Try 'project1_failing_start --help' for more information.");

const std::vector<Usage> USAGES = {
    Usage{
        "Help", {"--help"}, EXIT_NORMAL, {USAGE_LINE, "--simulate", "--help", "--version"}, {}, TRunAs::AlsoAsProcess},
    // The parser names the program in its usage line itself only where
    // no application object exists, as in the program before its start.
    Usage{"ShortHelp",
          {"-h"},
          EXIT_NORMAL,
          {"Usage: project1_failing_start [options]", "--simulate"},
          {},
          TRunAs::OnlyAsProcess},
    Usage{"HelpAll", {"--help-all"}, EXIT_NORMAL, {USAGE_LINE, "--simulate"}, {}},
    Usage{"Version", {"--version"}, EXIT_NORMAL, {"Project1 " PROJECT1_VERSION "\n"}, {}, TRunAs::AlsoAsProcess},
    Usage{"UnknownOption", {"--bogus"}, EXIT_USAGE, {}, {"Unknown option 'bogus'", HELP_HINT}, TRunAs::AlsoAsProcess},
    Usage{"UnknownShortOption", {"-x"}, EXIT_USAGE, {}, {"Unknown option 'x'", HELP_HINT}},
    Usage{"StrayArgument", {"stray"}, EXIT_USAGE, {}, {"Unexpected argument 'stray'", HELP_HINT}},
    Usage{"StrayAfterAnOption", {"--simulate", "now"}, EXIT_USAGE, {}, {"Unexpected argument 'now'"}},
    Usage{"ValueGivenToAFlag", {"--simulate=yes"}, EXIT_USAGE, {}, {"simulate", HELP_HINT}},
    Usage{"HelpListsThePlantOptions",
          {"--help"},
          EXIT_NORMAL,
          {"--motion <motion>", "--target <code>", "--speed <factor>", "--band <mV>", "--noise <mV>", "--seed <n>",
           "--pulse <ms>", "--pulse-repeat <ms>", "--lag <ms>", "--delay <ms>", "--tick <ms>", "--mode <cont|pulse>"},
          {}},
    Usage{"HelpGivesTheDefaults",
          {"--help"},
          EXIT_NORMAL,
          {"(default: still)", "(0.02 V/s)", "(0.5 V, 30 s)", "(0.02 V every 0.1 s)", "(0.2 V, 20 s)", "(default: 150)",
           "(default: 1)", "(default: 30 mV)", "(default: 0, none)", "(default: 1000 ms)"},
          {}},
    Usage{"WrongTick", {"--tick", "0"}, EXIT_USAGE, {}, {"--tick: milliseconds from 1 to 999999", HELP_HINT}},
    Usage{"WrongMode", {"--mode", "fast"}, EXIT_USAGE, {}, {"--mode: cont or pulse", HELP_HINT}},
    Usage{"RepeatWithoutPulse",
          {"--simulate", "--pulse-repeat", "4000"},
          EXIT_USAGE,
          {},
          {"--pulse-repeat: ", HELP_HINT}},
    Usage{"WrongPlantSetting", {"--simulate", "--band", "-1"}, EXIT_USAGE, {}, {"--band: ", HELP_HINT}},
    Usage{"WrongDelay",
          {"--simulate", "--delay", "60001"},
          EXIT_USAGE,
          {},
          {"--delay: milliseconds from 0 to 60000", HELP_HINT}},
    Usage{"WrongMotion", {"--simulate", "--motion", "sine:1:0"}, EXIT_USAGE, {}, {"--motion: ", HELP_HINT}},
    Usage{"PlantOptionWithoutTheSimulatedPort",
          {"--motion", "sine"},
          EXIT_USAGE,
          {},
          {"--motion sets up the simulated plant; it needs --simulate.", HELP_HINT},
          TRunAs::AlsoAsProcess},
    Usage{
        "HelpTellsTheRun",
        {"--help"},
        EXIT_NORMAL,
        {"--run <seconds>", "0.1..3600 s", "--report <file.csv>", "run.quality.csv", "--fast", "the plant's own clock"},
        {}},
    Usage{"RunWithoutTheSimulatedPort",
          {"--run", "5"},
          EXIT_USAGE,
          {},
          {"Project1: --run runs the simulated loop; it needs --simulate.", HELP_HINT}},
    Usage{"ReportWithoutRun",
          {"--simulate", "--report", "run.csv"},
          EXIT_USAGE,
          {},
          {"Project1: --report belongs to a run; it needs --run.", HELP_HINT}},
    Usage{"FastWithoutRun",
          {"--simulate", "--fast"},
          EXIT_USAGE,
          {},
          {"Project1: --fast belongs to a run; it needs --run.", HELP_HINT}},
    Usage{"HelpTellsTheClassOptions",
          {"--help"},
          EXIT_NORMAL,
          {"--skip <seconds>", "--figures <file.csv>", "--csv-dialect <form>", "excel-ru"},
          {}},
    Usage{"SkipWithoutRun",
          {"--simulate", "--skip", "5"},
          EXIT_USAGE,
          {},
          {"Project1: --skip belongs to a run; it needs --run.", HELP_HINT}},
    Usage{"SkipAsLongAsTheRun",
          {"--simulate", "--run", "5", "--skip", "5"},
          EXIT_USAGE,
          {},
          {"Project1: --skip: seconds from 0 to less than the run's 5", HELP_HINT}},
    Usage{"SkipNegative", {"--simulate", "--run", "5", "--skip", "-1"}, EXIT_USAGE, {}, {"--skip: seconds from 0"}},
    Usage{"DialectWithoutReport",
          {"--simulate", "--run", "5", "--csv-dialect", "excel-ru"},
          EXIT_USAGE,
          {},
          {"Project1: --csv-dialect belongs to a report; it needs --report.", HELP_HINT}},
    Usage{"FiguresWithoutReport",
          {"--simulate", "--run", "5", "--figures", "class.csv"},
          EXIT_USAGE,
          {},
          {"Project1: --figures belongs to a report; it needs --report.", HELP_HINT}},
    Usage{"FiguresIntoTheSamplesFile",
          {"--simulate", "--run", "5", "--report", "run.csv", "--figures", "./run.csv"},
          EXIT_USAGE,
          {},
          {"Project1: --figures: another file than --report's", HELP_HINT}},
    Usage{"RunTooShort",
          {"--simulate", "--run", "0.05"},
          EXIT_USAGE,
          {},
          {"Project1: --run: seconds from 0.1 to 3600", HELP_HINT}},
    Usage{"RunTooLong", {"--simulate", "--run", "3600.5"}, EXIT_USAGE, {}, {"--run: seconds from 0.1 to 3600"}},
    Usage{"RunNotANumber", {"--simulate", "--run", "5s"}, EXIT_USAGE, {}, {"--run: seconds from 0.1 to 3600"}},
    Usage{"RunNotFinite", {"--simulate", "--run", "nan"}, EXIT_USAGE, {}, {"--run: seconds from 0.1 to 3600"}},
    Usage{"RunWithoutItsValue",
          {"--simulate", "--run"},
          EXIT_USAGE,
          {},
          {"Missing value after '--run'"},
          TRunAs::AlsoAsProcess}};

std::vector<Usage> UsagesRun(bool asProcess) {
    std::vector<Usage> cases;
    for (const Usage& c : USAGES) {
        if (c.RunAs == TRunAs::AlsoAsProcess || c.RunAs == (asProcess ? TRunAs::OnlyAsProcess : TRunAs::InProcess))
            cases.push_back(c);
    }
    return cases;
}

const auto USAGE_NAME = [](const ::testing::TestParamInfo<Usage>& info) { return std::string(info.param.Name); };

INSTANTIATE_TEST_SUITE_P(Arguments, Usages, ::testing::ValuesIn(UsagesRun(false)), USAGE_NAME);
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(UsagesRun(true)), USAGE_NAME);

#ifdef __linux__
class PortOption : public ::testing::TestWithParam<Usage> {};

// The program itself, whose port access is the real kernel's: only texts
// refused before any port is looked at, whatever ports the machine has.
TEST_P(PortOption, IsListedAndABadMappingEndsTheProgramBeforeAnyPort) { ExpectAnswer(PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Arguments, PortOption,
    ::testing::Values(
        Usage{"Help", {"--help"}, EXIT_NORMAL, {"--port <SEL=DEVICE|BASE>", "378=/dev/parport1", "378=0xd010"}, {}},
        Usage{"NoMapping",
              {"--port", "378"},
              EXIT_USAGE,
              {},
              {"Project1: port mapping \"378\": expected SELECTOR=DEVICE or SELECTOR=BASE", "Try 'Project1 --help'"}},
        Usage{"UnknownSelector",
              {"--port=37=d010"},
              EXIT_USAGE,
              {},
              {"port mapping \"37=d010\": no port selector \"37\"; the selectors are 3BC, 378 and 278"}},
        Usage{"SelectorNamedOtherwise",
              {"--port", "lpt1=/dev/parport0"},
              EXIT_USAGE,
              {},
              {"port mapping \"lpt1=/dev/parport0\": no port selector \"lpt1\""}},
        Usage{"MalformedBase", {"--port", "278=0xd01g"}, EXIT_USAGE, {}, {"port mapping \"278=0xd01g\": expected"}},
        Usage{"NoValue", {"--port"}, EXIT_USAGE, {}, {"Missing value after '--port'"}},
        Usage{"WithTheSimulatedPort",
              {"--simulate", "--port", "378=/dev/parport0"},
              EXIT_USAGE,
              {},
              {"--port chooses real hardware; it cannot be used with --simulate."}}),
    [](const ::testing::TestParamInfo<Usage>& info) { return std::string(info.param.Name); });
#endif

TEST(ProgramStart, WithoutPortAccessShowsTheBoxAndEndsWithTheFailureStatus) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(FAILING_START_PROGRAM), {});
    ASSERT_TRUE(process.waitForFinished(RUN_TIMEOUT_MS));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), EXIT_START_FAILED);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("box: ") + LptOpenErrorText(2) + u'\n');
}

#ifdef MAPPED_START_PROGRAM
struct MappedFault {
    const char* Name;
    const char* Fault;           // FAKE_CARD_FAULT of the faked kernel
    std::uint32_t Error;         // the errno the box shows
    lpt::TPortFailureKind Kind;  // what the Linux backend makes of it
    const char* Reason;          // the system's message for it in the C locale
};

void PrintTo(const MappedFault& c, std::ostream* out) { *out << c.Name; }

class MappedPortStart : public ::testing::TestWithParam<MappedFault> {};

// The legacy port at 0x378 opens; the card named by --port does not. The
// start ends as for any port that does not open, naming the card's node.
TEST_P(MappedPortStart, ThatDoesNotOpenEndsTheStartWithTheBoxNamingTheNode) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FAKE_CARD_FAULT"), QString::fromLatin1(GetParam().Fault));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(MAPPED_START_PROGRAM), {QStringLiteral("--port"), QStringLiteral("278=0xd010")});
    ASSERT_TRUE(process.waitForFinished(RUN_TIMEOUT_MS));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), EXIT_START_FAILED);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("box: ") + LptOpenErrorText(GetParam().Error) + u'\n'))
        << out.toStdString();
    const QString named = out.section(QStringLiteral("informative: "), 1);
    EXPECT_TRUE(named.contains(QStringLiteral("/dev/parport1"))) << out.toStdString();
    EXPECT_TRUE(named.contains(QString::fromLatin1(GetParam().Reason))) << out.toStdString();
    EXPECT_TRUE(
        named.contains(LptOpenErrorHint({GetParam().Error, GetParam().Kind, "/dev/parport1"}).section(u'\n', 0, 0)))
        << out.toStdString();
    // The kernel knows the legacy port and the card: whatever kept the card
    // from opening, there is a port.
    EXPECT_FALSE(named.contains(QStringLiteral("$3BC, $378, $278"))) << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("box: ")), 1) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MappedPortStart,
    ::testing::Values(
        MappedFault{"NoRightsOnTheNode", "denied", 13, lpt::TPortFailureKind::NoRights, "Permission denied"},
        MappedFault{"HeldByAnotherProgram", "held", 16, lpt::TPortFailureKind::Busy, "Device or resource busy"},
        MappedFault{"NodeMissing", "missing", 2, lpt::TPortFailureKind::NodeMissing, "No such file or directory"},
        MappedFault{"NotAParallelPort", "notty", 25, lpt::TPortFailureKind::NotAPort,
                    "Inappropriate ioctl for device"}),
    [](const ::testing::TestParamInfo<MappedFault>& info) { return std::string(info.param.Name); });

#endif

TEST(ProgramStart, TheProgramItselfAnswersItsVersion) {
    const TRun run = RunProgramProcess(PROGRAM, {QStringLiteral("--version")});
    EXPECT_EQ(run.ExitStatus, EXIT_NORMAL);
    EXPECT_EQ(run.Out, QStringLiteral("Project1 " PROJECT1_VERSION "\n"));
}

TEST(ProgramStart, OnTheSimulatedPortSaysSoOnStandardError) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(PROGRAM), {QStringLiteral("--simulate")});
    process.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(process.waitForStarted(RUN_TIMEOUT_MS));
    const QString line = QStringLiteral("Project1: simulated parallel port at $378, no hardware is used.\n");
    QString err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains(line) && waited.elapsed() < RUN_TIMEOUT_MS && process.waitForReadyRead(1000)) {
        err += QString::fromLocal8Bit(process.readAllStandardError());
    }
    process.kill();
    process.waitForFinished();
    // Qt may warn about the environment first; the program says it once.
    EXPECT_EQ(err.count(line), 1) << err.toStdString();
}

}  // namespace

// ---- The command line, parsed in-process ----------------------------------

namespace {

lpt::TLptSimulator NativeStandIn;

// A port access that takes an option of its own, --port, and refuses the
// value "bad".
TProgramHooks PortHooks(int* asked = nullptr) {
    TProgramHooks hooks;
    hooks.AddPortOptions = [](QCommandLineParser& parser) {
        parser.addOption(QCommandLineOption(QStringLiteral("port"), QStringLiteral("port"), QStringLiteral("map")));
        return QStringList{QStringLiteral("port")};
    };
    hooks.NativePlatform = [asked](const QCommandLineParser& parser, QString& error) -> lpt::TLptPlatform* {
        if (asked) ++*asked;
        if (parser.value(QStringLiteral("port")) == QLatin1String("bad")) {
            error = QStringLiteral("no such port");
            return nullptr;
        }
        return &NativeStandIn;
    };
    return hooks;
}

TCommandLine Parse(const QStringList& arguments, int* asked = nullptr) {
    return ParseCommandLine(QStringList{QStringLiteral("/usr/bin/Project1")} + arguments, PortHooks(asked));
}

}  // namespace

TEST(CommandLine, GivesTheOptionsOfASimulatedRunWithoutAskingForThePort) {
    int asked = 0;
    const TCommandLine line = Parse({QStringLiteral("--simulate"), QStringLiteral("--motion"),
                                     QStringLiteral("sine:0.5:20"), QStringLiteral("--lang"), QStringLiteral("en")},
                                    &asked);
    ASSERT_TRUE(line.Options.has_value()) << line.Error.toStdString();
    EXPECT_TRUE(line.Options->Simulated);
    EXPECT_EQ(line.Options->Language, QStringLiteral("en"));
    EXPECT_EQ(line.Options->Plant.Motion, lpt::TTargetMotion::Sine);
    EXPECT_EQ(line.Options->Plant.SinePeriodSeconds, 20);
    EXPECT_EQ(line.Options->NativePlatform, nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(line.Out.isEmpty());
    EXPECT_TRUE(line.Error.isEmpty());
}

TEST(CommandLine, GivesTheRunWithoutAWindow) {
    const TCommandLine line =
        Parse({QStringLiteral("--simulate"), QStringLiteral("--run"), QStringLiteral("2.5"), QStringLiteral("--report"),
               QStringLiteral("lab/run.csv"), QStringLiteral("--fast")});
    ASSERT_TRUE(line.Options.has_value()) << line.Error.toStdString();
    ASSERT_TRUE(line.Options->Run.has_value());
    EXPECT_EQ(line.Options->Run->Seconds, 2.5);
    EXPECT_EQ(line.Options->Run->Report, QStringLiteral("lab/run.csv"));
    EXPECT_TRUE(line.Options->Run->Fast);
    // Without --run: the windows, as ever.
    const TCommandLine window = Parse({QStringLiteral("--simulate")});
    ASSERT_TRUE(window.Options.has_value());
    EXPECT_FALSE(window.Options->Run.has_value());
}

TEST(CommandLine, GivesTheSystemsPortAccessForARealRun) {
    const TCommandLine line = Parse({QStringLiteral("--port"), QStringLiteral("378=/dev/parport1")});
    ASSERT_TRUE(line.Options.has_value()) << line.Error.toStdString();
    EXPECT_FALSE(line.Options->Simulated);
    EXPECT_EQ(line.Options->NativePlatform, &NativeStandIn);
    EXPECT_EQ(line.Options->Language, QString::fromLatin1(SOURCE_LANGUAGE));
    EXPECT_EQ(line.Options->Tracking.TickMs, TRACKING_TICK_DEFAULT_MS);
}

struct EndingCase {
    const char* Name;
    QStringList Arguments;
    int ExitStatus;
    const char* Out;    // the start of standard output; null: nothing
    const char* Error;  // the first line on standard error; null: nothing
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.Name; }

class CommandLineEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(CommandLineEnding, EndsWithItsStatusAndItsText) {
    const EndingCase& c = GetParam();
    const TCommandLine line = Parse(c.Arguments);
    EXPECT_FALSE(line.Options.has_value());
    EXPECT_EQ(line.ExitStatus, c.ExitStatus);
    if (c.Out) {
        EXPECT_TRUE(line.Out.startsWith(QString::fromUtf8(c.Out))) << line.Out.toStdString();
    } else {
        EXPECT_TRUE(line.Out.isEmpty()) << line.Out.toStdString();
    }
    if (c.Error) {
        EXPECT_EQ(line.Error.section(u'\n', 0, 0), QString::fromUtf8(c.Error));
        EXPECT_EQ(line.Error.section(u'\n', 1), QStringLiteral("Try 'Project1 --help' for more information.\n"));
    } else {
        EXPECT_TRUE(line.Error.isEmpty()) << line.Error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineEnding,
    ::testing::Values(
        EndingCase{"Version", {QStringLiteral("--version")}, EXIT_NORMAL, "Project1 " PROJECT1_VERSION "\n", nullptr},
        // In a test program the application object names the usage line.
        EndingCase{"Help", {QStringLiteral("--help")}, EXIT_NORMAL, "Usage: ", nullptr},
        EndingCase{"PlantOptionWithoutSimulate",
                   {QStringLiteral("--motion"), QStringLiteral("still")},
                   EXIT_USAGE,
                   nullptr,
                   "Project1: --motion sets up the simulated plant; it needs --simulate."},
        EndingCase{"PortOptionWithSimulate",
                   {QStringLiteral("--simulate"), QStringLiteral("--port"), QStringLiteral("378=/dev/parport1")},
                   EXIT_USAGE,
                   nullptr,
                   "Project1: --port chooses real hardware; it cannot be used with --simulate."},
        EndingCase{"PortRefused",
                   {QStringLiteral("--port"), QStringLiteral("bad")},
                   EXIT_USAGE,
                   nullptr,
                   "Project1: no such port"},
        EndingCase{"UnknownLanguage",
                   {QStringLiteral("--lang"), QStringLiteral("xx")},
                   EXIT_USAGE,
                   nullptr,
                   "Project1: Unknown language 'xx'."},
        EndingCase{
            "StrayArgument", {QStringLiteral("extra")}, EXIT_USAGE, nullptr, "Project1: Unexpected argument 'extra'."}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The simulated start ---------------------------------------------------

namespace {

struct TStartCase {
    const char* Name;
    QStringList Arguments;
    // The distance between the window's code and the target at the start:
    // the largest error of the first seconds, with the DAC at the code.
    double LargestError;
};

void PrintTo(const TStartCase& c, std::ostream* out) { *out << c.Name; }

class SimulatedStart : public ::testing::TestWithParam<TStartCase> {};

// The program's plant of a fresh --simulate starts with the DAC at the code
// the window shows: the record's first samples carry that code, and the
// figures of the first ten seconds of the loop begin in step, the error no
// larger than the distance to the target (never the 150 codes of a DAC at
// 0 V under a target at 150).
TEST_P(SimulatedStart, ThePlantStartsAtTheWindowsCodeAndTheFiguresInStep) {
    const TCommandLine line = Parse(GetParam().Arguments);
    ASSERT_TRUE(line.Options);
    const std::unique_ptr<lpt::TLptSimulator> simulator = NewSimulatedPort();
    TForm1 form(*simulator);
    ApplyTrackingStart(form, line.Options->Tracking);
    plant_test::TSteppedClock clock;
    const std::unique_ptr<lpt::TLptPlant> plant =
        NewPlantAtWindowCode(*simulator, form, line.Options->Plant, clock.Clock());
    TSimWindow window(*plant, [&form] { return form.ReferenceText(); });
    const int windowCode = form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit1"))->Value();
    ASSERT_EQ(windowCode, 128);
    EXPECT_EQ(plant->Now().Code, windowCode);

    // Ten seconds of frames, the tracking tick every second.
    constexpr auto FRAME = std::chrono::milliseconds(TSimWindow::FRAME_INTERVAL_MS);
    std::chrono::milliseconds sinceTick{0};
    for (std::chrono::milliseconds run{0}; run < std::chrono::seconds(10); run += FRAME) {
        clock.Advance(FRAME);
        sinceTick += FRAME;
        if (sinceTick >= std::chrono::milliseconds(form.TrackingTickMs())) {
            sinceTick -= std::chrono::milliseconds(form.TrackingTickMs());
            ASSERT_TRUE(QMetaObject::invokeMethod(&form, "Timer2Timer"));
        }
        window.Refresh();
    }
    const TSampleRecord& record = window.Record();
    ASSERT_GT(record.Size(), 100u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(record.At(i).Code, windowCode) << "sample " << i;
    const TQualityFigures figures = window.Recorder().Figures();
    EXPECT_GE(figures.SpanSeconds, 9.9);
    EXPECT_NEAR(figures.MaxAbsError, GetParam().LargestError, 0.01);
    // The loop has stepped towards the target meanwhile, a code a tick.
    const int code = plant->Now().Code;
    if (GetParam().LargestError == 0) {
        EXPECT_EQ(code, windowCode);
    } else {
        EXPECT_GE(code, windowCode + 8);
        EXPECT_LE(code, windowCode + 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SimulatedStart,
                         ::testing::Values(TStartCase{"Default", {QStringLiteral("--simulate")}, 150 - 128},
                                           TStartCase{"TargetAtTheWindowsCode",
                                                      {QStringLiteral("--simulate"), QStringLiteral("--target"),
                                                       QStringLiteral("128")},
                                                      0}),
                         [](const ::testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Name); });

}  // namespace
