#pragma once
// Focal blur page: aperture, quality and where the camera focuses.
//
// A record owned by the render-settings controller; its items are saved with
// the render settings, its panel is built by the render settings dialog.
#include "povray/PovSettingsPage.h"

class PovFocalBlurPage_cls : public PovSettingsPage_cls {
public:
    PovFocalBlurPage_cls();

    // Empties the item list and registers the page's items with their
    // defaults (at construction and when the settings are reset).
    void RegisterItems();
    // Shows and hides the panel's rows by the current values; nothing
    // without a panel.
    void UpdateVisibility();
};
