#include "player/presenter.h"

#include <QImage>
#include <QSaveFile>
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
// Alpha is forced to 1: the core's blending leaves arbitrary alpha in its picture.
const char* const FragmentShader = "#version 150\n"
                                   "in vec2 v_uv;\n"
                                   "uniform sampler2D tex;\n"
                                   "out vec4 color;\n"
                                   "void main() { color = vec4( texture( tex, v_uv ).rgb, 1.0 ); }\n";
} // namespace

Letterbox LetterboxFor(int width, int height) {
    const float aspect = float(width) / float(height);
    if (aspect > Wide) return {Wide / aspect, 1.0f};
    return {1.0f, aspect / Wide};
}

void Presenter::Create() {
    initializeOpenGLFunctions();
    glGenTextures(1, &TargetTexture);
    glBindTexture(GL_TEXTURE_2D, TargetTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PictureWidth, PictureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
        if (!compiled) {
            char log[512] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
        }
        glAttachShader(Program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(Program, 0, "pos");
    glBindAttribLocation(Program, 1, "uv");
    glLinkProgram(Program);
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
    VertexBuffer = VertexArray = Program = TargetFramebuffer = TargetTexture = 0;
}

void Presenter::Present(GLuint viewFramebuffer, int width, int height) {
    // The core expects its own objects bound at the next frame start; keep what it left.
    GLint vertexArray, arrayBuffer, program, activeTexture, texture, viewport[4], blend[4];
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);

    glBindFramebuffer(GL_FRAMEBUFFER, viewFramebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const Letterbox box = LetterboxFor(width, height);
    // The target texture's first row is the bottom of the console picture: no flip needed.
    const float vertices[] = {-box.ScaleX, -box.ScaleY, 0, 0, box.ScaleX, -box.ScaleY, 1, 0,
                              -box.ScaleX, box.ScaleY,  0, 1, box.ScaleX, box.ScaleY,  1, 1};
    glBindVertexArray(VertexArray);
    glUseProgram(Program);
    glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindTexture(GL_TEXTURE_2D, TargetTexture);
    glUniform1i(glGetUniformLocation(Program, "tex"), 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glUseProgram(GLuint(program));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendFuncSeparate(GLenum(blend[0]), GLenum(blend[1]), GLenum(blend[2]), GLenum(blend[3]));
    if (blending) glEnable(GL_BLEND);
}

QImage Presenter::ReadImage(GLuint framebuffer, int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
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
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG")) file.commit();
}

QImage Presenter::Picture() {
    QImage image = ReadImage(TargetFramebuffer, PictureWidth, PictureHeight);
    // The core leaves arbitrary alpha in its picture; what the player sees is opaque.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace veltrano::host
