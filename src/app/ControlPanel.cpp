#include "app/ControlPanel.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "app/FrameMain.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "widgets/ButtonColour.h"
#include "widgets/OutsidePaint.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

constexpr int kKeyButtonWidth = 120;
constexpr int kTransportWidth = 40;
constexpr int kRepeatWidth = 70;

wxColour HighlightColour() { return wxTheColourDatabase->Find(wxS("LIGHT BLUE")); }

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ControlPanel_cls, wxPanel)
    EVT_PAINT(ControlPanel_cls::OnPaint)
    EVT_CHECKBOX(ControlPanel_cls::kPrefetchId, ControlPanel_cls::OnPrefetch)
    EVT_CHECKBOX(ControlPanel_cls::kQuickShowId, ControlPanel_cls::OnQuickShow)
    EVT_BUTTON(ControlPanel_cls::kCameraKeyId, ControlPanel_cls::OnSetCameraKey)
    EVT_BUTTON(ControlPanel_cls::kAnchorKeyId, ControlPanel_cls::OnSetAnchorKey)
    EVT_BUTTON(ControlPanel_cls::kStartId, ControlPanel_cls::OnStart)
    EVT_BUTTON(ControlPanel_cls::kPlayBackwardId, ControlPanel_cls::OnPlayBackward)
    EVT_BUTTON(ControlPanel_cls::kStepBackwardId, ControlPanel_cls::OnStepBackward)
    EVT_BUTTON(ControlPanel_cls::kStepForwardId, ControlPanel_cls::OnStepForward)
    EVT_BUTTON(ControlPanel_cls::kPlayId, ControlPanel_cls::OnPlay)
    EVT_BUTTON(ControlPanel_cls::kEndId, ControlPanel_cls::OnEnd)
    EVT_BUTTON(ControlPanel_cls::kRepeatId, ControlPanel_cls::OnRepeat)
    EVT_KEY_DOWN(ControlPanel_cls::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

ControlPanel_cls::ControlPanel_cls(wxWindow* parent, FrameMain_cls* mainWindowIn, DF3SeqCtrl_cls* dataControllerIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxWANTS_CHARS, wxS("panel")),
      mainWindow(mainWindowIn), dataController(dataControllerIn), sceneTime(&mainWindowIn->GetSceneTime())
{
    const wxString setKey = wxGetTranslation(wxS("Set Key"));
    anchorKeyButton = new wxButtonEX(this, kAnchorKeyId, wxString::Format(wxS("%s [ANC]"), setKey), wxDefaultPosition,
                                     wxSize(kKeyButtonWidth, -1), 0, wxDefaultValidator, wxS("button"));
    cameraKeyButton = new wxButtonEX(this, kCameraKeyId, wxString::Format(wxS("%s [POS]"), setKey), wxDefaultPosition,
                                     wxSize(kKeyButtonWidth, -1), 0, wxDefaultValidator, wxS("button"));

    const char* art[kTransportCount] = {"wxART_STARTPOINT",   "wxART_PLAY_BACK", "wxART_STEP_BACKWARD",
                                        "wxART_STEP_FORWARD", "wxART_PLAY",      "wxART_ENDPOINT"};
    for (int i = 0; i < kTransportCount; ++i) {
        const wxBitmap picture = wxArtProvider::GetBitmap(wxString::FromUTF8(art[i]), wxS("wxART_TOOLBAR_C"));
        buttons[i] = new wxBitmapButtonEX(this, kStartId + i, picture, wxDefaultPosition,
                                          wxSize(kTransportWidth, -1), wxBU_AUTODRAW, wxDefaultValidator,
                                          wxS("button"));
        if (i == kPlay) playPicture = picture;
        if (i == kPlayBackward) playBackwardPicture = picture;
    }
    repeatPicture = wxArtProvider::GetBitmap(wxS("wxART_REPEAT"), wxS("wxART_TOOLBAR_C"));
    repeatButton = new wxBitmapButtonEX(this, kRepeatId, repeatPicture, wxDefaultPosition, wxSize(kRepeatWidth, -1),
                                        wxBU_AUTODRAW, wxDefaultValidator, wxS("button"));
    quickShowBox = new wxCheckBoxEX(this, kQuickShowId, wxS("QuickShow"), wxDefaultValidator, wxDefaultPosition,
                                    wxDefaultSize, 0, wxS("checkBox"));
    prefetchBox = new wxCheckBoxEX(this, kPrefetchId, wxS("Prefetch"), wxDefaultValidator, wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("checkBox"));

    // An expanded button fills its line's height, which centres it too; wx
    // refuses the centring flag beside wxEXPAND.
    const int buttonFlags = wxEXPAND;
    const auto group = [this](int gap) {
        groups.push_back(new wxBoxSizer(wxHORIZONTAL));
        gaps.push_back(gap);
        return groups.back();
    };
    wxSizer* keys = group(0);
    keys->Add(anchorKeyButton, 0, buttonFlags);
    keys->Add(cameraKeyButton, 0, buttonFlags);
    wxSizer* transport = group(10);
    for (wxBitmapButtonEX* button : buttons) transport->Add(button, 0, buttonFlags);
    group(20)->Add(repeatButton, 0, buttonFlags);
    group(10)->Add(quickShowBox, 0, wxEXPAND);
    group(10)->Add(prefetchBox, 0, wxEXPAND);
    column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    ArrangeLines({0});
    column->SetSizeHints(this);

    mainWindow->SetControlPanel(this);
    UpdateButtonColours();
}

std::vector<int> ControlPanel_cls::LineStartsFor(int width) const
{
    std::vector<int> starts{0};
    int used = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const int need = groups[i]->CalcMin().x;
        if (i > 0 && used + gaps[i] + need > width) {
            starts.push_back(static_cast<int>(i));
            used = need;
        } else {
            used += (i > 0 ? gaps[i] : 0) + need;
        }
    }
    return starts;
}

