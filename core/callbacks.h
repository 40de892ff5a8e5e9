// The ten operations through which the core reaches outside: drawing, textures, log and errors.
// The adapter installs its own; the defaults draw nothing, log nothing and raise LoadError,
// so that a console built in a test works without any installed set.
#pragma once

#include <stdexcept>
#include <string>

#include "core/types.h"

namespace V32 {

// What the default ThrowException raises: a load, create or save failure with its message.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace Callbacks {
extern void (*ClearScreen)(GPUColor color);
extern void (*DrawQuad)(GPUQuad& quad);
extern void (*SetMultiplyColor)(GPUColor color);
extern void (*SetBlendingMode)(int mode);
extern void (*SelectTexture)(int textureId);
// The buffer is 1024 x 1024 colours with the texture in its top-left corner; it is reused
// right after the call, so the receiver keeps its own copy.
extern void (*LoadTexture)(int textureId, const GPUColor* pixels);
extern void (*UnloadCartridgeTextures)();
extern void (*UnloadBiosTexture)();
extern void (*LogLine)(const std::string& text);
// Must not return: it raises an exception that carries the text.
extern void (*ThrowException)(const std::string& text);

// Puts every callback back to its default.
void InstallDefaults();
} // namespace Callbacks

// Raises a load failure through ThrowException; never returns even if an installed
// callback does.
[[noreturn]] void Fail(const std::string& message);
void Log(const std::string& text);

} // namespace V32
