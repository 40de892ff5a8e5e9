// The game view in a real window under Xvfb, on a driver that offers only OpenGL 3.0: the game
// must not start, the reason must show on standard error and in the window, and Escape leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdlib>

#include "platform/game_controllers.h"
#include "player/emulator_view.h"
#include "tests/support/temporary_folder.h"

// Qt's xcb platform, D-Bus and Mesa keep memory until exit; leak checks belong to the unit tests.
// (Read by AddressSanitizer at start-up when the program is built with it, ignored otherwise.)
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

TEST(OldOpenGL, TheGameDoesNotStartAndSaysWhy) {
    // Mesa reads the override when the first context is made, so it is set before Qt starts.
    ::setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    int argc = 1;
    char name[] = "player_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    testing_support::TemporaryFolder folder;
    veltrano::platform::GameControllers controllers;
    bool ended = false;

    testing::internal::CaptureStderr();
    VLTEmulatorView view({"", folder.Path().string(), folder.Path().string()}, controllers,
                         [&ended](VLTEmulatorView::Request request) {
                             ended = ended || request == VLTEmulatorView::Request::Leave;
                         });
    view.resize(640, 360);
    view.show();
    QElapsedTimer clock;
    clock.start();
    while (!view.startFailed() && !view.isRunning() && clock.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents(); // lays the reason out
    const QImage picture = view.grab().toImage();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(view.startFailed());
    EXPECT_FALSE(view.isRunning());
    EXPECT_NE(
        errors.find("This game needs OpenGL 3.2, but this computer's graphics driver offers only 3.0.\n"),
        std::string::npos)
        << errors;
    // Black, with the reason written in white across the middle.
    ASSERT_EQ(picture.size(), QSize(640, 360));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    int white = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 120; y < 240; ++y)
            white += qGray(picture.pixel(x, y)) > 128;
    EXPECT_GT(white, 200);
    if (const char* keep = std::getenv("VELTRANO_KEEP_SHOTS"))
        picture.save(QString(keep) + "/old_opengl.png");

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &escape);
    EXPECT_TRUE(ended);
    view.stop();
}

} // namespace
