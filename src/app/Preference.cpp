/*
 * Keeps the mouse and performance settings as items bound to text keys, turns them to and from
 * settings lines, and decides which navigation action a mouse event means. The constructor fills
 * both item lists and installs the object as thread-count source; the destructor withdraws it.
 * ParseConfig offers a line to both lists, then pulls the values into the ranges used as array
 * indexes. Flags must pass through EmulateMiddleButton before they reach a matcher. The dialog can
 * be destroyed by its parent window or by this object, so its pointer is dropped in either case.
 */
#include "app/Preference.h"

#include <algorithm>
#include <utility>

#include <wx/dialog.h>

#include "app/PreferenceDialog.h"

namespace {

struct MousePresetRow {
    const wchar_t* key;
    const wchar_t* modifierKey;
    const wchar_t* invertKey; // only Gyration and Zoom have one
    // Rows without an inversion key list two strings per preset, which leaves the third null;
    // ApplyMousePreset reads it only for Gyration and Zoom.
    const wchar_t* values[2][3]; // per preset: button, modifiers, inversion
};

// In the order of the settings lines; the emulation modifier comes last.
const MousePresetRow kMousePresets[Preference_cls::kMouseActionCount] = {
    {L"GUI_GYRATION=", L"GUI_GYRATION_MOD=", L"GUI_GYRATION_INVERT=", {{L"0", L"0 0 0", L"0"}, {L"1", L"0 0 0", L"0"}}},
    {L"GUI_ZOOM=", L"GUI_ZOOM_MOD=", L"GUI_ZOOM_INVERT=", {{L"1", L"0 0 0", L"0"}, {L"1", L"0 1 0", L"1"}}},
    {L"GUI_CENTER=", L"GUI_CENTER_MOD=", nullptr, {{L"0", L"1 1 0"}, {L"1", L"1 0 0"}}},
    {L"GUI_ITEM=", L"GUI_ITEM_MOD=", nullptr, {{L"0", L"1 0 0"}, {L"0", L"0 0 0"}}},
    {L"GUI_MENU=", L"GUI_MENU_MOD=", nullptr, {{L"2", L"0 0 0"}, {L"2", L"1 0 0"}}},
    {L"GUI_HITTEST=", L"GUI_HITTEST_MOD=", nullptr, {{L"2", L"1 0 0"}, {L"2", L"0 0 0"}}},
    {L"GUI_INNERTIA=", L"GUI_INNERTIA_MOD=", nullptr, {{L"0", L"0 1 0"}, {L"0", L"0 1 0"}}},
};
const wchar_t* const kEmulationKey = L"GUI_MBUTTON_EMULATE=";
const wchar_t* const kEmulationValues[2] = {L"2", L"2"};

// The preferences that answer the thread counts now; the newest wins.
const Preference_cls* installedPreferences = nullptr;

// Anything above the last index becomes the last index: 7 with a last of 3 gives 3, the "not
// assigned" slot whose flag stays 0.
uint32_t ClampToTable(uint32_t value, uint32_t last) { return std::min(value, last); }

} // namespace

// ---- dialog factory

namespace {
// A function-local static is built on first use, so the factory can be installed even while other
// global objects are still being initialised.
PreferenceDialogFactory& DialogFactory()
{
    static PreferenceDialogFactory factory;
    return factory;
}
} // namespace

void SetPreferenceDialogFactory(PreferenceDialogFactory factory) { DialogFactory() = std::move(factory); }

// ---- life

Preference_cls::Preference_cls(FrameMain_cls* mainWindowIn, ShortcutManager_cls* shortcutsIn)
    : mainWindow(mainWindowIn), shortcuts(shortcutsIn)
{
    ApplyMousePreset(kPresetDefault);

    performanceItems.Clear();
    performanceItems.Add(&multiThreadImgRead, wxT("MultiThreadImgRead="), wxT("0"));
    performanceItems.Add(&threadNumImgRead, wxT("ThreadNumImgRead="), wxT("1"));
    performanceItems.Add(&sseFilter, wxT("SSEFilter="), wxT("0"));
    performanceItems.Add(&multiThreadFilter, wxT("MultiThreadFilter="), wxT("0"));
    performanceItems.Add(&threadNumFilter, wxT("ThreadNumFilter="), wxT("1"));
    performanceItems.Add(&useVertexArray, wxT("UseVertexArray="), wxT("1"));
    performanceItems.Add(&compressTexture, wxT("CompressTexture="), wxT("0"));

    installedPreferences = this;
    SetFilterThreadCountSource(this);
    SetImageReaderThreadSource(this);
}

Preference_cls::~Preference_cls()
{
    // An older instance deleted after a newer one was built must leave the newer registration
    // alone: with A built, then B, deleting A changes nothing here. Deleting B clears the sources
    // and does not hand them back to A.
    if (installedPreferences == this) {
        installedPreferences = nullptr;
        SetFilterThreadCountSource(nullptr);
        SetImageReaderThreadSource(nullptr);
    }
    if (dialog) {
        // The member is cleared before the delete, so the destroy handler bound in CreateGUI no
        // longer recognises the dialog and has nothing left to do.
        PreferenceDialog_cls* doomed = dialog;
        ForgetDialog();
        delete doomed;
    }
}

// ---- mouse presets and matching

