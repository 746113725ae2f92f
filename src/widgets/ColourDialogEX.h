#pragma once
// The program's one colour dialog.
//
// The colour data it is built from (current colour, choose-full flag and the
// 16 custom colours) lives in this object; the toolkit dialog keeps its own
// copy, which is the one shown and the one a user's choice lands in. The
// dialog is created once on the main window and lives until the main window
// ends; it keeps the last chosen colour and its custom colours between uses.
//
// The custom colours travel in the settings file as a block:
//     ---CustomColors
//     r g b            (16 lines, decimal 0..255, one blank apart)
//     ---END
// The reader takes colour lines up to "---END". A block that ends early
// (a line that is no colour, or end of file) keeps the colours read so far
// and puts that line back into the stream, so the settings after a short
// block are still read. Putting back needs a seekable stream (a file or a
// string stream, as the settings readers use).
//
// GUI thread only.
#include <array>
#include <istream>

#include <wx/colourdata.h>
#include <wx/colour.h>
#include <wx/string.h>

class wxColourDialog;
class wxWindow;

class ColourDialogEX : public wxColourData {
public:
    static constexpr int kCustomColourCount = 16;

    ColourDialogEX(wxWindow* parent, const wxColour& initial, bool chooseFull);
    ~ColourDialogEX() override;
    ColourDialogEX(const ColourDialogEX&) = delete;
    ColourDialogEX& operator=(const ColourDialogEX&) = delete;

    // The colour the dialog opens with at its next showing.
    void SetColour(const wxColour& colour);
    void SetColourRGB(int red, int green, int blue);

    // The toolkit's answer (wxID_OK after a choice).
    int ShowModal();

    // The colour the dialog holds: the one chosen last, or the one set.
    int GetRed() const;
    int GetGreen() const;
    int GetBlue() const;
    // That colour as three floats 0..1, kept in this object.
    const std::array<float, 3>& GetRGB();

    wxString WriteCustomColours() const;
    // Offered every line of the settings file; reads the block's further
    // lines from the stream when the line is the block's tag. True when it was.
    bool ReadCustomColours(std::istream& stream, const wxString& line);

    wxColourDialog* GetDialog() const { return dialog_; }

private:
    wxColour DialogColour() const;
    void CreateDialog();

    wxWindow* parent_ = nullptr;
    wxColourDialog* dialog_ = nullptr;
    std::array<float, 3> rgb_{0.0f, 0.0f, 0.0f};
};

// The program-wide colour dialog; the main window sets it at start-up and
// deletes it at its end. Null before.
ColourDialogEX* GetColourDialogEX();
void SetColourDialogEX(ColourDialogEX* dialog);
