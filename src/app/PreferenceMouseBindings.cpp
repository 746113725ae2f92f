#include "app/PreferenceMouseBindings.h"

#include "app/Preference.h"

void PreferenceMouseBindings_cls::EmulateMiddleButton(uint8_t* modifiers, uint8_t* buttons) const
{
    preferences.EmulateMiddleButton(modifiers, buttons);
}

bool PreferenceMouseBindings_cls::Match(Action action, const uint8_t* modifiers, const uint8_t* buttons) const
{
    switch (action) {
    case kGyration: return preferences.MatchGyration(modifiers, buttons);
    case kZoom: return preferences.MatchZoom(modifiers, buttons);
    case kCenter: return preferences.MatchCenter(modifiers, buttons);
    case kItem: return preferences.MatchItem(modifiers, buttons);
    case kMenu: return preferences.MatchMenu(modifiers, buttons);
    case kHitTest: return preferences.MatchHitTest(modifiers, buttons);
    case kInertia: return preferences.MatchInertia(modifiers, buttons);
    }
    return false;
}

bool PreferenceMouseBindings_cls::IsZoomInverted() const { return preferences.zoomInvert.flag; }

bool PreferenceMouseBindings_cls::IsGyrationInverted() const { return preferences.gyrationInvert.flag; }
