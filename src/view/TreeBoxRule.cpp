/*
 * Keeps the settings that shape the box tree, turns them into text lines and back, and derives
 * from them the nested box and the aliased file names. The constructor registers the items,
 * publishes the rule as the program's, then lets the installed factory build a dialog. Values
 * arrive through ReadConfig or straight from the dialog's controls, and ClampValues brings them
 * into range afterwards. Rule and dialog point at each other, so whichever goes first clears the
 * other's link.
 */
#include "view/TreeBoxRule.h"

#include <algorithm>
#include <utility>

#include "povray/PovVolumeCommon.h"

namespace {

TreeBoxRule_cls* programRule = nullptr;

TreeBoxRuleViewFactory& ViewFactory()
{
    static TreeBoxRuleViewFactory factory;
    return factory;
}

TreeFileNameSource_cls& NoFileNames()
{
    static TreeFileNameSource_cls none;
    return none;
}

} // namespace

void SetTreeBoxRuleViewFactory(TreeBoxRuleViewFactory factory) { ViewFactory() = std::move(factory); }

TreeBoxRule_cls* GetTreeBoxRule() { return programRule; }

ConfItemSTR_cls& TreeBoxDataSlot()
{
    static ConfItemSTR_cls item(wxT("TreeBoxDataSlot="), wxT("0123"));
    return item;
}

// The reference reaches into the shared media settings, so a write changes them directly;
// WriteConfig does not save this value.
float& SplitBoxValue() { return GetPovVolumeCommon().splitBox.value; }

TreeBoxRule_cls::TreeBoxRule_cls(wxWindow* parent)
{
    itemList.Add(&treeType, wxT("TreeType="), wxT("0"));
    itemList.Add(&nestScale, wxT("TreeNestScale="), wxT("0.5"));
    itemList.Add(&nestOffset, wxT("TreeNestOffset="), wxT("0 0 0"));
    itemList.Add(&nestRoundCurve, wxT("TreeNestRoundCurve="), wxT("0"));
    itemList.Add(&focusType, wxT("TreeFocusType="), wxT("0"));
    itemList.Add(&aliasUse, wxT("AliasRuleUse="), wxT("0"));
    itemList.Add(&aliasFrom, wxT("AliasRuleBaseFrom="), wxT("from"));
    itemList.Add(&aliasTo, wxT("AliasRuleBaseTo="), wxT("to"));
    itemList.Add(&scanFile, wxT("TreeScanFile="), wxT("0"));
    itemList.Add(&depthMax, wxT("TreeDepthMax="), wxT("3"));
    itemList.Add(&depthMin, wxT("TreeDepthMin="), wxT("0"));
    itemList.Add(&critScale, wxT("TreeCritScale="), wxT("1"));
    itemList.Add(&volumeQuality, wxT("TreeVolumeQuality="), wxT("0"));
    for (int i = 0; i < 5; ++i) itemList.Add(&depthParams[i], wxString::Format(wxT("TreeDepthParam%d="), i), wxT("1"));
    // The dialog reads the items while it is being built, so they are registered and the rule is
    // published before CreateGUI.
    programRule = this;
    CreateGUI(parent);
}

TreeBoxRule_cls::~TreeBoxRule_cls()
{
    // The dialog forgets its owner before it goes; the toolkit may have
    // destroyed it already with its parent, and then the view is gone.
    if (TreeBoxRuleView_cls* dialog = view) {
        view = nullptr;
        gui = nullptr;
        // DestroyDialog clears the dialog's pointer to this rule, so a dialog deleted later does
        // not call ForgetView on a rule that is gone.
        dialog->DestroyDialog();
    }
    // A newer rule may have taken this place in its constructor; that entry must survive the end
    // of this one.
    if (programRule == this) programRule = nullptr;
}

void TreeBoxRule_cls::CreateGUI(wxWindow* parent)
{
    if (!ViewFactory() || view) return;
    view = ViewFactory()(*this, parent);
    SetGUI(view ? view->GetDialog() : nullptr);
}

void TreeBoxRule_cls::ForgetView(TreeBoxRuleView_cls* gone)
{
    // A pointer other than the current view is ignored, so a late call from an old dialog's
    // destructor cannot drop a newer one.
    if (view != gone) return;
    view = nullptr;
    gui = nullptr;
}

void TreeBoxRule_cls::UpdateGUI(bool force)
{
    if (view) view->UpdateAllControls(force);
}

