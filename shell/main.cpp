// veltrano: the application. Without arguments it opens the catalog; with a cartridge file (a
// .v32 file or a zipped package) it also plays that file at once, and shows the catalog when the
// game ends.
#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "catalog/library.h"
#include "config/configuration.h"
#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"
#include "platform/resource_folder.h"
#include "screens/catalog_view.h"
#include "shell/app_delegate.h"
#include "shell/catalog_server.h"
#include "shell/command_line.h"
#include "shell/local_hub.h"
#include "shell/online_catalog_services.h"
#include "shell/single_instance.h"
#include "shell/translations.h"
#include "style/fonts.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + (argc > 0), argv + argc};
}

// The web page engine's sandbox refuses to run as root (containers, virtual machines), and the
// engine then ends the whole program: as root the page opens without the sandbox, said once.
void AllowWebPagesAsRoot() {
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("veltrano: running as root, so game web pages open without the browser sandbox\n", stderr);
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
    // A cartridge that cannot be opened is said plainly, even where Qt could find no display.
    if (early.What == CommandLine::Action::Play && !early.Rom.empty())
        if (const std::string error = veltrano::host::CartridgeOpenError(early.Rom); !error.empty()) {
            std::fputs(error.c_str(), stderr);
            return 1;
        }
    AllowWebPagesAsRoot();
    // The web page sheet's engine shares OpenGL contexts with the game view's; Qt needs to know
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Veltrano");
    QApplication::setApplicationName("Veltrano");
    QApplication::setApplicationVersion(VELTRANO_VERSION);
    QApplication::setDesktopFileName("veltrano");
    const QString resources = veltrano::platform::ResourceFolder();
    // Before the first text is made: every text the program shows is asked for in the player's
    // language. The terminal's lines stay English (the command line's below included).
    VLTInstallTranslations(resources + "/translations");
    // The one place the environment is read; everything else reads the structure.
    VLTSetConfig(VLTConfiguration::fromEnvironment(QProcessEnvironment::systemEnvironment()));
    // The web engine describes its graphics set-up in a score of lines each time a page opens.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");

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

    // A second launch hands its cartridge to the program already running on this support folder.
    VLTSingleInstance instance(VLTLibrary::supportDir());
    VLTAppDelegate* running = nullptr;
    const QString cartridge =
        line.Rom.empty() ? "" : QFileInfo(QString::fromStdString(line.Rom)).absoluteFilePath();
    if (!instance.claim(cartridge, [&running](const QString& handed) {
            if (running) running->openedAgain(handed);
        })) {
        if (instance.error().isEmpty()) return 0;
        std::fprintf(stderr, "veltrano: %s\n", qPrintable(instance.error()));
        return 1;
    }

    VLTFonts::registerAll();
    VLTApplyDarkAppearance();
    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);

    // Stopped when main returns, after the window and every service that talks to it.
    VLTLocalHub localHub;
    veltrano::shell::ConnectCatalogServer(localHub, resources);

    VLTAppDelegate shell(
        controllers,
        {.makeCatalog =
             [] { return new VLTCatalogView(nullptr, std::make_unique<VLTOnlineCatalogServices>()); },
         .resourceFolder = resources,
         .connectServer =
             [&localHub, resources] { return veltrano::shell::ConnectCatalogServer(localHub, resources); }});
    running = &shell;
    shell.launch();
    if (!line.Rom.empty()) shell.playFile(QString::fromStdString(line.Rom));
    const int status = application.exec();
    return status == 0 && shell.gameFailed() ? 1 : status;
}
