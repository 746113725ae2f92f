#pragma once
// The table that maps a font face to its TrueType files, one line per face:
//
//     face, regular file, bold file, italic file, bold-italic file
//
// Fields are split at commas and trimmed. A field without a comma after it
// takes the whole rest of the line and leaves it there, so every later field
// repeats it: "Arial, arial.ttf" gives arial.ttf for all four styles (and a
// line without any comma names its face as all four files). An empty line is
// an entry with five empty fields. Lines end at LF, CR LF or a lone CR.
//
// Lookup (FindFontFileIn): the first entry of the face (case counts) with a
// file for the style answers; bold-italic falls back to bold, then regular,
// never to italic. A face not in the table gets the first entry's regular
// file; an empty table gives empty text.
//
// No window code: the scene writer asks it for the file of a text object.
#include <vector>

#include <wx/string.h>

struct FontFileEntry {
    wxString face;
    wxString regular;
    wxString bold;
    wxString italic;
    wxString boldItalic;
};

FontFileEntry ParseFontFileLine(const wxString& line);
// Every line of the text in order.
std::vector<FontFileEntry> ParseFontFileList(const wxString& text);
// Reads the file (UTF-8, or a legacy code page decoded leniently). A file that
// cannot be opened gives an empty table; wx logs that it could not open it.
std::vector<FontFileEntry> ReadFontFileList(const wxString& path);

wxString FindFontFileIn(const std::vector<FontFileEntry>& table, const wxString& face, bool bold, bool italic);
