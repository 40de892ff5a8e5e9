#include "player/game_window.h"

#include <QExposeEvent>

namespace veltrano::host {

GameWindow::GameWindow(const QSurfaceFormat& format, Handlers handlers) : On(std::move(handlers)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(format);
    // Keys go to the view's widget, where the main window's shortcuts are found.
    setFlag(Qt::WindowDoesNotAcceptFocus);
}

bool GameWindow::MakeCurrent() {
    if (!GL) {
        GL = std::make_unique<QOpenGLContext>();
        GL->setFormat(requestedFormat());
        if (!GL->create()) {
            GL.reset();
            return false;
        }
    }
    return GL->makeCurrent(this);
}

void GameWindow::DoneCurrent() {
    if (GL) GL->doneCurrent();
}

void GameWindow::Swap() {
    if (GL && isExposed()) GL->swapBuffers(this);
}

GLuint GameWindow::DefaultFramebuffer() const {
    return GL ? GL->defaultFramebufferObject() : 0;
}

int GameWindow::BackingWidth() const {
    return int(width() * devicePixelRatio());
}

int GameWindow::BackingHeight() const {
    return int(height() * devicePixelRatio());
}

void GameWindow::exposeEvent(QExposeEvent*) {
    if (isExposed() && On.Exposed) On.Exposed();
}

void GameWindow::resizeEvent(QResizeEvent*) {
    if (isExposed() && On.Exposed) On.Exposed();
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    if (On.PointerMoved) On.PointerMoved();
    QWindow::mouseMoveEvent(event);
}

} // namespace veltrano::host
