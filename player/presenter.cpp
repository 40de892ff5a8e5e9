/*
 * Draws the console's off-screen picture letterboxed onto the view, with an optional premultiplied
 * overlay over it, using one textured-quad program for both. Create must run with the context
 * current before any other call; Destroy releases its objects and resets the overlay bookkeeping.
 * SetOverlay uploads the overlay and the area that holds anything, and Present then draws the game
 * quad and, when asked, a scissored overlay quad, putting back the GL state it touches. ReadImage
 * serves both screenshots and Picture.
 */
#include "player/presenter.h"

#include <QImage>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace veltrano::host {

namespace {
constexpr float Wide = 16.0f / 9.0f;

const char* const VertexShader = "#version 150\n"
                                 "in vec2 pos;\n"
                                 "in vec2 uv;\n"
                                 "out vec2 v_uv;\n"
                                 "void main() { v_uv = uv; gl_Position = vec4( pos, 0.0, 1.0 ); }\n";
// The game's alpha is forced to 1: the core's blending leaves arbitrary alpha in its picture.
// The overlay's is its own.
const char* const FragmentShader = "#version 150\n"
                                   "in vec2 v_uv;\n"
                                   "uniform sampler2D tex;\n"
                                   "uniform bool see_through;\n"
                                   "out vec4 color;\n"
                                   "void main() {\n"
                                   "    vec4 texel = texture( tex, v_uv );\n"
                                   "    color = see_through ? texel : vec4( texel.rgb, 1.0 );\n"
                                   "}\n";
} // namespace

// Scales down the side that is too long for 16:9: a 2560 x 1080 view (aspect 2.37) gets ScaleX
// 0.75 and bars at the sides, a 1280 x 1024 view (1.25) gets ScaleY about 0.70 and bars above and
// below, and an exact 16:9 view gets 1 and 1.
Letterbox LetterboxFor(int width, int height) {
    const float aspect = float(width) / float(height);
    if (aspect > Wide) return {Wide / aspect, 1.0f};
    return {1.0f, aspect / Wide};
}

