/*
 * Turns a preset number into on/off values for the import switches and gets them confirmed. A
 * registration ties each switch to a key and a starting value taken from one of two groups.
 * Confirm then hands the list to a single callback shared by all lists, which may change the
 * switches before it answers.
 */
#include "app/ImportList.h"

#include <algorithm>
#include <utility>

namespace {

ImportList_cls::ConfirmFunction& ConfirmOverride()
{
    static ImportList_cls::ConfirmFunction confirm;
    return confirm;
}

} // namespace

ImportList_cls::ImportList_cls() { RegisterItems(kPresetAll); }

void ImportList_cls::RegisterItems(int32_t preset)
{
    if (preset < kPresetAll || preset > kPresetCameraPath) preset = kPresetAll;
    // The first seven groups describe the scene around the data, the last
    // four how the data is filtered and rendered.
    const wxString scenePart = preset == kPresetRenderParameters ? wxT("0") : wxT("1");
    // Preset 1 gives scene "0" and render "1", preset 2 the reverse, preset 0 "1" for both.
    const wxString renderPart = preset == kPresetCameraPath ? wxT("0") : wxT("1");
    // The constructor has already added these switches, so a later call must empty the list first.
    items.Clear();
    items.Add(&pathLine, wxT("ImportPathLine="), scenePart);
    items.Add(&stereo, wxT("ImportStereo="), scenePart);
    items.Add(&hotSpot, wxT("ImportHotSpot="), scenePart);
    items.Add(&light, wxT("ImportLight="), scenePart);
    items.Add(&boxSize, wxT("ImportBoxSize="), scenePart);
    items.Add(&alpha, wxT("ImportAlpha="), scenePart);
    items.Add(&sceneInfo, wxT("ImportSceneInfo="), scenePart);
    items.Add(&df3Seq, wxT("ImportDF3Seq="), renderPart);
    items.Add(&povray, wxT("ImportPovray="), renderPart);
    items.Add(&filters, wxT("ImportFilters="), renderPart);
    items.Add(&customColor, wxT("ImportCustomColor"), renderPart);
}

bool ImportList_cls::Confirm(wxWindow* parent)
{
    if (ConfirmOverride()) return ConfirmOverride()(*this, parent);
    return true;
}

void ImportList_cls::SetConfirmFunction(ConfirmFunction confirm) { ConfirmOverride() = std::move(confirm); }
