/*
 * Replaces the console core's callbacks with recorders for as long as one CallbackRecorder exists.
 * Each callback writes a line to Calls, and its quad or texture to Quads or Textures; LogLine
 * writes to Log instead. The destructor puts the default callbacks back.
 */
#include "tests/support/callback_recorder.h"

#include <cstdio>

#include "core/callbacks.h"

namespace testing_support {

namespace {
// The callbacks are captureless lambdas, so they reach the recorder through this pointer. A second
// recorder made while one still lives takes over.
CallbackRecorder* Active = nullptr;

// Formats the colour's word as eight upper-case hex digits.
std::string Hex(V32::GPUColor color) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", color.ToWord().AsBinary);
    return text;
}
} // namespace

CallbackRecorder::CallbackRecorder() {
    Active = this;
    using namespace V32::Callbacks;
    ClearScreen = [](V32::GPUColor c) { Active->Calls.push_back("ClearScreen " + Hex(c)); };
    DrawQuad = [](V32::GPUQuad& q) {
        Active->Calls.push_back("DrawQuad");
        Active->Quads.push_back(q);
    };
    SetMultiplyColor = [](V32::GPUColor c) { Active->Calls.push_back("SetMultiplyColor " + Hex(c)); };
    SetBlendingMode = [](int mode) { Active->Calls.push_back("SetBlendingMode " + std::to_string(mode)); };
    SelectTexture = [](int id) { Active->Calls.push_back("SelectTexture " + std::to_string(id)); };
    LoadTexture = [](int id, const V32::GPUColor* pixels) {
        Active->Calls.push_back("LoadTexture " + std::to_string(id));
        // Copies the full 1024 × 1024 buffer, so the pointer must cover that many pixels.
        Active->Textures.push_back({id, std::vector<V32::GPUColor>(pixels, pixels + 1024 * 1024)});
    };
    UnloadCartridgeTextures = [] { Active->Calls.push_back("UnloadCartridgeTextures"); };
    UnloadBiosTexture = [] { Active->Calls.push_back("UnloadBiosTexture"); };
    LogLine = [](const std::string& text) { Active->Log.push_back(text); };
}

CallbackRecorder::~CallbackRecorder() {
    V32::Callbacks::InstallDefaults();
    Active = nullptr;
}

} // namespace testing_support
