/*
 * Binds an input list to a wxPanel that sits in another window's sizer. Realize drives the set-up:
 * it builds the controls, sets the shown state, places the panel and fills the controls from the
 * owner's variables. From then on the handlers carry data the other way, calling the base's
 * transfer methods and firing the callback records of the matching kind. The item list must be
 * filled before Build, and the Connect methods name the handler that each kind of control reaches.
 */
#include "widgets/MultiNumericalInputsPanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>

#include "core/UserPresenter.h"
#include "widgets/ButtonColour.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MultiNumericalInputsPanel_cls, wxPanel)
    EVT_BUTTON(wxID_CANCEL, MultiNumericalInputsPanel_cls::OnHide)
    EVT_SIZE(MultiNumericalInputsPanel_cls::OnSize)
    EVT_CHILD_FOCUS(MultiNumericalInputsPanel_cls::OnChildFocus)
    EVT_CHAR(MultiNumericalInputsPanel_cls::OnChar)
    EVT_KEY_DOWN(MultiNumericalInputsPanel_cls::OnKeyDown)
    EVT_MOUSE_EVENTS(MultiNumericalInputsPanel_cls::OnMouse)
wxEND_EVENT_TABLE()
// clang-format on

MultiNumericalInputsPanel_cls::MultiNumericalInputsPanel_cls(MultiNumericalInputsPanel_cls** slot,
                                                             wxWindow* parent, wxWindowID id,
                                                             const wxPoint& position, const wxSize& size, long style,
                                                             const wxString& name)
    : wxPanel(parent, id, position, size, style | wxTAB_TRAVERSAL, name), ownerSlot(slot)
{
    form = 0;
    SetBackgroundColour(wxColour(216, 216, 191));
    InheritAttributes();
}

MultiNumericalInputsPanel_cls::~MultiNumericalInputsPanel_cls()
{
    // SlotObject reads through the same pointer, and the constructor does not fill the slot, so
    // the owner stores the panel there itself. The slot must still exist when the panel is
    // destroyed, because it is written here.
    if (ownerSlot) *ownerSlot = nullptr;
}

void MultiNumericalInputsPanel_cls::ConnectButtonEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_BUTTON, &MultiNumericalInputsPanel_cls::OnButton, this, id);
}

void MultiNumericalInputsPanel_cls::ConnectComboEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_COMBOBOX, &MultiNumericalInputsPanel_cls::OnComboSelected, this, id);
}

void MultiNumericalInputsPanel_cls::ConnectCheckBoxEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_CHECKBOX, &MultiNumericalInputsPanel_cls::OnCheckBox, this, id);
}

// Thumb-track events arrive throughout a drag, the changed event once the movement ends. Only the
// second is also passed to the parent, in OnScrollChanged.
void MultiNumericalInputsPanel_cls::ConnectScrollEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_SCROLL_THUMBTRACK, &MultiNumericalInputsPanel_cls::OnScrollThumbTrack, this, id);
    window->Bind(wxEVT_SCROLL_CHANGED, &MultiNumericalInputsPanel_cls::OnScrollChanged, this, id);
}

// Mouse events do not climb to the parent window as command events do, so the window given must be
// the very one that is pressed.
void MultiNumericalInputsPanel_cls::ConnectMouseEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_LEFT_DOWN, &MultiNumericalInputsPanel_cls::OnControlMouse, this, id);
    window->Bind(wxEVT_RIGHT_DOWN, &MultiNumericalInputsPanel_cls::OnControlMouse, this, id);
}

void MultiNumericalInputsPanel_cls::Build()
{
    // A sizer put in place beforehand is kept and filled. SetSizer below hands it to the panel,
    // which deletes it with itself.
    if (!sizer) sizer = new wxBoxSizer(wxVERTICAL);
    BuildControls(sizer, this, false);
    SetSizer(sizer);
    // Until its parent lays it out, the panel stands at the size its
    // controls need: laid out at a default size first, they were squeezed
    // to slivers that GTK drew (and logged) before the parent's layout.
    sizer->Fit(this);
}

// ShowPanel runs before the panel joins the parent's sizer and before the controls are refreshed,
// so a kind-3 callback fired from here must not rely on either. The parent's layout comes last,
// when the shown state is settled, since a sizer gives a hidden window no room.
void MultiNumericalInputsPanel_cls::Realize(wxSizer* parentSizer, bool show, int32_t index)
{
    Build();
    ShowPanel(show);
    if (parentSizer) AddWindowToSizer(this, parentSizer, index);
    UpdateAllControls(true);
    if (GetParent()) GetParent()->Layout();
}

