#include "program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "csvsaver.h"
#include "language.h"
#include "plant.h"
#include "plantoptions.h"
#include "precisewakeups.h"
#include "savingwindow.h"
#include "simulator.h"
#include "simwindow.h"
#include "timebase.h"
#include "trackingoptions.h"
#include "unit1.h"
#include "windowlessrun.h"

namespace {

const QString OPTION_SIMULATE = QStringLiteral("simulate");
const QString OPTION_LANGUAGE = QString::fromLatin1(LANGUAGE_OPTION);

// Qt's own options, which QApplication takes from the command line itself:
// the parser knows them only so as not to refuse them.
const char* const QT_VALUE_OPTIONS[] = {"platform",        "platformpluginpath", "platformtheme", "plugin",
                                        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                                        "display",         "geometry",           "style",         "stylesheet"};
const char* const QT_FLAG_OPTIONS[] = {"reverse", "widgetcount", "nograb", "dograb"};

void AddQtOptions(QCommandLineParser& parser) {
    for (const char* name : QT_VALUE_OPTIONS) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QT_FLAG_OPTIONS) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString ProgramName() { return QStringLiteral("Project1"); }

// The parser names the program in its usage line only when an application
// object exists, and the command line is read before there is one.
QString HelpText(const QCommandLineParser& parser, const QString& executable) {
    QString text = parser.helpText();
    text.replace(QLatin1String("<executable_name>"), QFileInfo(executable).fileName());
    return text;
}

// The options the parser knows, by what they set.
struct TKnownOptions {
    QCommandLineOption Help;
    QCommandLineOption Version;
    QStringList Port;   // the system's port access's
    QStringList Plant;  // the simulated plant's
};

TKnownOptions AddProgramOptions(QCommandLineParser& parser, const TProgramHooks& hooks) {
    // Qt's own options are written with one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A control panel that closes an automatic tracking loop through a PC parallel port:\n"
                       "an 8-bit code on the data lines, two sensor lines on the status register."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        OPTION_SIMULATE,
        QStringLiteral("Run on a simulated parallel port at $378 with a plant behind it, without any hardware.")));
    parser.addOption(QCommandLineOption(
        OPTION_LANGUAGE,
        QStringLiteral("Language of the window's texts: %1 (the default) or %2.")
            .arg(AvailableLanguages().first(), AvailableLanguages().mid(1).join(QStringLiteral(", "))),
        QStringLiteral("language"), QString::fromLatin1(SOURCE_LANGUAGE)));
    const QStringList portOptions = hooks.AddPortOptions ? hooks.AddPortOptions(parser) : QStringList();
    const QStringList plantOptions = AddPlantOptions(parser);
    AddTrackingOptions(parser);
    AddRunOptions(parser);
    AddQtOptions(parser);
    return {help, version, portOptions, plantOptions};
}

// The error and where to read more: the whole help would push the one line
// that matters off a small terminal.
TCommandLine UsageError(const QStringList& arguments, const QString& message) {
    TCommandLine line;
    line.ExitStatus = EXIT_USAGE;
    line.Error =
        ProgramName() + QStringLiteral(": ") + message + u'\n' +
        QStringLiteral("Try '%1 --help' for more information.\n").arg(QFileInfo(arguments.value(0)).fileName());
    return line;
}

// A text for standard output, and the normal exit.
TCommandLine Output(const QString& text) {
    TCommandLine line;
    line.Out = text;
    return line;
}

// An option of the other kind of port, which would be ignored without a
// word: why it cannot be used, or nothing.
QString OtherPortsOption(const QCommandLineParser& parser, const TKnownOptions& known, bool simulated) {
    for (const QString& option : simulated ? known.Port : known.Plant) {
        if (!parser.isSet(option)) continue;
        return simulated ? QStringLiteral("--%1 chooses real hardware; it cannot be used with --simulate.").arg(option)
                         : QStringLiteral("--%1 sets up the simulated plant; it needs --simulate.").arg(option);
    }
    return QString();
}

// Fills `options` in from the parsed command line; returns what is wrong
// with it, or nothing. The native platform is asked for last, when all the
// rest is right.
QString ReadProgramOptions(const QCommandLineParser& parser, const TKnownOptions& known, const TProgramHooks& hooks,
                           TProgramOptions& options) {
    options.Language = parser.value(OPTION_LANGUAGE);
    if (!AvailableLanguages().contains(options.Language)) {
        return QStringLiteral("Unknown language '%1'.").arg(options.Language);
    }
    options.Simulated = parser.isSet(OPTION_SIMULATE);
    if (QString mismatch = OtherPortsOption(parser, known, options.Simulated); !mismatch.isEmpty()) return mismatch;
    QString error;
    options.Plant = PlantSettingsFromOptions(parser, &error);
    if (!error.isEmpty()) return error;
    options.Tracking = TrackingStartFromOptions(parser, &error);
    if (!error.isEmpty()) return error;
    options.Run = RunRequestFromOptions(parser, options.Simulated, &error);
    if (!error.isEmpty()) return error;
    if (!options.Simulated) {
        options.NativePlatform = hooks.NativePlatform(parser, error);
        if (options.NativePlatform == nullptr) return error;
    }
    return QString();
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments, const TProgramHooks& hooks) {
    QCommandLineParser parser;
    const TKnownOptions known = AddProgramOptions(parser, hooks);
    if (!parser.parse(arguments)) return UsageError(arguments, parser.errorText());
    // --help-all, which the parser adds beside --help, would list Qt's own
    // options; their names are enough here.
    if (parser.isSet(known.Help) || parser.isSet(QStringLiteral("help-all"))) {
        return Output(HelpText(parser, arguments.value(0)));
    }
    if (parser.isSet(known.Version)) return Output(ProgramName() + QStringLiteral(" " PROJECT1_VERSION "\n"));
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError(arguments,
                          QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    }
    TProgramOptions options;
    if (const QString error = ReadProgramOptions(parser, known, hooks, options); !error.isEmpty()) {
        return UsageError(arguments, error);
    }
    TCommandLine line;
    line.Options = options;
    return line;
}

