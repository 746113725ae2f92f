/*
 * Registers the sky page's settings under their text keys with defaults, and defines how values
 * are kept in range. Numeric items go into the bounds list, which ReadConfig applies after each
 * accepted line; choice items are trimmed by HoldChoices, which the panel code calls. Colours
 * belong to neither scheme, and the setters copy them as given.
 */
#include "povray/PovSkyPage.h"

#include <algorithm>

PovSkyPage_cls::PovSkyPage_cls()
{
    // Has to precede RegisterItems, because useDefaults must be on when the items are added.
    InitPovPageItems(*this);
    RegisterItems();
}

void PovSkyPage_cls::RegisterItems()
{
    // Registration can be repeated on a reset, so both lists are emptied before refilling;
    // otherwise entries would pile up.
    items.Clear();
    items.Add(&skySphereType, wxT("PovSkySphereType="), wxT("0"));
    items.Add(&bgColour0, wxT("PovBGColor0="), wxT("0 0 0"));
    items.Add(&bgColour1, wxT("PovBGColor1="), wxT("0 0 0"));
    items.Add(&bgType, wxT("PovBGType="), wxT("0"));
    items.Add(&cloudyness, wxT("PovBGCloudyness="), wxT("0.5"));
    items.Add(&cloudScale, wxT("PovBGCloudScale="), wxT("1"));
    items.Add(&cloudTurbulence, wxT("PovBGCloudTurbulence="), wxT("0.76"));
    items.Add(&cloudType, wxT("PovBGCloudType="), wxT("0"));
    items.Add(&cloudFade, wxT("PovBGCloudFade="), wxT("1"));
    items.Add(&nebulaType, wxT("PovBGNebulaType="), wxT("0"));
    items.Add(&nebulaDirection, wxT("PovBGNebulaDirection="), wxT("0"));
    items.Add(&nebulaScale, wxT("PovBGNebulaScale="), wxT("1"));
    items.Add(&nebulaFlat, wxT("PovBGNebulaFlat="), wxT("0.2"));
    items.Add(&nebulaRotate, wxT("PovBGNebulaRotate="), wxT("0"));
    items.Add(&nebulaColour1, wxT("PovBGNebulaColor1="), wxT("1 0.83 0.91"));
    items.Add(&nebulaColour2, wxT("PovBGNebulaColor2="), wxT("1 0.3 0.6"));
    items.Add(&nebulaColour3, wxT("PovBGNebulaColor3="), wxT("0 0 0"));
    items.Add(&starCount, wxT("PovBGStarCount="), wxT("20"));
    bounds.Clear();
    bounds.Add(starCount, 10, 100);
    bounds.Add(cloudyness, 0.0, 1.0);
    bounds.Add(cloudScale, 0.01, 100.0);
    bounds.Add(cloudTurbulence, 0.0, 10.0);
    bounds.Add(nebulaScale, 0.01, 100.0);
    bounds.Add(nebulaFlat, 0.01, 1.0);
    bounds.Add(nebulaRotate, -360.0, 360.0);
}

void PovSkyPage_cls::HoldChoices()
{
    // The values are unsigned, so only the top needs a limit: with a count of 3, a stored 7
    // becomes 2 and a stored 1 stays. The count must be at least 1, or count - 1 would wrap
    // around.
    const auto hold = [](ConfItemUINT_cls& item, uint32_t count) { item.value = std::min(item.value, count - 1); };
    hold(skySphereType, kSkySphereTypes);
    hold(bgType, kBGTypes);
    hold(cloudType, kCloudTypes);
    hold(cloudFade, kCloudFades);
    hold(nebulaType, kNebulaTypes);
    hold(nebulaDirection, kNebulaDirections);
}

void PovSkyPage_cls::SetBGColour(const float rgb[3], int which)
{
    std::copy(rgb, rgb + 3, which != 0 ? bgColour1.values : bgColour0.values);
}

void PovSkyPage_cls::SetNebulaColour(const float rgb[3], int which)
{
    float* colour = which == 1 ? nebulaColour1.values : which == 2 ? nebulaColour2.values : nebulaColour3.values;
    std::copy(rgb, rgb + 3, colour);
}