void Preference_cls::ApplyMousePreset(int32_t preset)
{
    // The preset indexes the value table below, so it is checked before the list is touched.
    if (preset != kPresetDefault && preset != kPresetBlenderLike) return;
    // Every item is added again below; without this a second preset would bind each key twice.
    mouseItems.Clear();
    mouseItems.useDefaults = true;
    for (int32_t action = 0; action < kMouseActionCount; ++action) {
        const MousePresetRow& row = kMousePresets[action];
        mouseItems.Add(&mouse[action].button, row.key, row.values[preset][0]);
        mouseItems.Add(&mouse[action].modifiers, row.modifierKey, row.values[preset][1]);
        if (action == kGyration) mouseItems.Add(&gyrationInvert, row.invertKey, row.values[preset][2]);
        if (action == kZoom) mouseItems.Add(&zoomInvert, row.invertKey, row.values[preset][2]);
    }
    mouseItems.Add(&middleButtonEmulation, kEmulationKey, kEmulationValues[preset]);
}

// Rewrites the caller's arrays in place. With emulation 2, Alt and left arrive as (0,0,1,0) and
// (1,0,0,0) and leave as (0,0,0,0) and (0,1,0,0). With 3 the index lands on the spare fourth flag,
// which is 0, so the press stays left.
void Preference_cls::EmulateMiddleButton(MouseFlags modifiers, MouseFlags buttons) const
{
    const uint32_t e = ClampToTable(middleButtonEmulation.value, kModifierNone);
    if (buttons[0] == 1 && modifiers[e] == 1) {
        buttons[0] = 0;
        buttons[1] = 1;
    }
    // Cleared whichever button is down: with emulation 2, Alt and right are matched as a plain
    // right press, which is Menu in preset 0.
    modifiers[e] = 0;
}

bool Preference_cls::MatchAction(MouseAction action, bool ignoreEmulationModifier, const MouseFlags modifiers,
                                 const MouseFlags buttons) const
{
    const MouseBinding& binding = mouse[action];
    // An unassigned button reads the spare flag at index 3, which is 0, so the action is refused
    // here.
    if (buttons[ClampToTable(binding.button.value, kButtonNone)] != 1) return false;
    const uint32_t e = ClampToTable(middleButtonEmulation.value, kModifierNone);
    for (uint32_t i = 0; i < 3; ++i) {
        // For an ignored box the expected state is "up", which agrees with the flag
        // EmulateMiddleButton has cleared. With emulation 3 no index equals e, and all three boxes
        // count.
        const bool expected = (ignoreEmulationModifier && i == e) ? false : binding.modifiers.flags[i];
        if ((modifiers[i] != 0) != expected) return false;
    }
    return true;
}

bool Preference_cls::MatchGyration(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kGyration, true, modifiers, buttons);
}

bool Preference_cls::MatchZoom(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kZoom, false, modifiers, buttons);
}

bool Preference_cls::MatchCenter(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kCenter, true, modifiers, buttons);
}

bool Preference_cls::MatchItem(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kItem, true, modifiers, buttons);
}

bool Preference_cls::MatchMenu(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kMenu, false, modifiers, buttons);
}

bool Preference_cls::MatchHitTest(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kHitTest, true, modifiers, buttons);
}

bool Preference_cls::MatchInertia(const MouseFlags modifiers, const MouseFlags buttons) const
{
    return MatchAction(kInertia, true, modifiers, buttons);
}

// ---- thread counts

int Preference_cls::GetFilterThreadCount() const
{
    return multiThreadFilter.flag ? ClampThreadCount(threadNumFilter.value) : 1;
}

void Preference_cls::SetThreadNumImgRead(long long count)
{
    // Clamped while still a signed 64-bit number, because casting first would turn -1 into a huge
    // count.
    threadNumImgRead.value = static_cast<uint32_t>(ClampThreadCount(count));
}

// ---- settings text

bool Preference_cls::ParseConfig(const wxString& line)
{
    const std::wstring wide = line.ToStdWstring();
    bool taken = mouseItems.ParseLine(wide);
    // The call stands left of the "or" so that it runs even when the mouse items took the line.
    taken = performanceItems.ParseLine(wide) || taken;
    if (taken) KeepValuesInRange();
    return taken;
}

wxString Preference_cls::ToConfigText() { return mouseItems.ToText() + performanceItems.ToText(); }

void Preference_cls::KeepValuesInRange()
{
    for (MouseBinding& binding : mouse) binding.button.value = ClampToTable(binding.button.value, kButtonNone);
    middleButtonEmulation.value = ClampToTable(middleButtonEmulation.value, kModifierNone);
    threadNumFilter.value = static_cast<uint32_t>(ClampThreadCount(threadNumFilter.value));
    threadNumImgRead.value = static_cast<uint32_t>(ClampThreadCount(threadNumImgRead.value));
}

// ---- dialog

void Preference_cls::CreateGUI(wxWindow* parent)
{
    // An existing dialog is kept and reused. The factory is tested because calling an empty
    // std::function throws.
    if (dialog || !DialogFactory()) return;
    dialog = DialogFactory()(*this, parent, GetSavedRect());
    if (!dialog) return;
    // The toolkit destroys the dialog with its parent; the pointer must not
    // outlive it, or deleting the preferences afterwards would free it twice.
    dialog->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // Destroy events of child controls climb to the dialog as well, so only the dialog's own
        // event may drop the pointer.
        if (event.GetEventObject() == dialog) ForgetDialog();
        event.Skip();
    });
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
}

void Preference_cls::UpdateGUI(bool force)
{
    if (!dialog) return;
    dialog->UpdateInputs(force ? 1 : 0);
    dialog->HighlightEmulationModifier();
}

void Preference_cls::ShowGUI(wxWindow* parent)
{
    // A hidden dialog is refreshed as it is shown; one on screen in place.
    const bool shown = IsGUIShown();
    DialogControl_cls::ShowGUI(parent);
    if (shown) UpdateGUI(true);
}

// Drops both references together without deleting anything, so the base class never keeps a dialog
// this class has given up.
void Preference_cls::ForgetDialog()
{
    dialog = nullptr;
    SetGUI(nullptr);
}
