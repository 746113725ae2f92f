/*
 * Holds WriteFixedC and WriteIntC to the exact text that printf formatting gives for the same
 * value. Both write into a buffer of the caller and return the length written. The doubles go
 * through ExpectAsPrintf in three groups: chosen edge values, values at or beside a rounding tie,
 * and random values up to arbitrary bit patterns.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/CFormat.h"
#include "core/FixedFormat.h"

namespace {

std::string Fixed(double value, int decimals)
{
    // The string is built from the returned length, so it does not depend on a terminator in the
    // buffer.
    char buffer[kFixedCMaxChars + 1];
    return std::string(buffer, WriteFixedC(buffer, value, decimals));
}

// printf in the "C" locale is the oracle.
void ExpectAsPrintf(double value, int decimals)
{
    // On a failure %a shows the exact binary value, which a rounded decimal would hide.
    EXPECT_EQ(Fixed(value, decimals), FormatC("%.*f", decimals, value)) << "value " << FormatC("%a", value)
                                                                        << " decimals " << decimals;
}

} // namespace

TEST(FixedFormat, EdgeValuesAsPrintf)
{
    // A float literal and the double of the same digits are different values, and they may round
    // to different sides: 0.9999995f and 0.9999995 are both here for that. Tiny negative values
    // must keep their sign, so -1e-12 at 6 decimals is -0.000000. 0.125 is an exact tie at 2
    // decimals and goes to the even digit, 0.12.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.9999995f,
                            0.9999995,
                            0.0000005,
                            -0.0000005,
                            -1e-12,
                            0.5,
                            1.5,
                            2.5,
                            0.125,
                            0.0625,
                            0.1875,
                            0.0004995,
                            0.0005,
                            0.1f,
                            -0.5 + 0.1f,
                            123456789.123456,
                            999999999.9999999,
                            1e9,
                            -1e9,
                            4.5e15,
                            1e300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN()};
    for (const double value : cases)
        for (int decimals = 0; decimals <= 9; ++decimals) ExpectAsPrintf(value, decimals);
}

TEST(FixedFormat, RandomAndTieValuesAsPrintf)
{
    // The fixed seed repeats the same values in each run, so a failure can be reproduced.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 100000; ++i) {
        const float value = unit(random);
        ExpectAsPrintf(value, 6);
        ExpectAsPrintf(value, 3);
        ExpectAsPrintf(static_cast<double>(std::fabs(value)) - 0.5, 6);
    }
    // Halfway between two printed values, as floats and as doubles: the
    // nearest binary value decides, and exact ties go to the even digit.
    for (int k = 0; k < 20000; ++k) {
        // For k = 0 this is 0.0000005, midway between 0.000000 and 0.000001. Most such values have
        // no exact binary form, so the neighbouring doubles on both sides are tested below as
        // well.
        const double tie = (k + 0.5) / 1e6;
        ExpectAsPrintf(tie, 6);
        ExpectAsPrintf(static_cast<float>(tie), 6);
        ExpectAsPrintf(std::nextafter(tie, 0.0), 6);
        ExpectAsPrintf(std::nextafter(tie, 1.0), 6);
        // (2k+1) / 2^(N+1) lies exactly halfway at N decimals.
        for (const int decimals : {0, 3, 6}) ExpectAsPrintf(std::ldexp(2 * k + 1, -(decimals + 1)), decimals);
    }
    // Any bit pattern: every exponent, both signs, all decimals.
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double value;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules. The result
        // can also be an infinity or a NaN.
        std::memcpy(&value, &bits, sizeof value);
        ExpectAsPrintf(value, static_cast<int>(i % 10));
        // The shift leaves 53 bits, which a double holds exactly. Scaling by up to 2^-89 then
        // spreads the values from large integers down to tiny fractions.
        const double scaled = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 90));
        ExpectAsPrintf(i % 2 ? scaled : -scaled, static_cast<int>(i % 10));
    }
}

TEST(FixedFormat, IntegersAsPrintf)
{
    // The values cross the 32-bit limits and end at both 64-bit limits. The smallest one has no
    // positive counterpart, so simply negating it would overflow.
    for (const std::int64_t value : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{7}, std::int64_t{10},
                                     std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{-2147483648},
                                     std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()}) {
        char buffer[kIntCMaxChars + 1];
        EXPECT_EQ(std::string(buffer, WriteIntC(buffer, value)), FormatC("%lld", static_cast<long long>(value)));
    }
}
