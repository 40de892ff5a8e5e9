/*
 * Checks only that the tools test program builds and runs.
 */
#include <gtest/gtest.h>
TEST(Smoke, Tools) { EXPECT_TRUE(true); }
