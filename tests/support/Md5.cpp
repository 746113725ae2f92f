/*
 * Computes MD5 in one call: the message is padded to whole 64-byte blocks, each block is mixed
 * into four state words over 64 steps, and the state is printed as hex. Message words, bit length
 * and digest are all laid out low byte first, whatever the host's byte order.
 */
#include "support/Md5.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vxtest {

namespace {

// Bits must be 1 to 31, as in the shift table; 0 would shift by 32, which is undefined.
uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

} // namespace

std::string Md5Hex(const std::string& bytes)
{
    static const int shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t sines[64];
    // The angle is in radians: the first entry is sin(1) * 2^32 rounded down, 0xd76aa478.
    for (int i = 0; i < 64; ++i) sines[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));

    std::string message = bytes;
    const uint64_t bitLength = static_cast<uint64_t>(bytes.size()) * 8;
    // The 0x80 byte is added even to a full block. 3 bytes pad to 56 and with the length make 64;
    // 56 bytes pad to 120 and make 128.
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56) message.push_back('\0');
    for (int i = 0; i < 8; ++i) message.push_back(static_cast<char>((bitLength >> (8 * i)) & 0xFF));

    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t chunk = 0; chunk < message.size(); chunk += 64) {
        uint32_t words[16];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(message.data() + chunk + 4 * i);
            // The top byte is cast first, since shifting it as an int could reach the sign bit.
            words[i] = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Keeps the old d, which the next line overwrites, until a takes it.
            const uint32_t next = d;
            d = c;
            c = b;
            b = b + RotateLeft(a + f + sines[i] + words[g], shifts[i]);
            a = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    std::string hex;
    char digits[3];
    for (uint32_t word : state) {
        for (int i = 0; i < 4; ++i) {
            // Low byte first: a word 0x67452301 prints as "01234567".
            std::snprintf(digits, sizeof digits, "%02x", (word >> (8 * i)) & 0xFF);
            hex += digits;
        }
    }
    return hex;
}

} // namespace vxtest
