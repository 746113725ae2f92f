#pragma once
// A scene with every kind of entry, object, light and material the program
// offers, built through the main window and saved as a project, and the
// numbers of that project and of the settings file enumerated from their text,
// so that each can be replaced by a value no dialog would give and the scene
// written again.
//
// The project is cut into units: each filter entry's block (its settings,
// its material lines and each parameter block as units of their own), each
// section outside the data slots, and the top-level lines, grouped by the
// settings record that writes them. A unit changes one number at a time; the
// numbers of different units change together, so one export covers a number of
// every unit at once. A change is read back the way the project reader reads
// it: an entry's block by the entry's own block reader, anything else as a
// project text of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameMain.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"

namespace scene_numbers {

// What every number (a measure, a colour, an amount, a count, a choice, a
// switch) is replaced by, one at a time: no number, numbers far beyond
// anything meant, the first values below and at the edge of most ranges, and
// a word where a number belongs.
inline const std::array<const char*, 6> kBadValues = {"nan", "1e30", "-1e30", "-1", "0", "word"};

// One number of a line: where it stands in the line.
struct NumberPlace {
    size_t line = 0; // index into the container's lines
    size_t begin = 0;
    size_t end = 0;
};

// Lines that are read together: an entry's block (read by the entry's own
// block reader), a section, or settings lines (read as a text of their own).
struct Container {
    enum Kind { kEntry, kText };
    Kind kind = kText;
    std::string name;
    std::vector<std::string> lines;
    int32_t slot = -1; // kEntry: the entry's slot and place in its list
    int32_t entry = -1;
    bool settings = false; // the settings ahead of the sections, also in the settings file
};

// Numbers of one container that change one at a time.
struct Unit {
    size_t container = 0;
    std::string name;
    std::vector<NumberPlace> numbers;
};

inline bool IsNumberToken(const std::string& token)
{
    if (token.empty()) return false;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return end && *end == '\0';
}

// The places of the numbers of the line after its key: the value of
// "Key=values", every field of a line of numbers (a key frame, a data
// count), the value of "key value" and the digits that end a key written
// without a separator ("VolumeUseLocalSet0").
inline std::vector<std::pair<size_t, size_t>> NumbersOfLine(const std::string& line)
{
    size_t from = 0;
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
        from = equals + 1;
    } else if (line.find(' ') != std::string::npos) {
        const size_t blank = line.find(' ');
        if (!IsNumberToken(line.substr(0, blank))) from = blank + 1;
    } else {
        size_t digits = line.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(line[digits - 1]))) --digits;
        if (digits == 0 || digits == line.size()) return {};
        return {{digits, line.size()}};
    }
    std::vector<std::pair<size_t, size_t>> places;
    size_t at = from;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ') ++end;
        if (end > at && IsNumberToken(line.substr(at, end - at))) places.emplace_back(at, end);
        at = end;
    }
    return places;
}

inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

inline void AddNumbers(const Container& container, Unit& unit, size_t firstLine, size_t endLine)
{
    for (size_t i = firstLine; i < endLine; ++i) {
        const std::string& line = container.lines[i];
        // Section and parameter heads name things; they hold no setting.
        if (line.rfind("-", 0) == 0 || line.rfind("Parameter_", 0) == 0) continue;
        for (const auto& [begin, end] : NumbersOfLine(line)) unit.numbers.push_back({i, begin, end});
    }
}

} // namespace scene_numbers