// Each direction takes the larger of the room and the need. Controls that need 200 x 120 in a
// panel of 150 x 300 are laid out at 200 x 300, and the right 50 pixels are cut off. Before a
// sizer is set, the toolkit's own layout runs.
bool MultiNumericalInputsPanel_cls::Layout()
{
    wxSizer* controls = GetSizer();
    if (!controls) return wxPanel::Layout();
    const wxSize room = GetClientSize();
    const wxSize least = controls->GetMinSize();
    controls->SetDimension(wxPoint(0, 0), wxSize(std::max(room.x, least.x), std::max(room.y, least.y)));
    return true;
}

void MultiNumericalInputsPanel_cls::ShowPanel(bool show)
{
    // Read before Show changes it. IsShown tells the panel's own flag, so a hidden parent makes no
    // difference here.
    const bool wasShown = IsShown();
    Show(show);
    if (wasShown == show) return;
    // Callbacks get the address of this local, which is valid only during the call; writing to it
    // changes nothing.
    bool shown = show;
    FireCallbacks(kPanelShown, this, &shown);
}

void MultiNumericalInputsPanel_cls::ShowItems(int32_t start, int32_t count, bool show)
{
    // The range is cut at the end of the list: start 3 and count 5 on six items reach items 3, 4
    // and 5. The start must be a real index, as the special negative ones are not resolved here.
    for (int32_t i = start; i < start + count && i < static_cast<int32_t>(items.size()); ++i) items[i].Show(show);
}

void MultiNumericalInputsPanel_cls::EnableItems(int32_t start, int32_t count, bool enable)
{
    for (int32_t i = start; i < start + count && i < static_cast<int32_t>(items.size()); ++i) items[i].Enable(enable);
}

void MultiNumericalInputsPanel_cls::HighlightButtons(bool on)
{
    for (NumericalInputItem_cls& item : items) {
        if (item.type != NumericalInputItem_cls::kHighlightButton || !item.control) continue;
        auto* button = static_cast<wxButton*>(item.control);
        if (on)
            PaintButtonColours(button, wxColour("LIGHT BLUE"), button->GetForegroundColour());
        else
            ClearButtonColours(button);
    }
    // Turning the highlight off leaves the focus where it is.
    if (on) SetFocus();
}

void MultiNumericalInputsPanel_cls::SetMinWidth(int32_t width)
{
    if (widthSpacer) widthSpacer->SetMinSize(width, -1);
    if (GetSizer()) GetSizer()->Fit(this);
}

// Lets a caller carry a running maximum through several panels: from 0, client widths of 180 and
// 240 give 180, then 240.
int32_t MultiNumericalInputsPanel_cls::GetMaxWidth(int32_t width) const
{
    const int client = GetClientSize().GetWidth();
    return width > client ? width : client;
}

void MultiNumericalInputsPanel_cls::OnHide(wxCommandEvent&)
{
    ShowPanel(false);
    if (GetParent()) {
        // Hiding alone does not lay the parent out again. An event with its unchanged size makes
        // its size handling run.
        wxSizeEvent size(GetParent()->GetSize(), GetParent()->GetId());
        size.SetEventObject(GetParent());
        PostToWindow(GetParent(), size);
    }
}

void MultiNumericalInputsPanel_cls::OnOK(wxCommandEvent& event)
{
    // The values are transferred first, so a kind-3 callback fired by the hiding finds the
    // variables up to date.
    OnAssign(event);
    OnHide(event);
}

void MultiNumericalInputsPanel_cls::OnAssign(wxCommandEvent&)
{
    TransferFromControls(kAll);
    SetAssignText(" Assign");
    // Comes after the transfer, so the parent paints from the new values.
    if (GetParent()) SendPaintEvent(GetParent());
}

void MultiNumericalInputsPanel_cls::OnUpdate(wxCommandEvent&)
{
    // The opposite direction to OnAssign: the owner's variables go back into the controls.
    UpdateAllControls(false);
    SetAssignText("Assign");
}

