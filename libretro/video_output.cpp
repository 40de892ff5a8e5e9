/*
 * Implements the queued quad renderer on OpenGL. InitRendering compiles the shader program, looks
 * up its variables, and creates the vertex array, the vertex and index buffers and a 1 x 1 white
 * texture; it must run before any drawing call, and Destroy releases all of it. Each frame starts
 * with BeginFrame, which binds the frontend's framebuffer and re-applies the remembered texture,
 * blending mode and multiply colour. Quads collect in QuadQueue and RenderQuadQueue draws them
 * with one indexed call. Public setters flush the queue first, while the private Apply helpers
 * change state without flushing.
 */
#include "libretro/video_output.h"

#include <string>

#include "libretro/gl_functions.h"
#include "libretro/logging.h"
#include "libretro/shader_code.h"

namespace veltrano::core {

namespace {

using V32::GPUColor;
using V32::GPUQuad;

constexpr int ScreenWidth = V32::Constants::ScreenWidth;
constexpr int ScreenHeight = V32::Constants::ScreenHeight;
constexpr int TextureSize = V32::Constants::GPUTextureSize;
constexpr GPUColor White{0xFF, 0xFF, 0xFF, 0xFF};

// Every vertex samples the middle of the 1 x 1 white texture, so the clear colour, sent as the
// multiply colour, is what reaches the blender.
constexpr GPUQuad FullScreenQuad{{{0, 0, 0.5f, 0.5f},
                                  {ScreenWidth, 0, 0.5f, 0.5f},
                                  {0, ScreenHeight, 0.5f, 0.5f},
                                  {ScreenWidth, ScreenHeight, 0.5f, 0.5f}}};

// A null result from GetString becomes an empty string, so the log line can still be built.
std::string ContextString(GLenum name) {
    const GLubyte* text = GL.GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Shaders and programs keep their logs behind the same pair of calls.
std::string ReadInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, text.data());
    // The reported length counts the terminating null but the written count does not, so a
    // 12-character log is sized 13 and trimmed back to 12.
    text.resize(static_cast<size_t>(written));
    return text;
}

// Returns the shader's name, or 0 after logging the compiler's message and deleting it.
GLuint CompileShader(GLenum type, const char* code, const std::string& label) {
    const GLuint shader = GL.CreateShader(type);
    GL.ShaderSource(shader, 1, &code, nullptr);
    GL.CompileShader(shader);
    GLint compiled = GL_FALSE;
    GL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        LOG("ERROR: " + label +
            " shader compilation failed: " + ReadInfoLog(shader, GL.GetShaderiv, GL.GetShaderInfoLog));
        GL.DeleteShader(shader);
        return 0;
    }
    LOG(label + " shader compiled successfully! ID = " + std::to_string(shader));
    return shader;
}

