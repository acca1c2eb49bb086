/*
 * Turns the parsed command line into one checked TRunRequest, or into a single message about the
 * first mistake found. AddRunOptions registers the options before the parse; RunRequestFromOptions
 * then passes one request through the Read functions, which fill in its fields and check them
 * against those filled in earlier. Their order is therefore part of the checks: the skip is
 * measured against the run's length, and the PDF's path against the report's and the figures'.
 * Paths are only compared here; no file is opened.
 */
#include "runoptions.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "qualitysummary.h"

namespace {

// The names stand without their dashes: the same string registers an option, looks it up and fills
// the --%1 of a message. Texts that spell an option out, such as "it needs --report.", do not
// follow a change made here.
const QString RUN = QStringLiteral("run");
const QString REPORT = QStringLiteral("report");
const QString FAST = QStringLiteral("fast");
const QString DIALECT = QStringLiteral("csv-dialect");
const QString SKIP = QStringLiteral("skip");
const QString FIGURES = QStringLiteral("figures");
const QString REPORT_PDF = QStringLiteral("report-pdf");
const QString STUDENT = QStringLiteral("student");
const QString GROUP = QStringLiteral("group");

// A number as the help shows it: no trailing zeros.
QString Shown(double value) { return QString::number(value, 'g', 6); }

// Each reads its options of a run into `run` and returns what is wrong
// with them, or nothing; those of the run's length come first.

QString ReadSeconds(const QCommandLineParser& parser, TRunRequest& run) {
    bool ok = false;
    run.Seconds = parser.value(RUN).toDouble(&ok);
    if (!ok || !(run.Seconds >= TRunRequest::SHORTEST_SECONDS && run.Seconds <= TRunRequest::LONGEST_SECONDS)) {
        return QStringLiteral("--%1: seconds from %2 to %3")
            .arg(RUN, Shown(TRunRequest::SHORTEST_SECONDS), Shown(TRunRequest::LONGEST_SECONDS));
    }
    return QString();
}

QString ReadReport(const QCommandLineParser& parser, TRunRequest& run) {
    if (!parser.isSet(REPORT)) return QString();
    run.Report = parser.value(REPORT);
    // An empty name is how the request says "no report", so an empty value given with --report
    // must be refused here, or it would pass for a run without files.
    if (run.Report.isEmpty()) return QStringLiteral("--%1: a file name").arg(REPORT);
    return QString();
}

// After the run's length, which it must be shorter than.
QString ReadSkip(const QCommandLineParser& parser, TRunRequest& run) {
    if (!parser.isSet(SKIP)) return QString();
    bool ok = false;
    run.SkipSeconds = parser.value(SKIP).toDouble(&ok);
    // Zero is allowed, the run's full length is not: with --run 10, a skip of 9.5 passes and 10 is
    // refused, as no time would be left for the figures. NaN fails here too.
    if (!ok || !(run.SkipSeconds >= 0 && run.SkipSeconds < run.Seconds)) {
        return QStringLiteral("--%1: seconds from 0 to less than the run's %2").arg(SKIP, Shown(run.Seconds));
    }
    return QString();
}

// The figures' file and the form of both files; after the report's.
QString ReadReportForm(const QCommandLineParser& parser, TRunRequest& run) {
    for (const QString& option : {FIGURES, DIALECT}) {
        // ReadReport has already refused an empty name, so an empty Report here means that
        // --report was not given.
        if (parser.isSet(option) && run.Report.isEmpty()) {
            return QStringLiteral("--%1 belongs to a report; it needs --report.").arg(option);
        }
    }
    if (parser.isSet(FIGURES)) {
        run.Figures = parser.value(FIGURES);
        if (run.Figures.isEmpty()) return QStringLiteral("--%1: a file name").arg(FIGURES);
        // Absolute paths are compared, so that a bare name and the full path of the same file in
        // the current folder count as one.
        if (QFileInfo(run.Figures).absoluteFilePath() == QFileInfo(run.Report).absoluteFilePath()) {
            return QStringLiteral("--%1: another file than --%2's").arg(FIGURES, REPORT);
        }
    }
    if (parser.isSet(DIALECT)) {
        // Without the option the request keeps its initial Rfc4180; an unknown name yields no
        // dialect, and the message lists those that are known.
        const std::optional<TCsvDialect> dialect = CsvDialectNamed(parser.value(DIALECT));
        if (!dialect) return QStringLiteral("--%1: %2").arg(DIALECT, CsvDialectNames().join(QStringLiteral(" or ")));
        run.Dialect = *dialect;
    }
    return QString();
}

// The PDF report and whose it is; after the other files, which it must not
// be.
QString ReadPdfReport(const QCommandLineParser& parser, TRunRequest& run) {
    if (parser.isSet(REPORT_PDF)) {
        run.ReportPdf = parser.value(REPORT_PDF);
        if (run.ReportPdf.isEmpty()) return QStringLiteral("--%1: a file name").arg(REPORT_PDF);
        const QString pdf = QFileInfo(run.ReportPdf).absoluteFilePath();
        // FiguresPath also covers the name that nobody typed: with --report run.csv and no
        // --figures, --report-pdf run.quality.csv is refused. Without a report there is no such
        // name to derive, hence the first condition.
        if (!run.Report.isEmpty() && (pdf == QFileInfo(run.Report).absoluteFilePath() ||
                                      pdf == QFileInfo(FiguresPath(run)).absoluteFilePath())) {
            return QStringLiteral("--%1: another file than --%2's and the figures'").arg(REPORT_PDF, REPORT);
        }
    }
    for (const QString& option : {STUDENT, GROUP}) {
        if (parser.isSet(option) && run.ReportPdf.isEmpty()) {
            return QStringLiteral("--%1 belongs to a PDF report; it needs --report-pdf.").arg(option);
        }
    }
    // These need no isSet: the value of an option that was not given, and has no default, is an
    // empty string.
    run.Student = parser.value(STUDENT);
    run.Group = parser.value(GROUP);
    return QString();
}

}  // namespace

