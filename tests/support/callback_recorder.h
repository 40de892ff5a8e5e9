// Captures what the console core sends through its callbacks, for tests to inspect.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace testing_support {

struct RecordedTexture {
    int Id;
    std::vector<V32::GPUColor> Pixels; // the whole 1024 x 1024 buffer
};

struct CallbackRecorder {
    std::vector<std::string> Log;
    std::vector<std::string> Calls; // every drawing and texture callback, in order, as text
    std::vector<RecordedTexture> Textures;
    std::vector<V32::GPUQuad> Quads;

    // Installs recording callbacks for the lifetime of this object (one at a time).
    CallbackRecorder();
    ~CallbackRecorder();
    CallbackRecorder(const CallbackRecorder&) = delete;
    CallbackRecorder& operator=(const CallbackRecorder&) = delete;
};

} // namespace testing_support
