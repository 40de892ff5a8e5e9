// The display-refresh thread and its frame tasks on a Qt event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

#include "platform/display_link.h"
#include "platform/monotonic_clock.h"

namespace {

using veltrano::platform::DisplayLink;
using veltrano::platform::MonotonicSeconds;

class DisplayLinkTest : public ::testing::Test {
  protected:
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    QObject context;
};

TEST_F(DisplayLinkTest, SlowMainThreadGetsOneTaskAtATimeAndNoBacklog) {
    int tasks = 0;
    int offThread = 0;
    auto link = std::make_unique<DisplayLink>(&context, [&] {
        if (QThread::currentThread() != app.thread()) ++offThread;
        ++tasks;
        // Five ticks pass during each task; all but one of them must be dropped.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (tasks == 20) app.quit();
    });
    link->Start(1000);
    app.exec();

    // A task posted before the link went away may still run, once, and safely.
    link.reset();
    const int stopped = tasks;
    QCoreApplication::sendPostedEvents();
    EXPECT_LE(tasks - stopped, 1);
    EXPECT_EQ(offThread, 0);
}

TEST_F(DisplayLinkTest, TicksComeAtAboutTheRateWithoutBursts) {
    int tasks = 0;
    DisplayLink link(&context, [&tasks] { ++tasks; });
    const double rate = 100;
    const double start = MonotonicSeconds();
    link.Start(rate);
    EXPECT_TRUE(link.Running());
    QTimer::singleShot(500, &app, &QCoreApplication::quit);
    app.exec();
    link.Stop();
    EXPECT_FALSE(link.Running());
    QCoreApplication::sendPostedEvents();
    const double expected = (MonotonicSeconds() - start) * rate;

    // Loose bounds: a loaded machine may lose ticks, but a tick is never made up twice.
    EXPECT_LE(tasks, expected + 2);
    EXPECT_GE(tasks, expected / 4);

    // It starts again after a stop.
    link.Start(rate);
    QTimer::singleShot(100, &app, &QCoreApplication::quit);
    const int before = tasks;
    app.exec();
    link.Stop();
    EXPECT_GT(tasks, before);
}

} // namespace
