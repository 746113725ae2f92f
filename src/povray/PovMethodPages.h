#pragma once
// The volume and isosurface pages of the render settings: they hold no
// settings of their own but show the ones the volume media entries and the
// isosurface entries share, so their item lists stay empty and they write and
// read no lines.
#include "povray/PovSettingsPage.h"

class PovRay_cls;

class PovVolumePage_cls : public PovSettingsPage_cls {
public:
    explicit PovVolumePage_cls(PovRay_cls* owner);

    void RegisterItems() { items.Clear(); }
    // The "AALevel/Threshold" row only for adaptive sampling, "Intervals"
    // only for the other methods; nothing without a panel.
    void UpdateVisibility();

    PovRay_cls* owner = nullptr;
};

class PovIsosurfacePage_cls : public PovSettingsPage_cls {
public:
    explicit PovIsosurfacePage_cls(PovRay_cls* owner);

    void RegisterItems() { items.Clear(); }
    void UpdateVisibility();

    PovRay_cls* owner = nullptr;
};
