/*
 * Reads a whole file into memory and picks words, lines and numbers out of it through a caller's
 * cursor. Delimiter searches go through FindByte, floats through FloatAt, and integers through
 * ScanInt, which ToInt and so ParseInt wrap. The Parse functions place the cursor by a search from
 * where it stood, however far the number went; the Scan functions leave it where the number's
 * characters stopped. After ReadLine or SkipTo the caller must test the cursor for null before
 * using it again.
 */
#include "iso/AsciiReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/PageMemory.h"
#include "platform/RegularFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What the C library's isspace says in the "C" locale, which atof skips.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* FindByte(const char* cursor, char wanted, const char* end)
{
    // Without this test a cursor past the end would give a negative distance, which turns into a
    // huge size for memchr.
    if (cursor >= end) return end;
    const void* found = std::memchr(cursor, static_cast<unsigned char>(wanted), static_cast<std::size_t>(end - cursor));
    return found ? static_cast<const char*>(found) : end;
}

// The float of the characters from `cursor` (no white space first) and how
// far they go; a malformed or non-finite number reads 0 and goes nowhere.
float FloatAt(const char*& cursor, const char* end)
{
    const char* start = cursor;
    // atof takes a '+' that from_chars refuses; a second sign is no number.
    if (start < end && *start == '+' && start + 1 < end && start[1] != '-' && start[1] != '+') ++start;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::general);
    if (error != std::errc{}) return 0.0f;
    // The cursor moves before the check for a finite float: 1e39 fits a double but not a float, so
    // it reads 0 and is still passed over, while 1e999 has already returned above with the cursor
    // unmoved.
    cursor = stop;
    const float narrowed = static_cast<float>(value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}

std::int32_t Saturated(std::int64_t magnitude, bool negative)
{
    // The negation happens in 64 bits, so 2147483648 can become INT32_MIN; a positive magnitude
    // must already be at most 2147483647.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

void AsciiBufferRelease::operator()(char* bytes) const
{
    if (pageBytes) platform::ReleasePages(bytes, pageBytes);
    else delete[] bytes;
}

namespace {

// Below this a buffer from new[] costs little.
constexpr std::int64_t kPagedFileBytes = std::int64_t{1} << 22;

AsciiBuffer AllocateText(std::int64_t size)
{
    // The extra byte holds the NUL; LoadFile's size limit keeps this sum from wrapping to 0.
    const std::size_t bytes = static_cast<std::size_t>(size) + 1;
    if (size < kPagedFileBytes) return AsciiBuffer(new (std::nothrow) char[bytes]);
    void* pages = platform::ReservePages(bytes);
    if (!pages) return AsciiBuffer();
    platform::AdviseLargePages(pages, bytes);
    return AsciiBuffer(static_cast<char*>(pages), AsciiBufferRelease{bytes});
}

} // namespace

AsciiBuffer AsciiReader_cls::LoadFile(const wxString& name)
{
    // A named pipe would hold the open until some writer came: only a regular
    // file is opened at all.
    const int descriptor = platform::OpenRegularFile(name.fn_str());
    if (descriptor < 0) return nullptr;
    struct stat status {};
    AsciiBuffer buffer;
    std::int64_t size = 0;
    bool complete = false;
    // The open descriptor is asked, not the name, so type and size belong to the very file that is
    // read.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<std::uint64_t>(status.st_size) < std::numeric_limits<std::size_t>::max()) {
        size = status.st_size;
        buffer = AllocateText(size);
        if (buffer) {
            std::int64_t done = 0;
            // One read may deliver less than asked, so the loop goes on from `done`. A read of 0
            // means the file became shorter than its reported size, and the load fails.
            while (done < size) {
                const ssize_t got = ::read(descriptor, buffer.get() + done, static_cast<std::size_t>(size - done));
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                done += got;
            }
            // An empty file skips the loop and counts as complete: its buffer holds just the NUL.
            complete = done == size;
        }
    }
    ::close(descriptor);
    if (!complete) return nullptr;
    buffer[static_cast<std::size_t>(size)] = '\0';
    length = size;
    return buffer;
}

bool AsciiReader_cls::ParseBool(const char*& cursor, char delimiter, const char* end)
{
    const char* start = cursor;
    cursor = FindByte(cursor, delimiter, end);
    const std::string_view text(start, static_cast<std::size_t>(cursor - start));
    return text == "on" || text == "1";
}

