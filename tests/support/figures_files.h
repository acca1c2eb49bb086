// A run without a window as a user starts it, and its two files read back
// plainly: the figures' file as named fields, the samples file as rows of
// named fields (csv_reader.h). Shared by the tests that check the figures against the
// samples.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "figures_oracle.h"
#include "program_process.h"

namespace figures_test {

// Only a guard against a hang.
constexpr int RUN_GUARD_MS = 120'000;

using csv_test::NamedRows;
using csv_test::ReadAll;
using csv_test::TFields;

struct TReport {
    int ExitStatus = -1;
    QString Out;
    QByteArray SamplesCsv;
    TFields Figures;
};

// Runs the program with `arguments` and --report into a fresh folder.
inline TReport RunWithReport(const QStringList& arguments) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    const process_test::TRun run = process_test::RunProcess(
        QString::fromUtf8(PROGRAM), arguments + QStringList{QStringLiteral("--report"), path},
        process_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}), RUN_GUARD_MS);
    TReport report{run.ExitStatus, run.Out, {}, {}};
    EXPECT_EQ(run.ExitStatus, 0) << run.Err.toStdString();
    if (run.ExitStatus != 0) return report;
    report.SamplesCsv = ReadAll(path);
    report.Figures = csv_test::SummaryFile(dir.filePath(QStringLiteral("run.quality.csv")));
    return report;
}

// A samples file as the reference reads it: the figures' moments (the rows
// marked figures_row), their times, and every code written with its time.
struct TSamples {
    std::vector<figures_oracle::TMoment> Moments;
    std::vector<double> MomentTimesMs;
    std::vector<std::size_t> MomentRows;  // indices into Codes
    std::vector<figures_oracle::TCodeAt> Codes;
};

inline TSamples ReadSamples(const QByteArray& samplesCsv) {
    TSamples samples;
    for (const TFields& row : NamedRows(samplesCsv)) {
        const double time = row.at("time_ms").toDouble();
        const int code = row.at("code").toInt();
        samples.Codes.push_back({time, code});
        if (row.at("figures_row") != "1") continue;
        samples.Moments.push_back({code, std::llround(row.at("target_code").toDouble() * figures_oracle::UNIT)});
        samples.MomentTimesMs.push_back(time);
        samples.MomentRows.push_back(samples.Codes.size() - 1);
    }
    return samples;
}

}  // namespace figures_test
