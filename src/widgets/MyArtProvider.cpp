/*
 * Serves pictures by art id from PNG files and resizes them by averaging source pixels. The
 * constructor fills four parallel tables; CreateBitmap looks the id up in them, loads the sheet
 * afresh, cuts out the cell and resamples it if another size is asked for. The resampling
 * functions keep no state and also work on images from elsewhere. The install functions share one
 * remembered pointer to the pushed provider, and ArtIconPath can answer without it.
 */
#include "widgets/MyArtProvider.h"

#include <algorithm>
#include <cstdio>

#include <wx/bitmap.h>
#include <wx/log.h>

#include "core/ImageFile.h"

namespace {

// Does not own the provider: the toolkit's stack does after the push. UninstallArtProvider resets
// it so that no caller gets a deleted object.
MyArtProvider* installedProvider = nullptr;

// One less than the mathematical floor at negative whole numbers; the
// sampling below weights its steps with exactly this.
float FloorOf(float v)
{
    if (v >= 0) return static_cast<float>(static_cast<int>(v));
    // For -1.5 this gives -2, but for -2.0 it gives -3. A step of Average that starts at -2.0
    // therefore has weight 0, as its next whole coordinate comes out as -2.0 itself.
    return -1.0f - static_cast<float>(static_cast<int>(-v));
}

// Area-weighted mean of one channel (stride 3 for RGB, 1 for alpha) over
// [x0, x1) x [y0, y1); rows outside the source count as 0.
unsigned char Average(const unsigned char* data, int stride, int width, int height, float x0, float x1, float y0,
                      float y1)
{
    // Gathers the weights actually used, which can be less than the footprint's area. From x0 =
    // 0.5 to x1 = 2.5 the steps start at 0.5 and 1.5 and weigh 0.5 each, so the sum is 1 and not
    // 2. Dividing by the area instead would darken the result.
    float weight = 0.0f;
    float total = 0.0f;
    for (float y = y0; y < y1; y += 1.0f) {
        const float rowWeight = std::min(FloorOf(y) + 1.0f, y1) - y;
        const int row = static_cast<int>(y);
        if (row < 0 || row >= height) {
            // The row adds weight but nothing to the total, which pulls the mean towards 0. No
            // pixel is read.
            weight += rowWeight * (x1 - x0);
            continue;
        }
        for (float x = x0; x < x1; x += 1.0f) {
            const float columnWeight = std::min(FloorOf(x) + 1.0f, x1) - x;
            // Keeps a start that rounding has pushed to the width from reading beyond the row.
            // There is no lower limit, so callers must pass an x0 of at least 0.
            const int column = std::min(static_cast<int>(x), width - 1);
            const float w = columnWeight * rowWeight;
            weight += w;
            total += w * data[(static_cast<size_t>(row) * width + column) * stride];
        }
    }
    // Happens for an empty footprint or when each step weighs 0; the division below would have no
    // valid result.
    if (weight == 0.0f) return 0;
    // The fraction is dropped, not rounded: 127.9 becomes 127.
    return static_cast<unsigned char>(static_cast<int>(total / weight));
}

} // namespace

