/*
 * Turns mouse, keyboard and menu input on one parameter's strip into key edits, and paints the
 * strip. OnMouse refreshes the scale, then hands presses, drags and releases to their handlers,
 * which share hitKey, pressTime, dragStart and dragCurrent: the press sets them, the drag advances
 * dragCurrent, and the release and the picture read them. A drag changes previews only; keys move
 * on release. Times are fractions of the scene length, and TimeAtX and XOfTime convert between
 * them and pixels over the published active range.
 */
#include "animation/TimeLinePanel.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/filefn.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLineRowLinks.h"
#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "core/UserPresenter.h"
#include "widgets/WidgetCommon.h"

namespace {

const wxColour kPanelStripBackground(216, 216, 216);

const wxPen& SeparatorPen()
{
    static const wxPen pen(wxColour(236, 236, 236), 1, wxPENSTYLE_SOLID);
    return pen;
}

// Lets a Ctrl press skip the retype when every selected key already has the wanted type.
bool AnySelectedKeyDiffers(const Parameter_cls& parameter, KeyFrameType type)
{
    for (const KeyFrame_cls& key : parameter.GetKeys())
        if (key.selected && key.type != type) return true;
    return false;
}

} // namespace

TimeLinePanel_cls::TimeLinePanel_cls(Parameter_cls* parameterIn, ParametersPanel_cls* rowIn, const wxString& nameIn,
                                     const wxPoint& position, const wxSize& size)
    : wxPanel(rowIn, wxID_ANY, position, size, wxWANTS_CHARS, wxS("panel")), parameter(parameterIn), row(rowIn),
      name(nameIn)
{
    SetBackgroundColour(kPanelStripBackground);
    margin = kMargin;
    // UpdatePopupMenu finds the entries by position (0, 1, 2), so the order of these Append calls
    // must match it.
    popupMenu = new wxMenu;
    popupMenu->Append(kInsertRemoveKeyId, wxGetTranslation(wxS("Insert/Remove Key")));
    popupMenu->Append(kEditKeyId, wxGetTranslation(wxS("Edit Key")));
    popupMenu->Append(kHidePanelId, wxGetTranslation(wxS("Hide this panel")));
    // wxAutoBufferedPaintDC requires this style; the background is then painted by Render alone,
    // which clears the whole strip first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    Bind(wxEVT_PAINT, &TimeLinePanel_cls::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_MIDDLE_UP, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_MIDDLE_DCLICK, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_RIGHT_DCLICK, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_MOTION, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &TimeLinePanel_cls::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &TimeLinePanel_cls::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TimeLinePanel_cls::OnCaptureLost, this);
    Bind(wxEVT_MENU, &TimeLinePanel_cls::OnInsertRemoveKey, this, kInsertRemoveKeyId);
    Bind(wxEVT_MENU, &TimeLinePanel_cls::OnEditKey, this, kEditKeyId);
    Bind(wxEVT_MENU, &TimeLinePanel_cls::OnHidePanel, this, kHidePanelId);
    // The empty handler consumes the command; unhandled, it would travel on to the parent windows.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, kNothingId);
    Bind(wxEVT_MENU, &TimeLinePanel_cls::OnForwardMenu, this, kForwardId);
}

TimeLinePanel_cls::~TimeLinePanel_cls()
{
    // wxWidgets does not allow a window to be destroyed while it holds the capture. The menu is
    // only ever popped up, so no menu bar owns it and the strip deletes it.
    if (HasCapture()) ReleaseMouse();
    delete popupMenu;
}

ParametersPanelList_cls* TimeLinePanel_cls::RowList() const { return row ? row->GetList() : nullptr; }

// ---- scale

void TimeLinePanel_cls::ScaleFromClient() { SetScaleSize(GetClientSize()); }

// Maps linearly without clamping, so a pointer in the margins or outside the strip gives a time
// beyond the active range. With width 228 (span 200) and a range of 0.2 to 0.6, x = 114 gives 100
// / 200 * 0.4 + 0.2 = 0.4.
double TimeLinePanel_cls::TimeAtX(int x) const
{
    const TimeLineGlobals& g = GetTimeLineGlobals();
    const int32_t span = ScaleSpan();
    if (span <= 0) return g.activeMinTime;
    return static_cast<double>(x - margin) / span * (g.activeMaxTime - g.activeMinTime) + g.activeMinTime;
}