int ControlPanel_cls::HeightFor(int width) const
{
    const std::vector<int> starts = LineStartsFor(width);
    int height = 0, lineHeight = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0 && std::find(starts.begin(), starts.end(), static_cast<int>(i)) != starts.end()) {
            height += lineHeight;
            lineHeight = 0;
        }
        lineHeight = std::max(lineHeight, groups[i]->CalcMin().y);
    }
    return height + lineHeight;
}

void ControlPanel_cls::ArrangeLines(const std::vector<int>& starts)
{
    if (starts == lineStarts) return;
    // The groups move to new lines; the old lines, with their gaps, go.
    for (wxSizerItem* line : column->GetChildren())
        for (wxSizer* controls : groups) line->GetSizer()->Detach(controls);
    column->Clear(true);
    wxSizer* line = nullptr;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (std::find(starts.begin(), starts.end(), static_cast<int>(i)) != starts.end()) {
            line = new wxBoxSizer(wxHORIZONTAL);
            column->Add(line, 0, wxEXPAND);
        } else {
            line->AddSpacer(gaps[i]);
        }
        line->Add(groups[i], 0, wxEXPAND);
    }
    lineStarts = starts;
}

bool ControlPanel_cls::InformFirstDirection(int direction, int size, int)
{
    if (direction != wxHORIZONTAL || size <= 0) return false;
    ArrangeLines(LineStartsFor(size));
    // Any width down to the widest group; the height of the lines.
    int widest = 0;
    for (wxSizer* controls : groups) widest = std::max(widest, controls->CalcMin().x);
    SetMinSize(wxSize(widest, column->CalcMin().y));
    return true;
}

ControlPanel_cls::PlayColours ControlPanel_cls::WantedColours() const
{
    const wxColour lit = HighlightColour();
    PlayColours colours{wxNullColour, wxNullColour, sceneTime->IsRepeatOn() ? lit : wxNullColour};
    if (sceneTime->playing && sceneTime->playDirection == 1) colours.play = lit;
    if (sceneTime->playing && sceneTime->playDirection == -1) colours.playBackward = lit;
    // Playing in no direction leaves the buttons as they are.
    if (sceneTime->playing && sceneTime->playDirection != 1 && sceneTime->playDirection != -1) {
        colours.play = buttons[kPlay]->UseBgCol() ? buttons[kPlay]->GetBackgroundColour() : wxNullColour;
        colours.playBackward =
            buttons[kPlayBackward]->UseBgCol() ? buttons[kPlayBackward]->GetBackgroundColour() : wxNullColour;
    }
    return colours;
}

bool ControlPanel_cls::ShowsPlayState() const
{
    if (quickShowBox && quickShowBox->GetValue() != (dataController->quickShow != 0)) return false;
    const PlayColours colours = WantedColours();
    return BitmapButtonShowsBackground(buttons[kPlay], colours.play) &&
           BitmapButtonShowsBackground(buttons[kPlayBackward], colours.playBackward) &&
           BitmapButtonShowsBackground(repeatButton, colours.repeat);
}

