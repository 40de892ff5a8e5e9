// The native window a game is drawn in: an OpenGL window of its own inside the game view, whose
// frames reach the screen with a buffer swap and nothing else. (An OpenGL widget draws into a
// framebuffer that Qt then copies and blends into the top-level window on every frame; on a
// software renderer that composition costs more than the game itself.) The window never takes the
// keyboard focus, so keys, and with them the main window's shortcuts, stay with the widgets; it
// tells its owner when it is shown or resized and when the pointer moves over it.
#pragma once

#include <QOpenGLContext>
#include <QWindow>
#include <functional>
#include <memory>

namespace veltrano::host {

class GameWindow : public QWindow {
  public:
    struct Handlers {
        std::function<void()> exposed; // shown, uncovered or resized: its picture is needed
        std::function<void()> pointerMoved;
    };

    GameWindow(const QSurfaceFormat& format, Handlers handlers);

    // Makes the window's OpenGL context the current one, creating it the first time; false when
    // no context can be had.
    bool makeCurrent();
    void doneCurrent();
    // Shows what was drawn into the default framebuffer.
    void swap();
    // The context, once made.
    QOpenGLContext* context() const { return GL.get(); }
    GLuint defaultFramebuffer() const;
    int backingWidth() const;
    int backingHeight() const;

  protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Handlers On;
    // Goes before the window's own surface does.
    std::unique_ptr<QOpenGLContext> GL;
};

} // namespace veltrano::host