int TimeLinePanel_cls::XOfTime(double t) const
{
    const TimeLineGlobals& g = GetTimeLineGlobals();
    const double range = g.activeMaxTime - g.activeMinTime;
    // An empty range would divide by zero, so every time then falls on the left margin, as in
    // PlaceArea.
    const float fraction = range == 0.0 ? 0.0f : static_cast<float>((t - g.activeMinTime) / range);
    return FractionToX(fraction);
}

double TimeLinePanel_cls::HitTolerance() const
{
    const TimeLineGlobals& g = GetTimeLineGlobals();
    const int32_t span = ScaleSpan();
    if (span <= 0) return 0.0;
    // A range of 0.4 over 200 pixels gives 0.006.
    return 3.0 * (g.activeMaxTime - g.activeMinTime) / span;
}

wxString TimeLinePanel_cls::ValueText(Parameter_cls& parameter, double t)
{
    const double* value = parameter.Evaluate(t);
    const int32_t n = parameter.GetDimension();
    if (n <= 1) return n == 1 ? wxString::FromUTF8(FormatC("%g", value[0])) : wxString();
    std::string text = "[ ";
    for (int32_t i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += FormatC("%g", value[i]);
    }
    text += "] ";
    return wxString::FromUTF8(text);
}

double TimeLinePanel_cls::SnapToMarks(double t)
{
    const TimeLineGlobals& g = GetTimeLineGlobals();
    const int32_t length = g.sceneLength;
    double snapped = SnapTime(t);
    if (length <= 0) return snapped;
    int32_t frame = static_cast<int32_t>(snapped * length);
    snapFrame = frame;
    // The reach is a whole number of frames: an active range of 500 frames gives 5, and one under
    // 100 gives 0, so only a mark on the snapped frame itself counts.
    const int32_t reach = (g.activeMax - g.activeMin) / 100;
    const SceneTime_cls* sceneTime = RowList() ? RowList()->GetSceneTime() : nullptr;
    if (!sceneTime) return snapped;
    // Marks on consecutive frames carry the search on, so a run of marks
    // lands on its last frame.
    int32_t limit = frame + reach;
    // Each mark found extends the search by the reach from that mark. With reach 5, frame 1200 and
    // marks at 1203 and 1207, the limit grows from 1205 to 1208 and the result is 1207.
    for (int32_t f = frame - reach; f <= limit; ++f) {
        if (f < 0 || !sceneTime->IsFrameMarked(f)) continue;
        frame = f;
        limit = f + reach;
    }
    return SnapTime(static_cast<double>(frame) / length);
}

// ---- selection and menu

void TimeLinePanel_cls::SetSelected(bool makeActive, bool exclusive)
{
    const uint8_t wasActive = active;
    active = makeActive ? 1 : 0;
    // Has to precede the next test: clearing the flag makes an already selected strip go through
    // the key deselection too.
    if (exclusive) selected = 0;
    if (!selected && parameter) parameter->SelectKeysInRange(0.0, 1.0, false);
    if (active) selected = 1;
    // Only a change of the active state is announced, so selecting the active strip again posts no
    // refresh and leaves both point lists alone.
    if (active == wasActive) return;
    PostCommandEventToTop(this, kFullRefreshCommand);
    if (TimeLinePointList_cls* lights = GetTimeLineLights()) lights->SelectByName(name);
    if (TimeLinePointList_cls* hotSpots = GetTimeLineHotSpots()) hotSpots->SelectByName(name);
}

void TimeLinePanel_cls::UpdatePopupMenu()
{
    wxMenuItemList& items = popupMenu->GetMenuItems();
    wxMenuItem* insertItem = items[0];
    wxMenuItem* editItem = items[1];
    // The label is set back first, since an earlier call may have left "Edit Value" for a
    // parameter that has become time dependent since.
    editItem->SetItemLabel(wxGetTranslation(wxS("Edit Key")));
    bool insertEnabled = false;
    bool editEnabled = false;
    if (parameter && !parameter->IsTimeDependent()) {
        editEnabled = true;
        editItem->SetItemLabel(wxGetTranslation(wxS("Edit Value")));
    } else if (parameter) {
        insertEnabled = true;
        editEnabled = hitKey != -1 && parameter->CountSelectedKeys() == 1;
    }
    insertItem->Enable(insertEnabled);
    editItem->Enable(editEnabled);
    items[2]->Enable(true);
}

