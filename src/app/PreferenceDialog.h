#pragma once
// The preference dialog as the preferences drive it.
//
// The dialog itself (its notebook of mouse, shortcut, time-line, memory and
// performance pages) derives from this class and installs a factory; the
// preferences create it through the factory the first time it is shown and
// then only ask it to refresh its input panels and to mark the modifier that
// emulates the middle button. Without a factory there is no dialog and
// showing the preferences does nothing.
#include <cstdint>
#include <functional>

#include "widgets/wxDialogEXKey.h"

class Preference_cls;

class PreferenceDialog_cls : public wxDialogEXKey {
public:
    using wxDialogEXKey::wxDialogEXKey;

    // Refreshes the mouse, performance, time-line and memory panels, in this
    // order, from their variables (the shortcut page keeps its own state).
    virtual void UpdateInputs(int32_t force) = 0;
    // Marks, on the mouse page, the modifier that currently turns the left
    // button into the middle one.
    virtual void HighlightEmulationModifier() = 0;
};

// Builds the dialog for the preferences on the parent, at the rectangle given.
using PreferenceDialogFactory =
    std::function<PreferenceDialog_cls*(Preference_cls& preferences, wxWindow* parent, const wxRect& rect)>;

// Installs the factory; an empty one means no dialog.
void SetPreferenceDialogFactory(PreferenceDialogFactory factory);
