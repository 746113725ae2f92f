#pragma once
// Lines of a message box kept within a width in pixels.
//
// The toolkit's message box wraps its text at blanks only: a line holding a
// long run without blanks (a path, a command line, a program's progress
// output) makes the box as wide as that run, wider than the screen. Each
// line wider than the width is broken here: at the last blank that leaves
// the row within the width, else inside the run, at the last character that
// fits. A line that would need more than `maxRows` rows is cut in the middle:
// its first rows are kept, and the last row shows "..." and the line's end.
// Lines that fit, and the line breaks between lines, stay as they are.
//
// The widths come from the caller (the font of the box); nothing here needs
// a window.
#include <functional>

#include <wx/string.h>

// The width of a row in pixels.
using TextWidth = std::function<int(const wxString& row)>;

wxString FitLinesToWidth(const wxString& text, int maxWidth, int maxRows, const TextWidth& width);
