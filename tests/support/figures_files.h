// A run without a window as a user starts it, and its two files read back
// plainly: the figures' file as named fields, the samples file as rows of
// named fields. Shared by the tests that check the figures against the
// samples.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "program_process.h"

namespace figures_test {

// Only a guard against a hang.
constexpr int RUN_GUARD_MS = 120'000;

using TFields = std::map<QString, QString>;

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Every row after the header, by the header's names.
inline std::vector<TFields> NamedRows(const QByteArray& csv) {
    const QList<QStringList> rows = csv_test::Rows(csv);
    std::vector<TFields> named;
    if (rows.isEmpty()) return named;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
        TFields fields;
        for (qsizetype i = 0; i < rows[0].size() && i < rows[r].size(); ++i) fields[rows[0][i]] = rows[r][i];
        named.push_back(fields);
    }
    return named;
}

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
    const std::vector<TFields> summary = NamedRows(ReadAll(dir.filePath(QStringLiteral("run.quality.csv"))));
    EXPECT_EQ(summary.size(), 1u);
    if (summary.size() == 1) report.Figures = summary.front();
    return report;
}

}  // namespace figures_test
