#pragma once
// Output format page: picture size and presets, file type, antialiasing and the other
// "Output_File_Type="-side lines of the .ini.
//
// A record owned by the render-settings controller; its items are saved with
// the render settings, its panel is built by the render settings dialog.
#include "povray/PovSettingsPage.h"

class PovRay_cls;

class PovFormatPage_cls : public PovSettingsPage_cls {
public:
    explicit PovFormatPage_cls(PovRay_cls* owner);

    // Empties the item list and registers the page's items with their
    // defaults (at construction and when the settings are reset).
    void RegisterItems();
    // Shows and hides the panel's rows by the current values; nothing
    // without a panel.
    void UpdateVisibility();
    PovRay_cls* owner = nullptr;
};
