// Shows the console's 640 x 360 picture letterboxed in the view: the core draws into an
// off-screen framebuffer, which is then drawn scaled onto the view's own framebuffer, with bars
// where the view's shape differs from 16:9, and what the player's menus draw over the game (a
// picture of the view's size with see-through parts) on top. The OpenGL state the core relies on
// is saved and restored around the drawing.
#pragma once

#include <QImage>
#include <QOpenGLFunctions_3_2_Core>
#include <QRect>

namespace veltrano::host {

// Half-extents, in clip space, of the picture in a view of that many backing pixels.
struct Letterbox {
    float ScaleX = 1, ScaleY = 1;
};
Letterbox LetterboxFor(int width, int height);

class Presenter : protected QOpenGLFunctions_3_2_Core {
  public:
    // With the context current: the target framebuffer, the shader program and buffers.
    void Create();
    void Destroy();
    GLuint Framebuffer() const { return TargetFramebuffer; }

    enum class Layers { Game, GameAndOverlay };
    // Draws the picture, and the overlay over it when asked, into the view's framebuffer of
    // width x height backing pixels.
    void Present(GLuint viewFramebuffer, int width, int height, Layers layers);
    // What goes over the game from now on: a premultiplied ARGB32 picture, the view's size in
    // backing pixels, of which only `area` (top-down pixels) holds anything; null for nothing.
    void SetOverlay(const QImage& overlay, const QRect& area);
    // Reads the view's framebuffer back as a top-down image and writes it as a PNG, atomically.
    void SaveScreenshot(GLuint viewFramebuffer, int width, int height, const QString& path);
    // The console's last picture at its own 640 x 360 (the view's framebuffer stays unbound).
    QImage Picture();

    static constexpr int PictureWidth = 640, PictureHeight = 360;

  private:
    QImage ReadImage(GLuint framebuffer, int width, int height);
    void DrawQuad(const float (&vertices)[16], GLuint texture, bool blended);
    void DrawOverlay(int width, int height);

    GLuint TargetTexture = 0, TargetFramebuffer = 0;
    GLuint OverlayTexture = 0;
    QSize OverlaySize;
    QRect OverlayArea; // empty: no overlay
    GLuint Program = 0, VertexArray = 0, VertexBuffer = 0;
    GLint TextureUniform = -1, SeeThroughUniform = -1;
};

} // namespace veltrano::host