// Texels are drawn as sharp squares, and a region at the texture's border never picks up the
// opposite border.
void SetNearestClampToEdge() {
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

// Index i belongs to quad i / 6 and corner Corners[i % 6]. For i = 9 that is quad 1, corner 1,
// giving 4 * 1 + 1 = 5; with 20 quads the largest index is 79, well within uint16_t.
VideoOutput::VideoOutput() {
    // Two triangles per quad: top-left, top-right, bottom-left and top-right, bottom-left,
    // bottom-right, which together cover the quad even after rotation or mirroring.
    constexpr std::array<size_t, IndicesPerQuad> Corners{0, 1, 2, 1, 2, 3};
    for (size_t index = 0; index < QuadIndices.size(); ++index)
        QuadIndices[index] =
            static_cast<uint16_t>(4 * (index / IndicesPerQuad) + Corners[index % IndicesPerQuad]);
}

VideoOutput::~VideoOutput() {
    // Initialized is only set at the end of InitRendering, so a renderer that was never
    // initialized makes no OpenGL call here.
    Destroy();
}

void VideoOutput::SetFramebufferSource(retro_hw_get_current_framebuffer_t getCurrentFramebuffer) {
    GetCurrentFramebuffer = getCurrentFramebuffer;
}

void VideoOutput::InitRendering() {
    LOG("Initializing rendering");
    LOG("OpenGL context info:");
    LOG("Version: " + ContextString(GL_VERSION));
    LOG("Vendor: " + ContextString(GL_VENDOR));
    LOG("Renderer: " + ContextString(GL_RENDERER));
    LOG("GLSL version: " + ContextString(GL_SHADING_LANGUAGE_VERSION));

    LOG("Compiling GLSL shader program");
    // Errors left behind by the frontend are cleared first, so that they are not taken for
    // failures of the steps that follow.
    DiscardPendingErrors();
    if (!CompileShaderProgram()) THROW("Cannot compile GLSL shader program");
    GL.UseProgram(ShaderProgram);

    LOG("Finding variables in shader program");
    VertexInfoLocation = GL.GetAttribLocation(ShaderProgram, "VertexInfo");
    TextureUnitLocation = GL.GetUniformLocation(ShaderProgram, "TextureUnit");
    MultiplyColorLocation = GL.GetUniformLocation(ShaderProgram, "MultiplyColor");

    LOG("Creating vertex arrays and buffers");
    GL.GenVertexArrays(1, &VertexArray);
    GL.BindVertexArray(VertexArray);
    GL.GenBuffers(1, &VertexBuffer);
    GL.GenBuffers(1, &IndexBuffer);
    // Unit 0 is the unit that BeginFrame assigns to the TextureUnit sampler.
    GL.ActiveTexture(GL_TEXTURE0);
    GL.BindTexture(GL_TEXTURE_2D, 0);

    // The Apply helpers are used because nothing is queued yet, so there is nothing to flush.
    // White and alpha blending are the starting state.
    ApplyMultiplyColor(White);
    GL.Enable(GL_BLEND);
    ApplyBlendingMode(V32::BlendingAlpha);
    CreateWhiteTexture();

    LOG("Initializing vertex info buffer");
    GL.BindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    // The buffer is allocated once at the full queue size; RenderQuadQueue only overwrites it
    // afterwards.
    GL.BufferData(GL_ARRAY_BUFFER, sizeof(QuadQueue), QuadQueue.data(), GL_STREAM_DRAW);
    // The attribute pointer reads from whichever array buffer is bound, so it has to come after
    // this bind.
    SetVertexInfoAttribute();

    LOG("Initializing vertex index buffer");
    GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    // The element array binding is recorded in the vertex array bound above.
    GL.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(QuadIndices), QuadIndices.data(), GL_STATIC_DRAW);

    LOG("Finished initializing rendering");
    Initialized = true;
}

void VideoOutput::Destroy() {
    if (!Initialized) return;
    LOG("Destroying video context");
    LOG("Releasing all textures");
    ReleaseTexture(WhiteTexture);
    ReleaseTexture(BiosTexture);
    // ReleaseTexture skips slots that hold 0, so empty cartridge slots cost no OpenGL call.
    for (GLuint& texture : CartridgeTextures)
        ReleaseTexture(texture);

    LOG("Deleting OpenGL vertex buffers");
    GL.DeleteBuffers(1, &VertexBuffer);
    GL.DeleteBuffers(1, &IndexBuffer);
    VertexBuffer = IndexBuffer = 0;
    LOG("Destroying OpenGL vertex arrays");
    GL.DeleteVertexArrays(1, &VertexArray);
    VertexArray = 0;
    LOG("Deleting shader program");
    GL.DeleteProgram(ShaderProgram);
    ShaderProgram = 0;
    Initialized = false;
}

