#include "core/MessageLines.h"

#include <algorithm>

namespace {

const wxString kEllipsis = wxT("...");

// The longest length from `least` up to the text's whose row, the start
// (fromEnd false) or the end of the text of that length, fits. Widths grow
// with the length: the first length that no longer fits is found by halving.
size_t LongestFittingLength(const wxString& text, size_t least, bool fromEnd, int maxWidth, const TextWidth& width)
{
    size_t fits = least;
    size_t tooLong = text.length() + 1;
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (width(fromEnd ? text.Right(middle) : text.Left(middle)) <= maxWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return std::min(fits, text.length());
}

// The longest start of the text (at least one character) whose row fits.
size_t FittingLength(const wxString& text, int maxWidth, const TextWidth& width)
{
    return LongestFittingLength(text, 1, false, maxWidth, width);
}

// The longest end of the text whose row fits (possibly empty).
wxString LongestFittingEnd(const wxString& text, int maxWidth, const TextWidth& width)
{
    return text.Right(LongestFittingLength(text, 0, true, maxWidth, width));
}

void FitLine(const wxString& line, int maxWidth, int maxRows, const TextWidth& width, wxString& out)
{
    wxString rest = line;
    for (int row = 1; width(rest) > maxWidth; ++row) {
        if (row == maxRows) {
            // The end of a long line is what names the place (a file and its
            // line number): the cut is made in the middle, the last row
            // shows the line's end after the ellipsis.
            out += kEllipsis + LongestFittingEnd(rest, std::max(0, maxWidth - width(kEllipsis)), width);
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
