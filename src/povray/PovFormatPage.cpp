/*
 * Keeps the output format settings as a list of keyed items with text defaults, and turns their
 * current values into POV-Ray .ini lines. Registration fills the list and the bounds; each line
 * read from a file passes through the base page, then clamping, then preset matching. Width and
 * height are the shared state: the preset is derived from them, so they must be settled first.
 */
#include "povray/PovFormatPage.h"

#include <algorithm>

#include "core/CFormat.h"
#include "povray/PovSerialize.h"

PovFormatPage_cls::PovFormatPage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
    // Indexed by the Format values, so the order must follow that enum; the three PNG depths share
    // "N".
    typeLetters = {"N", "N", "N", "B", "P", "J", "E", "H"};
}

void PovFormatPage_cls::RegisterItems() {
    // Emptied first because a reset runs this again, and each item would otherwise be registered
    // twice.
    items.Clear();
    items.Add(&format, wxT("PovOutputFomat="), wxT("0"));
    items.Add(&width, wxT("PovCameraWidth="), wxT("640"));
    items.Add(&height, wxT("PovCameraHeight="), wxT("480"));
    items.Add(&antialias, wxT("PovAntialias="), wxT("0"));
    items.Add(&display, wxT("PovDisplay="), wxT("1"));
    items.Add(&pauseWhenDone, wxT("PovPauseWhenDone="), wxT("0"));
    items.Add(&jitter, wxT("PovJitter="), wxT("0"));
    items.Add(&outputAlpha, wxT("PovOutputAlpha="), wxT("0"));
    items.Add(&antialiasThreshold, wxT("PovAntiAliasThreshold="), wxT("0.15"));
    items.Add(&antialiasDepth, wxT("PovAntiAliasDepth="), wxT("3"));
    items.Add(&jitterAmount, wxT("PovJitterAmount="), wxT("1"));
    items.Add(&fastColoring, wxT("PovFastColoring="), wxT("1"));
    items.Add(&fileAbsolute, wxT("PovFileAbsolute="), wxT("0"));
    // POV-Ray's Antialias_Depth runs 1..9 and its threshold from 0; the
    // dialog offers depths 2..5.
    bounds.Clear();
    // BuildFormatPage hands these bounds to the panel; the size limits are the same constants
    // ClampValues uses.
    bounds.Add(width, kMinWidth, kMaxSize);
    bounds.Add(height, kMinHeight, kMaxSize);
    bounds.Add(antialiasThreshold, 0.0, 3.0);
    bounds.Add(antialiasDepth, 2, 5);
    bounds.Add(jitterAmount, 0.0, 1.0);
    // A preset left from before the reset would otherwise pull the default
    // size back to its own at the next show.
    SelectPresetBySize();
}

bool PovFormatPage_cls::ReadConfig(const wxString& line) {
    if (!PovSettingsPage_cls::ReadConfig(line))
        return false;
    // Clamping comes before the preset match: a width read as 20 becomes 40, and the preset is
    // sought for 40.
    ClampValues();
    SelectPresetBySize();
    return true;
}

void PovFormatPage_cls::ClampValues() {
    width.value = std::clamp(width.value, kMinWidth, kMaxSize);
    height.value = std::clamp(height.value, kMinHeight, kMaxSize);
    format.value = GetFormat();
}

void PovFormatPage_cls::SelectPresetBySize() { presets.SelectBySize(width.value, height.value); }

// The value is unsigned, so one upper limit suffices: 12 gives 7, the last choice, which keeps the
// index into typeLetters valid.
uint32_t PovFormatPage_cls::GetFormat() const { return std::min(format.value, kFormatCount - 1); }

const std::string& PovFormatPage_cls::GetTypeLetter() const { return typeLetters[GetFormat()]; }

void PovFormatPage_cls::WriteIniText(std::string& text) const {
    text += FormatC("width=%d\n", width.value);
    text += FormatC("height=%d\n", height.value);
    text += FormatC("Antialias=%d\n", antialias.flag ? 1 : 0);
    if (antialias.flag) {
        text += PovSerialize_cls::Format("Antialias_Threshold=%f\n", static_cast<double>(antialiasThreshold.value));
        text += FormatC("Antialias_Depth=%d\n", antialiasDepth.value);
    }
    text += FormatC("Jitter=%d\n", jitter.flag ? 1 : 0);
    if (jitter.flag)
        text += "Jitter_Amount=" + PovSerialize_cls::NumberText(jitterAmount.value) + "\n";
    text += display.flag ? "DISPLAY=on\n" : "DISPLAY=off\n";
    text += pauseWhenDone.flag ? "Pause_When_Done=on\n" : "Pause_When_Done=off\n";
    // The letter cannot tell the PNG depths apart, so 12 and 16 bits need this extra line; choice
    // 1 writes 12 here and "N" below.
    if (GetFormat() == kPng12)
        text += "Bits_Per_Color=12\n";
    else if (GetFormat() == kPng16)
        text += "Bits_Per_Color=16\n";
    text += "Output_File_Type=" + GetTypeLetter() + "\n";
    text += FormatC("Output_Alpha=%d\n", outputAlpha.flag ? 1 : 0);
}
