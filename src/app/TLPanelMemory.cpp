/*
 * Draws how far each visible frame is prepared as stacked bars, and turns mouse input into area
 * drags, selection clearing and a play-mode popup. Render takes its frame ranges from the
 * snapshot, while the play mode is read from and written to the live scene time. PlaceArea leaves
 * its result in areaStartX and areaEndX, which the work area, the columns and the handles share,
 * so each of them is placed right before it is used. DrawProgress builds the columns once, and its
 * key, read, copy and texture passes run over them in that order, later bars covering earlier
 * ones.
 */
#include "app/TLPanelMemory.h"

#include <algorithm>
#include <vector>

#include <wx/dc.h>
#include <wx/intl.h>

#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/UserPresenter.h"
#include "render/PreviewProperty.h"

namespace {

constexpr int kSceneDialogCommand = 6031;
constexpr int kPlayModeCount = 4;

// Rows of the play-mode bar for "On Texture", "On Memory XYZ", "On Memory Z".
constexpr int kPlayModeRows[3] = {1, 8, 14};

// The rows of each progress band: 3D textures need no ordered copies, which
// leaves room for taller bands.
int ProgressBand()
{
    const PreviewProperty_cls* preview = GetPreviewProperty();
    return preview && preview->use3DTexture ? 10 : 6;
}

int BodyReadPercent(const DF3Frame_cls& frame)
{
    // Image sequences (kind 1) are read by their own job; every other kind reports through the DF3
    // job.
    return frame.sourceKind == 1 ? frame.imgJob.GetPercent() : frame.df3Job.GetPercent();
}

} // namespace

wxBEGIN_EVENT_TABLE(TLPanelMemory_cls, TLPanel_cls)
    EVT_MOUSE_EVENTS(TLPanelMemory_cls::OnMouse)
    EVT_MENU(TLPanelMemory_cls::kSceneSettingId, TLPanelMemory_cls::OnSceneSetting)
    EVT_MENU_RANGE(TLPanelMemory_cls::kPlayModeFirstId, TLPanelMemory_cls::kPlayModeFirstId + 3,
                   TLPanelMemory_cls::OnPlayMode)
wxEND_EVENT_TABLE()

TLPanelMemory_cls::TLPanelMemory_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     SceneTime_cls& time, DF3SeqCtrl_cls* controller)
    : TLPanel_cls(parent, id, position, size, time), dataController(controller),
      sliderIcon(LoadIcon(wxS("ICONS/TimeSlider.png"), 13, 18)), popup(std::make_unique<wxMenu>())
{
    // Stays null without a controller; DrawProgress returns before using it in that case.
    if (dataController) slotZero = &dataController->GetSlot(0);
    popup->Append(kSceneSettingId, _("Scene Setting"), _("Scene Setting"));
    auto* playModes = new wxMenu;
    const wxString names[kPlayModeCount] = {wxS("On Texture"), wxS("On Memory XYZ"), wxS("On Memory Z"), wxS("Full")};
    for (int i = 0; i < kPlayModeCount; ++i) playModes->AppendCheckItem(kPlayModeFirstId + i, names[i], wxS("Play Mode"));
    popup->Append(kPlayRangeId, _("Play Range"), playModes, _("Play Range"));
}

TLPanelMemory_cls::~TLPanelMemory_cls() = default;

TimeLineSelection_cls& TLPanelMemory_cls::TimeLine()
{
    // A shared do-nothing object stands in while no selection is set, so callers need no null
    // test.
    static TimeLineSelection_cls none;
    return timeLine ? *timeLine : none;
}

// ---- mouse and popup

void TLPanelMemory_cls::CheckPlayModeItems()
{
    // Exactly the item equal to the play mode is checked; a mode outside 0..3 would leave all four
    // unchecked.
    for (int i = 0; i < kPlayModeCount; ++i) popup->Check(kPlayModeFirstId + i, i == sceneTime.playMode);
}

void TLPanelMemory_cls::OpenPopup(const wxPoint& at) { PopupMenu(popup.get(), at); }

void TLPanelMemory_cls::OnMouse(wxMouseEvent& event)
{
    if (AcceptsMouse(event)) {
        if (event.RightDown()) {
            // The toolkit toggles check items by itself, so the marks are set from the scene time
            // before each opening. OnPlayMode relies on this to tell the new choice from the old
            // one.
            CheckPlayModeItems();
            OpenPopup(event.GetPosition());
        }
        // The range comes from the snapshot, but the work area from the live scene time, so a drag
        // starts from the current edges.
        SetRange(snapshot.activeMin, snapshot.activeMax);
        BeginAreaEvent(event, sceneTime.workMin.value, sceneTime.workMax.value);
        HandleAreaMouse(event);
        // Tested after HandleAreaMouse, so that dragMode already tells what this press took hold
        // of; a press that grabbed an edge leaves the selection alone.
        if (event.LeftDown() && (dragMode == kDragNone || dragMode == kDragArea))
            TimeLine().ClearSelection(!event.ShiftDown());
    }
    event.Skip();
}

void TLPanelMemory_cls::OnSceneSetting(wxCommandEvent&) { PostCommandToMain(kSceneDialogCommand); }

void TLPanelMemory_cls::OnPlayMode(wxCommandEvent&)
{
    // The popup toggled the chosen item: an unchecked mode became checked; the
    // mode in force, chosen again, became unchecked and changes nothing.
    // A run plays in its own mode: another would stop it at the first frame
    // not yet in memory.
    if (sceneTime.RefuseUserMove()) {
        // The toolkit has already toggled the chosen item, so a refused choice must have its check
        // marks put back.
        CheckPlayModeItems();
        return;
    }
    for (int i = 0; i < kPlayModeCount; ++i) {
        // With mode 0 in force and "On Memory Z" chosen, items 0 and 2 are both checked: 0 is
        // passed over as the current mode and 2 is taken. The old mark stays until
        // CheckPlayModeItems runs at the next opening.
        if (i != sceneTime.playMode && popup->IsChecked(kPlayModeFirstId + i)) {
            sceneTime.playMode = i;
            break;
        }
    }
    Refresh(true);
}

