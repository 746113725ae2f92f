/*
 * Turns comma-separated text into a table of font entries and picks the file that serves a face in
 * a given style. Reading decodes the bytes, cuts the text into lines and each line into five
 * fields. Line order is kept because lookup depends on it: the search runs from the front and its
 * last resort is the front entry. Nothing is stored here, so the caller owns the table.
 */
#include "widgets/FontFileTable.h"

#include <string>

#include <wx/file.h>

#include "core/TextCodec.h"

namespace {

// Takes the text up to the next comma and removes it with the comma; without
// a comma the rest stays for the fields that follow.
wxString TakeField(wxString& rest)
{
    const size_t comma = rest.find(wxS(','));
    if (comma == wxString::npos) return wxString(rest).Trim(true).Trim(false);
    wxString field = rest.substr(0, comma);
    rest.erase(0, comma + 1);
    return field.Trim(true).Trim(false);
}

} // namespace

FontFileEntry ParseFontFileLine(const wxString& line)
{
    wxString rest = line;
    FontFileEntry entry;
    entry.face = TakeField(rest);
    entry.regular = TakeField(rest);
    entry.bold = TakeField(rest);
    entry.italic = TakeField(rest);
    // The last field is not cut at commas: "a,b,c,d,e,f" gives "e,f" here.
    entry.boldItalic = wxString(rest).Trim(true).Trim(false);
    return entry;
}

std::vector<FontFileEntry> ParseFontFileList(const wxString& text)
{
    std::vector<FontFileEntry> table;
    wxString line;
    size_t i = 0;
    const size_t length = text.length();
    while (i < length) {
        const wxUniChar c = text[i];
        if (c == wxS('\n') || c == wxS('\r')) {
            table.push_back(ParseFontFileLine(line));
            line.clear();
            // Steps over the LF of a CR LF pair, which would otherwise add an empty entry after
            // every line.
            if (c == wxS('\r') && i + 1 < length && text[i + 1] == wxS('\n')) ++i;
        } else {
            line += c;
        }
        ++i;
    }
    // A last line without its line end still counts; a final line end opens no empty line.
    if (!line.empty()) table.push_back(ParseFontFileLine(line));
    return table;
}

std::vector<FontFileEntry> ReadFontFileList(const wxString& path)
{
    wxFile file;
    if (!file.Open(path)) return {};
    std::string bytes;
    const wxFileOffset length = file.Length();
    if (length > 0) {
        bytes.resize(static_cast<size_t>(length));
        const ssize_t read = file.Read(bytes.data(), bytes.size());
        // A failed or short read cuts the buffer to what arrived, so the zero bytes from the first
        // resize never reach the decoder.
        bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
    }
    return ParseFontFileList(DecodeLenient(bytes));
}

wxString FindFontFileIn(const std::vector<FontFileEntry>& table, const wxString& face, bool bold, bool italic)
{
    for (const FontFileEntry& entry : table) {
        if (entry.face != face) continue;
        bool wantItalic = italic;
        if (bold && wantItalic) {
            if (!entry.boldItalic.empty()) return entry.boldItalic;
            // From here the request counts as plain bold, which keeps the italic file out of the
            // fallback.
            wantItalic = false;
        }
        if (bold && !entry.bold.empty()) return entry.bold;
        if (wantItalic && !entry.italic.empty()) return entry.italic;
        if (!entry.regular.empty()) return entry.regular;
    }
    // Also reached when the face is listed but has no file that fits, such as bold asked of an
    // entry with only an italic file.
    return table.empty() ? wxString() : table.front().regular;
}
