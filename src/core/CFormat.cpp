/*
 * Converts numbers to and from text by the rules of the "C" locale. Formatting switches the
 * calling thread's locale for the length of one call, doubles are read with the locale passed
 * straight to strtod_l, and integers are scanned by hand without any locale. Wide text is narrowed
 * to ASCII first and then takes the narrow path.
 */
#include "core/CFormat.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t ClassicLocale()
{
    // Built on first use and not freed, so it stays valid for calls made during static
    // destruction.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Switches this thread to the "C" locale for the lifetime of the guard; other
// threads and the process-wide locale are untouched.
class ClassicLocaleGuard {
public:
    ClassicLocaleGuard() : previous_(uselocale(ClassicLocale())) {}
    ~ClassicLocaleGuard() { uselocale(previous_); }
    ClassicLocaleGuard(const ClassicLocaleGuard&) = delete;
    ClassicLocaleGuard& operator=(const ClassicLocaleGuard&) = delete;

private:
    locale_t previous_;
};

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an optional sign and decimal digits after leading blanks; the
// magnitude saturates far above any 32-bit value.
void ScanDecimal(std::string_view text, bool& negative, unsigned long long& magnitude)
{
    size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) ++pos;
    negative = false;
    // One sign at most is taken: "+-5" stops at the minus and gives 0.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    magnitude = 0;
    constexpr unsigned long long cap = 1ull << 40;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Past the cap further digits are skipped, so the magnitude stays below about 1.1e13 and
        // cannot overflow, while 4294967296 is still held exactly.
        if (magnitude < cap) magnitude = magnitude * 10 + static_cast<unsigned>(text[pos] - '0');
    }
}

} // namespace

std::string VFormatC(const char* format, va_list args)
{
    ClassicLocaleGuard guard;
    char small[256];
    va_list copy;
    // The measuring pass uses up its argument list; the copy leaves args fresh for the second
    // pass.
    va_copy(copy, args);
    const int needed = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // Strictly less, because the terminator needs a byte too: 255 characters fit, 256 take the
    // long way.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormatC(format, args);
    va_end(args);
    return out;
}

std::string NarrowAscii(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c >= 0 && c < 128 ? static_cast<char>(c) : '\x7f');
    return out;
}

double ParseDoubleC(std::string_view text)
{
    const std::string copy(text); // strtod needs a terminated string
    return strtod_l(copy.c_str(), nullptr, ClassicLocale());
}

double ParseDoubleC(std::wstring_view text) { return ParseDoubleC(NarrowAscii(text)); }

int32_t ParseInt32C(std::string_view text)
{
    bool negative;
    unsigned long long magnitude;
    ScanDecimal(text, negative, magnitude);
    // Tested before the cast, since 2147483648 has no positive int32_t to negate.
    if (negative) return magnitude >= 2147483648ull ? INT32_MIN : -static_cast<int32_t>(magnitude);
    return magnitude > 2147483647ull ? INT32_MAX : static_cast<int32_t>(magnitude);
}

int32_t ParseInt32C(std::wstring_view text) { return ParseInt32C(NarrowAscii(text)); }

uint32_t ParseUInt32C(std::string_view text)
{
    bool negative;
    unsigned long long magnitude;
    ScanDecimal(text, negative, magnitude);
    if (magnitude > 4294967295ull) return UINT32_MAX; // out of range either way: saturate
    const uint32_t value = static_cast<uint32_t>(magnitude);
    // Unsigned wrap-around: "-4294967295" gives 1.
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

uint32_t ParseUInt32C(std::wstring_view text) { return ParseUInt32C(NarrowAscii(text)); }
