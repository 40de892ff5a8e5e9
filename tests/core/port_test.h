// A test fixture base that reads and writes a device's ports, expecting every access to succeed.
#pragma once

#include <gtest/gtest.h>

#include "core/types.h"

namespace V32::Testing {

template <typename Device> class PortTest : public ::testing::Test {
  protected:
    // The device is usually a member of the derived fixture, constructed after this base;
    // it is only used once the test runs.
    explicit PortTest(Device& device) : Target(device) {}

    void Write(int32_t port, int32_t value) {
        ASSERT_TRUE(Target.WritePort(port, V32Word::FromInteger(value)));
    }
    void WriteFloat(int32_t port, float value) {
        ASSERT_TRUE(Target.WritePort(port, V32Word::FromFloat(value)));
    }
    V32Word Read(int32_t port) {
        V32Word result;
        EXPECT_TRUE(Target.ReadPort(port, result));
        return result;
    }

  private:
    Device& Target;
};

} // namespace V32::Testing
