#pragma once
// What the scene time asks of the parts that are built around it.
//
// The scene time runs headless: it changes frames and areas and then tells
// the time-line window, which refreshes its strips, shows the frame number and
// hides or shows rows. The window installs a TimeLineLink_cls; until then (and
// in tests that need no window) the defaults below do nothing and list no rows.
//
// Jumping to where frames stop (or start) being loaded asks the data
// controller whether a scene frame is ready; it installs a
// FrameReadiness_cls. Without one every frame counts as ready.
//
// A run in progress (an exported or recorded sequence) moves the frame
// itself: input that would move the frame, the work area or the time map
// asks the FrameHold_cls the main window installs. Without one nothing
// holds the frame.
//
// The values the time-line drawing needs (length, areas, current time) are
// published to a plain record that the strips read while they paint.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

class Parameter_cls;

class TimeLineLink_cls {
public:
    virtual ~TimeLineLink_cls() = default;

    // Redraws the time-line strips, with a new layout of the rows when asked.
    virtual void RefreshTimeLine(bool relayout) {}
    // Redraws the key strips of the parameter rows.
    virtual void RefreshParameterPanels() {}
    // Shows or hides the row with that label ("[Time Remap]", ...).
    virtual void ShowRow(const wxString& label, bool show) {}
    // Refills the choice of rows after rows were shown or hidden.
    virtual void RebuildPanelChoice() {}
    // Writes the current frame into the window's frame field.
    virtual void ShowFrame(int32_t frame) {}
    // The parameters shown in rows, whose keys follow a change of the scene length.
    virtual std::vector<Parameter_cls*> ShownParameters() { return {}; }
    // Makes the row with that label the selected one, deselecting the others;
    // an empty label deselects every row.
    virtual void SelectRow(const wxString& label) {}
    // Recomputes the scroll range after the window's height changed.
    virtual void UpdateScrollbars() {}
    // The row with that label shows another parameter from now on.
    virtual void SetRowParameter(const wxString& label, Parameter_cls& parameter) {}
    // The number of edits made in the window since the last call, which
    // resets it; the main window refreshes its dialogs when it is not 0.
    virtual int32_t TakeChangeCount() { return 0; }
};

class FrameReadiness_cls {
public:
    virtual ~FrameReadiness_cls() = default;
    // Whether every data slot can show the scene frame in the current play mode.
    virtual bool IsFrameReady(int32_t sceneFrame) { return true; }
};

class FrameHold_cls {
public:
    virtual ~FrameHold_cls() = default;
    // True when the move must not happen now; the holder has told the user
    // why, and the caller leaves the frame and the areas as they are.
    virtual bool RefuseFrameMove() { return false; }
};

// What the time-line strips draw with; times are normalised (frame / length).
struct TimeLineGlobals {
    int32_t sceneLength = 99;
    int32_t activeMin = 0;
    int32_t activeMax = 99;
    double currentTime = 0.0;
    double activeMinTime = 0.0;
    double activeMaxTime = 1.0;
    double workMinTime = 0.0;
    double workMaxTime = 1.0;
};

void PublishTimeLineGlobals(const TimeLineGlobals& values);
const TimeLineGlobals& GetTimeLineGlobals();
