/*
 * Cuts a text into blocks in one pass, with no state kept between calls. The parser splits each
 * line at its bars, strips and gathers the text part, and hands the number parts to a reader that
 * writes straight over the block's default values. CountLines then works from the line feeds that
 * stand inside a block's text.
 */
#include "objects/PovObjectText.h"

#include <cctype>
#include <charconv>
#include <string>

#include "core/CFormat.h"

namespace {

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void StripTrailingBlanks(wxString& text)
{
    size_t end = text.length();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    text.Truncate(end);
}

// Up to three numbers as "%g%*[ ,]%g%*[ ,]%g" reads them: blanks before a
// number are skipped, and between two numbers at least one blank or comma
// must stand. What is not read keeps its value.
void ReadTriple(const wxString& part, float values[3])
{
    const std::string text = NarrowAscii(part.ToStdWstring());
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            const char* start = at;
            while (at < end && (*at == ' ' || *at == ',')) ++at;
            if (at == start) return;
        }
        while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
        // std::from_chars takes a leading minus but no plus, so a plus is stepped over here;
        // otherwise "+1.5" would end the reading.
        if (at < end && *at == '+') ++at;
        double value = 0.0;
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc()) return;
        values[i] = static_cast<float>(value);
        // The next round starts right behind the number just read. With "1 2" the third round
        // therefore finds no separator at the end of the text and returns, leaving the third value
        // as it was.
        at = result.ptr;
    }
}

} // namespace

int PovObjectTextLine::CountLines() const
{
    int lines = 1;
    for (wxUniChar c : text)
        if (c == '\n') ++lines;
    return lines;
}

std::vector<PovObjectTextLine> ParsePovObjectTextLines(const wxString& text)
{
    std::vector<PovObjectTextLine> blocks;
    wxString pending;
    size_t start = 0;
    while (start < text.length()) {
        const size_t feed = text.find('\n', start);
        wxString line = text.substr(start, feed == wxString::npos ? wxString::npos : feed - start);
        // A feed at the very end of the text sets start to the length and ends the loop, so it
        // adds no empty line.
        start = feed == wxString::npos ? text.length() : feed + 1;

        wxString offsetPart;
        wxString scalePart;
        const size_t bar = line.find('|');
        if (bar != wxString::npos) {
            offsetPart = line.substr(bar + 1);
            const size_t second = offsetPart.find('|');
            if (second != wxString::npos) {
                scalePart = offsetPart.substr(second + 1);
                offsetPart.Truncate(second);
            }
            line.Truncate(bar);
        }
        StripTrailingBlanks(line);
        if (!pending.empty()) {
            line = pending + wxT("\n") + line;
            pending.clear();
        }
        if (offsetPart.empty()) {
            pending = line;
            continue;
        }
        PovObjectTextLine block;
        block.text = line;
        ReadTriple(offsetPart, block.offset);
        if (!scalePart.empty()) ReadTriple(scalePart, block.scale);
        blocks.push_back(block);
    }
    if (!pending.empty()) {
        PovObjectTextLine block;
        block.text = pending;
        blocks.push_back(block);
    }
    return blocks;
}
