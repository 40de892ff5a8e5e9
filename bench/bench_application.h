// The one Qt application object of the benchmark program, made by whichever benchmark needs it
// first. All benchmarks run in one process, so it must serve them all: a widget application
// (the catalog screen draws text), on the offscreen platform chosen by its arguments rather than
// the environment, which the launch benchmarks' child programs would inherit.
#pragma once

#include <QApplication>

inline QCoreApplication& EnsureApplication() {
    static int argc = 3;
    static char name[] = "veltrano_bench", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    // Never destroyed: benchmarks keep objects with the application's threads until exit.
    static QCoreApplication* application = new QApplication(argc, argv);
    return *application;
}
