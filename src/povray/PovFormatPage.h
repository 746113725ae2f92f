#pragma once
// Output format page: how POV-Ray makes the picture. The file type and colour
// depth, the size (typed, or one of the size presets), antialiasing and
// jitter, showing the picture while it renders, pausing when done, alpha
// output, and absolute paths in the written files. Its .ini lines come from
// WriteIniText; its width and height also give the camera's aspect.
//
// The preset index is not saved: it is derived from width and height, at
// construction, after a reset and after every line read, so a project of
// 1000 x 500 shows "Custom" and one of 512 x 512 shows that preset. Choosing a
// preset writes its size into width and height (UpdateVisibility). A size
// typed over the preset box ("240x180", then Tab or Enter) is taken when it
// lies within the ranges below (its preset, else "Custom"), and refused with
// a message otherwise.
//
// Format choices and the letter of "Output_File_Type=":
//   0 PNG(3x8bit) N, 1 PNG(3x12bit) N + "Bits_Per_Color=12",
//   2 PNG(3x16bit) N + "Bits_Per_Color=16", 3 SYS(BMP/PICT) B, 4 PPM P,
//   5 JPEG J, 6 EXR E, 7 HDR H.
// Choice 3 names the platform's own format; POV-Ray 3.7 on Linux refuses its
// letter "S" on the whole run, so it writes a BMP, which every platform's
// POV-Ray can write.
//
// Values read from a file are held to what the controls and the camera text
// can take: width 40..8192, height 30..8192 (the camera divides by it), the
// format to its eight choices.
//
// A record owned by the render-settings controller; its items are saved with
// the render settings, its panel is built by BuildFormatPage. GUI thread only.
#include <array>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "povray/PovSettingsPage.h"
#include "widgets/ImgSizeTemplate.h"

class PovRay_cls;
class wxWindow;

class PovFormatPage_cls : public PovSettingsPage_cls {
public:
    static constexpr uint32_t kFormatCount = 8;
    enum Format : uint32_t { kPng8 = 0, kPng12, kPng16, kSystem, kPpm, kJpeg, kExr, kHdr };
    static constexpr int32_t kMinWidth = 40;
    static constexpr int32_t kMinHeight = 30;
    static constexpr int32_t kMaxSize = 8192;

    explicit PovFormatPage_cls(PovRay_cls* owner);

    // Empties the item list and registers the page's items with their
    // defaults (at construction and when the settings are reset); the preset
    // follows the default size.
    void RegisterItems();
    // Applies the chosen preset's size and shows the size row only for
    // "Custom"; only the size without a panel.
    void UpdateVisibility();
    // Offers one line of a settings or project file; a value taken is held to
    // its range and the preset follows the size.
    bool ReadConfig(const wxString& line);
    // The preset that matches width and height, else "Custom".
    void SelectPresetBySize();

    // Appends the page's .ini lines, each ending in "\n".
    void WriteIniText(std::string& text) const;
    uint32_t GetFormat() const;
    // The "Output_File_Type=" letter of the current format.
    const std::string& GetTypeLetter() const;

    int32_t GetWidth() const { return width.value; }
    int32_t GetHeight() const { return height.value; }
    bool IsPauseWhenDone() const { return pauseWhenDone.flag; }
    bool IsFileAbsolute() const { return fileAbsolute.flag; }

    ImgSizeTemplate_cls presets;
    // Panel indices of the "Width,Height" row and of the preset choice.
    int32_t sizeRow = -1;
    int32_t presetChoice = -1;
    PovRay_cls* owner = nullptr;
    std::array<std::string, kFormatCount> typeLetters;

    ConfItemUINT_cls format;
    ConfItemINT_cls width;
    ConfItemINT_cls height;
    ConfItemBOOL_cls antialias;
    ConfItemBOOL_cls display;
    ConfItemBOOL_cls pauseWhenDone;
    ConfItemBOOL_cls jitter;
    ConfItemBOOL_cls outputAlpha;
    ConfItemFLOAT_cls antialiasThreshold;
    ConfItemINT_cls antialiasDepth;
    ConfItemFLOAT_cls jitterAmount;
    ConfItemBOOL_cls fastColoring;
    ConfItemBOOL_cls fileAbsolute;

    // Item counts of the panel's grouped rows (the rows point at them).
    int32_t formatRowSize = 2;
    int32_t sizeRowSize = 2;
    int32_t checkRowSize = 3;

private:
    void ClampValues();
};

// Builds the page's panel ("Format" tab) inside the parent window and shows
// the rows that apply.
void BuildFormatPage(PovFormatPage_cls& page, wxWindow* parent);
// The panel's selection callback: a preset chosen applies its size and shows
// or hides the size row; other choices only set their value.
void OnFormatChoice(PovFormatPage_cls& page, int choiceId);