// Meant for a run with a report, since the derived name comes from run.Report. The checks before
// the run and the save after it both ask here, so they agree on the file.
QString FiguresPath(const TRunRequest& run) {
    return run.Figures.isEmpty() ? QualitySummaryPath(run.Report) : run.Figures;
}

QStringList AddRunOptions(QCommandLineParser& parser) {
    // The last text of an entry names its value and makes the option take one; FAST has none and
    // is a plain flag. The defaults told in the help are not registered with the parser: they are
    // the initial values of TRunRequest.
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
        {SKIP,
         QStringLiteral("With --run: the figures from this many seconds of the run on, leaving out the approach from "
                        "the start; the samples keep the whole run (decimal seconds, less than the run; default: 0)."),
         QStringLiteral("seconds")},
        {FIGURES,
         QStringLiteral("With --report: write the figures and the settings to this file instead (default: beside the "
                        "samples). A file that is there gets the run's row added under its header: a class's runs "
                        "make one table; a file with another header is refused."),
         QStringLiteral("file.csv")},
        {DIALECT,
         QStringLiteral("With --report: the form of both files: rfc4180 (comma, decimal point, ISO 8601 times; for "
                        "scripts) or excel-ru (semicolon, decimal comma, UTF-8 with a byte-order mark, local "
                        "date-times; for a spreadsheet started in Russian) (default: rfc4180)."),
         QStringLiteral("form")},
        {REPORT_PDF,
         QStringLiteral("With --run: write a report a student hands in to this PDF file: one or two A4 pages with the "
                        "name and group, the date, the program's version, every setting, the chart of the whole run "
                        "and the figures with the span they cover, in the --lang language (default: no report)."),
         QStringLiteral("file.pdf")},
        {STUDENT, QStringLiteral("With --report-pdf: the student's name on the report (default: none, a dash)."),
         QStringLiteral("name")},
        {GROUP, QStringLiteral("With --report-pdf: the student's group on the report (default: none, a dash)."),
         QStringLiteral("group")},
        {FAST,
         QStringLiteral("With --run: run on the plant's own clock, which the run advances itself from one timer to "
                        "the next, as fast as the computer goes; the same options give the same files "
                        "(default: off, the run takes real time).")},
    });
    return {RUN, REPORT, SKIP, FIGURES, DIALECT, REPORT_PDF, STUDENT, GROUP, FAST};
}

// No run with an empty error means that the windows are wanted; no run with a message means a
// mistake. The caller has to look at the error to tell them apart.
std::optional<TRunRequest> RunRequestFromOptions(const QCommandLineParser& parser, bool simulated, QString* error) {
    if (error) error->clear();
    // Gives back nullopt, so that one return statement both stores the message and yields no run;
    // with a null `error` only the message is lost.
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return std::nullopt;
    };
    if (!parser.isSet(RUN)) {
        // Holds each option of a run but --run itself. One left out of this list would be ignored
        // without a word when --run is missing.
        for (const QString& option : {REPORT, SKIP, FIGURES, DIALECT, REPORT_PDF, STUDENT, GROUP, FAST}) {
            if (parser.isSet(option)) return fail(QStringLiteral("--%1 belongs to a run; it needs --run.").arg(option));
        }
        return std::nullopt;
    }
    if (!simulated) return fail(QStringLiteral("--run runs the simulated loop; it needs --simulate."));
    // Filled in place by the readers; after a mistake it is dropped half filled, and the caller
    // gets none of it.
    TRunRequest run;
    // In this order: the first mistake is the one told.
    for (const auto read : {ReadSeconds, ReadReport, ReadSkip, ReadReportForm, ReadPdfReport}) {
        if (const QString problem = read(parser, run); !problem.isEmpty()) return fail(problem);
    }
    run.Fast = parser.isSet(FAST);
    return run;
}
