#include <gtest/gtest.h>
#include "console.h"
TEST(Smoke, Constructs) { V32::V32Console console; EXPECT_FALSE(console.IsPowerOn()); }
