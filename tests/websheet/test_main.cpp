// The web sheet tests show a real web view in a real window, so they need an X display: without
// one, the program runs itself again under xvfb-run. Listing the tests needs no display.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// Chromium inside Qt WebEngine frees some of its own objects with a mismatched size, and it and
// the OpenGL driver it loads and unloads keep allocations to the end of the process (some from a
// module already gone, so they cannot be suppressed by name); the sanitizers would report them as
// ours. Out-of-bounds, use-after-free and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::vector<char*> command{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                   const_cast<char*>("-s"), const_cast<char*>("-screen 0 1600x1000x24")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp("xvfb-run", command.data());
        return 127;
    }
    testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();
    // Chromium's sandbox cannot start as root, which test machines often are; the application
    // itself never turns it off.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
