#pragma once
// The program's one list of light sources.
//
// A light is two halves kept in step: its key-framed "Light" parameter
// (x, y, z, intensity; time-line row "[Light]n") in the parameter list of the
// light dialog, and its LightSourceItem_cls record here. The dialog is made
// with the list and lives as long as the main window, because it holds the
// parameters. Every change of one half is made with the matching change of
// the other: the dialog brackets the parameter list's undoable add or remove
// and the record's (AddLightUndoable, RemoveLightUndoable) in one undo block,
// so one undo step restores both; the section reader changes both directly.
// Record commands check their index when they run and do nothing once the
// list has been re-read.
//
// Section text ("--LightSource", the count line "LIGHTSRC_NUM=", per light
// its parameter block and its record's lines, "--FinishLightSource"). The
// reader never trusts the count: it reads lights while their parameter
// blocks follow and stops at "--FinishLightSource" (consumed), at the end of
// the file, or at a line of another section (left to the other readers),
// keeping the lights read.
//
// For the views: the per-light arrays (at most 64 lights; the first 64 when
// there are more), the spot set-up of an OpenGL light, the glyphs (picked
// with the names 1 and the light's index), the manipulator, the shading
// offset toward light 0. For POV-Ray: the "light_source{" blocks and the
// LIGHTSRC_SPHERE() macro, whose sphere list becomes LightSphereText(). The
// scene text evaluates every light at the scene's time first, so a frame is
// never written with the positions of the frame before it.
// GUI thread only.
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "core/CommandHistory.h"
#include "povray/PovSerialize.h"
#include "scene/LightSourceItem.h"
#include "scene/MultiPointInput.h"

class GizmoPlacement;
class LightSRCGUI_cls;
class Parameter_cls;

class LightSRC_cls : public MultiPointInput_cls, public PovSerialize_cls {
public:
    static constexpr int32_t kMaxLights = 64;
    // The selection name the glyphs are drawn under (the second is the index).
    static constexpr int kPickName = 1;

    // Creates the dialog (hidden) under the owner at once.
    explicit LightSRC_cls(wxWindow* owner);
    ~LightSRC_cls() override;

    void CreateGUI(wxWindow* parent) override;
    // The dialog's rows also follow the current light's values: a project
    // read or an undo may bring another type, fade or area.
    void UpdateGUI(bool force) override;
    LightSRCGUI_cls* GetLightDialog() const { return lightDialog; }

    // ---- the lights
    int32_t GetCount() const;
    int32_t GetRecordCount() const { return static_cast<int32_t>(records.size()); }
    LightSourceItem_cls& GetRecord(int32_t index) { return records[static_cast<size_t>(index)]; }
    // The "Light" parameter of the light; null for an index out of range.
    Parameter_cls* GetLightParameter(int32_t index);
    void SetParentCamera(const CameraRecord_cls& record);

    // Colours are three floats 0..1; nothing for a bad index.
    void SetLightColour(int32_t index, const float* rgb);
    wxColour GetLightColour(int32_t index);

    // Not undoable; index 0..count (insert) or 0..count-1 (remove), nothing otherwise.
    void InsertLightRecord(int32_t index, const LightSourceItem_cls& record);
    void RemoveLightRecord(int32_t index);
    void AddLightUndoable(int32_t index, const LightSourceItem_cls& record);
    void RemoveLightUndoable(int32_t index);
    // Moves on whenever the section is read; commands of an older reading do nothing.
    uint64_t GetReading() const { return reading; }
    // Expires with the list: commands left in the history then do nothing.
    std::weak_ptr<const int> GetLifeToken() const { return life; }

    wxString WriteConfig();
    void ReadConfig(std::istream& stream, const wxString& line);

    // ---- OpenGL (the views)
    int GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade);
    void SetupGLLights(int glLight, int index, const float* position, const float* colour);
    void DrawGL(int drawMode, double scale, const CameraRecord_cls& view);
    void DrawGizmo(GizmoPlacement& gizmo, const double* vector, double scale, int32_t index);
    void ToCameraFrame(int32_t index, double* vector);
    void GetFirstLightPosition(double* out, double time);
    // The world point a manipulator drag of the parameter starts from; false
    // when the parameter is no light's.
    bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position);

    // ---- POV-Ray
    std::string WritePov(double time);
    std::string SphereListPov(double time);

private:
    // Every light's parameter at the time.
    void EvaluateAll(double time);
    bool IsCameraRelative(int32_t index) const;

    wxWindow* owner;
    LightSRCGUI_cls* lightDialog = nullptr;
    // Gone with the owner window, which usually goes first.
    wxWeakRef<LightSRCGUI_cls> liveDialog;
    // Places keep their addresses (the dialog's rows point into them): edits
    // shift contents by assignment and grow or shrink at the end only.
    std::deque<LightSourceItem_cls> records;
    uint64_t reading = 0;
    std::shared_ptr<const int> life = std::make_shared<const int>(0);
};

class ComLightParamBase_cls {
public:
    explicit ComLightParamBase_cls(LightSRC_cls* lights)
        : target(lights), reading(lights->GetReading()), life(lights->GetLifeToken())
    {
    }

protected:
    // The list still exists and has not been re-read since the command was made.
    bool SameReading() const { return !life.expired() && target->GetReading() == reading; }

    LightSRC_cls* target;
    uint64_t reading;
    std::weak_ptr<const int> life;
};

// The add keeps its record where the remove it pairs with can reach it: the
// remove writes the light's settings as they are when it runs (a type or
// colour chosen after the add), so the add that undoes it gives them back.
class ComLightParamAdd_cls : public CommandItem_cls, public ComLightParamBase_cls {
public:
    ComLightParamAdd_cls(LightSRC_cls* lights, int32_t index, const LightSourceItem_cls& record);
    bool Execute(bool undo) override;
    const std::shared_ptr<LightSourceItem_cls>& GetRecord() const { return record; }

private:
    std::shared_ptr<LightSourceItem_cls> record;
    int32_t index;
};

class ComLightParamRemove_cls : public CommandItem_cls, public ComLightParamBase_cls {
public:
    // keep: the record of the paired add, or null.
    ComLightParamRemove_cls(LightSRC_cls* lights, int32_t index, std::shared_ptr<LightSourceItem_cls> keep = nullptr);
    bool Execute(bool undo) override;

private:
    int32_t index;
    std::shared_ptr<LightSourceItem_cls> keep;
};
