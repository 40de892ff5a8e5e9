// The renderer behind the console's drawing callbacks: textured quads, multiply colour, three
// blending modes and full-screen clears, drawn with OpenGL into the frontend's framebuffer.
// Quads wait in a queue of 20 and go out in one draw call; every state change flushes the
// queue first, so each quad is drawn with the state that was current when it was queued.
#pragma once

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>

#include "core/io_ports.h"
#include "core/types.h"
#include "libretro/retro_abi.h"

namespace veltrano::core {

class VideoOutput {
  public:
    static constexpr int QueueCapacity = 20;
    static constexpr int IndicesPerQuad = 6;
    static constexpr int CartridgeTextureSlots = V32::Constants::GPUMaximumCartridgeTextures;

    // Makes no OpenGL call: the renderer exists before any context does.
    VideoOutput();
    ~VideoOutput();
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // The frontend's get-current-framebuffer function, asked at every frame start. Until one is
    // given, frames go to framebuffer 0.
    void SetFramebufferSource(retro_hw_get_current_framebuffer_t getCurrentFramebuffer);

    // Needs a current context and the entry points loaded (LoadGLFunctions).
    void InitRendering();
    void Destroy();
    bool CompileShaderProgram();
    void CreateWhiteTexture();

    void BeginFrame();
    void AddQuadToQueue(const V32::GPUQuad& quad);
    void RenderQuadQueue();
    void ClearScreen(V32::GPUColor color);

    void SetMultiplyColor(V32::GPUColor color);
    V32::GPUColor GetMultiplyColor() const { return MultiplyColor; }
    // Values other than the three blending modes flush the queue and change nothing else.
    void SetBlendingMode(int mode);
    V32::IOPortValues GetBlendingMode() const { return BlendingMode; }
    // -1 is the BIOS texture, 0 to 255 the cartridge textures.
    void SelectTexture(int index);
    int GetSelectedTexture() const { return SelectedTexture; }

    // pixels: 1024 x 1024 colours, top row first; the texture keeps its own copy.
    void LoadTexture(int index, const V32::GPUColor* pixels);
    void UnloadTexture(int index);
    // Deletes the texture of a stored name, if any, and sets the stored name to 0.
    void ReleaseTexture(GLuint& name);

    // Around re-applying state after a snapshot load: the caller discards older errors first,
    // then asks whether its own calls raised one.
    void DiscardPendingErrors();
    bool IsErrorPending();

  private:
    GLuint& TextureSlot(int index);
    void ApplyMultiplyColor(V32::GPUColor color);
    void ApplyBlendingMode(int mode);
    void BindSelectedTexture();
    void SetVertexInfoAttribute();

    std::array<V32::GPUQuad, QueueCapacity> QuadQueue{};
    std::array<uint16_t, QueueCapacity * IndicesPerQuad> QuadIndices{};
    V32::GPUColor MultiplyColor{};
    V32::IOPortValues BlendingMode{};
    GLuint BiosTexture = 0;
    std::array<GLuint, CartridgeTextureSlots> CartridgeTextures{};
    int SelectedTexture = -1;
    GLuint WhiteTexture = 0;
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    GLuint IndexBuffer = 0;
    GLuint ShaderProgram = 0;
    bool Initialized = false;
    int QueuedQuads = 0;
    GLint VertexInfoLocation = -1;
    GLint TextureUnitLocation = -1;
    GLint MultiplyColorLocation = -1;
    retro_hw_get_current_framebuffer_t GetCurrentFramebuffer = nullptr;
};

} // namespace veltrano::core
