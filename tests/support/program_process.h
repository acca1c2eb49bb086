// A program run as a user runs it, in a separate process: its exit status
// and what it prints, within a guard time against a hang.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include <gtest/gtest.h>

namespace process_test {

struct TRun {
    int ExitStatus = -1;  // -1: it crashed or did not end
    QString Out;
    QString Err;
};

// The environment with the named variables left out: a process that must
// get by without a display is started without one.
inline QProcessEnvironment EnvironmentWithout(std::initializer_list<const char*> names) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : names) environment.remove(QString::fromLatin1(name));
    return environment;
}

inline TRun RunProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                       int guardMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(guardMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
        return run;
    }
    run.ExitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

}  // namespace process_test
