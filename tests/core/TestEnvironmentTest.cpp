// What the other tests take for granted of the machine they run on.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/TestEnv.h"

// The number tests' comma-decimal locale comes from the build tree, never from
// the system's archive, which apt's locale-gen rebuilds whenever libc or
// "locales" is upgraded, also while the tests run.
TEST(TestEnvironment, ACommaLocaleIsThere)
{
    const char* path = std::getenv("LOCPATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path).rfind(VOXLUME_TEST_LOCALES, 0), 0u) << path;
    vxtest::WithCommaLocale([] {});
}
