/*
 * Checks that a freshly constructed console starts out powered off.
 */
#include "console.h"
#include <gtest/gtest.h>
TEST(Smoke, Constructs) {
    V32::V32Console console;
    EXPECT_FALSE(console.IsPowerOn());
}
