// veltrano: the application. Without arguments it opens the catalog; with a cartridge file (a
// .v32 file or a zipped package) it also plays that file at once, and shows the catalog when the
// game ends.
#include <QApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <memory>

#include "config/configuration.h"
#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "platform/resource_folder.h"
#include "screens/catalog_view.h"
#include "shell/app_delegate.h"
#include "shell/command_line.h"
#include "shell/online_catalog_services.h"
#include "style/fonts.h"

namespace {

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
    // The web page sheet's engine shares OpenGL contexts with the game view's; Qt needs to know
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Veltrano");
    QApplication::setApplicationName("Veltrano");
    QApplication::setApplicationVersion(VELTRANO_VERSION);
    QApplication::setDesktopFileName("veltrano");
    // The one place the environment is read; everything else reads the structure.
    VLTSetConfig(VLTConfiguration::fromEnvironment(QProcessEnvironment::systemEnvironment()));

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

    VLTFonts::registerAll();
    VLTApplyDarkAppearance();
    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);

    VLTAppDelegate shell(
        controllers,
        {.makeCatalog =
             [] { return new VLTCatalogView(nullptr, std::make_unique<VLTOnlineCatalogServices>()); },
         .resourceFolder = veltrano::platform::ResourceFolder()});
    shell.launch();
    if (!line.Rom.empty()) shell.playFile(QString::fromStdString(line.Rom));
    const int status = application.exec();
    return status == 0 && shell.gameFailed() ? 1 : status;
}
