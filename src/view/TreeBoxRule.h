#pragma once
// The rule of the drawing-box tree and the render-file alias.
//
// The rule holds what shapes the tree (DrawingBoxNode.h): the kind (octo tree
// or nested grid), the depth limits, the focus source, the nesting geometry
// and the detail factor of the octo tree. The alias rewrites the data file
// paths used for the tree's pieces and for rendering, so a scene can be
// rendered from other files than those previewed: with "AliasRuleUse=" on,
// every occurrence of the from text becomes the to text in the render names
// (scanning on after each replacement); the dialog's preview replaces only
// the first occurrence, and an empty from text puts the to text in front of
// the path there while the render names stay unchanged.
//
// Eighteen items are saved in registration order, then the program-wide
// "TreeBoxDataSlot=" (the slots whose files the tree's existence tests check,
// as digits). Choices read stay in their lists ("TreeType=" 0..1,
// "TreeFocusType=" 0..2, "TreeVolumeQuality=" 0..4, "AliasRuleUse=" 0..1; a
// value outside counts as 0) and the depth limits, read or typed, in 0..15, so a damaged project cannot make a tree the GUI
// thread never finishes.
//
// The rule is the controller of the modeless dialog "Tree Configure"; the
// dialog's own code installs its factory (TreeBoxRuleGUI.h), so the rule
// works headless without one. The data files' names come from a source the
// main window installs; without one every name is empty. GUI thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "widgets/DialogControl.h"

class TreeBoxRule_cls;
class wxDialogEXKey;
class wxWindow;

// The data file names the rule rewrites. The default knows no data.
class TreeFileNameSource_cls {
public:
    virtual ~TreeFileNameSource_cls() = default;
    // Slot i's current frame, and the frame blended with it.
    virtual wxString GetSlotFrameFileName(int32_t slot) { return wxString(); }
    virtual wxString GetSlotNextFrameFileName(int32_t slot) { return wxString(); }
    virtual wxString GetActiveFrameFileName() { return wxString(); }
};

// What the rule asks of its dialog.
class TreeBoxRuleView_cls {
public:
    virtual ~TreeBoxRuleView_cls() = default;
    virtual wxDialogEXKey* GetDialog() = 0;
    virtual void UpdateAllControls(bool force) = 0;
    virtual void UpdateAliasPreview() = 0;
    // The dialog is going away with the rule.
    virtual void DestroyDialog() = 0;
};

using TreeBoxRuleViewFactory = std::function<TreeBoxRuleView_cls*(TreeBoxRule_cls& owner, wxWindow* parent)>;
// An empty factory leaves the rule without dialog.
void SetTreeBoxRuleViewFactory(TreeBoxRuleViewFactory factory);

class TreeBoxRule_cls : public DialogControl_cls {
public:
    static constexpr uint32_t kOctoTree = 0;
    static constexpr uint32_t kNestedGrid = 1;
    static constexpr int32_t kMaxDepth = 15;
    static constexpr double kMostRoundCurve = 0.49;
    static constexpr double kMostCritScale = 3.0;

    explicit TreeBoxRule_cls(wxWindow* parent);
    ~TreeBoxRule_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    wxString WriteConfig();
    // True when the line was one of the rule's.
    bool ReadConfig(const wxString& line);
    // Keeps every choice in its list and the depth limits in 0..15.
    void ClampValues();

    void GetNestBox(float* lower, float* upper) const;
    void GetNestTransform(float* scale, float* offset) const;
    // The four slots' current-frame names, then their next-frame names.
    std::vector<wxString> GetRenderFileNames();
    // The active slot's current-frame name with the alias applied once.
    wxString ApplyAliasRule();
    wxString GetActiveFileName();
    // Every occurrence of from replaced by to; an empty from replaces nothing.
    static wxString ReplaceAll(const wxString& text, const wxString& from, const wxString& to);

    // Refreshes the dialog's alias preview when the dialog exists.
    void RefreshAliasPreview();
    TreeBoxRuleView_cls* GetView() const { return view; }
    // The dialog is being destroyed (by the toolkit or by the rule).
    void ForgetView(TreeBoxRuleView_cls* gone);

    // Not owned; null restores the default.
    void SetFileNameSource(TreeFileNameSource_cls* source) { fileNames = source; }
    // The dialog changed a setting: the main window installs what shows the
    // tree anew at once; without it nothing is redrawn until something else is.
    void SetEditedHandler(std::function<void()> handler) { edited = std::move(handler); }
    void NotifyEdited()
    {
        if (edited) edited();
    }

    bool IsNestedGrid() const { return treeType.value == kNestedGrid; }

    // Items, in member order.
    ConfItemUINT_cls treeType;
    ConfItemFLOATARRAY_cls nestOffset;
    ConfItemFLOAT_cls nestRoundCurve;
    ConfItemFLOAT_cls nestScale;
    ConfItemUINT_cls focusType;
    ConfItemUINT_cls aliasUse;
    ConfItemSTR_cls aliasFrom;
    ConfItemSTR_cls aliasTo;
    ConfItemBOOL_cls scanFile;
    ConfItemINT_cls depthMax;
    ConfItemINT_cls depthMin;
    ConfItemUINT_cls volumeQuality;
    ConfItemDOUBLE_cls critScale;
    ConfItemDOUBLE_cls depthParams[5];

private:
    TreeFileNameSource_cls& FileNames();

    TreeBoxRuleView_cls* view = nullptr;
    ConfItemList_cls itemList;
    TreeFileNameSource_cls* fileNames = nullptr;
    std::function<void()> edited;
};

// The program's rule while one exists.
TreeBoxRule_cls* GetTreeBoxRule();
// "TreeBoxDataSlot=", default "0123".
ConfItemSTR_cls& TreeBoxDataSlot();
// The value the dialog edits as "Split Box": the shared media settings'
// "PovVolumeSplitBox=".
float& SplitBoxValue();