void ControlPanel_cls::UpdateButtonColours()
{
    // A run switches quick show off: the box shows what is in force.
    if (quickShowBox && quickShowBox->GetValue() != (dataController->quickShow != 0))
        quickShowBox->SetValue(dataController->quickShow != 0);
    const PlayColours colours = WantedColours();
    PaintBitmapButtonBackground(buttons[kPlay], playPicture, colours.play);
    PaintBitmapButtonBackground(buttons[kPlayBackward], playBackwardPicture, colours.playBackward);
    PaintBitmapButtonBackground(repeatButton, repeatPicture, colours.repeat);
}

// ---- handlers

void ControlPanel_cls::OnPaint(wxPaintEvent& event)
{
    // A paint only draws: the buttons and the box follow the play state
    // after it. Only when they differ: each queued refresh wakes the loop
    // once more, and a program with nothing to do must not spin.
    if (!ShowsPlayState()) RunOutsidePaint(this, this, [this] { UpdateButtonColours(); });
    event.Skip();
}

void ControlPanel_cls::OnPrefetch(wxCommandEvent&)
{
    dataController->prefetch = prefetchBox->GetValue() ? 1 : 0;
    // Prefetching works in the idle time that playback would take.
    // A run plays on: it is stopped only from its own dialog.
    if (dataController->prefetch && sceneTime->playing && !sceneTime->RefuseUserMove()) StopPlayback();
}

void ControlPanel_cls::OnQuickShow(wxCommandEvent&)
{
    // Quick show reads no frame and draws the nearest one in memory: a run
    // would record or export other frames' data from then on.
    if (quickShowBox->GetValue() && sceneTime->RefuseUserMove()) {
        quickShowBox->SetValue(false);
        return;
    }
    dataController->quickShow = quickShowBox->GetValue() ? 1 : 0;
}

void ControlPanel_cls::OnSetCameraKey(wxCommandEvent&) { mainWindow->SetCameraKey(0); }

void ControlPanel_cls::OnSetAnchorKey(wxCommandEvent&) { mainWindow->SetCameraKey(1); }

void ControlPanel_cls::OnStart(wxCommandEvent&)
{
    if (sceneTime->RefuseUserMove()) return;
    sceneTime->JumpToLoadBoundary(-1);
    sceneTime->Update(true);
}

void ControlPanel_cls::OnEnd(wxCommandEvent&)
{
    if (sceneTime->RefuseUserMove()) return;
    sceneTime->JumpToLoadBoundary(1);
    sceneTime->Update(true);
}

void ControlPanel_cls::OnPlay(wxCommandEvent&) { TogglePlay(1); }

void ControlPanel_cls::OnPlayBackward(wxCommandEvent&) { TogglePlay(-1); }

// A click steps through the whole scene; the same step asked for by other
// means (a shortcut) keeps to the work area.
void ControlPanel_cls::OnStepForward(wxCommandEvent& event)
{
    if (!sceneTime->RefuseUserMove()) sceneTime->SetFrame(1, event.GetId() != kStepForwardId);
}

void ControlPanel_cls::OnStepBackward(wxCommandEvent&)
{
    if (!sceneTime->RefuseUserMove()) sceneTime->SetFrame(-1, true);
}

void ControlPanel_cls::OnRepeat(wxCommandEvent&)
{
    sceneTime->repeat.flag = !sceneTime->repeat.flag;
    UpdateButtonColours();
}

void ControlPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    PostToWindow(mainWindow->GetTimeLinePane(), event);
    event.Skip();
}

// ---- playback

void ControlPanel_cls::TogglePlay(int32_t direction)
{
    // A run plays the frames itself: neither a start nor a stop of playback
    // may reach it (its own dialog stops it).
    if (sceneTime->RefuseUserMove()) return;
    const bool forward = direction == 1;
    if (!sceneTime->playing) {
        const int32_t next = sceneTime->StepFrame(direction, true, true);
        if (!dataController->IsFrameReady(next)) {
            // Playback would start and wait on a frame that is not there; one
            // step in the asked direction is all that can be shown now.
            sceneTime->SetFrame(direction, true);
            return;
        }
        sceneTime->playing = 1;
        if (forward) mainWindow->GetPlayStopwatch().Start(0);
    } else {
        sceneTime->playing = 0;
        if (forward) mainWindow->GetPlayStopwatch().Pause();
        PostCommandEventToTop(this, kStopCommand);
    }
    sceneTime->playDirection = direction;
    sceneTime->Update(true);
    UpdateButtonColours();
}

void ControlPanel_cls::StopPlayback()
{
    sceneTime->playing = 0;
    PostCommandEventToTop(this, kStopCommand);
}
