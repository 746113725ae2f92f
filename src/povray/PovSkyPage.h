#pragma once
// Sky and background page: background colour, sky sphere, clouds and star fields.
//
// A record owned by the render-settings controller; its items are saved with
// the render settings, its panel is built by the render settings dialog.
#include "povray/PovSettingsPage.h"

class PovSkyPage_cls : public PovSettingsPage_cls {
public:
    PovSkyPage_cls();

    // Empties the item list and registers the page's items with their
    // defaults (at construction and when the settings are reset).
    void RegisterItems();
    // Shows and hides the panel's rows by the current values; nothing
    // without a panel.
    void UpdateVisibility();
};
