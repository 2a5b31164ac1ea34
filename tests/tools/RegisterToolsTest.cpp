#include <gtest/gtest.h>

#include "tools/RegisterToolsClasses.h"

// Registering twice must not fail: start-up and the test environment may
// both call it.
TEST(RegisterToolsTest, RegistersAgainWithoutFailure) { EXPECT_TRUE(RegisterToolsClasses()); }
