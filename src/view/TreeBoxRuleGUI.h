#pragma once
// The modeless dialog "Tree Configure" of the tree rule.
//
// Two input panels one above the other: the alias panel (the alias switch,
// the from and to texts, and read-only previews of the active data file's
// path and of its aliased form) and the tree panel (kind, depth limits,
// focus, nesting, detail factor, the drawing box's two use-tree switches,
// real-time file scan, "Split Box", the data slots whose files are tested,
// volume quality). Rows that do not apply are hidden: the from, to and
// preview rows while the alias is off, "Tree Focus" and "Critical Factor"
// for the nested grid, the nest rows for the octo tree; the dialog then fits
// its contents again.
//
// Text fields for the string settings edit buffers of their own, which go
// into the settings after every transfer; typed depth limits are held to
// 0..15. The close button (also Escape and Ctrl+W) refreshes the controls
// and hides the dialog.
//
// InstallTreeBoxRuleDialog makes every tree rule built afterwards create
// this dialog. GUI thread only.
#include <cstdint>

#include <wx/string.h>

#include "view/TreeBoxRule.h"
#include "widgets/wxDialogEXKey.h"

class MultiNumericalInputsPanel_cls;

void InstallTreeBoxRuleDialog();

class TreeBoxRuleGUI_cls : public wxDialogEXKey, public TreeBoxRuleView_cls {
public:
    // Indices of the rows whose visibility changes.
    enum AliasRow : int32_t { kAliasChoice = 0, kAliasFrom = 1, kAliasTo = 2, kPreviewPath = 3, kPreviewAlias = 4 };
    enum TreeRow : int32_t {
        kTreeType = 0,
        kDepthGroup = 1,
        kFocus = 4,
        kNestScale = 5,
        kNestOffset = 6,
        kRoundCurve = 10,
        kCritScale = 13,
        kUseTree = 16,
        kScanFiles = 19,
        kSplitBox = 22,
        kDataSlots = 25,
        kVolumeQuality = 26,
    };

    TreeBoxRuleGUI_cls(TreeBoxRule_cls& owner, wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~TreeBoxRuleGUI_cls() override;

    // ---- what the rule asks
    wxDialogEXKey* GetDialog() override { return this; }
    void UpdateAllControls(bool force) override;
    void UpdateAliasPreview() override;
    void DestroyDialog() override;

    void UpdateControls();

    MultiNumericalInputsPanel_cls* GetAliasPanel() const { return aliasPanel; }
    MultiNumericalInputsPanel_cls* GetTreePanel() const { return treePanel; }
    const wxString& GetPreviewPath() const { return previewPath; }
    const wxString& GetPreviewAlias() const { return previewAlias; }

    void OnClose(wxCommandEvent& event);

private:
    void BuildAliasPanel();
    void BuildTreePanel();
    // Buffers from the settings, and back after a transfer.
    void LoadBuffers();
    void StoreBuffers();

    TreeBoxRule_cls* owner;
    MultiNumericalInputsPanel_cls* aliasPanel = nullptr;
    MultiNumericalInputsPanel_cls* treePanel = nullptr;
    wxString previewPath;
    wxString previewAlias;
    wxString fromBuffer;
    wxString toBuffer;
    wxString dataSlotBuffer;
    int32_t depthGroupSize = 2;
    int32_t offsetGroupSize = 3;
    int32_t useTreeGroupSize = 2;
    int32_t scanGroupSize = 2;
    // Where the use-tree switches go while no drawing-box settings node exists.
    bool spareFlags[2] = {false, false};

    wxDECLARE_EVENT_TABLE();
};
