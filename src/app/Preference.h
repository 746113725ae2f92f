#pragma once
// The user's preferences that belong to no document.
//
// Mouse bindings: seven navigation actions of the 3D views (Gyration, Zoom,
// Move Center, Move Item, Menu, Item Selection, Innertia), each a button
// (0 left, 1 middle, 2 right, 3 not assigned) and three modifier flags in the
// order Shift, Ctrl, Alt; two inversion flags (zoom, rotation); and the
// modifier (0 Shift, 1 Ctrl, 2 Alt, 3 none) that turns a left press into a
// middle one. Two presets fill them: 0 "Defalut" and 1 "Blender Like".
//
// Matching, once per mouse event: the view fills the modifier flags (Shift,
// Ctrl, Alt, 0) and button flags (left, middle, right, 0), calls
// EmulateMiddleButton, then asks the matchers. Emulation moves a left press
// with the emulation modifier to the middle button and always clears that
// modifier, so it never takes part in the matching: Zoom and Menu bindings
// that require it never match, and the other five actions ignore its box. The
// action's button must be down (other buttons do not matter) and the
// modifiers must agree exactly. The fourth flag of each array is always 0,
// which is how "not assigned" never matches.
//
// Performance: image-reading threads, filter threads, the SSE filter code,
// OpenGL vertex arrays and texture compression. The preferences answer the
// thread counts of the filters, the worker slots and the image-stack reader:
// the newest instance installs itself as their source and leaves when it is
// deleted.
//
// Values read from a settings or project file are kept usable: thread counts
// within 1..16, buttons and the emulation modifier within 0..3 (anything
// larger means not assigned). The files carry the lines of ToConfigText, the
// mouse lines first, one line per item in the order of the presets' table.
//
// GUI thread only (the thread counts are read by the job's starter, which
// runs there too).
#include <cstdint>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/FilterThreadCount.h"
#include "core/ImageReaderThreadCount.h"
#include "widgets/DialogControl.h"

class FrameMain_cls;
class ShortcutManager_cls;
class PreferenceDialog_cls;

class Preference_cls : public DialogControl_cls,
                       public FilterThreadCountSource,
                       public ImageReaderThreadSource {
public:
    // The seven mouse actions, in the order of their settings lines.
    enum MouseAction : int32_t {
        kGyration = 0,
        kZoom,
        kCenter,
        kItem,
        kMenu,
        kHitTest,
        kInertia,
        kMouseActionCount
    };
    static constexpr uint32_t kButtonNone = 3;
    static constexpr uint32_t kModifierNone = 3;
    static constexpr int32_t kPresetDefault = 0;
    static constexpr int32_t kPresetBlenderLike = 1;

    // Flags of one mouse event: (Shift, Ctrl, Alt, 0) and (left, middle, right, 0).
    using MouseFlags = uint8_t[4];

    Preference_cls(FrameMain_cls* mainWindow, ShortcutManager_cls* shortcuts);
    ~Preference_cls() override;
    Preference_cls(const Preference_cls&) = delete;
    Preference_cls& operator=(const Preference_cls&) = delete;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;
    void ShowGUI(wxWindow* parent) override;

    // Sets every mouse item to preset 0 or 1; any other number changes
    // nothing, so the mouse lines stay in the settings.
    void ApplyMousePreset(int32_t preset);

    // "ThreadNumFilter=" (within 1..16) when "MultiThreadFilter=" is on, else 1.
    int GetFilterThreadCount() const override;
    // "ThreadNumFilter=" within 1..16, whatever "MultiThreadFilter=" says.
    int GetFilterBatchSize() const override { return ClampThreadCount(threadNumFilter.value); }

    void EmulateMiddleButton(MouseFlags modifiers, MouseFlags buttons) const;
    bool MatchGyration(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchZoom(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchCenter(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchItem(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchMenu(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchHitTest(const MouseFlags modifiers, const MouseFlags buttons) const;
    bool MatchInertia(const MouseFlags modifiers, const MouseFlags buttons) const;

    // Offers one settings or project line to the mouse items, then to the
    // performance items; true when one took it.
    bool ParseConfig(const wxString& line);
    wxString ToConfigText();

    // ---- image-stack reader source
    bool IsMultiThreadImgRead() const override { return multiThreadImgRead.flag; }
    long long GetThreadNumImgRead() const override { return threadNumImgRead.value; }
    void SetThreadNumImgRead(long long count) override;

    FrameMain_cls* GetMainWindow() const { return mainWindow; }
    ShortcutManager_cls* GetShortcuts() const { return shortcuts; }
    PreferenceDialog_cls* GetDialog() const { return dialog; }

    // ---- mouse items, bound by the dialog and read by the views
    struct MouseBinding {
        ConfItemUINT_cls button;
        ConfItemBOOLARRAY_cls modifiers; // Shift, Ctrl, Alt
    };
    MouseBinding mouse[kMouseActionCount];
    ConfItemBOOL_cls zoomInvert;
    ConfItemBOOL_cls gyrationInvert;
    ConfItemUINT_cls middleButtonEmulation;
    ConfItemList_cls mouseItems;

    // ---- performance items, read directly by the filter, texture and view code
    ConfItemBOOL_cls multiThreadImgRead;
    ConfItemUINT_cls threadNumImgRead;
    ConfItemBOOL_cls sseFilter;
    ConfItemUINT_cls threadNumFilter;
    ConfItemBOOL_cls multiThreadFilter;
    ConfItemBOOL_cls useVertexArray;
    ConfItemUINT_cls compressTexture; // 0 uncompressed, 1 compressed
    ConfItemList_cls performanceItems;

private:
    bool MatchAction(MouseAction action, bool ignoreEmulationModifier, const MouseFlags modifiers,
                     const MouseFlags buttons) const;
    // Brings hand-edited values back into the ranges the code indexes with.
    void KeepValuesInRange();
    void ForgetDialog();

    FrameMain_cls* mainWindow;
    ShortcutManager_cls* shortcuts;
    PreferenceDialog_cls* dialog = nullptr;
};