void TimeLinePanel_cls::EditKey()
{
    if (parameter && hitKey >= 0 && hitKey < parameter->GetKeyCount() && parameter->CountSelectedKeys() == 1)
        lastX = XOfTime(parameter->GetKeyTime(hitKey)) + 60;
    EditKeyValues(lastX - 40, lastY - 20);
}

void TimeLinePanel_cls::OnInsertRemoveKey(wxCommandEvent&)
{
    if (!row) return;
    row->ToggleKeyCheckBox();
    // The toggle can change the key list and so shift indices; the hit key is therefore read again
    // from the selection.
    if (parameter) hitKey = parameter->FirstSelectedKey();
}

void TimeLinePanel_cls::OnEditKey(wxCommandEvent&) { EditKey(); }

void TimeLinePanel_cls::OnHidePanel(wxCommandEvent&)
{
    if (row) HideSelectedRowsFromMenu(row->Host());
}

void TimeLinePanel_cls::OnForwardMenu(wxCommandEvent& event)
{
    if (!forwardTarget) return;
    // The event is queued under the target's own id and handled after this handler returns; the
    // original keeps its id.
    wxCommandEvent copy(event);
    copy.SetId(forwardId);
    forwardTarget->AddPendingEvent(copy);
}

// ---- drag previews

void TimeLinePanel_cls::SetDragPreview(bool state, double start, double current)
{
    dragState = state ? 1 : 0;
    dragStart = start;
    dragCurrent = current;
    // Ending a preview requests no repaint here; the release and the lost capture refresh this
    // strip themselves.
    if (state) Refresh(false);
}

void TimeLinePanel_cls::EndPreviews()
{
    // The drag times are passed back unchanged because OnMouse calls this before OnLeftUp, which
    // still needs their difference to move the keys.
    if (ParametersPanelList_cls* list = RowList()) list->SetDragPreview(false, dragStart, dragCurrent);
    dragState = 0;
}

// ---- mouse

void TimeLinePanel_cls::OnMouse(wxMouseEvent& event)
{
    ScaleFromClient();
    lastX = event.GetX();
    lastY = event.GetY();
    const double t = TimeAtX(lastX);
    const bool narrow = ScaleSpan() <= 0;

    if (event.RightUp()) {
        PostToWindow(GetParent(), event);
        // The menu entries depend on the hit key and the key selection, so they are updated right
        // before the menu opens.
        UpdatePopupMenu();
        PopupMenu(popupMenu, lastX - 2, lastY - 2);
    }
    if (event.LeftDClick() && !narrow) EditKey();
    if (!parameter || narrow) {
        // The strip can lose its parameter or shrink during a press; the release must still free
        // the mouse, and no key is edited.
        if (pressed && event.LeftUp()) {
            pressed = 0;
            dragState = 0;
            if (HasCapture()) ReleaseMouse();
        }
        PostToWindow(GetParent(), event);
        event.Skip();
        return;
    }

    bool refresh = false;
    if (event.RightDown()) {
        const double tolerance = HitTolerance();
        // The selection changes only when a key is hit, so a right click on empty space keeps the
        // selected keys for the menu.
        if (parameter->FindHitKey(t, tolerance) != -1) {
            hitKey = parameter->SelectKeyAt(t, tolerance, false, !event.ShiftDown());
            refresh = true;
        }
        if (!selected) PostToWindow(GetParent(), event);
    }
    if (event.LeftDown()) OnLeftDown(event, t, refresh);
    if (event.Dragging()) {
        OnDrag(event, t);
    } else {
        EndPreviews();
    }
    if (event.LeftUp()) OnLeftUp(event, t, refresh);
    if (refresh) PostCommandToMain(kFullRefreshCommand);
    // Skipping lets the default handling run, which wxWidgets needs for a click to give the window
    // focus.
    event.Skip();
}

