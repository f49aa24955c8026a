// revode-sim as a child process for the device-command tests: a simulated
// logger of a family on a pseudo-terminal, ended with the test, and the
// commands it logged.
#pragma once

#include "CliRunner.h"

#include <QElapsedTimer>

namespace clitest {

class SimulatedLogger {
public:
    SimulatedLogger(const QString& family, const QStringList& options, const QString& logPath) {
        constexpr int StartTimeoutMs = 5000;
        process_.start(QStringLiteral(REVODE_SIM),
                       QStringList{family, QStringLiteral("--log"), logPath} + options);
        logPath_ = logPath;
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < StartTimeoutMs)
            process_.waitForReadyRead(100);
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~SimulatedLogger() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    const QString& Path() const { return path_; }
    QStringList Commands() const {
        return QString::fromLatin1(Read(logPath_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess process_;
    QString path_;
    QString logPath_;
};

} // namespace clitest
