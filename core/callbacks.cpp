/*
 * Defines the ten function pointers through which the core reaches outside, each starting at a
 * default that does nothing or, for errors, raises LoadError. InstallDefaults restores them, and
 * Fail and Log call whichever pointers are installed.
 */
#include "core/callbacks.h"

namespace V32 {

namespace {
void NoColor(GPUColor) {}
void NoQuad(GPUQuad&) {}
void NoValue(int) {}
void NoTexture(int, const GPUColor*) {}
void NoAction() {}
void NoLog(const std::string&) {}
[[noreturn]] void RaiseLoadError(const std::string& text) {
    throw LoadError(text);
}
} // namespace

namespace Callbacks {
void (*ClearScreen)(GPUColor) = NoColor;
void (*DrawQuad)(GPUQuad&) = NoQuad;
void (*SetMultiplyColor)(GPUColor) = NoColor;
void (*SetBlendingMode)(int) = NoValue;
void (*SelectTexture)(int) = NoValue;
void (*LoadTexture)(int, const GPUColor*) = NoTexture;
void (*UnloadCartridgeTextures)() = NoAction;
void (*UnloadBiosTexture)() = NoAction;
void (*LogLine)(const std::string&) = NoLog;
// The only default with an effect: it throws, so a console with nothing installed still stops a
// failed load.
void (*ThrowException)(const std::string&) = RaiseLoadError;

// Sets each pointer to the same function as its initialiser above, so a test can undo an adapter's
// set; a new callback needs an entry in both places.
void InstallDefaults() {
    ClearScreen = NoColor;
    DrawQuad = NoQuad;
    SetMultiplyColor = NoColor;
    SetBlendingMode = NoValue;
    SelectTexture = NoValue;
    LoadTexture = NoTexture;
    UnloadCartridgeTextures = NoAction;
    UnloadBiosTexture = NoAction;
    LogLine = NoLog;
    ThrowException = RaiseLoadError;
}
} // namespace Callbacks

void Fail(const std::string& message) {
    Callbacks::ThrowException(message);
    // An installed callback broke its promise; stop the operation all the same.
    RaiseLoadError(message);
}

// With the default LogLine the text is dropped.
void Log(const std::string& text) {
    Callbacks::LogLine(text);
}

} // namespace V32
