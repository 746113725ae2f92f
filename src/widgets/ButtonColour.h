#pragma once
// Coloured buttons that stay coloured under GTK 3.
//
// GTK 3 themes draw buttons themselves and ignore a background colour set on
// them, so a colour swatch or a highlighted button would look like any
// other. The colours are still set on the button (they are what the program
// reads back), and the button also shows them as a small picture left of
// its label: a square of the background colour with a dot of the text
// colour in its middle.
#include <wx/bitmap.h>
#include <wx/colour.h>

class wxBitmapButton;
class wxButton;

constexpr int kButtonSwatchSize = 14;

// The swatch: background everywhere but a one-pixel dark frame and a 4 x 4
// dot of the text colour at the centre (pixels 5..8).
wxBitmap MakeColourSwatch(const wxColour& background, const wxColour& text, int size = kButtonSwatchSize);

// Sets both colours and the swatch; nothing is redrawn when they are already
// the button's.
void PaintButtonColours(wxButton* button, const wxColour& background, const wxColour& text);
// Back to the theme's colours; a swatch shown before becomes blank.
void ClearButtonColours(wxButton* button);

// A picture button in a highlight colour: the colour is set on the button
// and the button shows its picture over a square of that colour. The null
// colour returns the button to the theme's colour and the plain picture.
void PaintBitmapButtonBackground(wxBitmapButton* button, const wxBitmap& picture, const wxColour& background);
// Whether the button is in that colour already (no button: it is).
bool BitmapButtonShowsBackground(const wxBitmapButton* button, const wxColour& background);
