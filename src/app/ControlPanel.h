#pragma once
// The play controls under the time line: "Set Key" for the active camera's
// anchor and position, the transport buttons (start, play backward, step
// backward, step forward, play, end), the repeat toggle and the "QuickShow"
// and "Prefetch" switches of the data controller.
//
// The panel keeps no state of its own: playback is the scene time's playing
// flag and direction, which the main window's loop advances; the panel only
// starts and stops it and shows it. While the scene plays forward the play
// button is "LIGHT BLUE", while it plays backward the play-backward button;
// the repeat button while repeat is on. GTK 3 draws buttons with its
// theme, so the colour is set on the button (what the program reads back)
// and also drawn under the button's picture.
//
// Starting playback looks one step ahead in the work area: when that frame
// is not ready in every data slot, the press makes that one step instead and
// leaves playback off, so a playing scene always shows its direction on a
// button. A stop from here posts command 6022 to the main window, whose
// handler recolours the buttons. Forward playback restarts the main
// window's play stopwatch and its stop pauses it.
//
// The controls stand in one row. In a window narrower than the row, its
// groups (the two keys, the transport buttons, repeat, QuickShow, Prefetch)
// go on to further lines, as a text wraps, rather than being squeezed to
// slivers or cut off at the window's edge: the frame's layout tells the
// panel its width first (InformFirstDirection) and takes the height the
// lines need.
//
// The main window forwards its commands 6023 and 6024 here as clicks on
// play (6504) and play backward (6501). Key presses go on to the time-line
// window and from there to the main window's shortcuts. GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>

#include "app/ShellLinks.h"
#include "widgets/WidgetCommon.h"

class DF3SeqCtrl_cls;
class FrameMain_cls;
class SceneTime_cls;
class wxBitmapButtonEX;
class wxButtonEX;
class wxCheckBoxEX;
class wxSizer;

class ControlPanel_cls : public wxPanel, public WidgetCommon_cls, public ControlPanelLink_cls {
public:
    static constexpr int kAnchorKeyId = 6518;
    static constexpr int kCameraKeyId = 6517;
    static constexpr int kStartId = 6500;
    static constexpr int kPlayBackwardId = 6501;
    static constexpr int kStepBackwardId = 6502;
    static constexpr int kStepForwardId = 6503;
    static constexpr int kPlayId = 6504;
    static constexpr int kEndId = 6505;
    static constexpr int kRepeatId = 6507;
    static constexpr int kPrefetchId = 6583;
    static constexpr int kQuickShowId = 6584;
    static constexpr int kStopCommand = 6022;

    ControlPanel_cls(wxWindow* parent, FrameMain_cls* mainWindow, DF3SeqCtrl_cls* dataController);

    // Lays the groups out in as many lines as the width needs.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;
    // How many lines the controls stand in now.
    int GetLineCount() const { return static_cast<int>(lineStarts.size()); }
    // The height the lines take in a window of this width.
    int HeightFor(int width) const;

    // ControlPanelLink_cls
    wxWindow* GetWindow() override { return this; }
    void UpdateButtonColours() override;

    wxBitmapButtonEX* GetPlayButton() const { return buttons[kPlay]; }
    wxBitmapButtonEX* GetPlayBackwardButton() const { return buttons[kPlayBackward]; }
    wxBitmapButtonEX* GetRepeatButton() const { return repeatButton; }
    wxCheckBoxEX* GetPrefetchBox() const { return prefetchBox; }
    wxCheckBoxEX* GetQuickShowBox() const { return quickShowBox; }

    void OnPaint(wxPaintEvent& event);
    // Whether the buttons' colours and the QuickShow box show the play state.
    bool ShowsPlayState() const;
    void OnPrefetch(wxCommandEvent& event);
    void OnQuickShow(wxCommandEvent& event);
    void OnSetCameraKey(wxCommandEvent& event);
    void OnSetAnchorKey(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnPlayBackward(wxCommandEvent& event);
    void OnStepBackward(wxCommandEvent& event);
    void OnStepForward(wxCommandEvent& event);
    void OnPlay(wxCommandEvent& event);
    void OnEnd(wxCommandEvent& event);
    void OnRepeat(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

private:
    // The colours the play, play-backward and repeat buttons should show.
    struct PlayColours {
        wxColour play;
        wxColour playBackward;
        wxColour repeat;
    };
    PlayColours WantedColours() const;
    enum Transport { kStart, kPlayBackward, kStepBackward, kStepForward, kPlay, kEnd, kTransportCount };

    // The groups' lines: each line starts with the group of that index.
    std::vector<int> LineStartsFor(int width) const;
    void ArrangeLines(const std::vector<int>& starts);

    // Play in the direction (+1 or -1); see the header.
    void TogglePlay(int32_t direction);
    void StopPlayback();

    FrameMain_cls* mainWindow;
    DF3SeqCtrl_cls* dataController;
    SceneTime_cls* sceneTime;
    wxCheckBoxEX* prefetchBox = nullptr;
    wxCheckBoxEX* quickShowBox = nullptr;
    wxButtonEX* anchorKeyButton = nullptr;
    wxButtonEX* cameraKeyButton = nullptr;
    wxBitmapButtonEX* buttons[kTransportCount] = {};
    wxBitmapButtonEX* repeatButton = nullptr;
    // The row's groups, in order, and the gap before each (none before the
    // first, nor before the first group of a line).
    std::vector<wxSizer*> groups;
    std::vector<int> gaps;
    std::vector<int> lineStarts;
    wxSizer* column = nullptr;
    // The plain pictures, drawn again over the highlight colour.
    wxBitmap playPicture;
    wxBitmap playBackwardPicture;
    wxBitmap repeatPicture;

    wxDECLARE_EVENT_TABLE();
};
