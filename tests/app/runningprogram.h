#pragma once

#include "platform/instancelock.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace melvane::test {

// The real program with its windows on the offscreen platform, in a program folder of its own.
class RunningProgram {
public:
    explicit RunningProgram(QString home)
        : m_home(std::move(home))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
    }

    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    void setEnvironment(const QString &name, const QString &value)
    {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(name, value);
        process.setProcessEnvironment(environment);
    }

    // Starts the program with --home and returns once it listens for a second copy, which it
    // does after its signal handlers are in place; false when it ended or never got there.
    bool startAndWait()
    {
        const QString channel = InstanceLock(m_home).channelPath();
        process.start(QStringLiteral(MELVANE_BINARY), {QStringLiteral("--home"), m_home});
        if (!process.waitForStarted())
            return false;
        return waitUntil(
                   [&] {
                       return QFileInfo::exists(channel) || process.state() == QProcess::NotRunning;
                   },
                   20000) &&
               process.state() == QProcess::Running;
    }

    bool signal(int signalNumber) { return ::kill(pid_t(process.processId()), signalNumber) == 0; }

    // Waits for the end the process reports itself.
    bool waitForEnd() { return process.waitForFinished(20000); }
    bool endedWell() const
    {
        return process.state() == QProcess::NotRunning &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QProcess process;

private:
    QString m_home;
};

} // namespace melvane::test