wxString TreeBoxRule_cls::WriteConfig() { return itemList.ToText() + TreeBoxDataSlot().ToLine(); }

bool TreeBoxRule_cls::ReadConfig(const wxString& line)
{
    const std::wstring text = line.ToStdWstring();
    const bool own = itemList.ParseLine(text);
    // The slots get the line whatever the items answered. Only a hit among the rule's own items
    // calls for clamping.
    const bool slots = TreeBoxDataSlot().Parse(text);
    if (own) ClampValues();
    return own || slots;
}

void TreeBoxRule_cls::ClampValues()
{
    // A choice outside its list counts as the first entry.
    for (auto [item, last] : {std::pair{&treeType, kNestedGrid}, std::pair{&focusType, 2u},
                              std::pair{&volumeQuality, 4u}, std::pair{&aliasUse, 1u}})
        if (item->value > last) item->value = 0;
    // Each limit is held on its own, 40 becoming 15 and -2 becoming 0; the two are not compared
    // with each other.
    depthMax.value = std::clamp(depthMax.value, 0, kMaxDepth);
    depthMin.value = std::clamp(depthMin.value, 0, kMaxDepth);
    // The numbers the dialog's fields and sliders take.
    HoldFinite(nestScale.value, 0.5);
    for (int axis = 0; axis < 3; ++axis) HoldFinite(nestOffset.values[axis], 0.0);
    HoldInRange(nestRoundCurve.value, 0.0, kMostRoundCurve, 0.0);
    HoldInRange(critScale.value, 0.0, kMostCritScale, 1.0);
}

void TreeBoxRule_cls::GetNestBox(float* lower, float* upper) const
{
    const float s = nestScale.value;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = nestOffset.values[axis];
        lower[axis] = 0.5f - 0.5f * s + o;
        upper[axis] = 0.5f + 0.5f * s + o;
    }
}

void TreeBoxRule_cls::GetNestTransform(float* scale, float* offset) const
{
    const float s = nestScale.value;
    for (int axis = 0; axis < 3; ++axis) {
        scale[axis] = 1.0f / s;
        offset[axis] = 0.5f + nestOffset.values[axis] - 0.5f / s;
    }
}

wxString TreeBoxRule_cls::ReplaceAll(const wxString& text, const wxString& from, const wxString& to)
{
    // An empty text is found again at the same position without moving start on, so the loop below
    // would never end.
    if (from.empty()) return text;
    wxString result;
    size_t start = 0;
    for (size_t found = text.find(from); found != wxString::npos; found = text.find(from, start)) {
        result += text.substr(start, found - start);
        result += to;
        // The search goes on behind the match and never looks into inserted text: "aaa" with "aa"
        // replaced by "a" gives "aa".
        start = found + from.length();
    }
    result += text.substr(start);
    return result;
}

std::vector<wxString> TreeBoxRule_cls::GetRenderFileNames()
{
    std::vector<wxString> names;
    const bool alias = aliasUse.value == 1;
    auto add = [&](const wxString& name) {
        names.push_back(alias ? ReplaceAll(name, aliasFrom.GetValue(), aliasTo.GetValue()) : name);
    };
    for (int32_t slot = 0; slot < 4; ++slot) add(FileNames().GetSlotFrameFileName(slot));
    for (int32_t slot = 0; slot < 4; ++slot) add(FileNames().GetSlotNextFrameFileName(slot));
    return names;
}

wxString TreeBoxRule_cls::GetActiveFileName() { return FileNames().GetActiveFrameFileName(); }

wxString TreeBoxRule_cls::ApplyAliasRule()
{
    const wxString path = GetActiveFileName();
    if (aliasUse.value == 0) return path;
    const wxString& from = aliasFrom.GetValue();
    // Only the first match counts here: with "x1" to "y", "x1/x1.bin" becomes "y/x1.bin", while
    // GetRenderFileNames would give "y/y.bin".
    const size_t found = from.empty() ? 0 : path.find(from);
    if (found == wxString::npos) return path;
    return path.substr(0, found) + aliasTo.GetValue() + path.substr(found + from.length());
}

void TreeBoxRule_cls::RefreshAliasPreview()
{
    if (view) view->UpdateAliasPreview();
}

TreeFileNameSource_cls& TreeBoxRule_cls::FileNames() { return fileNames ? *fileNames : NoFileNames(); }
