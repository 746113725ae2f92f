#pragma once
// The texture dialog's working copy of a material, and which of its rows show.
//
// The dialog edits this copy and every edit writes the whole copy back into
// the attached material, so the two stay equal between attaches. A choice
// read outside the dialog's list takes the list's default when held. The
// alpha is not an item: it is written to the owner entry's key-framed
// parameter (or the linked double) only when the dialog's alpha itself was
// edited, so that another edit at another time keys no stale alpha.
//
// Which rows are shown is a plain function of the working values and of
// whether a material is attached, so it is tested without windows.
//
// An edit is one step of the undo history: ComTexPropertyEdit_cls puts the
// dialog's values of a material (and a linked alpha) back to a saved state.
// It holds the material weakly: a material that died meanwhile is left alone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/CommandHistory.h"

class FilterWithTextureData_cls;

struct TexPropertyValues {
    int colorType = 0;
    float specular = 0.0f, diffuse = 0.0f, diffuseBack = 0.0f, ambient = 0.0f, roughness = 0.0f;
    int transmitType = 0;
    float monoColor[3] = {0.5f, 0.5f, 0.5f};
    int mappingType = 0, mappingCoord = 0, pattern = 0, plugin = 0;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float scale = 0.0f, turbulence = 0.0f;
    int axis = 0;
    bool repeat = false, optional = false;
    float alpha = 1.0f;
    float subsurfaceFactor = 0.0f;
    int renderType = 0, dissolve = 0;
    float fadeDistance = 0.0f;
    float fadeColor[3] = {0.5f, 0.5f, 0.5f};
    float ior = 1.0f, dispersion = 1.0f;
    int reflectionType = 0;
    float reflectionMin = 0.0f, reflectionMax = 0.0f;
    int normalPattern[2] = {0, 0};
    float normalDegree[2] = {0.0f, 0.0f}, normalScale[2] = {0.0f, 0.0f}, normalTurbulence[2] = {0.0f, 0.0f};
    wxString imagePath;
    int imageMapping = 0, imageColoring = 0;
    bool showObject = true, castShadow = true, calcRadiosity = true, showInMirror = true;

    // Every value from the material (the alpha through GetAlpha).
    void LoadFrom(const FilterWithTextureData_cls& material);
    // Every item into the material; the alpha only when `alphaEdited`.
    void StoreInto(FilterWithTextureData_cls& material, bool alphaEdited) const;

    // The range the dialog holds each number of the copy to, every value of
    // which POV-Ray takes, and the slider's step (0: a field alone).
    struct Bound {
        float* value;
        float low, high, step;
    };
    std::vector<Bound> Bounds();
    // The bound of that number of this copy; a zero range when it has none.
    Bound BoundOf(const float* value);
    // Every number brought into its range, one that is no number taking the
    // low end, and every choice but the colour into its list.
    void Hold();

    bool operator==(const TexPropertyValues& other) const = default;
    // Equal in everything but the alpha.
    bool SameItems(const TexPropertyValues& other) const;
};

class ComTexPropertyEdit_cls : public CommandItem_cls {
public:
    // `linkedAlpha`: the state's alpha goes into the material's linked double too.
    ComTexPropertyEdit_cls(FilterWithTextureData_cls& material, const TexPropertyValues& state, bool linkedAlpha);
    bool Execute(bool undo) override;

private:
    FilterWithTextureData_cls* material;
    std::weak_ptr<const void> life;
    TexPropertyValues state;
    bool linkedAlpha;
};

// Told after a history command put a material back, so that the dialog that
// shows it can reload its working copy. Empty by default.
void SetTexPropertyRestoredHook(std::function<void(FilterWithTextureData_cls&)> hook);

// The rows the dialog shows and hides.
struct TexPropertyRows {
    bool mapping = false;   // mapping type and coordinates
    bool pattern = false;
    bool origin = false;
    bool axisRepeat = false;
    bool scaleTurb = false;
    bool image = false;     // image path, projection and colouring
    bool plugin = false;    // plug-in choice, "Optional" and "Plugin Help"
    bool transmit = false;  // "Alpha", "Render Type", "Dissolve"
    bool reflection = false; // "reflex min", "reflex max"
    bool normal[2] = {false, false};
    bool interior = false;  // fade colour, fade distance, IOR, dispersion
};

// `attachedColorType` is the attached material's colour type, or -1 when none is attached.
TexPropertyRows GetTexPropertyRows(const TexPropertyValues& values, bool attached, int attachedColorType);
