#pragma once
// The program's own pictures, by art id, for buttons, menus, tool bars and
// dialog icons.
//
// Each id names a PNG file under "ICONS/" (relative to the working
// directory) and, for a sprite sheet, the cell of the sheet that holds the
// picture; a cell size of (-1, -1) means the whole picture. The ids are
// registered once, in a fixed order, and the first registration of an id
// wins. Once pushed on the toolkit's provider stack the provider answers
// before the toolkit's own art, so "wxART_QUIT", "wxART_UNDO" and
// "wxART_REDO" show our pictures; unknown ids answer the null bitmap and
// the toolkit asks the next provider.
//
// A picture asked for at another size is resampled by area averaging
// (ResampleImage): the source's width is spread over the destination's
// width, and its height over a band of the source around its middle chosen
// so the aspect ratio is kept; rows of the band outside the source count as
// black and transparent. The sampling walks each pixel's footprint in steps
// of one source pixel from its fractional start, weighting each step by the
// distance to the next whole coordinate, so enlargements by whole factors
// reproduce the source pixels exactly. A mask colour is turned into an
// alpha channel first, so the averaging never blends the mask colour in.
//
// Nothing is cached here (the toolkit caches by id, client and size).
// GUI thread only.
#include <vector>

#include <wx/artprov.h>
#include <wx/image.h>

class MyArtProvider : public wxArtProvider {
public:
    MyArtProvider();

    void Add(const wxString& id, const wxString& sheetFile, const wxPoint& cellPosition = wxDefaultPosition,
             const wxSize& cellSize = wxDefaultSize);

    // "ICONS/" and the sheet file of the first registration of the id; empty
    // for an unknown id.
    wxString GetIconPath(const wxString& id) const;

    // The id's cell or picture at the requested size; every client gets the
    // same picture. Null bitmap for an unknown id, an invalid one when the
    // sheet cannot be read or does not hold the cell.
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;

    size_t GetCount() const { return ids_.size(); }
    const wxString& GetId(size_t index) const { return ids_[index]; }
    const wxSize& GetCellSize(size_t index) const { return sizes_[index]; }

private:
    std::vector<wxString> ids_;
    std::vector<wxString> sheets_;
    std::vector<wxPoint> positions_;
    std::vector<wxSize> sizes_;
};

// A mask colour becomes alpha 0 on every pixel of that colour and 255
// elsewhere, replacing any alpha the image had ("!!" goes to standard output
// then); the mask is removed. Nothing happens without a mask.
void MaskToAlpha(wxImage& image);

// The area-averaged picture at the size (see above); alpha is kept when the
// source has it. The source's mask, if any, is first turned into alpha.
wxImage ResampleImage(wxImage source, const wxSize& size);
wxBitmap ResampleImageToBitmap(const wxImage& source, const wxSize& size);

// The provider the program pushed at start-up; null before (and in tests
// that push none).
MyArtProvider* GetInstalledArtProvider();
// Creates the provider, pushes it on top of the toolkit's stack (which owns
// it from then on) and remembers it.
MyArtProvider* InstallArtProvider();
// Pops and deletes the remembered provider.
void UninstallArtProvider();

// The image file behind an art name, through the installed provider or,
// when none is installed, through the same registrations.
wxString ArtIconPath(const wxString& artName);