void TimeLinePanel_cls::OnLeftDown(wxMouseEvent& event, double t, bool& refresh)
{
    const double tolerance = HitTolerance();
    // The raw press time is kept for a sweep; a key drag measures from dragStart instead.
    pressTime = t;
    dragStart = t;
    dragCurrent = t;
    hitKey = parameter->SelectKeyAt(t, tolerance, !active, !event.ShiftDown());
    keyDrag = hitKey != -1 && parameter->IsTimeDependent() ? 1 : 0;
    if (!keyDrag) {
        PostToWindow(GetParent(), event);
    } else {
        if (event.ControlDown()) {
            KeyFrameType type = KeyFrameType::STEP;
            if (!event.AltDown())
                type = parameter->GetKey(hitKey)->type == KeyFrameType::HERMITE_AUTO ? KeyFrameType::LINEAR
                                                                                      : KeyFrameType::HERMITE_AUTO;
            if (AnySelectedKeyDiffers(*parameter, type)) parameter->SetSelectedKeysType(type);
            refresh = true;
        }
        // Measuring from the key's own time makes the hit key land exactly on the snapped pointer
        // time. A key at 0.30 pressed at 0.302 and dragged to 0.35 moves by 0.05, and the other
        // selected keys move by the same amount.
        dragStart = dragCurrent = parameter->GetKeyTime(hitKey);
        if (!active) PostToWindow(GetParent(), event);
    }
    // With the capture held, the drag and its release reach this strip even when the pointer is
    // outside it.
    if (!HasCapture()) CaptureMouse();
    pressed = 1;
    // Starts true because a release without any movement never passes through OnDrag.
    inBand = 1;
    Refresh(false);
}

void TimeLinePanel_cls::OnDrag(wxMouseEvent& event, double t)
{
    // Dragging() is also true for the middle and right buttons, so the left button is tested
    // separately.
    dragState = event.LeftIsDown() ? 1 : 0;
    dragCurrent = event.ShiftDown() ? SnapToMarks(t) : SnapTime(t);
    if (keyDrag) {
        if (ParametersPanelList_cls* list = RowList()) list->SetDragPreview(dragState != 0, dragStart, dragCurrent);
        dragState = event.LeftIsDown() ? 1 : 0;
        Refresh(false);
    } else {
        Refresh(true);
    }
    const int h = GetClientSize().y;
    // For a strip 12 pixels high, y from -23 to 35 is inside the band.
    inBand = (-2 * h < lastY && lastY < 3 * h) ? 1 : 0;
}

void TimeLinePanel_cls::OnLeftUp(wxMouseEvent& event, double t, bool& refresh)
{
    // A release without a press of its own, such as one after a lost capture, only clears the drag
    // state.
    if (pressed) {
        if (HasCapture()) ReleaseMouse();
        pressed = 0;
        if (hitKey == -1) {
            if (parameter->SelectKeysInRange(pressTime, t, true)) refresh = true;
        } else if (keyDrag && inBand) {
            CommandHistory_cls& history = GetCommandHistory();
            // The block joins the move here and the moves in the other selected strips into one
            // undo step.
            history.BeginBlock();
            const double dt = dragCurrent - dragStart;
            // When nothing moved, the release counts as a click and selects the key under the
            // pointer. Otherwise the other strips follow by the same difference; this strip is
            // passed along because its keys have already moved.
            if (parameter->MoveSelectedKeys(dt)) {
                if (ParametersPanelList_cls* list = RowList()) list->MoveSelectedKeysOfOthers(dt, this);
            } else {
                hitKey = parameter->SelectKeyAt(t, HitTolerance(), event.ShiftDown(), true);
            }
            history.EndBlock();
            refresh = true;
        }
        keyDrag = 0;
    }
    dragState = 0;
    Refresh(true);
}

void TimeLinePanel_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag is given up: the keys stay where they were.
    if (pressed || dragState) EndPreviews();
    // The capture is already gone, so there is nothing to release. Clearing pressed makes a later
    // button release move and select nothing.
    pressed = 0;
    keyDrag = 0;
    dragState = 0;
    Refresh(true);
}

// ---- keys

bool TimeLinePanel_cls::TakesKey(const wxKeyEvent& event) const
{
    const int code = event.GetKeyCode();
    // The modifiers must be Ctrl alone, so Ctrl+Shift+C is passed on, while Delete is taken with
    // any modifiers.
    const bool ctrlOnly = event.GetModifiers() == wxMOD_CONTROL;
    return parameter && (code == WXK_DELETE || (ctrlOnly && (code == 'C' || code == 'V' || code == 'X')));
}

