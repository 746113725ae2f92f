#pragma once
// Splits a text into lines at line feeds. A carriage return before a line
// feed stays in its line; a text ending with a line feed ends with its last
// line, not with an empty one.
#include <wx/string.h>

class TextLines_cls {
public:
    explicit TextLines_cls(const wxString& text) : remaining_(text) {}

    // The first line (without its line feed), removed from the text.
    wxString PopLine();
    bool IsEmpty() const { return remaining_.empty(); }

private:
    wxString remaining_;
};