// The simulator window over the plant, beside the main window and working
// with it.
static std::unique_ptr<TSimWindow> ShowSimulatorWindow(lpt::TLptPlant& plant, TForm1& form) {
    // The simulator window sees the main window's reference field through
    // its text only.
    auto window = std::make_unique<TSimWindow>(plant, [&form] { return form.ReferenceText(); });
    // Its CSV save names the tick and mode beside the figures.
    window->SetTrackingSettings([&form] { return TTrackingSettings{form.TrackingTickMs(), form.SinglePulseMode()}; });
    // Its "Линии" say what the loop does with the lines in this mode.
    window->SetTrackingState([&form] { return TrackingStateOf(form); });
    // "Новая запись" in either window starts a fresh recording in both
    // records, so that the two files of a lesson cover the same time.
    TSimWindow* const shown = window.get();
    QObject::connect(shown, &TSimWindow::NewRecordingRequested, &form, [&form, shown] {
        form.ClearHistory();
        shown->ClearRecord();
    });
    QObject::connect(&form, &TForm1::NewRecordingStarted, shown, &TSimWindow::ClearRecord);
    // Either window's question weighs both records.
    form.SetOtherRecordUnsaved([shown] { return shown->HasUnsavedRecord(); });
    shown->SetOtherRecordUnsaved([&form] { return form.HasUnsavedHistory(); });
    shown->ShowBeside(form);
    QObject::connect(&form, &TForm1::SimulatorWindowAsked, shown, &TSimWindow::Reopen);
    return window;
}

// The windows over the chosen port, until the user closes the main one; or
// the run without a window that the command line asks for.
static int Run(int argc, char** argv, const TProgramOptions& options) {
    if (options.Run) return RunWithoutWindow(argc, argv, options);

    // Declared before the application and the window, so that they outlive
    // both: the window's connection closes its device on them when it goes.
    std::unique_ptr<lpt::TLptSimulator> simulator;
    std::unique_ptr<lpt::TLptPlant> plant;
    lpt::TLptPlatform* platform = options.NativePlatform;
    if (options.Simulated) {
        simulator = NewSimulatedPort();
        platform = simulator.get();
    }

    RequestPreciseWakeups();
    QApplication app(argc, argv);
    // Before the window: its texts are translated as it is built.
    const std::unique_ptr<QTranslator> translator = LoadTranslator(options.Language);
    if (translator) QCoreApplication::installTranslator(translator.get());
    const std::unique_ptr<QTranslator> qtTranslator = LoadQtTranslator(options.Language);
    if (qtTranslator) QCoreApplication::installTranslator(qtTranslator.get());
    TForm1 form(*platform);
    ApplyTrackingStart(form, options.Tracking);
    if (simulator) {
        plant = NewPlantAtWindowCode(*simulator, form, options.Plant);
        AnnounceSimulatedPort();
        form.ShowSimulatedMark();
        // The two windows share the screen: the panel at its top left, the
        // simulator window in the room that is left.
        if (const QScreen* screen = form.screen()) form.move(screen->availableGeometry().topLeft());
    }
    form.show();
    const std::unique_ptr<TSimWindow> simulatorWindow = plant ? ShowSimulatorWindow(*plant, form) : nullptr;
    const int status = app.exec();
    // The windows are closed; the saves asked for in them are finished in
    // view, and their failures said, before the program ends.
    WaitForPendingSaves(TCsvSaver::Shared());
    return status;
}

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

std::unique_ptr<lpt::TLptSimulator> NewSimulatedPort() {
    auto simulator = std::make_unique<lpt::TLptSimulator>();
    simulator->SetPortPresent(lpt::LPT_BASE_3BC, false);
    simulator->SetPortPresent(lpt::LPT_BASE_278, false);
    return simulator;
}

std::unique_ptr<lpt::TLptPlant> NewPlantAtWindowCode(lpt::TLptSimulator& simulator, const TForm1& form,
                                                     const lpt::TPlantSettings& settings, lpt::TPlantClock clock) {
    // The window writes its code only when the code changes, and the port's
    // latch holds 0 after the start-up probe: without this write the DAC
    // would stand at 0 V until the loop's first step, and the chart and the
    // quality figures would begin with that.
    simulator.PortOut(lpt::LPT_BASE_378, static_cast<std::uint8_t>(form.OutputCode()));
    return std::make_unique<lpt::TLptPlant>(simulator, lpt::LPT_BASE_378, settings, std::move(clock));
}

TTrackingState TrackingStateOf(const TForm1& form) {
    if (!form.TrackingOn()) return TTrackingState::Off;
    if (!form.SinglePulseMode()) return TTrackingState::Continuous;
    return form.PulseSpent() ? TTrackingState::PulseSpent : TTrackingState::PulseArmed;
}

void AnnounceSimulatedPort() {
    Print(stderr, ProgramName() + QStringLiteral(": simulated parallel port at $378, no hardware is used.\n"));
}

int RunProgram(int argc, char** argv, const TProgramHooks& hooks) {
    // The records' times count from here.
    ProgramTimeBase();
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT1_VERSION));

    // The command line is read before the application exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine line = ParseCommandLine(arguments, hooks);
    if (!line.Out.isEmpty()) Print(stdout, line.Out);
    if (!line.Error.isEmpty()) Print(stderr, line.Error);
    if (!line.Options) return line.ExitStatus;
    return Run(argc, argv, *line.Options);
}
