// Runs a console operation and returns the message it failed with, or "" when it succeeded.
#pragma once

#include <string>

#include "core/callbacks.h"

namespace testing_support {

template <typename Operation> std::string FailureOf(Operation operation) {
    try {
        operation();
    } catch (const V32::LoadError& error) {
        return error.what();
    }
    return "";
}

} // namespace testing_support
