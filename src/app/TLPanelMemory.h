#pragma once
// The memory strip: the visible part of the time line (22 pixels), showing
// per frame how far the data slots prepared it, where keys lie and which
// frames play.
//
// Picture, in drawing order, with one column per frame (or per run of frames
// when the strip is crowded: the column stride doubles from the step until it
// is at least twice the frames per pixel, so each pass draws about width / 2
// columns):
//  - the white work area, with handles at its edges; a grey bar across it
//    shows the play mode ("On Texture" high, "On Memory XYZ" in the middle,
//    "On Memory Z" low, none for "Full");
//  - key marks: a short black bar at the bottom of each column the scene
//    time marks;
//  - read progress (green): each used slot has a band of rows, slot 0 lowest,
//    whose height follows the percent read of the column's frame;
//  - copy progress (black): slot 0 only, how far the X- and Y-ordered copies
//    are built;
//  - texture progress (red): a band per slot above the copies;
//  - the red current-frame line, the slider icon and, while dragging, the
//    frame under the mouse.
// Bars are outlines, so a bar one or two rows high is a line. Bands are 10
// rows high when the preview can use 3D textures, else 6, shared among the
// slots up to the last one in use.
//
// Dragging moves the work area's edges, the whole work area (within the
// active area) or the current frame. A left press beside the work area's
// edges, or inside it, clears the time-line rows' activity (Shift keeps the
// selection). The right button opens the popup: "Scene Setting" (command
// 6031) and the play modes, which decide which frames count as ready when
// the scene plays; choosing the mode already in force changes nothing.
//
// The strip only reads the preparation state of the slots' frames; GUI
// thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/menu.h>

#include "animation/TLPanel.h"

class DF3SeqCtrl_cls;
class DF3Seq_cls;

// What the memory strip asks of the time-line window; the default does
// nothing.
class TimeLineSelection_cls {
public:
    virtual ~TimeLineSelection_cls() = default;
    // Every row becomes inactive; with exclusive the rows also leave the selection.
    virtual void ClearSelection(bool exclusive) {}
};

class TLPanelMemory_cls : public TLPanel_cls {
public:
    static constexpr int kSceneSettingId = 6115;
    static constexpr int kPlayRangeId = 6116;
    static constexpr int kPlayModeFirstId = 6117; // "On Texture" .. 6120 "Full"

    // The data controller is not owned and may be null (no progress shown).
    TLPanelMemory_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                      SceneTime_cls& sceneTime, DF3SeqCtrl_cls* dataController);
    ~TLPanelMemory_cls() override;

    // Not owned; null restores the default.
    void SetTimeLineSelection(TimeLineSelection_cls* selection) { timeLine = selection; }

    void Render(wxDC& dc) override;
    // The item of the current play mode checked, the other three not.
    void CheckPlayModeItems();
    wxMenu& GetPopupMenu() { return *popup; }

protected:
    // Shows the popup at the point and returns when it closed; modal on GTK.
    virtual void OpenPopup(const wxPoint& at);

private:
    // A column of frames on the strip: its first frame, its x and width.
    struct Column {
        int32_t frame;
        int x;
        int w;
    };

    void OnMouse(wxMouseEvent& event);
    void OnSceneSetting(wxCommandEvent& event);
    void OnPlayMode(wxCommandEvent& event);
    TimeLineSelection_cls& TimeLine();
    void DrawProgress(wxDC& dc, int32_t first, int32_t last);
    // Each slot's bar in every column whose frame answers a percent (not -1),
    // in the slot's share of the band above the row `base`: slot 0's bar is
    // q rows high, the others' q + 1.
    template <typename PercentOf>
    void DrawSlotBars(wxDC& dc, const std::vector<Column>& columns, int base, int band, int32_t n,
                      PercentOf percentOf);

    TimeLineSelection_cls* timeLine = nullptr;
    DF3SeqCtrl_cls* dataController;
    DF3Seq_cls* slotZero = nullptr;
    wxBitmap sliderIcon;
    std::unique_ptr<wxMenu> popup;

    wxDECLARE_EVENT_TABLE();
};
