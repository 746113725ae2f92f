#pragma once
// Which lines of a text an edit kept, for checks that tell the lines an edit
// wrote from those it left.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vxtest {

inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `from` that an edit kept, each with its place in `to`
// (-1 for a line the edit changed): a longest common subsequence, after the
// common start and end.
inline std::vector<int> KeptLines(const std::vector<std::string>& from, const std::vector<std::string>& to)
{
    std::vector<int> kept(from.size(), -1);
    size_t head = 0;
    while (head < from.size() && head < to.size() && from[head] == to[head]) {
        kept[head] = static_cast<int>(head);
        ++head;
    }
    size_t tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           from[from.size() - 1 - tail] == to[to.size() - 1 - tail]) {
        kept[from.size() - 1 - tail] = static_cast<int>(to.size() - 1 - tail);
        ++tail;
    }
    const size_t n = from.size() - head - tail, m = to.size() - head - tail;
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = from[head + i] == to[head + j] ? common[i + 1][j + 1] + 1
                                                          : std::max(common[i + 1][j], common[i][j + 1]);
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (from[head + i] == to[head + j]) {
            kept[head + i] = static_cast<int>(head + j);
            ++i;
            ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

// Whether `after` holds the edit that turned `before` into `edited`: every
// line the edit wrote stands in `after` where the rest of `edited` puts it
// (a common subsequence of the two keeps it). The lines of an item follow
// it when a control adds an item beside it or moves it, and a value written
// into another item, even one that looks alike, stands elsewhere.
inline bool HoldsEdit(const std::string& before, const std::string& edited, const std::string& after, std::string& why)
{
    const std::vector<std::string> old = SplitLines(before), typed = SplitLines(edited), now = SplitLines(after);
    std::vector<bool> written(typed.size(), true);
    for (const int at : KeptLines(old, typed))
        if (at >= 0) written[static_cast<size_t>(at)] = false;
    const std::vector<int> stays = KeptLines(typed, now);
    std::string missing;
    for (size_t line = 0; line < typed.size(); ++line)
        if (written[line] && stays[line] < 0) missing += (missing.empty() ? "" : " | ") + typed[line];
    if (missing.empty()) return true;
    why = "the typed value's lines \"" + missing + "\" are not there (or stand in another item)";
    return false;
}

} // namespace vxtest
