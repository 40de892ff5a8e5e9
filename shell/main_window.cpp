#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>

#include "navigation/navigation.h"
#include "platform/resource_folder.h"

namespace {

constexpr QSize ContentSize(1280, 720);
constexpr QSize MinimumContent(768, 432);
const QColor Background(12, 11, 22);
// The window's place and size, kept between launches.
constexpr const char* GeometryKey = "Veltrano/geometry";

} // namespace

VLTMainWindow::VLTMainWindow(VLTShell& shell) {
    setWindowTitle("Veltrano");
    setWindowIcon(
        QIcon::fromTheme("veltrano", QIcon(veltrano::platform::ResourceFolder() + "/desktop/veltrano.png")));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    setPalette(colours);
    setAutoFillBackground(true);
    buildMenu(shell);
    setMinimumSize(MinimumContent + QSize(0, menuBar()->sizeHint().height()));
    placeWindow();
    // No OpenGL surface for the window itself: a game draws in a native window of its own inside
    // it, so the window is never made again when a game starts, and the screens' pictures reach
    // the display without passing through OpenGL.
}

void VLTMainWindow::buildMenu(VLTShell& shell) {
    QMenu* app = menuBar()->addMenu(tr("&Veltrano"));
    app->addAction(tr("About Veltrano"), [&shell] { shell.showCredits(); });
    app->addAction(tr("Phone Joystick…"), QKeySequence(Qt::CTRL | Qt::Key_J),
                   [&shell] { shell.showPhonePad(); });
    app->addAction(tr("Catalog Server…"), [&shell] { shell.showCatalogServer(); });
    app->addSeparator();
    QAction* quit =
        app->addAction(tr("Quit Veltrano"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);
    quit->setMenuRole(QAction::QuitRole);

    QMenu* view = menuBar()->addMenu(tr("V&iew"));
    fullScreenAction = view->addAction(tr("Enter Full Screen"), [this] {
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
    });
    fullScreenAction->setShortcuts(
        {QKeySequence(Qt::Key_F11), QKeySequence(Qt::CTRL | Qt::META | Qt::Key_F)});

    QMenu* windows = menuBar()->addMenu(tr("&Window"));
    windows->addAction(tr("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, &QWidget::showMinimized);
    windows->addAction(tr("Zoom"), [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    // The shortcuts keep working while full-screen play hides the menu bar.
    for (QMenu* menu : {app, view, windows})
        addActions(menu->actions());
}

void VLTMainWindow::placeWindow() {
    if (restoreGeometry(QSettings().value(GeometryKey).toByteArray())) return;
    resizeContent(ContentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void VLTMainWindow::resizeContent(QSize size) {
    const QSize frame = size + QSize(0, menuBar()->sizeHint().height());
    // The minimum holds for the player's resizing; a size asked for by the program (a test's
    // smaller window) wins over it.
    setMinimumSize(minimumSize().boundedTo(frame));
    resize(frame);
}

QWidget* VLTMainWindow::sheet() const {
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible() && dialog->windowModality() != Qt::NonModal) return dialog;
    // The sheets drawn in the screens' style (the question, the catalog server) are children that
    // take the screens' commands, told apart from the screen itself by not being the central one.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != centralWidget() && dynamic_cast<VLTScreen*>(child) && child->isVisible()) return child;
    return nullptr;
}

void VLTMainWindow::closeEvent(QCloseEvent* event) {
    if (keepsGeometry) QSettings().setValue(GeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void VLTMainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        fullScreenAction->setText(isFullScreen() ? tr("Exit Full Screen") : tr("Enter Full Screen"));
    QMainWindow::changeEvent(event);
}

void VLTApplyDarkAppearance() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(27, 24, 56));
    dark.setColor(QPalette::WindowText, QColor(236, 234, 255));
    dark.setColor(QPalette::Base, QColor(23, 21, 43));
    dark.setColor(QPalette::AlternateBase, QColor(34, 31, 69));
    dark.setColor(QPalette::Text, QColor(236, 234, 255));
    dark.setColor(QPalette::Button, QColor(45, 42, 82));
    dark.setColor(QPalette::ButtonText, QColor(236, 234, 255));
    dark.setColor(QPalette::Highlight, QColor(143, 134, 255));
    dark.setColor(QPalette::HighlightedText, QColor(12, 11, 22));
    dark.setColor(QPalette::PlaceholderText, QColor(143, 140, 179));
    dark.setColor(QPalette::ToolTipBase, QColor(27, 24, 56));
    dark.setColor(QPalette::ToolTipText, QColor(236, 234, 255));
    QApplication::setPalette(dark);
}
