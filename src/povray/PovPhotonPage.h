#pragma once
// Photons page: whether POV-Ray traces photons for caustics.
//
// With photon mapping on, the scene's global settings get a photons block
// (WritePhotons), and every textured object that asks gets its own photons
// modifier (WriteObjectPhotons), chosen from the object's transparency and
// reflection so that only objects that can bend or mirror light become
// photon targets:
//   refraction  off when alpha is above 0.8 (nearly opaque), else on;
//   reflection  on when the reflection is at least 0.1, or the second
//               reflection value at least 0.2;
//   target      off when the caller says so, or when neither refraction nor
//               reflection is on;
//   collect     on when alpha is at least 0.1, so a nearly invisible object
//               neither stops nor gathers photons.
// The isosurface and user-object writers fetch their modifier through
// PovRay_cls::AppendObjectPhotons.
//
// The page is a record owned by the render-settings controller; its panel is
// built by BuildPhotonPage into a parent window.
#include <cstdint>
#include <string>

#include "povray/PovSettingsPage.h"

class wxWindow;

class PovPhotonPage_cls : public PovSettingsPage_cls {
public:
    PovPhotonPage_cls();

    // Empties the item list and registers the three items with their defaults.
    void RegisterItems();
    void HoldChoices();

    // ---- panel (needs the panel; nothing without one)
    void UpdateVisibility();
    // Only the photons choice changes the rows.
    void OnChoice(int controlId);

    bool IsOn() const { return type.value != 0; }
    // The block for the inside of global_settings; empty with photons off.
    std::string WritePhotons() const;
    // One object's modifier line; empty with photons off.
    std::string WriteObjectPhotons(double alpha, double reflection, double reflectionAlt, bool noTarget) const;

    ConfItemUINT_cls type;
    ConfItemINT_cls count;
    ConfItemINT_cls maxTrace;

    struct Rows {
        int32_t type = -1;
        int32_t count = -1;
        int32_t maxTrace = -1;
    } rows;
};

// Builds the page's panel into the parent and shows the rows the values ask for.
void BuildPhotonPage(PovPhotonPage_cls& page, wxWindow* parent);
