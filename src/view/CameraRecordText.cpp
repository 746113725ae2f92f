// The two text lines of a record in settings and project files.
#include <charconv>
#include <cmath>
#include <string>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "core/TextCodec.h"

namespace {

constexpr std::string_view kPositionKey = "Position=";
constexpr std::string_view kDirectionKey = "Direction=";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The text after the key when the line starts with it (leading blanks
// allowed); false otherwise, so that "LightPosition=" is no Position line.
bool ValueAfterKey(std::string_view line, std::string_view key, std::string_view& value)
{
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (line.substr(start, key.size()) != key) return false;
    value = line.substr(start + key.size());
    return true;
}

// Reads count blank-separated finite numbers from the start of the text; the
// values are written only when all of them are there. Text after them is
// ignored, as a stream extraction would leave it.
bool ReadNumbers(std::string_view text, double* out, int count)
{
    double values[9];
    size_t pos = 0;
    for (int n = 0; n < count; ++n) {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        size_t end = pos;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        const char* first = text.data() + pos;
        const char* last = text.data() + end;
        // A stream takes a leading plus, never a second sign after it.
        if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
        const auto [stop, error] = std::from_chars(first, last, values[n]);
        if (first == last || error != std::errc() || stop != last || !std::isfinite(values[n])) return false;
        pos = end;
    }
    std::copy(values, values + count, out);
    return true;
}

} // namespace

std::string FormatPositionLine(const double* position)
{
    return FormatC("Position=%g %g %g\n", position[0], position[1], position[2]);
}

std::string FormatDirectionLine(const OrientFrame_cls& frame)
{
    const double* d = frame.direction;
    const double* u = frame.up;
    const double* s = frame.side;
    return FormatC("Direction=%g %g %g %g %g %g %g %g %g\n", d[0], d[1], d[2], u[0], u[1], u[2], s[0], s[1], s[2]);
}

bool ParsePositionLine(std::string_view line, double* position)
{
    std::string_view value;
    return ValueAfterKey(line, kPositionKey, value) && ReadNumbers(value, position, 3);
}

bool ParseDirectionLine(std::string_view line, OrientFrame_cls& frame)
{
    std::string_view value;
    double numbers[9];
    if (!ValueAfterKey(line, kDirectionKey, value) || !ReadNumbers(value, numbers, 9)) return false;
    frame.Set(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], numbers[7],
              numbers[8]);
    return true;
}

std::string CameraRecord_cls::ToText() const { return FormatPositionLine(position) + FormatDirectionLine(frame); }

bool CameraRecord_cls::ReadText(std::istream& stream)
{
    std::string line;
    if (!std::getline(stream, line)) return false;
    StripTrailingCR(line);
    if (!ParsePositionLine(line, position)) return false;

    const std::istream::pos_type next = stream.tellg();
    if (!std::getline(stream, line)) return false;
    StripTrailingCR(line);
    std::string_view value;
    if (!ValueAfterKey(line, kDirectionKey, value)) {
        // Not this record's line: it belongs to whoever reads next.
        if (next != std::istream::pos_type(-1)) {
            stream.clear();
            stream.seekg(next);
        }
        return false;
    }
    return ParseDirectionLine(line, frame);
}
