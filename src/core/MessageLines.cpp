#include "core/MessageLines.h"

#include <algorithm>

namespace {

const wxString kEllipsis = wxT("...");

// The longest start of the text (at least one character) whose row fits.
size_t FittingLength(const wxString& text, int maxWidth, const TextWidth& width)
{
    size_t fits = 1;
    size_t tooLong = text.length() + 1;
    // Widths grow with the length: the first length that no longer fits is
    // found by halving.
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (width(text.Left(middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return std::min(fits, text.length());
}

void FitLine(const wxString& line, int maxWidth, int maxRows, const TextWidth& width, wxString& out)
{
    wxString rest = line;
    for (int row = 1; width(rest) > maxWidth; ++row) {
        if (row == maxRows) {
            const size_t keep = FittingLength(rest, std::max(0, maxWidth - width(kEllipsis)), width);
            out += rest.Left(keep) + kEllipsis;
            return;
        }
        size_t cut = FittingLength(rest, maxWidth, width);
        // A blank inside the part that fits ends the row there; the blank
        // itself goes, as the box's own wrapping drops it.
        const size_t blank = rest.Left(cut + 1).find_last_of(wxT(' '));
        size_t next = cut;
        if (blank != wxString::npos && blank > 0) {
            cut = blank;
            next = blank + 1;
        }
        out += rest.Left(cut) + wxT('\n');
        rest = rest.Mid(next);
    }
    out += rest;
}

} // namespace

wxString FitLinesToWidth(const wxString& text, int maxWidth, int maxRows, const TextWidth& width)
{
    wxString fitted;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(wxT('\n'), start);
        FitLine(text.substr(start, end == wxString::npos ? wxString::npos : end - start), maxWidth,
                std::max(1, maxRows), width, fitted);
        if (end == wxString::npos) break;
        fitted += wxT('\n');
        start = end + 1;
    }
    return fitted;
}
