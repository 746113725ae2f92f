/*
 * Reads a quad mesh from text in the style of Wavefront OBJ into flat arrays. LoadText splits the
 * text into lines and walks them once: vertices and texture coordinates up to the "s" line, then
 * faces, whose corners are checked against the lists read before. The Take helpers each consume
 * the front of a string view, so their calls must follow the order of the fields. The extents are
 * worked out last.
 */
#include "view/QuadMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kMaxWordLength = 7;

bool IsMeshBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && IsMeshBlank(text.front())) text.remove_prefix(1);
}

// The first blank-separated word; the text keeps what follows it.
std::string_view TakeWord(std::string_view& text)
{
    SkipBlanks(text);
    std::size_t length = 0;
    while (length < text.size() && !IsMeshBlank(text[length])) ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

// A number as "%f" reads it: blanks, an optional sign, the longest prefix
// that is a number. The text moves past it.
bool TakeFloat(std::string_view& text, float& value)
{
    SkipBlanks(text);
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus, so the plus is stepped over here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number out of range still moves the text past its digits below, but answers false; only
    // text that is no number leaves the view where the blanks ended.
    if (error == std::errc::invalid_argument) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return error == std::errc();
}

bool TakeInt(std::string_view& text, int& value)
{
    SkipBlanks(text);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool TakeSlash(std::string_view& text)
{
    if (text.empty() || text.front() != '/') return false;
    text.remove_prefix(1);
    return true;
}

// Up to `count` numbers; the ones missing stay 0.
void TakeFloats(std::string_view text, float* values, int count)
{
    for (int i = 0; i < count; ++i) values[i] = 0;
    for (int i = 0; i < count; ++i) {
        // The first failure ends the reading: "1 x 3" gives 1, 0, 0.
        if (!TakeFloat(text, values[i])) {
            values[i] = 0;
            return;
        }
    }
}

float ClampUnit(float value)
{
    if (!(value >= 0)) return 0; // NaN too
    return value > 1 ? 1 : value;
}

// File indices count from 1, so 0 and negative ones are refused and the size itself is allowed.
bool InList(int index, std::size_t size) { return index >= 1 && static_cast<std::size_t>(index) <= size; }

// The range takes in 0 as well: values from 2 to 5 give 5, values from -1 to 3 give 4, and an
// empty list gives 0.
float Extent(const std::vector<float>& values)
{
    float low = 0;
    float high = 0;
    for (float value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return high - low;
}

} // namespace

void QuadMesh_cls::Load(const std::string& file)
{
    std::ifstream stream(file, std::ios::binary);
    // A file that cannot be opened leaves the mesh and its loaded flag as they were.
    if (!stream) return;
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    LoadText(text);
}

void QuadMesh_cls::LoadText(std::string_view text)
{
    // The lines are views into the text and copy nothing. Blank lines are kept, because the skips
    // below count lines.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    std::size_t normalCount = 0;
    // The first three lines are passed over unread.
    std::size_t at = 3;
    for (; at < lines.size(); ++at) {
        std::string_view rest = lines[at];
        const std::string_view word = TakeWord(rest);
        if (word.size() > kMaxWordLength) continue;
        if (word == "s") {
            at += 2; // the line after "s" is never a face
            break;
        }
        float numbers[3];
        if (word == "v") {
            // A vertex line with missing numbers still adds a vertex, so the indices of later ones
            // do not shift.
            TakeFloats(rest, numbers, 3);
            x.push_back(numbers[0]);
            y.push_back(numbers[1]);
            z.push_back(numbers[2]);
        } else if (word == "vt") {
            TakeFloats(rest, numbers, 2);
            u.push_back(ClampUnit(numbers[0]));
            v.push_back(ClampUnit(numbers[1]));
        } else if (word == "vn") {
            // Normals are counted, not stored; the count serves to check the faces' normal
            // indices.
            ++normalCount;
        }
    }

    // Goes on where the first loop stopped: with "s" at index 10 it starts at 12. Without an "s"
    // line nothing is left, and no faces are read.
    for (; at < lines.size(); ++at) {
        std::string_view rest = lines[at];
        if (TakeWord(rest).size() > kMaxWordLength) continue;
        int corners[4][3];
        bool complete = true;
        for (int corner = 0; corner < 4 && complete; ++corner) {
            // A corner is three integers such as 5/2/1. One like 5//1 fails at the second integer,
            // and a line with fewer than four corners fails too; anything after the fourth is not
            // looked at.
            complete = TakeInt(rest, corners[corner][0]) && TakeSlash(rest) && TakeInt(rest, corners[corner][1]) &&
                       TakeSlash(rest) && TakeInt(rest, corners[corner][2]);
            complete = complete && InList(corners[corner][0], x.size()) && InList(corners[corner][1], u.size()) &&
                       InList(corners[corner][2], normalCount);
        }
        if (!complete) continue;
        // Appended only once all four corners have passed, so a refused face leaves no partial
        // quad. The indices stay 1-based, as in the file.
        for (const auto& corner : corners) {
            vertexIndex.push_back(corner[0]);
            texIndex.push_back(corner[1]);
            normalIndex.push_back(corner[2]);
        }
    }

    width = Extent(x);
    depth = Extent(z);
    loaded = true;
}