std::int32_t AsciiReader_cls::ParseInt(const char*& cursor, char delimiter, const char* end)
{
    // ToInt works on a copy of the pointer, so the search below starts at the old cursor: "12/3"
    // with '/' gives 12 and stops on the slash, but " 12/3" gives 12 and stays on the leading
    // blank.
    const std::int32_t value = ToInt(cursor, end);
    while (cursor < end && *cursor != delimiter && *cursor != '\n' && *cursor != ' ') ++cursor;
    return value;
}

float AsciiReader_cls::ParseFloat(const char*& cursor, char delimiter, const char* end)
{
    const char* number = cursor;
    while (number < end && IsCSpace(*number)) ++number;
    const float value = FloatAt(number, end);
    cursor = FindByte(cursor, delimiter, end);
    return value;
}

void AsciiReader_cls::ReadLine(const char*& cursor, std::string& line, const char* end)
{
    const char* lineEnd = FindByte(cursor, '\n', end);
    if (lineEnd == end) {
        cursor = nullptr;
        return;
    }
    // The first test keeps an empty line at the very start of the data from reading the byte
    // before it.
    const char* textEnd = lineEnd > cursor && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    line.assign(cursor, textEnd);
    // The caller must step over the line feed itself, or the next call yields an empty line.
    cursor = lineEnd;
}

bool AsciiReader_cls::MatchWord(const char*& cursor, std::string_view keyword, const char* end, bool consume)
{
    const char* wordEnd = cursor;
    while (wordEnd < end && !IsBlank(*wordEnd)) ++wordEnd;
    // A line feed does not end a word here, so a keyword directly followed by one does not match.
    if (wordEnd == end) return false;
    const bool match = std::string_view(cursor, static_cast<std::size_t>(wordEnd - cursor)) == keyword;
    if (match && consume) cursor = wordEnd;
    return match;
}

bool AsciiReader_cls::SkipTo(const char*& cursor, char wanted, const char* end)
{
    const char* found = FindByte(cursor, wanted, end);
    cursor = found == end ? nullptr : found;
    return cursor != nullptr;
}

bool AsciiReader_cls::HasCharBefore(const char* position, char stop, char wanted, const char* end)
{
    for (; position < end && *position != stop; ++position)
        if (*position == wanted) return true;
    return false;
}

int AsciiReader_cls::ReadSign(const char* position, const char*& after, const char* end)
{
    while (position < end && IsBlank(*position)) ++position;
    int sign = 0;
    if (position < end && (*position == '+' || *position == '-')) {
        if (*position == '-') sign = -1;
        ++position;
    }
    after = position;
    return sign;
}

std::int32_t AsciiReader_cls::ToInt(const char* position, const char* end)
{
    bool valid = false;
    return ScanInt(position, end, valid);
}

std::int32_t AsciiReader_cls::ScanInt(const char*& cursor, const char* end, bool& valid)
{
    const char* digits = nullptr;
    const bool negative = ReadSign(cursor, digits, end) < 0;
    // One past the largest magnitude keeps INT32_MIN reachable; beyond it the
    // value saturates and the digits are still passed over.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    const char* p = digits;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (*p - '0'), kLimit);
    valid = p != digits;
    // Without a digit the cursor goes back before the blanks and sign, so a loop must test `valid`
    // or it will stand still.
    cursor = valid ? p : cursor;
    if (!negative && magnitude == kLimit) magnitude = kLimit - 1;
    return valid ? Saturated(magnitude, negative) : 0;
}

float AsciiReader_cls::ScanFloat(const char*& cursor, const char* end, char stop)
{
    while (cursor < end && IsBlank(*cursor)) ++cursor;
    const char* number = cursor;
    const float value = FloatAt(number, end);
    // An unmoved `number` means nothing was parsed: "abc 5" gives 0 and stops on the blank, and
    // the next call reads 5. A cursor already on a line end or `stop` does not advance, so the
    // caller must step over it.
    if (number != cursor) {
        cursor = number;
        return value;
    }
    while (cursor < end && !IsBlank(*cursor) && *cursor != '\r' && *cursor != '\n' && *cursor != stop) ++cursor;
    return 0.0f;
}