// ---- drawing

void TLPanelMemory_cls::Render(wxDC& dc)
{
    if (!BeginPicture(dc)) return;
    const int h = height;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    PlaceArea(snapshot.workMin, snapshot.workMax - snapshot.workMin, snapshot.activeMin, snapshot.activeMax);
    DrawRect(dc, areaStartX, 0, areaEndX - areaStartX, h);

    const int32_t playMode = sceneTime.playMode;
    // The test also keeps the index inside kPlayModeRows, which has no row for "Full" (3).
    if (playMode >= 0 && playMode < 3) {
        dc.SetBrush(wxBrush(wxColour(216, 216, 216)));
        const int startX = FractionToX(0.0f);
        const int endX = FractionToX(1.0f);
        // The bar reaches 2 pixels beyond the work area on either side, hence the extra 4 in its
        // width.
        DrawRect(dc, startX - 2, kPlayModeRows[playMode], endX - startX + 4, 4);
    }

    int32_t first = 0;
    int32_t last = 0;
    VisibleFrames(first, last);
    DrawProgress(dc, first, last);

    // DrawProgress left the last column's edges in areaStartX and areaEndX, so the work area is
    // placed again for the handles.
    PlaceArea(snapshot.workMin, snapshot.workMax - snapshot.workMin, snapshot.activeMin, snapshot.activeMax);
    UseLineColour(dc, *wxRED_BRUSH);
    DrawOutline(dc, currentX, 0, 1, h);
    DrawAreaHandles(dc);
    DrawSliderIcon(dc, sliderIcon, 6);
    DrawDragLabel(dc);
}

// Only frames for which percentOf answers 0 or more get a bar, so 0 means started but empty and -1
// means nothing to show. The caller sets the colour beforehand and passes n of at least 1.
template <typename PercentOf>
void TLPanelMemory_cls::DrawSlotBars(wxDC& dc, const std::vector<Column>& columns, int base, int band, int32_t n,
                                     PercentOf percentOf)
{
    for (int32_t i = 0; i < DF3SeqCtrl_cls::kSlotCount; ++i) {
        DF3Seq_cls& slot = dataController->GetSlot(i);
        for (const Column& c : columns) {
            const int percent = percentOf(slot.GetFrame(slot.GetFrameIndex(c.frame)));
            if (percent < 0) continue;
            // Multiplying first keeps the integer division from losing small values. With band 6,
            // n 2 and 100 percent, q is 3: from base 20, slot 0 starts at row 17 with height 3 and
            // slot 1 at row 14 with height 4, its extra row meeting slot 0's top.
            const int q = percent * band / 100 / n;
            DrawOutline(dc, c.x, base - band * i / n - q, c.w, i == 0 ? q : q + 1);
        }
    }
}

void TLPanelMemory_cls::DrawProgress(wxDC& dc, int32_t first, int32_t last)
{
    // At least 1, as the doubling and the column loop would never advance from a stride of 0. With
    // 1000 frames across 300 pixels the quotient is 3, so a stride of 1 grows to 8, the first
    // power of two not below 6.
    int32_t stride = std::max(snapshot.step, 1);
    while (stride < 2 * ((last - first) / width)) stride *= 2;

    std::vector<Column> columns;
    for (int32_t f = first; f <= last; f += stride) {
        // A column spans stride frames, but each pass asks only about its first one, c.frame.
        PlaceArea(f, stride, snapshot.activeMin, snapshot.activeMax);
        if (IsColumnVisible()) columns.push_back({f, areaStartX, areaEndX - areaStartX});
    }

    UseLineColour(dc, *wxBLACK_BRUSH);
    for (const Column& c : columns)
        if (sceneTime.IsFrameMarked(c.frame)) DrawOutline(dc, c.x, 20, c.w, 2);
    // Key marks need only the scene time and are drawn even without a controller.
    if (!dataController) return;

    // Kept at 1 or more because DrawSlotBars divides by it.
    const int32_t n = std::max(dataController->GetLastUsedSlot() + 1, 1);
    const int band = ProgressBand();

    // Read progress, then the copies of slot 0 over it, then the textures.
    UseLineColour(dc, *wxGREEN_BRUSH);
    DrawSlotBars(dc, columns, 20, band, n, [](const DF3Frame_cls& frame) {
        return frame.HasVolume() ? BodyReadPercent(frame) : -1;
    });

    UseLineColour(dc, *wxBLACK_BRUSH);
    for (const Column& c : columns) {
        const DF3Frame_cls& frame = slotZero->GetFrame(slotZero->GetFrameIndex(c.frame));
        if (!frame.HasXY()) continue;
        // Gives 0 to 6 rows above row 12: 50 percent makes 3, 100 percent makes 6.
        const int m = frame.GetXYPercent() / 16;
        DrawOutline(dc, c.x, 12 - m, c.w, m);
    }

    // Drawn last, since its rows end at 10 and overlap the copies' upper rows.
    UseLineColour(dc, *wxRED_BRUSH);
    DrawSlotBars(dc, columns, 10, band, n, [](const DF3Frame_cls& frame) {
        return frame.HasTextures() ? DF3Frame_cls::GetTextureProgress(frame) : -1;
    });
}
