#include "core/FixedFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint64_t kPowersOfTen[10] = {1,       10,       100,       1000,       10000,
                                            100000,  1000000,  10000000,  100000000,  1000000000};

constexpr char kDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

// Exactly `count` digits of value (< 10^count), leading zeros kept.
char* WritePadded(char* out, std::uint64_t value, int count)
{
    char* end = out + count;
    char* p = end;
    while (count >= 2) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
        count -= 2;
    }
    if (count == 1) *--p = static_cast<char>('0' + value);
    return end;
}

char* WriteUnsigned(char* out, std::uint64_t value)
{
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    return std::to_chars(out, out + kIntCMaxChars, value).ptr;
}

// (hi * 2^64 + lo) >> shift, for results that fit 64 bits.
std::uint64_t ShiftedDown(std::uint64_t hi, std::uint64_t lo, int shift)
{
    if (shift == 0) return lo;
    if (shift < 64) return (lo >> shift) | (hi << (64 - shift));
    return shift < 128 ? hi >> (shift - 64) : 0;
}

// Whether any of the lowest `count` bits of hi * 2^64 + lo is set.
bool AnyBitBelow(std::uint64_t hi, std::uint64_t lo, int count)
{
    if (count <= 0) return false;
    if (count < 64) return (lo & ((std::uint64_t{1} << count) - 1)) != 0;
    return lo != 0 || (count > 64 && (hi & ((std::uint64_t{1} << (count - 64)) - 1)) != 0);
}

} // namespace

char* WriteFixedC(char* out, double value, int decimals)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9) || decimals < 0 || decimals > 9) {
        // Rare: huge values, inf and nan. to_chars spells the last two as
        // printf does ("inf", "-nan").
        return std::to_chars(out, out + kFixedCMaxChars, value, std::chars_format::fixed, decimals).ptr;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int exponentField = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074; // subnormal
    if (exponentField != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = exponentField - 1075;
    }
    // |value| = mantissa * 2^exponent with exponent < 0, since |value| < 2^52.
    // scaled = mantissa * 10^decimals < 2^83 is kept as two 64-bit halves:
    // there is no 128-bit integer on 32-bit x86.
    const std::uint64_t power = kPowersOfTen[decimals];
    const std::uint64_t lowPart = (mantissa & 0xFFFFFFFFu) * power;
    const std::uint64_t highPart = (mantissa >> 32) * power;
    const std::uint64_t lo = lowPart + (highPart << 32);
    const std::uint64_t hi = (highPart >> 32) + (lo < lowPart ? 1 : 0);
    const int shift = -exponent;
    std::uint64_t rounded = 0;
    if (shift < 100) { // beyond, scaled < 2^83 is under half a unit
        rounded = ShiftedDown(hi, lo, shift);
        const int halfBit = shift - 1;
        const bool atLeastHalf = ShiftedDown(hi, lo, halfBit) & 1;
        if (atLeastHalf && (AnyBitBelow(hi, lo, halfBit) || (rounded & 1))) ++rounded;
    }
    if (std::signbit(value)) *out++ = '-';
    const std::uint64_t unit = kPowersOfTen[decimals];
    out = WriteUnsigned(out, rounded / unit);
    if (decimals == 0) return out;
    *out++ = '.';
    return WritePadded(out, rounded % unit, decimals);
}

char* WriteIntC(char* out, std::int64_t value)
{
    return std::to_chars(out, out + kIntCMaxChars, value).ptr;
}
