/*
 * Two kinds of button are coloured here by the same pattern: the colour is set on the button, then
 * a picture containing that colour is drawn in memory and given to it. The colours set on the
 * button double as the record of what is shown, and the paint functions compare against them to
 * skip needless work.
 */
#include "widgets/ButtonColour.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/dcmemory.h>

#include "core/PaintGuard.h"

wxBitmap MakeColourSwatch(const wxColour& background, const wxColour& text, int size)
{
    wxBitmap swatch(size, size, 24);
    wxMemoryDC dc(swatch);
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, size, size);
    // Without a pen the brush fills the whole 4 x 4 square; the dark pen would take its outer ring
    // and leave only 2 x 2 of the text colour.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(text));
    dc.DrawRectangle(size / 2 - 2, size / 2 - 2, 4, 4);
    // The bitmap has to leave the drawing context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return swatch;
}

void PaintButtonColours(wxButton* button, const wxColour& background, const wxColour& text)
{
    if (!button) return;
    NoteControlWrite("colour button");
    // Matching colours alone are not enough to return early: a button that has no picture yet
    // still needs its swatch.
    const bool hasSwatch = button->GetBitmap().IsOk();
    if (hasSwatch && button->GetBackgroundColour() == background && button->GetForegroundColour() == text) return;
    button->SetBackgroundColour(background);
    button->SetForegroundColour(text);
    button->SetBitmap(MakeColourSwatch(background, text), wxLEFT);
    button->Refresh();
}

void ClearButtonColours(wxButton* button)
{
    if (!button) return;
    NoteControlWrite("colour button");
    button->SetBackgroundColour(wxNullColour);
    button->SetForegroundColour(wxNullColour);
    // A blank picture rather than none: GTK cannot take the image out of a
    // button that also shows a label, and the label keeps its place this way.
    if (button->GetBitmap().IsOk()) {
        wxImage blank(kButtonSwatchSize, kButtonSwatchSize);
        // Creates the alpha channel, which the fill below then sets to 0 (transparent) for all 14
        // x 14 = 196 pixels.
        blank.SetAlpha();
        std::fill_n(blank.GetAlpha(), kButtonSwatchSize * kButtonSwatchSize, 0);
        button->SetBitmap(wxBitmap(blank), wxLEFT);
    }
    button->Refresh();
}

bool BitmapButtonShowsBackground(const wxBitmapButton* button, const wxColour& background)
{
    if (!button) return true;
    // A valid colour must have been set on the button itself; a theme colour that happens to be
    // equal does not count. The null colour matches a button with no background of its own.
    return background.IsOk() ? button->UseBgCol() && button->GetBackgroundColour() == background : !button->UseBgCol();
}

void PaintBitmapButtonBackground(wxBitmapButton* button, const wxBitmap& picture, const wxColour& background)
{
    if (!button) return;
    NoteControlWrite("picture button");
    // A button already in the colour is left alone: its refresh would bring
    // another paint of its own.
    if (BitmapButtonShowsBackground(button, background)) return;
    if (!background.IsOk()) {
        button->SetBackgroundColour(wxNullColour);
        if (picture.IsOk()) button->SetBitmapLabel(picture);
        button->Refresh();
        return;
    }
    button->SetBackgroundColour(background);
    if (picture.IsOk()) {
        // The 24-bit bitmap has no alpha, so the highlight is filled in first and shows wherever
        // the picture is transparent.
        wxBitmap lit(picture.GetWidth(), picture.GetHeight(), 24);
        wxMemoryDC dc(lit);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.DrawBitmap(picture, 0, 0, true);
        dc.SelectObject(wxNullBitmap);
        button->SetBitmapLabel(lit);
    }
    button->Refresh();
}
