#pragma once
// The views' mouse bindings answered by the user's preferences, so a change
// in the preferences dialog steers the views at their next event.
#include "view/MouseState.h"

class Preference_cls;

class PreferenceMouseBindings_cls : public MouseBindings_cls {
public:
    explicit PreferenceMouseBindings_cls(const Preference_cls& preferences) : preferences(preferences) {}
    void EmulateMiddleButton(uint8_t* modifiers, uint8_t* buttons) const override;
    bool Match(Action action, const uint8_t* modifiers, const uint8_t* buttons) const override;
    bool IsZoomInverted() const override;
    bool IsGyrationInverted() const override;

private:
    const Preference_cls& preferences;
};
