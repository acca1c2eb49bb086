// The command-line options of a run without a window, on the simulated port:
//   --run SECONDS      run the loop this long, print the quality figures and
//                      end, 0.1..3600 s
//   --report FILE.csv  with --run: the samples to FILE.csv, the figures and
//                      the settings beside it (FILE.quality.csv)
//   --figures FILE     with --report: the figures to this file instead of
//                      beside the samples; an existing one gets a row added
//   --csv-dialect NAME with --report: rfc4180 (the default) or excel-ru, the
//                      form a spreadsheet started in Russian reads
//   --skip SECONDS     with --run: the figures from this moment of the run
//                      on (the samples keep the whole run)
//   --fast             with --run: on the plant's own clock, advanced by the
//                      run itself as fast as the computer goes
//   --report-pdf FILE  with --run: a report a student hands in (PDF)
//   --student NAME     with --report-pdf: the name on the report
//   --group GROUP      with --report-pdf: the group on the report
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "csvdialect.h"

class QCommandLineParser;

struct TRunRequest {
    static constexpr double SHORTEST_SECONDS = 0.1;
    // The report holds the whole run: a sample is kept at most at each of
    // the plant's millisecond steps and at each code write, at most one a
    // millisecond at the fastest tick: 7,200,001 samples an hour, within the
    // record's 7,500,000 (TSampleRecord; checked where the run is made).
    static constexpr double LONGEST_SECONDS = 3600;
    double Seconds = 0;
    QString Report;   // empty: no files
    QString Figures;  // the figures' file; empty: beside the samples
    TCsvDialect Dialect = TCsvDialect::Rfc4180;
    double SkipSeconds = 0;  // shorter than the run
    bool Fast = false;
    QString ReportPdf;  // empty: no PDF report
    QString Student;
    QString Group;
};

// The figures' file of a run with a report.
QString FiguresPath(const TRunRequest& run);

// Adds the options; returns their names.
QStringList AddRunOptions(QCommandLineParser& parser);

// The run the parsed options ask for, or none. A run needs the simulated
// port, and --report, --report-pdf and --fast need --run, --csv-dialect and --figures need --report, --student and
// --group need --report-pdf, --skip needs --run and less than its time, and no two of the run's files may be one:
// a mistake gives none, and `error` names the option and what it takes; otherwise `error` is left empty.
std::optional<TRunRequest> RunRequestFromOptions(const QCommandLineParser& parser, bool simulated, QString* error);
