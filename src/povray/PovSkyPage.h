#pragma once
// Sky and background page: what stands behind the scene.
//
// A plain background colour, or a sky sphere whose colour runs along z from
// colour 0 at the horizon to colour 1 at the zenith (and back to colour 1 at
// the nadir for the full sphere); then, by the background type, nothing more,
// a stack of procedural cloud layers, or three star fields with an optional
// nebula, galaxy, comet or meteor object.
//
// The star fields and objects come from an outside POV-Ray include package
// ("galaxy/GALAXY.SF", "galaxy/GALAXY.OBJ") that the user installs; the
// program ships none and the scene only names it, so without it POV-Ray stops
// at the include and the render fails.
//
// The page is a record owned by the render-settings controller. Its items are
// saved with the render settings; its panel is built by BuildSkyPage into a
// parent window (the render settings dialog's notebook). The text writers
// read the items only (they include no GUI) and change nothing. Choice values
// that come from an edited file are held within their choices wherever they
// are used, so no text is taken past the end of its table.
#include <cstdint>
#include <string>

#include "povray/PovSettingsPage.h"

class wxColour;
class wxWindow;

class PovSkyPage_cls : public PovSettingsPage_cls {
public:
    // Commands the colour and help buttons post to the panel's parent; the
    // render settings dialog handles them.
    static constexpr int kBGColour0Command = 6529;
    static constexpr int kBGColour1Command = 6530;
    static constexpr int kNebulaColour1Command = 6531;
    static constexpr int kNebulaColour2Command = 6532;
    static constexpr int kNebulaColour3Command = 6533;
    static constexpr int kPluginHelpCommand = 6534;
    // Entries of the choices, for holding read values within them.
    static constexpr uint32_t kSkySphereTypes = 3;
    static constexpr uint32_t kBGTypes = 3;
    static constexpr uint32_t kCloudTypes = 3;
    static constexpr uint32_t kCloudFades = 3;
    static constexpr uint32_t kNebulaTypes = 17;
    static constexpr uint32_t kNebulaDirections = 6;

    PovSkyPage_cls();

    // Empties the item list and registers the eighteen items with their
    // defaults (at construction and when the settings are reset).
    void RegisterItems();
    // Brings every choice value back within its choices (values beyond a
    // table become its last entry); the panel's choices then show them.
    void HoldChoices();

    // ---- panel (needs the panel; nothing without one)
    void UpdateVisibility();
    // A choice of the panel changed: only the sky sphere, background type and
    // nebula choices change which rows show.
    void OnChoice(int controlId);

    // ---- colours; `which` 0 is colour 0, anything else colour 1
    wxColour GetBGColour(int which) const;
    void SetBGColour(const float rgb[3], int which);
    // `which` 1 and 2 are nebula colours 1 and 2, anything else colour 3.
    wxColour GetNebulaColour(int which) const;
    void SetNebulaColour(const float rgb[3], int which);

    // ---- scene text
    // The background or sky sphere, one empty line, then the clouds or the
    // star fields by the background type.
    std::string WriteBackground(bool radiosityOn) const;
    std::string WriteCloudLayers(bool radiosityOn) const;
    std::string WriteStarField() const;

    ConfItemUINT_cls skySphereType;
    ConfItemFLOATARRAY_cls bgColour0;
    ConfItemFLOATARRAY_cls bgColour1;
    ConfItemUINT_cls bgType;
    ConfItemFLOAT_cls cloudyness;
    ConfItemFLOAT_cls cloudScale;
    ConfItemFLOAT_cls cloudTurbulence;
    ConfItemUINT_cls cloudType;
    ConfItemUINT_cls cloudFade;
    ConfItemUINT_cls nebulaDirection;
    ConfItemUINT_cls nebulaType;
    ConfItemFLOAT_cls nebulaScale;
    ConfItemFLOAT_cls nebulaFlat;
    ConfItemFLOAT_cls nebulaRotate;
    ConfItemFLOATARRAY_cls nebulaColour1;
    ConfItemFLOATARRAY_cls nebulaColour2;
    ConfItemFLOATARRAY_cls nebulaColour3;
    ConfItemINT_cls starCount;

    // Row indices of the panel, set by BuildSkyPage.
    struct Rows {
        int32_t skySphere = -1;
        int32_t bgType = -1;
        int32_t nebula = -1;
        int32_t bgColour0 = -1;
        int32_t bgColour1 = -1;
        int32_t pluginHelp = -1;
        int32_t starCount = -1;
        int32_t nebulaDirection = -1;
        int32_t nebulaColours = -1;
        int32_t scaleFlatRotate = -1;
        int32_t cloudStyle = -1;
        int32_t cloudValues = -1;
    } rows;
};

// Builds the page's panel into the parent and shows the rows the values ask for.
void BuildSkyPage(PovSkyPage_cls& page, wxWindow* parent);
