// The POV-Ray text of the four data slots, gathered from their filter lists in
// slot order for the scene writer and the drawing-box tree. It lives with the
// views because it walks the drawing-box tree, which the data model must not see.
#include "core/DF3SeqCtrl.h"

#include "view/CameraRecord.h"
#include "view/DrawingBoxNode.h"

// Placeholders until the slots' scene texts land.
std::string DF3SeqCtrl_cls::GetPovStrFogMedia() { return {}; }

std::string DF3SeqCtrl_cls::GetPovStrColorMaps() { return {}; }

std::string DF3SeqCtrl_cls::GetPovStrObjectDeclarations(const std::string&, const CameraRecord_cls&,
                                                        const std::vector<wxString>&)
{
    return {};
}

std::string DF3SeqCtrl_cls::GetPovStrObjectUnions(std::vector<DrawingBoxNode_cls>&) { return {}; }

void DF3SeqCtrl_cls::GetPovStrDensityBox(std::ostream&, const std::string&, const std::vector<wxString>&,
                                         const wxString&, DrawingBoxNode_cls&, const CameraRecord_cls&, int32_t)
{
}
