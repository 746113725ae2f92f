#pragma once
// Radiosity page: POV-Ray's indirect diffuse lighting and its cache file.
//
// Off, "Pretrace Only" (the final render only reuses the pretrace samples)
// or "Fully Trace" (it keeps sampling), the tuning values of the radiosity
// block, and whether the pretrace is saved to, or loaded from, a cache file.
// The block goes inside global_settings (WriteRadiosity); the cache options
// go into the .ini file (WriteRadiosityIni).
//
// The cache path is checked before it is written (CheckCachePath): "NONE",
// a path that cannot stand between the double quotes of an .ini value (a `"`
// or a control character), a missing folder to save into or a missing file
// to load from all leave the file name line out, so POV-Ray never gets a
// broken line; the To/From line stays and the dialog warns the user first.
// A relative path, a bare file name too, is taken from the program's folder,
// as the working directory is. Inside the working directory the path is
// written relative ("./"), unless the output paths are absolute.
//
// The page is a record owned by the render-settings controller, which it
// asks for "PovShowTweaks=" (through `showTweaks`, which the controller
// points at its item; tweaks stay hidden while it is null). Its panel is
// built by BuildRadiosityPage into a parent window.
#include <algorithm>
#include <cstdint>
#include <string>

#include "povray/PovSettingsPage.h"

class PovRay_cls;
class wxWindow;

// A string item whose value text a path field can bind.
class PovCachePathItem_cls : public ConfItemSTR_cls {
public:
    wxString* Text() { return &valueText; }
};

class PovRadiosityPage_cls : public PovSettingsPage_cls {
public:
    static constexpr uint32_t kTypes = 3;
    static constexpr uint32_t kReuses = 3;
    // The finest pretrace step held to: POV-Ray takes any above 0, and each
    // halving below this costs a pass over the image for nothing visible.
    static constexpr double kLeastPretrace = 0.001;

    explicit PovRadiosityPage_cls(PovRay_cls* owner);

    // Empties the item list and registers the fourteen items with their defaults.
    void RegisterItems();
    void HoldChoices();

    // ---- panel (needs the panel; nothing without one)
    void UpdateVisibility();
    // Only the radiosity choice and the reuse choice change the rows.
    void OnChoice(int controlId);

    bool IsOn() const { return type.value != 0; }
    // POV-Ray refuses a pretrace that ends above its start: the end written.
    float GetPretraceEnd() const { return std::min(pretraceEnd.value, pretraceStart.value); }
    // True when the cache settings can be used as they are: radiosity or
    // reuse off, or a usable path. Saving prints the folder it tests.
    bool CheckCachePath() const;
    // The block (and the ambient line) for global_settings; empty when off.
    std::string WriteRadiosity() const;
    // The cache lines of the .ini file; empty when off. Unless `absolute`,
    // the working directory and a separator become "./" in the path. With
    // `appendToCache` a saved pretrace is added to the file's samples, which
    // the run loads first.
    std::string WriteRadiosityIni(const wxString& workingDir, bool absolute, bool appendToCache = false) const;

    PovRay_cls* owner = nullptr;
    // The owner's "PovShowTweaks=" value; null shows no tweaks.
    const uint32_t* showTweaks = nullptr;
    // Choice texts of "PovRadHighReproduce=" and the values written for it.
    const wxString reproduceTexts[2] = {wxT("off"), wxT("on")};

    ConfItemUINT_cls type;
    ConfItemUINT_cls reuse;
    PovCachePathItem_cls cachePath;
    ConfItemINT_cls count;
    ConfItemINT_cls nearestCount;
    ConfItemINT_cls recursionLimit;
    ConfItemFLOAT_cls errorBound;
    ConfItemFLOAT_cls pretraceStart;
    ConfItemFLOAT_cls pretraceEnd;
    ConfItemFLOAT_cls minimumReuse;
    ConfItemBOOL_cls zeroAmbient;
    ConfItemBOOL_cls media;
    ConfItemBOOL_cls normal;
    ConfItemUINT_cls highReproduce;

    struct Rows {
        int32_t type = -1;
        int32_t recursionLimit = -1;
        int32_t count = -1;
        int32_t errorBound = -1;
        int32_t minimumReuse = -1;
        int32_t nearestCount = -1;
        int32_t highReproduce = -1;
        int32_t pretrace = -1;
        int32_t checkBoxes = -1;
        int32_t reuse = -1;
        int32_t cacheFile = -1;
    } rows;
};

// Builds the page's panel into the parent; the cache file's browser opens
// in `startDirectory` (the working directory's text) unless the field
// already names a file.
void BuildRadiosityPage(PovRadiosityPage_cls& page, wxWindow* parent, const wxString* startDirectory);