void MultiNumericalInputsPanel_cls::OnHelp(wxCommandEvent&)
{
    GetUserPresenter().ShowMessage(this, "Help Message", helpText, wxOK | wxICON_INFORMATION);
}

void MultiNumericalInputsPanel_cls::OnSize(wxSizeEvent& event) { event.Skip(); }

void MultiNumericalInputsPanel_cls::OnChildFocus(wxChildFocusEvent& event)
{
    // Edits are looked for when the focus moves between children, not at each keystroke. Once the
    // flag is set the test is skipped, so the star is put on the button only at the change.
    if (!modified) {
        modified = IsModified();
        if (modified) {
            if (assignButton) {
                assignButton->SetLabel("*Assign");
                assignButton->Refresh();
            }
            Refresh();
        }
    }
    event.Skip();
}

void MultiNumericalInputsPanel_cls::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_SPACE) return;
    // The typed value must reach its variable before the refresh below, which would otherwise work
    // from the old value.
    TransferById(event.GetId());
    if (wxWindow* top = wxGetTopLevelParent(this)) {
        // The id is changed on a copy, so the original event keeps the id of its control.
        wxKeyEvent copy(event);
        copy.SetId(top->GetId());
        PostToWindow(top, copy);
    }
    UpdateAllControls(false);
    SetAssignText("Assign");
}

bool MultiNumericalInputsPanel_cls::TakesKey(const wxKeyEvent& event) const
{
    const int key = event.GetKeyCode();
    return key == WXK_DELETE || key == WXK_F2;
}

void MultiNumericalInputsPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    // Delete and F2 act on the row's entry (delete, rename) in the panel
    // that holds the rows, wherever in the row the focus is.
    if (TakesKey(event) && GetParent()) PostToWindow(GetParent(), event);
    if (wxWindow* top = wxGetTopLevelParent(this)) PostToWindow(top, event);
}

void MultiNumericalInputsPanel_cls::OnMouse(wxMouseEvent& event)
{
    FireCallbacks(kPanelMouse, this, &event);
    event.Skip();
}

void MultiNumericalInputsPanel_cls::OnControlMouse(wxMouseEvent& event)
{
    // The first argument is the panel, so a callback finds the pressed window through the event's
    // object.
    FireCallbacks(kControlMouse, this, &event);
    event.Skip();
}

void MultiNumericalInputsPanel_cls::OnButton(wxCommandEvent& event)
{
    // Kind-6 callbacks come last: the button's own action has run by then, and a path item with
    // the button's id has been read into its variable.
    RunButtonItems(event, this);
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
        if (items[i].type == NumericalInputItem_cls::kPath && items[i].control && items[i].id == event.GetId())
            TransferFromControls(i);
    FireCallbacks(kButtonClicked, this, &event, event.GetId());
}

void MultiNumericalInputsPanel_cls::OnComboSelected(wxCommandEvent& event) { HandleComboSelected(event, this); }

void MultiNumericalInputsPanel_cls::OnScrollThumbTrack(wxScrollEvent& event) { HandleScrollThumbTrack(event); }

void MultiNumericalInputsPanel_cls::OnScrollChanged(wxScrollEvent& event)
{
    HandleScrollChanged(event);
    if (GetParent()) PostToWindow(GetParent(), event);
}

void MultiNumericalInputsPanel_cls::OnCheckBox(wxCommandEvent& event)
{
    if (wxWindow* top = wxGetTopLevelParent(this)) SendPaintEvent(top);
    // Stays -1 when no item has the id, and the kind-8 callbacks then receive -1. If several items
    // share the id, the last one counts.
    int32_t index = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
        if (items[i].control && items[i].id == event.GetId()) index = i;
    // Must come before the callbacks, since one of them may start a transfer and the old value
    // would be lost.
    if (index >= 0) SavePreviousValue(items[index]);
    event.Skip();
    FireCallbacks(kPanelCheckBox, this, &event);
    FireCallbacks(kValueChanged, this, &index);
}

void AddWindowToSizer(wxWindow* window, wxSizer* sizer, int32_t index)
{
    const wxSizerFlags flags = wxSizerFlags(0).Border(wxALL, 2);
    // Tested before the cast, which would turn -1 into a huge position. Other values must lie
    // between 0 and the sizer's item count.
    if (index == -1)
        sizer->Add(window, flags);
    else
        sizer->Insert(static_cast<size_t>(index), window, flags);
}
