// The kill tests' child programs: one run, killed (SIGKILL) after a given time or let finish.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace kill_test {

// VELTRANO_KILL_RUNS, or `byDefault` runs (what CI does).
inline int Runs(int byDefault) {
    const int chosen = qEnvironmentVariableIntValue("VELTRANO_KILL_RUNS");
    return chosen > 0 ? chosen : byDefault;
}

struct ChildRun {
    QString output; // standard output
    bool killed = false;
    qint64 elapsedMs = 0;
};

// Runs `program`, killing it after `killAfterMs` (never when negative).
inline ChildRun RunChild(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int killAfterMs) {
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    EXPECT_TRUE(child.waitForStarted());
    ChildRun run;
    if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs)) {
        child.kill();
        run.killed = true;
    }
    if (child.state() != QProcess::NotRunning) {
        EXPECT_TRUE(child.waitForFinished(120000));
    }
    run.elapsedMs = clock.elapsed();
    run.output = QString::fromLatin1(child.readAllStandardOutput());
    return run;
}

} // namespace kill_test