MyArtProvider::MyArtProvider()
{
    const wxSize cell16(16, 16);
    const wxSize cell12(12, 12);
    const wxSize cell14(14, 14);
    Add("wxART_STARTPOINT", "PlayCtrls.png", wxPoint(0, 0), cell16);
    Add("wxART_PLAY_BACK", "PlayCtrls.png", wxPoint(16, 0), cell16);
    Add("wxART_STEP_BACKWARD", "PlayCtrls.png", wxPoint(32, 0), cell16);
    Add("wxART_STEP_FORWARD", "PlayCtrls.png", wxPoint(48, 0), cell16);
    Add("wxART_PLAY", "PlayCtrls.png", wxPoint(64, 0), cell16);
    Add("wxART_ENDPOINT", "PlayCtrls.png", wxPoint(80, 0), cell16);
    // The one wider cell of this sheet: it starts at 96 and spans 24 pixels, so the sheet must be
    // at least 120 wide.
    Add("wxART_REPEAT", "PlayCtrls.png", wxPoint(96, 0), wxSize(24, 16));
    Add("wxART_LEFT", "leftCombined.png", wxPoint(0, 0), cell12);
    Add("wxART_LEFT_DISABLED", "leftCombined.png", wxPoint(12, 0), cell12);
    Add("wxART_LEFT_HOVER", "leftCombined.png", wxPoint(24, 0), cell12);
    Add("wxART_RIGHT", "rightCombined.png", wxPoint(0, 0), cell12);
    Add("wxART_RIGHT_DISABLED", "rightCombined.png", wxPoint(12, 0), cell12);
    Add("wxART_RIGHT_HOVER", "rightCombined.png", wxPoint(24, 0), cell12);
    Add("wxART_REDO", "UndoRedo.png", wxPoint(0, 0), cell16);
    Add("wxART_UNDO", "UndoRedo.png", wxPoint(16, 0), cell16);
    Add("wxART_COPY_TEXT", "Copy.png", wxPoint(0, 0), cell16);
    Add("wxART_COPY_IMAGE", "Copy.png", wxPoint(16, 0), cell16);
    Add("wxART_OPEN", "FileIcons.png", wxPoint(0, 0), cell16);
    Add("wxART_QUIT", "FileIcons.png", wxPoint(16, 0), cell16);
    // Without a position and size the defaults apply, and CreateBitmap takes the whole file.
    Add("wxART_VOLUME", "Volume.png");
    Add("wxART_PREFERENCE", "Preference.png");
    Add("wxART_SCENE", "Scene.png");
    Add("wxART_CAMERA", "Camera.png");
    Add("wxART_POVRAY", "Pov.png");
    Add("wxART_GL", "GL.png");
    Add("wxART_STEREOGRAM", "StereoGram.png");
    Add("wxART_TEXTURE", "Texture.png");
    Add("wxART_COLOR", "Color.png");
    Add("wxART_LIGHT", "LightSource.png");
    Add("wxART_TREE", "Tree.png");
    Add("wxART_HOTSPOT", "HSpot.png");
    Add("wxART_IMG_SEQ", "ImgSequence.png");
    Add("wxART_SPLIT_H", "split.png", wxPoint(0, 0), cell14);
    Add("wxART_SPLIT_V", "split.png", wxPoint(14, 0), cell14);
    Add("wxART_SPLIT_4", "split.png", wxPoint(28, 0), cell14);
    Add("wxART_SEARCH", "Search.png");
    Add("wxART_IMPORT", "Import.png");
}

void MyArtProvider::Add(const wxString& id, const wxString& sheetFile, const wxPoint& cellPosition,
                        const wxSize& cellSize)
{
    // The four tables are matched by index and must grow together. A repeated id is stored too,
    // but the searches run from the front and stop at the earlier entry.
    ids_.push_back(id);
    sheets_.push_back(sheetFile);
    positions_.push_back(cellPosition);
    sizes_.push_back(cellSize);
}

wxString MyArtProvider::GetIconPath(const wxString& id) const
{
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return "ICONS/" + sheets_[i];
    return wxString();
}

wxBitmap MyArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size)
{
    size_t index = 0;
    while (index < ids_.size() && ids_[index] != id) ++index;
    if (index == ids_.size()) return wxNullBitmap;

    // Started away from the run-time files, the program shows blank
    // pictures rather than an error box per picture.
    wxLogNull quiet;
    wxImage image;
    LoadImageFile(image, "ICONS/" + sheets_[index], wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) return wxBitmap();
    // For a whole picture the stored position is not looked at.
    if (sizes_[index] != wxDefaultSize) {
        const wxRect cell(positions_[index], sizes_[index]);
        // A sheet too small for its cell is a broken installation, answered
        // like a missing sheet instead of tripping the toolkit's assertion.
        if (!wxRect(image.GetSize()).Contains(cell)) return wxBitmap();
        image = image.GetSubImage(cell);
    }
    // Compared with the cut cell, not the sheet: a 16 x 16 cell asked for at 16 x 16 is returned
    // unchanged. A size with only one default component, such as (24, -1), goes to the resampling,
    // which refuses it, and the answer is an invalid bitmap.
    if (size != wxDefaultSize && size != image.GetSize()) return ResampleImageToBitmap(image, size);
    return wxBitmap(image);
}

