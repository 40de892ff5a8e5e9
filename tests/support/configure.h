// Changes this test process's configuration (what the program reads from its environment at
// start-up) in place.
#pragma once

#include <functional>
#include <utility>

#include "config/configuration.h"

inline void Configure(const std::function<void(VLTConfiguration&)>& change) {
    VLTConfiguration configuration = VLTConfig();
    change(configuration);
    VLTSetConfig(std::move(configuration));
}
