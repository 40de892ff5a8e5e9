/*
 * An OpenGL surface window whose context is created on the first makeCurrent and tried again after
 * a failed create. Both expose and resize call the owner's exposed handler, but only while the
 * window is exposed.
 */
#include "player/game_window.h"

#include <QExposeEvent>

namespace veltrano::host {

GameWindow::GameWindow(const QSurfaceFormat& format, Handlers handlers) : On(std::move(handlers)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(format);
    // Keys go to the view's widget, where the main window's shortcuts are found.
    setFlag(Qt::WindowDoesNotAcceptFocus);
}

bool GameWindow::makeCurrent() {
    if (!GL) {
        GL = std::make_unique<QOpenGLContext>();
        GL->setFormat(requestedFormat());
        if (!GL->create()) {
            // Dropping the failed context makes the next call try again from scratch.
            GL.reset();
            return false;
        }
    }
    return GL->makeCurrent(this);
}

void GameWindow::doneCurrent() {
    if (GL) GL->doneCurrent();
}

void GameWindow::swap() {
    // A window that is not exposed is not swapped.
    if (GL && isExposed()) GL->swapBuffers(this);
}

GLuint GameWindow::defaultFramebuffer() const {
    return GL ? GL->defaultFramebufferObject() : 0;
}

int GameWindow::backingWidth() const {
    // The int conversion rounds down: 801 × 1.25 = 1001.25 gives 1001.
    return int(width() * devicePixelRatio());
}

int GameWindow::backingHeight() const {
    return int(height() * devicePixelRatio());
}

void GameWindow::exposeEvent(QExposeEvent*) {
    if (isExposed() && On.exposed) On.exposed();
}

void GameWindow::resizeEvent(QResizeEvent*) {
    if (isExposed() && On.exposed) On.exposed();
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    if (On.pointerMoved) On.pointerMoved();
    QWindow::mouseMoveEvent(event);
}

} // namespace veltrano::host
