// veltrano: opens the 1280 x 720 window and plays the cartridge named on the command line
// (a .v32 file or a zipped package); without one, the console starts on its BIOS alone.
// Escape leaves the game, which for now also closes the application.
#include <QApplication>
#include <QDir>
#include <QMainWindow>

#include "emulator_view.h"
#include "game_controllers.h"
#include "library.h"
#include "phone_pad.h"
#include "requested_screen.h"
#include "resource_folder.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Veltrano");
    QApplication::setApplicationName("Veltrano");

    veltrano::platform::GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);
    VLTPhonePad::startIfPaired();

    const QString saves = VLTLibrary::savesDir();
    const QStringList arguments = application.arguments();
    const VLTEmulatorView::Paths paths{
        arguments.size() > 1 ? QDir(arguments[1]).absolutePath().toStdString() : "",
        veltrano::platform::ResourceFolder().toStdString(), saves.toStdString()};

    QMainWindow window;
    window.setWindowTitle("Veltrano");
    window.resize(1280, 720);
    auto* view = new VLTEmulatorView(paths, controllers, [&] { window.close(); });
    window.setCentralWidget(view);
    // Closing the window ends the game first, so its memory card is written.
    QObject::connect(&application, &QApplication::aboutToQuit, [view] { view->stop(); });
    window.show();
    view->setFocus();
    VLTOpenRequestedScreen(window);
    return application.exec();
}
