// A GPU with callbacks that record what reaches the renderer, driven through its ports.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/gpu.h"
#include "tests/core/port_test.h"

namespace V32::Testing {

// This formats a colour's word as eight lowercase hex digits, the form used in the logged call
// entries.
inline std::string Hex(GPUColor color) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", color.ToWord().AsBinary);
    return text;
}

// What the renderer was asked to do, in call order.
struct RendererLog {
    std::vector<std::string> Calls;
    std::vector<GPUQuad> Quads;
};
// This is the shared target of the recording callbacks, which capture nothing and reach the log
// only through this pointer, set while a test runs.
inline RendererLog* Recording = nullptr;

// Each callback appends one text entry naming the call and its argument; DrawQuad also keeps a
// copy of the quad so tests can check its corners.
inline void InstallRecordingCallbacks(RendererLog& log) {
    Recording = &log;
    Callbacks::ClearScreen = [](GPUColor color) { Recording->Calls.push_back("ClearScreen " + Hex(color)); };
    Callbacks::DrawQuad = [](GPUQuad& quad) {
        Recording->Calls.push_back("DrawQuad");
        Recording->Quads.push_back(quad);
    };
    Callbacks::SetMultiplyColor = [](GPUColor color) {
        Recording->Calls.push_back("SetMultiplyColor " + Hex(color));
    };
    Callbacks::SetBlendingMode = [](int mode) {
        Recording->Calls.push_back("SetBlendingMode " + std::to_string(mode));
    };
    Callbacks::SelectTexture = [](int id) {
        Recording->Calls.push_back("SelectTexture " + std::to_string(id));
    };
    Callbacks::UnloadCartridgeTextures = [] { Recording->Calls.push_back("UnloadCartridgeTextures"); };
}

class GPUTest : public PortTest<V32GPU> {
  protected:
    GPUTest() : PortTest(gpu) {}

    // The callbacks go in before Reset so that the reset runs against the recorder, and then the
    // log is emptied so each test starts with no calls.
    void SetUp() override {
        InstallRecordingCallbacks(Log);
        gpu.Reset();
        Log = RendererLog{};
    }
    void TearDown() override {
        // Restoring the default callbacks and clearing the pointer stops later tests from writing
        // into a destroyed log.
        Callbacks::InstallDefaults();
        Recording = nullptr;
    }

    int32_t Remaining() { return Read(GPURemainingPixels).AsInteger(); }

    void DefineRegion(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, int32_t hotspotX,
                      int32_t hotspotY) {
        Write(GPURegionMinX, minX);
        Write(GPURegionMinY, minY);
        Write(GPURegionMaxX, maxX);
        Write(GPURegionMaxY, maxY);
        Write(GPURegionHotspotX, hotspotX);
        Write(GPURegionHotspotY, hotspotY);
    }
    // Draws the current region and returns the quad the renderer received.
    GPUQuad Draw(int32_t command) {
        // Draw demands exactly one new quad per command; when none arrived it returns a default
        // quad so the caller's checks still run.
        const size_t before = Log.Quads.size();
        Write(GPUCommand, command);
        EXPECT_EQ(Log.Quads.size(), before + 1);
        return Log.Quads.empty() ? GPUQuad{} : Log.Quads.back();
    }

    V32GPU gpu;
    RendererLog Log;
};

} // namespace V32::Testing
