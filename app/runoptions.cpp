#include "runoptions.h"

#include <QCommandLineParser>

namespace {

const QString RUN = QStringLiteral("run");
const QString REPORT = QStringLiteral("report");
const QString FAST = QStringLiteral("fast");

// A number as the help shows it: no trailing zeros.
QString Shown(double value) { return QString::number(value, 'g', 6); }

}  // namespace

QStringList AddRunOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {RUN,
         QStringLiteral("With --simulate: run the tracking loop without a window for this long, %1..%2 s (decimal "
                        "seconds; the longest run's samples all fit in the record), print the tracking-quality "
                        "figures and exit (default: off, the window opens).")
             .arg(Shown(TRunRequest::SHORTEST_SECONDS), Shown(TRunRequest::LONGEST_SECONDS)),
         QStringLiteral("seconds")},
        {REPORT,
         QStringLiteral("With --run: write the run's samples to this CSV file, as the simulator window's CSV save "
                        "does, and the figures with the run's settings beside it (run.csv: run.quality.csv) "
                        "(default: no files)."),
         QStringLiteral("file.csv")},
        {FAST,
         QStringLiteral("With --run: run on the plant's own clock, which the run advances itself from one timer to "
                        "the next, as fast as the computer goes; the same options give the same files "
                        "(default: off, the run takes real time).")},
    });
    return {RUN, REPORT, FAST};
}

std::optional<TRunRequest> RunRequestFromOptions(const QCommandLineParser& parser, bool simulated, QString* error) {
    if (error) error->clear();
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return std::nullopt;
    };
    if (!parser.isSet(RUN)) {
        for (const QString& option : {REPORT, FAST}) {
            if (parser.isSet(option)) return fail(QStringLiteral("--%1 belongs to a run; it needs --run.").arg(option));
        }
        return std::nullopt;
    }
    if (!simulated) return fail(QStringLiteral("--run runs the simulated loop; it needs --simulate."));
    TRunRequest run;
    bool ok = false;
    run.Seconds = parser.value(RUN).toDouble(&ok);
    if (!ok || !(run.Seconds >= TRunRequest::SHORTEST_SECONDS && run.Seconds <= TRunRequest::LONGEST_SECONDS)) {
        return fail(QStringLiteral("--%1: seconds from %2 to %3")
                        .arg(RUN, Shown(TRunRequest::SHORTEST_SECONDS), Shown(TRunRequest::LONGEST_SECONDS)));
    }
    if (parser.isSet(REPORT)) {
        run.Report = parser.value(REPORT);
        if (run.Report.isEmpty()) return fail(QStringLiteral("--%1: a file name").arg(REPORT));
    }
    run.Fast = parser.isSet(FAST);
    return run;
}