bool VideoOutput::CompileShaderProgram() {
    LOG("Compiling shader program");
    DiscardPendingErrors();

    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, VertexShaderCode, "Vertex");
    if (!vertexShader) return false;
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, FragmentShaderCode, "Fragment");
    // The vertex shader has already compiled, so it is deleted here to avoid being left behind.
    if (!fragmentShader) {
        GL.DeleteShader(vertexShader);
        return false;
    }

    ShaderProgram = GL.CreateProgram();
    GL.AttachShader(ShaderProgram, vertexShader);
    GL.AttachShader(ShaderProgram, fragmentShader);
    GL.LinkProgram(ShaderProgram);
    GLint linked = GL_FALSE;
    GL.GetProgramiv(ShaderProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        LOG("ERROR: Linking shader program failed: " +
            ReadInfoLog(ShaderProgram, GL.GetProgramiv, GL.GetProgramInfoLog));
        GL.DeleteShader(vertexShader);
        GL.DeleteShader(fragmentShader);
        return false;
    }
    LOG("Shader program linked successfully! ID = " + std::to_string(ShaderProgram));
    // The linked program keeps its own copy of the code; the shaders are no longer needed.
    GL.DetachShader(ShaderProgram, vertexShader);
    GL.DetachShader(ShaderProgram, fragmentShader);
    GL.DeleteShader(vertexShader);
    GL.DeleteShader(fragmentShader);
    return true;
}

void VideoOutput::CreateWhiteTexture() {
    LOG("Creating white texture");
    DiscardPendingErrors();
    GL.GenTextures(1, &WhiteTexture);
    GL.BindTexture(GL_TEXTURE_2D, WhiteTexture);
    GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &White);
    // Older errors were discarded just before, so any error seen here comes from the upload.
    if (IsErrorPending()) THROW("Could not create 1x1 white texture to draw solid colors");
    SetNearestClampToEdge();
    LOG("Finished creating white texture");
}

void VideoOutput::BeginFrame() {
    GL.UseProgram(ShaderProgram);
    GL.BindFramebuffer(GL_FRAMEBUFFER,
                       GetCurrentFramebuffer ? static_cast<GLuint>(GetCurrentFramebuffer()) : 0);
    GL.Viewport(0, 0, ScreenWidth, ScreenHeight);
    GL.Enable(GL_BLEND);

    // The frontend may have drawn with its own state since the last frame.
    SelectTexture(SelectedTexture);
    SetBlendingMode(BlendingMode);
    SetMultiplyColor(MultiplyColor);
    GL.Uniform1i(TextureUnitLocation, 0);

    GL.BindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    SetVertexInfoAttribute();
    GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    GL.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(QuadIndices), QuadIndices.data());
}

void VideoOutput::AddQuadToQueue(const GPUQuad& quad) {
    QuadQueue[QueuedQuads] = quad;
    // The 20th quad fills the queue and it is drawn at once. Between calls QueuedQuads therefore
    // stays below 20, and the next quad lands in slot 0.
    if (++QueuedQuads == QueueCapacity) RenderQuadQueue();
}

void VideoOutput::RenderQuadQueue() {
    if (QueuedQuads == 0) return;
    // The whole queue goes up every time: one fixed-size upload is cheaper than tracking sizes.
    GL.BindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    GL.BufferSubData(GL_ARRAY_BUFFER, 0, sizeof(QuadQueue), QuadQueue.data());
    // Each quad takes 6 indices, so 3 queued quads draw 18 indices from the start of the index
    // buffer. Stale quads uploaded beyond QueuedQuads are never referenced.
    GL.DrawElements(GL_TRIANGLES, QueuedQuads * IndicesPerQuad, GL_UNSIGNED_SHORT, nullptr);
    QueuedQuads = 0;
}

void VideoOutput::ClearScreen(GPUColor color) {
    // Queued quads are drawn first with the old colour and texture. The full-screen quad is then
    // drawn alone on the white texture with the clear colour, and the colour and selected texture
    // are restored without a flush. The current blending mode still applies to the clear.
    RenderQuadQueue();
    const GPUColor remembered = MultiplyColor;
    ApplyMultiplyColor(color);
    GL.BindTexture(GL_TEXTURE_2D, WhiteTexture);
    AddQuadToQueue(FullScreenQuad);
    RenderQuadQueue();
    ApplyMultiplyColor(remembered);
    BindSelectedTexture();
}

