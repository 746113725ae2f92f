#pragma once
// The hot spots: key-framed points that weight the drawing-box tree.
//
// A hot spot is a five-component "HSpot" parameter: x, y, z, the radius of
// influence ("scale") and a strength. The tree asks, for each node, the
// product of the strengths of the hot spots whose centre lies within
// 0.7 x the node's size + the hot spot's radius of the node's centre (1 with
// none near or none at all) and keeps it as the node's detail factor. The
// current values are read, which the main loop keeps at the scene time;
// drawing evaluates into storage of its own and leaves them there.
//
// HotSpots_cls is the controller; its dialog HotSpotGUI_cls, made when the
// list is attached to the main window at start-up, holds the parameters
// (time-line rows "[HSpot]n", count key "HOTSPOT_NUM=") and lives as long as
// the main window. A list that goes first empties the dialog, so no row and
// no control is left pointing into it; a dialog that went first leaves an
// empty list behind.
//
// HotSpotsTreeWeight_cls joins the list to the drawing-box tree: its
// weights, and the numbers they depend on for the tree's reuse check.
// GUI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/weakref.h>

#include "scene/MultiPointInput.h"
#include "view/DrawingBoxNode.h"

class CameraRecord_cls;
class HotSpotGUI_cls;
class Parameter_cls;

class HotSpots_cls : public MultiPointInput_cls {
public:
    HotSpots_cls();
    ~HotSpots_cls() override;

    void CreateGUI(wxWindow* parent) override;
    // Null before Attach and after the main window went.
    HotSpotGUI_cls* GetHotSpotDialog() const { return liveDialog.get(); }

    int32_t GetCount() const;
    // Null for an index out of range.
    Parameter_cls* GetHotSpot(int32_t index);

    // The combined strength at the point for a node of the size; the camera
    // is not used.
    double Attenuation(const CameraRecord_cls& camera, const double* point, double size) const;
    // Every hot spot's current value, for the tree's reuse check.
    void AppendWeightKey(std::vector<double>& key) const;

    // Where a manipulator drag of the parameter starts: its value at the
    // time; false when it is no hot spot.
    bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position);

    // Expires with the list.
    std::weak_ptr<const int> GetLifeToken() const { return life; }

private:
    // Gone with the owner window, which usually goes first.
    wxWeakRef<HotSpotGUI_cls> liveDialog;
    std::shared_ptr<const int> life = std::make_shared<const int>(0);
};

class HotSpotsTreeWeight_cls final : public DrawingBoxHotSpots_cls {
public:
    explicit HotSpotsTreeWeight_cls(HotSpots_cls& hotSpots) : list(&hotSpots), life(hotSpots.GetLifeToken()) {}
    double Attenuation(const double* focus, const double* centre, double size) override;
    void AppendKey(std::vector<double>& key) override;

private:
    HotSpots_cls* list;
    std::weak_ptr<const int> life;
};