void MaskToAlpha(wxImage& image)
{
    if (!image.IsOk() || !image.HasMask()) return;
    if (image.HasAlpha()) {
        std::fputs("!!", stdout);
        std::fflush(stdout);
    }
    const unsigned char maskRed = image.GetMaskRed();
    const unsigned char maskGreen = image.GetMaskGreen();
    const unsigned char maskBlue = image.GetMaskBlue();
    // A new alpha buffer needs no filling here, since the loop below writes each of its bytes.
    if (!image.HasAlpha()) image.SetAlpha();
    const unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < count; ++i, rgb += 3)
        alpha[i] = (rgb[0] == maskRed && rgb[1] == maskGreen && rgb[2] == maskBlue) ? 0 : 255;
    // Comes last, when the mask colour has been read and its pixels are recorded in the alpha
    // channel.
    image.SetMask(false);
}

wxImage ResampleImage(wxImage source, const wxSize& size)
{
    // Also keeps zero sizes away from the divisions below.
    if (!source.IsOk() || size.x <= 0 || size.y <= 0) return wxImage();
    MaskToAlpha(source);
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    const int W = size.x;
    const int H = size.y;
    // With equal aspect ratios this is 1, and the rows cover the full source height. For 32 x 32
    // to 16 x 16, pixel 1 of a row then spans x from 2 to 4, and each result pixel averages a
    // block of 2 x 2.
    const float a = (static_cast<float>(W) / static_cast<float>(H)) / (static_cast<float>(w) / static_cast<float>(h));
    // Must be read after MaskToAlpha, which gives a masked source an alpha channel it may not have
    // had.
    const bool withAlpha = source.HasAlpha();

    // The false leaves the pixels uncleared, as the loops below write every one of them.
    wxImage result(W, H, false);
    if (withAlpha) result.SetAlpha();
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.GetAlpha();
    unsigned char* out = result.GetData();
    unsigned char* outAlpha = result.GetAlpha();
    for (int i = 0; i < H; ++i) {
        const float y0 = ((static_cast<float>(i) / H - 0.5f) * a + 0.5f) * h;
        const float y1 = ((static_cast<float>(i + 1) / H - 0.5f) * a + 0.5f) * h;
        for (int j = 0; j < W; ++j) {
            const float x0 = static_cast<float>(j) / W * w;
            const float x1 = static_cast<float>(j + 1) / W * w;
            const size_t pixel = static_cast<size_t>(i) * W + j;
            // The data is interleaved as RGB, so starting at the channel's offset with a stride of
            // 3 reads that channel alone.
            for (int channel = 0; channel < 3; ++channel)
                out[pixel * 3 + channel] = Average(rgb + channel, 3, w, h, x0, x1, y0, y1);
            if (withAlpha) outAlpha[pixel] = Average(alpha, 1, w, h, x0, x1, y0, y1);
        }
    }
    return result;
}

wxBitmap ResampleImageToBitmap(const wxImage& source, const wxSize& size)
{
    const wxImage image = ResampleImage(source, size);
    // A bitmap cannot be made from an invalid image, so a refused size or source gives an empty
    // bitmap.
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

MyArtProvider* GetInstalledArtProvider() { return installedProvider; }

MyArtProvider* InstallArtProvider()
{
    // Call this once for each uninstall: a second call replaces the remembered pointer, while the
    // earlier provider stays on the stack.
    auto* provider = new MyArtProvider;
    wxArtProvider::Push(provider);
    installedProvider = provider;
    return provider;
}

void UninstallArtProvider()
{
    if (!installedProvider) return;
    // Takes the provider off the stack and deletes it, so the pointer is cleared straight after
    // and a repeated call does nothing.
    wxArtProvider::Delete(installedProvider);
    installedProvider = nullptr;
}

wxString ArtIconPath(const wxString& artName)
{
    if (installedProvider) return installedProvider->GetIconPath(artName);
    // This temporary provider is never pushed. Its constructor only fills the tables and opens no
    // file, so the lookup works before start-up and after uninstalling.
    const MyArtProvider registrations;
    return registrations.GetIconPath(artName);
}