void VideoOutput::SetMultiplyColor(GPUColor color) {
    RenderQuadQueue();
    ApplyMultiplyColor(color);
}

void VideoOutput::SetBlendingMode(int mode) {
    RenderQuadQueue();
    ApplyBlendingMode(mode);
}

void VideoOutput::SelectTexture(int index) {
    RenderQuadQueue();
    SelectedTexture = index;
    BindSelectedTexture();
}

void VideoOutput::LoadTexture(int index, const GPUColor* pixels) {
    LOG("Loading texture with ID = " + std::to_string(index));
    // Any negative index maps to the BIOS slot.
    GLuint& texture = TextureSlot(index);
    GL.GenTextures(1, &texture);
    GL.BindTexture(GL_TEXTURE_2D, texture);
    // Clears one pending error, so IsErrorPending reflects only the upload.
    GL.GetError();
    GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureSize, TextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (IsErrorPending()) THROW("Could not create an OpenGL texture from pixel data");
    SetNearestClampToEdge();
}

void VideoOutput::UnloadTexture(int index) {
    ReleaseTexture(TextureSlot(index));
}

void VideoOutput::ReleaseTexture(GLuint& name) {
    if (name != 0) {
        LOG("Releasing OpenGL texture with ID = " + std::to_string(name));
        GL.DeleteTextures(1, &name);
    }
    name = 0;
}

void VideoOutput::DiscardPendingErrors() {
    // Each GetError call reports and clears one error, so the loop runs until none remain.
    while (GL.GetError() != GL_NO_ERROR) {
    }
}

bool VideoOutput::IsErrorPending() {
    return GL.GetError() != GL_NO_ERROR;
}

GLuint& VideoOutput::TextureSlot(int index) {
    // All negative indices mean the BIOS texture. Non-negative indices are not range-checked here,
    // so callers must keep them below CartridgeTextureSlots.
    return index < 0 ? BiosTexture : CartridgeTextures[static_cast<size_t>(index)];
}

void VideoOutput::ApplyMultiplyColor(GPUColor color) {
    MultiplyColor = color;
    // The uniform goes to the program in use, which InitRendering and BeginFrame make
    // ShaderProgram. Each 0 to 255 channel becomes 0.0 to 1.0, for example 128 becomes about
    // 0.502.
    GL.Uniform4f(MultiplyColorLocation, color.R / 255.0f, color.G / 255.0f, color.B / 255.0f,
                 color.A / 255.0f);
}

// A value that is not a blending mode changes nothing.
void VideoOutput::ApplyBlendingMode(int mode) {
    // Alpha mixes the source over the destination by source alpha. Add adds source times alpha to
    // the destination. Subtract takes source times alpha from the destination, so destination 200
    // minus source 100 at alpha 0.5 gives 150.
    switch (mode) {
    case V32::BlendingAlpha:
        GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GL.BlendEquation(GL_FUNC_ADD);
        break;
    case V32::BlendingAdd:
        GL.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        GL.BlendEquation(GL_FUNC_ADD);
        break;
    case V32::BlendingSubtract:
        GL.BlendFunc(GL_SRC_ALPHA, GL_ONE);
        GL.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    default: return;
    }
    // Only a recognised mode is remembered, so BeginFrame re-applies the last valid one.
    BlendingMode = static_cast<V32::IOPortValues>(mode);
}

void VideoOutput::BindSelectedTexture() {
    GL.BindTexture(GL_TEXTURE_2D, TextureSlot(SelectedTexture));
}

void VideoOutput::SetVertexInfoAttribute() {
    const auto location = static_cast<GLuint>(VertexInfoLocation);
    // Each vertex is four tightly packed floats from offset 0 of the bound array buffer: x and y
    // in screen pixels, then the texture coordinate, matching VertexInfo in the vertex shader.
    GL.VertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    GL.EnableVertexAttribArray(location);
}

} // namespace veltrano::core