void Presenter::Create() {
    initializeOpenGLFunctions();
    // Nearest filtering keeps the console's pixels sharp when scaled; clamping keeps the quad's
    // edges from sampling the opposite border.
    for (GLuint* texture : {&TargetTexture, &OverlayTexture}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, TargetTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureWidth, PictureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &TargetFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TargetTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "framebuffer is not complete\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    Program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, VertexShader}, {GL_FRAGMENT_SHADER, FragmentShader}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        // A failed compile is only logged; the shader is still attached, and deleting it after
        // attaching only flags it to go with the program.
        if (!compiled) {
            char log[512] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
        }
        glAttachShader(Program, shader);
        glDeleteShader(shader);
    }
    // Attribute locations take effect only when bound before linking; 0 and 1 are the indices
    // DrawQuad's attribute pointers use.
    glBindAttribLocation(Program, 0, "pos");
    glBindAttribLocation(Program, 1, "uv");
    glLinkProgram(Program);
    TextureUniform = glGetUniformLocation(Program, "tex");
    SeeThroughUniform = glGetUniformLocation(Program, "see_through");
    glGenVertexArrays(1, &VertexArray);
    glGenBuffers(1, &VertexBuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Presenter::Destroy() {
    glDeleteBuffers(1, &VertexBuffer);
    glDeleteVertexArrays(1, &VertexArray);
    glDeleteProgram(Program);
    glDeleteFramebuffers(1, &TargetFramebuffer);
    glDeleteTextures(1, &TargetTexture);
    glDeleteTextures(1, &OverlayTexture);
    VertexBuffer = VertexArray = Program = TargetFramebuffer = TargetTexture = OverlayTexture = 0;
    OverlayArea = {};
    OverlaySize = {};
}

void Presenter::Present(GLuint viewFramebuffer, int width, int height, Layers layers) {
    // The core expects its own objects bound at the next frame start; keep what it left.
    GLint vertexArray, arrayBuffer, program, activeTexture, texture, viewport[4], blend[4];
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The unit is switched to 0 before reading the texture binding, so the saved binding is unit
    // 0's, the one DrawQuad binds to; it is restored before the unit is.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);

    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    glViewport(0, 0, width, height);
    // Blending, scissor and depth are off so the clear and the game quad cover the view opaquely;
    // the bars stay the cleared black.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const Letterbox box = LetterboxFor(width, height);
    // The target texture's first row is the bottom of the console picture: no flip needed.
    const float vertices[] = {-box.ScaleX, -box.ScaleY, 0, 0, box.ScaleX, -box.ScaleY, 1, 0,
                              -box.ScaleX, box.ScaleY,  0, 1, box.ScaleX, box.ScaleY,  1, 1};
    DrawQuad(vertices, TargetTexture, false);
    if (layers == Layers::GameAndOverlay) DrawOverlay(width, height);

    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glUseProgram(GLuint(program));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendFuncSeparate(GLenum(blend[0]), GLenum(blend[1]), GLenum(blend[2]), GLenum(blend[3]));
    if (blending) glEnable(GL_BLEND);
}

void Presenter::DrawQuad(const float (&vertices)[16], GLuint texture, bool blended) {
    glBindVertexArray(VertexArray);
    glUseProgram(Program);
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    // sizeof on the array reference is 64 bytes, all four vertices.
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    // A stride of 16 bytes is one vertex of four floats; uv starts 8 bytes in, after x and y.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(TextureUniform, 0);
    glUniform1i(SeeThroughUniform, blended ? 1 : 0);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the overlay's colours are premultiplied
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Blending is left off after each draw; Present turns it back on only if the core had it on.
    glDisable(GL_BLEND);
}

void Presenter::DrawOverlay(int width, int height) {
    if (OverlayArea.isEmpty()) return;
    // The overlay's first row is its top. Only its drawn area is blended: on a software renderer a
    // whole view of see-through pixels costs milliseconds a frame.
    const float vertices[] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    // A view resized since the overlay was drawn shows it stretched until the next one comes.
    const double scaleX = double(width) / OverlaySize.width(), scaleY = double(height) / OverlaySize.height();
    const QRect area(int(OverlayArea.x() * scaleX), int(OverlayArea.y() * scaleY),
                     int(std::ceil(OverlayArea.width() * scaleX)),
                     int(std::ceil(OverlayArea.height() * scaleY)));
    glEnable(GL_SCISSOR_TEST);
    // Scissor y counts from the bottom: in a 1000-pixel-high view the area above starts at 1000 -
    // 40 - 80 = 880.
    glScissor(area.x(), height - area.y() - area.height(), area.width(), area.height());
    DrawQuad(vertices, OverlayTexture, true);
    glDisable(GL_SCISSOR_TEST);
}

void Presenter::SetOverlay(const QImage& overlay, const QRect& area) {
    // A null overlay, or an area outside the picture, leaves OverlayArea empty, which returns here
    // and makes DrawOverlay draw nothing; the old texture is kept.
    OverlayArea = overlay.isNull() ? QRect() : area.intersected(overlay.rect());
    if (OverlayArea.isEmpty()) return;
    // The unpack state the upload changes is read now and restored at the end, as Present does for
    // the state the core relies on.
    GLint texture, unpackBuffer, rowLength, skipPixels, skipRows, alignment;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // With no unpack buffer bound, constBits is read as a pointer to client memory.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Row length is the image's stride in pixels, so skipped rows and sub-rectangles follow its
    // padded scanlines.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(overlay.bytesPerLine() / 4));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, OverlayTexture);
    // ARGB32 pixels are 0xAARRGGBB words, whatever the byte order. The texture's rows are the
    // picture's, top first. Only the area that holds anything is sent, once the texture has the
    // picture's size: a notice is a small part of a large picture.
    if (overlay.size() != OverlaySize) {
        // A new size reallocates the whole texture from the full picture; Destroy resets
        // OverlaySize, so the first overlay after Create takes this path.
        OverlaySize = overlay.size();
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, overlay.width(), overlay.height(), 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, overlay.constBits());
    } else {
        // The skips move the read to the area's corner within the full picture, matching where it
        // lands in the texture.
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, OverlayArea.x());
        glPixelStorei(GL_UNPACK_SKIP_ROWS, OverlayArea.y());
        glTexSubImage2D(GL_TEXTURE_2D, 0, OverlayArea.x(), OverlayArea.y(), OverlayArea.width(),
                        OverlayArea.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, overlay.constBits());
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

QImage Presenter::ReadImage(GLuint framebuffer, int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A tight RGBA buffer: pack alignment 1 makes row n start at n * width * 4 bytes whatever the
    // width.
    std::vector<uchar> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads bottom row first; images are top-down.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(height - 1 - row), pixels.data() + size_t(row) * size_t(width) * 4,
                    size_t(width) * 4);
    return image;
}

void Presenter::SaveScreenshot(GLuint viewFramebuffer, int width, int height, const QString& path) {
    const QImage image = ReadImage(viewFramebuffer, width, height);
    QSaveFile file(path);
    // The file is replaced only when opening and encoding both succeed; otherwise QSaveFile
    // discards the write and leaves any existing file.
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG")) file.commit();
}

QImage Presenter::Picture() {
    // Read from the core's target at its own size, not from the view, so there are no letterbox
    // bars.
    QImage image = ReadImage(TargetFramebuffer, PictureWidth, PictureHeight);
    // The core leaves arbitrary alpha in its picture; what the player sees is opaque.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace veltrano::host
