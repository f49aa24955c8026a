// Runs the built revode-cli as a process for the command-line tests, and the
// small file helpers those tests share.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace clitest {

struct CliRun {
    int status = -1; // exit status; -1 when the process crashed or hung
    QString out;
    QString err;
};

enum class Output { Raw, Trimmed };

// Runs revode-cli with args. With Output::Trimmed, standard output loses its
// surrounding white space (single-value commands). An environment given
// replaces the test's own.
inline CliRun RunCli(const QStringList& args, Output output = Output::Raw,
                     const QProcessEnvironment& environment = QProcessEnvironment()) {
    constexpr int TimeoutMs = 120000;
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QStringLiteral(REVODE_CLI), args);
    CliRun run;
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (output == Output::Trimmed)
        run.out = run.out.trimmed();
    return run;
}

// Single-value commands: standard output without surrounding white space.
inline CliRun RunTrimmed(const QStringList& args) {
    return RunCli(args, Output::Trimmed);
}

inline void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace clitest
