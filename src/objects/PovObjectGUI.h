#pragma once
// The row of a user object: its kind, the material's colour mode and bar,
// and only the settings the chosen kind uses.
//
//   every kind but PlugIn  the colour mode and colour bar
//   Cylinder/Cone, Arrow, Wired Box
//                          "Shape Param" (0 to 2)
//   Cylinder/Cone          "open"
//   Text                   "Face Camera" with the preview's size rule, the
//                          text with its "Editor", the font with "Font"
//   Mesh                   "Path" (browsing from the POV-Ray working
//                          directory), "offset 0.5", "Color"
//   Mesh, Wired Box        "Auto Resize"
//   PlugIn                 the plug-in choice with "Plugin Help", and the
//                          tree and its quality while the plug-in is the tree
//
// Every edit is one undo step: a field through the row framework (the text,
// path and font fields as string values), the Editor and Font dialogs as one
// string value each (Cancel, or the same text, pushes nothing), "Auto Resize"
// as one key of the placement.
//
// Buttons: 0 "Plugin Help", 1 "Auto Resize", 2 "Font", 3 "Editor".
// GUI thread only.
#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "filters/FilterWithTextureGUI.h"

class PovObject_cls;
class wxWindow;

class PovObjectGUI_cls : public FilterWithTextureGUI_cls {
public:
    explicit PovObjectGUI_cls(PovObject_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Shows and hides the items by kind.
    void UpdateControls() override;

    void OnButton0() override;
    void OnButton1() override;
    void OnButton2() override;
    void OnButton3() override;

    // Item indices, for the framework's value commands and for tests.
    int32_t GetTypeItem() const { return typeItem; }
    int32_t GetTextItem() const { return textItem; }
    int32_t GetFontItem() const { return fontItem; }
    int32_t GetPathItem() const { return pathItem; }
    int32_t GetPluginGroup() const { return pluginGroup; }
    int32_t GetTreeGroup() const { return treeGroup; }
    int32_t GetColourGroup() const { return colourGroup; }
    int32_t GetShapeGroup() const { return shapeGroup; }
    int32_t GetFaceGroup() const { return faceGroup; }
    int32_t GetTextGroup() const { return textGroup; }
    int32_t GetFontGroup() const { return fontGroup; }
    int32_t GetMeshOffsetItem() const { return meshOffsetItem; }
    int32_t GetAutoResizeItem() const { return autoResizeItem; }
    int32_t GetMeshColourItem() const { return meshColourItem; }
    int32_t GetOpenItem() const { return openItem; }

    // What "Font" runs: offered the current description, answers whether a
    // font was chosen and its description. The default is the toolkit's font
    // dialog; tests replace it.
    using FontChooser = std::function<bool(wxWindow* parent, const wxString& current, wxString& chosen)>;
    static void SetFontChooser(FontChooser chooser);
    static FontChooser& GetFontChooser();

private:
    PovObject_cls* object;
    int32_t typeItem = -1;
    int32_t pluginGroup = -1;
    int32_t treeGroup = -1;
    int32_t colourGroup = -1;
    int32_t shapeGroup = -1;
    int32_t faceGroup = -1;
    int32_t textGroup = -1;
    int32_t textItem = -1;
    int32_t pathItem = -1;
    int32_t fontGroup = -1;
    int32_t fontItem = -1;
    int32_t meshOffsetItem = -1;
    int32_t autoResizeItem = -1;
    int32_t meshColourItem = -1;
    int32_t openItem = -1;
    // The group headers point at their sizes.
    int32_t pairSize = 2;
    int32_t oneSize = 1;
    // Where the path's browser starts: the POV-Ray working directory.
    wxString browseDirectory;
};
