// A test binary with one failing case, run by the "runner" test: a failed
// assertion must end the binary with a non-zero status and the failure
// summary, not leave it waiting until ctest's timeout.
#include <gtest/gtest.h>

TEST(RunnerProbe, FailsOnce)
{
    EXPECT_EQ(1, 2) << "this failure is expected";
}