void TimeLinePanel_cls::OnKeyDown(wxKeyEvent& event)
{
    if (!TakesKey(event)) {
        // The direct parent is the row; the key goes one level higher, to the window that holds
        // the row.
        if (GetParent()) PostToWindow(GetParent()->GetParent(), event);
        return;
    }
    const int code = event.GetKeyCode();
    wxWindow* top = wxGetTopLevelParent(this);
    if (code == WXK_DELETE) {
        parameter->DeleteSelectedKeys();
        if (top) top->Refresh(false);
    } else if (code == 'C') {
        parameter->CopyKeys();
    } else if (code == 'V') {
        parameter->PasteKeys();
        Refresh(true);
    } else {
        // Copying must come first, since the delete removes the very keys being cut.
        parameter->CopyKeys();
        if (parameter->DeleteSelectedKeys() && top) top->Refresh(false);
    }
}

// ---- picture

void TimeLinePanel_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void TimeLinePanel_cls::Render(wxDC& dc)
{
    ScaleFromClient();
    const TimeLineGlobals& g = GetTimeLineGlobals();
    const int w = width;
    const int h = height;
    dc.SetBackground(wxBrush(kPanelStripBackground));
    dc.Clear();
    const bool drawsScale = ScaleSpan() > 0;

    if (drawsScale) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (active)
            dc.SetBrush(wxBrush(wxColour(191, 216, 216)));
        else if (selected)
            dc.SetBrush(wxBrush(wxColour(216, 232, 232)));
        else
            dc.SetBrush(*wxWHITE_BRUSH);
        const int workStart = XOfTime(g.workMinTime);
        // A work end of 0 stands for no end, so the white area then runs to the right margin.
        const int workEnd = g.workMaxTime == 0.0 ? FractionToX(1.0f) : XOfTime(g.workMaxTime);
        dc.DrawRectangle(workStart, 0, workEnd - workStart, h);

        // The sweep frame appears only once the press and the current time fall on different
        // pixels, so a plain click shows none.
        if (dragState && active && hitKey == -1 && XOfTime(pressTime) != XOfTime(dragCurrent)) {
            dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_SOLID));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            const int a = XOfTime(pressTime);
            const int b = XOfTime(dragCurrent);
            dc.DrawRectangle(std::min(a, b), 2, std::abs(b - a), h - 4);
        }
    }

    dc.SetTextForeground(active ? wxColour(64, 64, 64) : selected ? wxColour(96, 96, 96) : wxColour(128, 128, 128));
    dc.SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false));
    dc.DrawText(name, 19, -2);

    dc.SetTextForeground(active ? wxColour(64, 64, 64) : *wxLIGHT_GREY);
    dc.SetPen(SeparatorPen());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, w, 1);

    if (!parameter) {
        dc.DrawText(wxGetTranslation(wxS("Not Assigned")), 114, -2);
        return;
    }
    if (TimeLineShowValues()) dc.DrawText(ValueText(*parameter, g.currentTime), 154, -2);
    // Names and values need no scale; everything below is placed by time, which a strip without a
    // positive span cannot do.
    if (!drawsScale) return;

    if (parameter->IsTimeDependent()) {
        dc.SetPen(*wxBLACK_PEN);
        for (const KeyFrame_cls& key : parameter->GetKeys()) {
            areaStartX = XOfTime(key.time);
            key.DrawMarker(dc, areaStartX, 0, false);
        }
    }
    if (dragState) {
        for (const KeyFrame_cls& key : parameter->GetKeys()) {
            if (!key.selected) continue;
            // Selected keys are drawn a second time at their shifted position: a key at 0.40
            // dragged from 0.50 to 0.55 previews at 0.45, while its stored time stays 0.40.
            areaStartX = XOfTime(key.time + dragCurrent - dragStart);
            key.DrawMarker(dc, areaStartX, 1, inBand != 0);
        }
    }
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    // Drawn last so that the current-time line stays visible over the key markers.
    areaStartX = XOfTime(g.currentTime);
    dc.DrawRectangle(areaStartX, 0, 1, h);
}
