#pragma once
// The program's four fonts and small text and screen helpers.
//
// The fonts keep their pixel height on any screen: the point size is an
// integer quotient of the screen's dots per inch (864 / ppi for 12 pixels,
// 1152 / ppi for 16). Indices 0 and 1 were meant for a Japanese face that a
// Linux desktop does not have; all four use the desktop's default GUI face.
//
// LoadGlobalFonts runs once at start-up, before the main window: it measures
// the screen, builds the fonts and reads the face-to-file table from
// "Resource/FontList.txt" (relative to the working directory). Tests pass the
// resolution and the table's path themselves.
//
// GUI thread only.
#include <cstdint>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

void LoadGlobalFonts();
void LoadGlobalFonts(int32_t ppi, const wxString& fontListPath);

// Index 0..3 (others are taken as the nearest).
wxFont& GetGlobalFont(int index);
// The screen's horizontal dots per inch as measured (or given) at start-up.
int32_t GetScreenPpi();
// Width in pixels of the text in a global font, measured on the screen.
int32_t GetTextWidth(int index, const wxString& text);
// Row height of list-like panels: 21 above 96 dots per inch, else 17.
int32_t GetRowHeight();
// 25.4 / the screen's horizontal dots per inch, measured at each call.
float GetMMPerPixel();

// The TrueType file of the face and style from the table read at start-up.
wxString FindFontFile(const wxString& face, bool bold, bool italic);

// The rectangle moved left and up into the work area (by no more than its
// own x and y), then shrunk on both sides by what still sticks out right or
// below. The left and top edges are not checked.
wxRect ClampRectToArea(const wxRect& rect, const wxRect& workArea);
// The same within the desktop's work area.
wxRect ClampRectToDisplay(const wxRect& rect);
// Moves the window to the corner of its clamped rectangle, keeping its size.
void KeepWindowOnScreen(wxWindow* window);
