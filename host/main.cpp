// veltrano: opens the 1280 x 720 window and plays the cartridge named on the command line
// (a .v32 file or a zipped package); without one, the console starts on its BIOS alone.
// Escape leaves the game, which for now also closes the application.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <cstdio>
#include <filesystem>

#include "command_line.h"
#include "emulator_view.h"
#include "game_controllers.h"
#include "library.h"
#include "phone_pad.h"

namespace {

// Installed data beside the program, or the source tree's resources when run from a build.
QString ResourceFolder() {
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/veltrano";
    return QDir(installed).exists() ? installed : QStringLiteral(VELTRANO_SOURCE_RESOURCES);
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + (argc > 0), argv + argc};
}

} // namespace

int main(int argc, char** argv) {
    using veltrano::host::CommandLine;
    // Help and version answer before Qt starts, since Qt needs a display to start at all.
    const CommandLine early = veltrano::host::ParseCommandLine(Arguments(argc, argv));
    if (early.What == CommandLine::Action::Help || early.What == CommandLine::Action::Version) {
        std::fputs(early.Text.c_str(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Veltrano");
    QApplication::setApplicationName("Veltrano");

    // Qt has now taken its own options out, so whatever option is left is unknown.
    const CommandLine line = veltrano::host::ParseCommandLine(Arguments(argc, argv));
    if (line.What == CommandLine::Action::Error) {
        std::fputs(line.Text.c_str(), stderr);
        return 2;
    }
    if (const std::string error = line.Rom.empty() ? "" : veltrano::host::CartridgeOpenError(line.Rom);
        !error.empty()) {
        std::fputs(error.c_str(), stderr);
        return 1;
    }

    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);

    const VLTEmulatorView::Paths paths{line.Rom.empty() ? "" : std::filesystem::absolute(line.Rom).string(),
                                       ResourceFolder().toStdString(), VLTLibrary::savesDir().toStdString()};

    QMainWindow window;
    window.setWindowTitle("Veltrano");
    window.resize(1280, 720);
    auto* view = new VLTEmulatorView(paths, controllers, [&] { window.close(); });
    window.setCentralWidget(view);
    // Closing the window ends the game first, so its memory card is written.
    QObject::connect(&application, &QApplication::aboutToQuit, [view] { view->stop(); });
    window.show();
    view->setFocus();
    return application.exec();
}
