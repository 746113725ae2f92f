#include "view/GLCanvasCtrl.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/valgen.h>

#include "core/CommandIds.h"
#include "core/PaintGuard.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "platform/SharedGLContext.h"
#include "widgets/ControlSize.h"
#include "widgets/OutsidePaint.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

constexpr int kFixedModeCount = 8;
constexpr int kChoiceWidth = 120;
constexpr int kToggleWidth = 24;

wxString CameraText(int index) { return wxString::Format(wxT("Cam%d"), index); }

} // namespace

GLCanvasCtrl_cls::GLCanvasCtrl_cls(wxWindow* parent, ViewHost_cls* hostIn, long style, const wxString& name,
                                   wxGLContext* sharedContext, int panelIndexIn, int initialMode)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, name),
      host(hostIn),
      panelIndex(panelIndexIn)
{
    const wxString fixed[kFixedModeCount] = {wxT("Free"),          wxT("From -X to +X"), wxT("From +X to -X"),
                                             wxT("From -Y to +Y"), wxT("From +Y to -Y"), wxT("From -Z to +Z"),
                                             wxT("From +Z to -Z"), wxT("MEMO")};
    for (int i = 0; i < kFixedModeCount; ++i) modeTexts[static_cast<std::size_t>(i)] = fixed[i];
    for (int i = 0; i < MainGLCanvas_cls::kCameraCount; ++i)
        modeTexts[static_cast<std::size_t>(MainGLCanvas_cls::kFirstCameraMode + i)] = CameraText(i);
    copyText = wxT("Copy of View 0");
    modeTexts[MainGLCanvas_cls::kModeCopyOfView0] = copyText;

    view = new MainGLCanvas_cls(host, this, ViewGLAttributes(), style, name, sharedContext, panelIndex, initialMode);
    host = view->GetHost();

    rowPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                           wxT("panel"));
    rowSizer = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString firstChoices;
    for (int i = 0; i <= MainGLCanvas_cls::kFirstCameraMode; ++i)
        firstChoices.Add(modeTexts[static_cast<std::size_t>(i)]);
    viewChoice = new wxComboBox(rowPanel, wxID_ANY, wxT("Free"), wxDefaultPosition, wxSize(kChoiceWidth, -1),
                                firstChoices, wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, wxT("comboBox"));
    // Never narrower than its longest mode's text ("From -X to +X").
    FitToBestSize(viewChoice);
    viewChoice->SetToolTip(_("Point of View"));
    viewChoice->Bind(wxEVT_COMBOBOX, &GLCanvasCtrl_cls::OnChoice, this);
    rowSizer->Add(viewChoice, 0);
    rowSizer->AddStretchSpacer(1);

    offscreenBox = new wxCheckBoxEX(rowPanel, wxID_ANY, _("FBO(HDR)"), wxGenericValidator(&view->useFBO.flag),
                                    wxDefaultPosition, wxDefaultSize, 0, wxT("checkBox"));
    // Bound where the click arrives after the box has stored its flag.
    rowPanel->Bind(wxEVT_CHECKBOX, &GLCanvasCtrl_cls::OnOffscreen, this, offscreenBox->GetId());
    rowSizer->Add(offscreenBox, 0, wxALIGN_CENTER_VERTICAL);

    const struct {
        wxToggleButton** button;
        const wxChar* label;
        const char* tip;
    } toggles[] = {{&itemsButton, wxT("I"), "Show/Hide Items"},
                   {&wireButton, wxT("W"), "Show/Hide Data Box by Wire"},
                   {&boxButton, wxT("B"), "Show/Hide Data Box"},
                   {&gridButton, wxT("G"), "Show/Hide Grid"},
                   {&dataButton, wxT("D"), "Show/Hide Data"}};
    for (const auto& toggle : toggles) {
        // As narrow as GTK draws the letter inside the button's frame and
        // padding: narrower, the letter is not drawn at all.
        *toggle.button = new wxToggleButton(rowPanel, wxID_ANY, toggle.label, wxDefaultPosition,
                                            wxSize(kToggleWidth, -1), wxBU_EXACTFIT, wxDefaultValidator,
                                            wxT("check"));
        FitToBestSize(*toggle.button);
        (*toggle.button)->SetToolTip(wxGetTranslation(toggle.tip));
        (*toggle.button)->Bind(wxEVT_TOGGLEBUTTON, &GLCanvasCtrl_cls::OnToggle, this);
        rowSizer->Add(*toggle.button, 0);
    }
    rowPanel->SetSizer(rowSizer);
    // Laid out before the view has its size, the row starts as wide as its
    // controls need, not squeezed into a default size.
    rowSizer->Fit(rowPanel);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rowPanel, 0, wxEXPAND);
    sizer->Add(view, 1, wxEXPAND);
    // The program's one multi-line field: the toolkit's own would swap its
    // text buffer whenever the window around it is frozen.
    memoBox = new AtoWXSTextCtrl_cls(this, wxID_ANY, host->GetMemo(), wxDefaultPosition, wxDefaultSize,
                                     wxTE_MULTILINE);
    // A memo is typed as text: Enter breaks the line, space is a blank.
    memoBox->enterMovesOn = false;
    memoBox->spaceSelectsAll = false;
    memoBox->SetBackgroundColour(wxTheColourDatabase->Find(wxT("LIGHT GREY")));
    memoBox->Bind(wxEVT_TEXT, &GLCanvasCtrl_cls::OnMemoText, this);
    sizer->Add(memoBox, 1, wxEXPAND);
    SetSizer(sizer);

    rowControls = {viewChoice, offscreenBox, itemsButton, wireButton, boxButton, gridButton, dataButton};

    Bind(wxEVT_SIZE, &GLCanvasCtrl_cls::OnSize, this);
    Bind(wxEVT_PAINT, &GLCanvasCtrl_cls::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &GLCanvasCtrl_cls::OnKeyDown, this);
    Bind(wxEVT_MENU, &GLCanvasCtrl_cls::OnHideToolRow, this, kHideToolRowCommand);

    UpdateViewChoice();
    UpdateCheckBoxes();
    UpdateOffscreenEnable();
}

GLCanvasCtrl_cls::~GLCanvasCtrl_cls() = default;

int GLCanvasCtrl_cls::GetViewMode() const { return view->GetViewMode(); }

bool& GLCanvasCtrl_cls::FlagOf(const wxToggleButton* button)
{
    if (button == itemsButton) return view->showItems.flag;
    if (button == wireButton) return view->showWire.flag;
    if (button == boxButton) return view->showBox.flag;
    if (button == gridButton) return view->showGrid.flag;
    return view->showData.flag;
}

void GLCanvasCtrl_cls::UpdateCheckBoxes()
{
    for (wxToggleButton* button : {itemsButton, wireButton, boxButton, gridButton, dataButton})
        button->SetValue(!FlagOf(button));
    view->projection.perspective = view->geometry.value != 1;
}

void GLCanvasCtrl_cls::FillViewChoice(int cameraCount)
{
    cameraCount = std::clamp(cameraCount, 0, static_cast<int>(MainGLCanvas_cls::kCameraCount));
    viewChoice->Freeze();
    viewChoice->Clear();
    for (int i = 0; i < kFixedModeCount; ++i) viewChoice->Append(modeTexts[static_cast<std::size_t>(i)]);
    for (int i = 0; i < cameraCount; ++i) viewChoice->Append(CameraText(i));
    if (panelIndex == MainGLCanvas_cls::kExtraViewIndex) viewChoice->Append(copyText);
    viewChoice->Thaw();
    UpdateViewChoice();
    UpdateOffscreenEnable();
}

void GLCanvasCtrl_cls::UpdateOffscreenEnable()
{
    // Availability is decided with a context current; until a view has set
    // up, the box stays off. A view learns it in its first paint: the box
    // follows after the paint.
    if (offscreenBox->IsThisEnabled() == RenderTargetsAvailable()) return;
    RunOutsidePaint(&offscreenBox, this, [this] { offscreenBox->Enable(RenderTargetsAvailable()); });
}

bool GLCanvasCtrl_cls::ChoiceShowsText(const wxString& text) const
{
    for (unsigned int i = 0; i < viewChoice->GetCount(); ++i)
        if (viewChoice->GetString(i).IsSameAs(text, false)) return viewChoice->GetSelection() == static_cast<int>(i);
    return true;
}

void GLCanvasCtrl_cls::SelectChoiceText(const wxString& text)
{
    NoteControlWrite("view choice");
    for (unsigned int i = 0; i < viewChoice->GetCount(); ++i) {
        if (viewChoice->GetString(i).IsSameAs(text, false)) {
            if (viewChoice->GetSelection() != static_cast<int>(i)) viewChoice->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

void GLCanvasCtrl_cls::UpdateViewChoice()
{
    const int mode = view->GetViewMode();
    if (mode >= 0 && mode < MainGLCanvas_cls::kModeMemo)
        SelectChoiceText(modeTexts[static_cast<std::size_t>(mode)]);
    else if (mode == MainGLCanvas_cls::kModeMemo)
        SelectChoiceText(wxT("Memo"));
    else if (mode == MainGLCanvas_cls::kModeCopyOfView0)
        SelectChoiceText(copyText);
    else if (mode >= MainGLCanvas_cls::kFirstCameraMode && mode <= MainGLCanvas_cls::kLastCameraMode)
        SelectChoiceText(CameraText(mode - MainGLCanvas_cls::kFirstCameraMode));
    ShowViewOrMemo();
    RefreshMemo();
    offscreenBox->GetValidator()->TransferToWindow();
}

void GLCanvasCtrl_cls::ApplyViewChoice()
{
    const wxString text = viewChoice->GetValue();
    for (int i = 0; i < kModeTextCount; ++i)
        if (text == modeTexts[static_cast<std::size_t>(i)]) view->SetViewMode(i, false);
    for (int j = 0; j < MainGLCanvas_cls::kCameraCount; ++j)
        if (text == CameraText(j)) view->SetViewToCamera(j);
    ShowViewOrMemo();
    view->Activate();
    view->Refresh(false);
}

void GLCanvasCtrl_cls::ShowViewOrMemo()
{
    const bool memo = view->GetViewMode() == MainGLCanvas_cls::kModeMemo;
    view->Show(!memo);
    for (std::size_t i = 1; i < rowControls.size(); ++i) rowControls[i]->Show(!memo);
    memoBox->Show(memo);
    FitToolRow();
}

void GLCanvasCtrl_cls::RefreshMemo()
{
    memoBox->SetValue(host->GetMemo());
}

void GLCanvasCtrl_cls::ShowToolRow()
{
    rowPanel->Show();
    for (wxWindow* control : rowControls) control->Show();
    toolRowShown = true;
    FitToolRow();
}

void GLCanvasCtrl_cls::HideToolRow()
{
    for (wxWindow* control : rowControls) control->Hide();
    toolRowShown = false;
    // The row's panel goes too: empty, it kept the height it had with its
    // controls and lay as a blank bar over the top of the view.
    rowPanel->Hide();
    rowPanel->Layout();
    Layout();
}

void GLCanvasCtrl_cls::ReadConfig(std::istream& stream, const wxString& line) { view->ReadConfig(stream, line); }

wxString GLCanvasCtrl_cls::WriteConfig() { return view->WriteConfig(); }

// ---- handlers

void GLCanvasCtrl_cls::OnChoice(wxCommandEvent&)
{
    ApplyViewChoice();
    view->SetFocus();
}

void GLCanvasCtrl_cls::OnOffscreen(wxCommandEvent&)
{
    // The extra window is a top-level window of its own: the refresh goes to
    // the main window, which acts on it.
    if (wxWindow* target = host->GetCommandWindow())
        PostCommandEvent(target, cmd::FullRefresh);
    else
        PostCommandEventToTop(this, cmd::FullRefresh);
}

void GLCanvasCtrl_cls::OnToggle(wxCommandEvent& event)
{
    auto* button = dynamic_cast<wxToggleButton*>(event.GetEventObject());
    if (!button) return;
    FlagOf(button) = !button->GetValue();
    view->Refresh(false);
}

void GLCanvasCtrl_cls::OnMemoText(wxCommandEvent&)
{
    // A write of the box's own (a refresh showing the shared memo) is no edit.
    if (memoSyncOff || memoBox->GetValue() == host->GetMemo()) return;
    host->SetMemo(memoBox->GetValue());
    for (MainGLCanvas_cls* other : view->GetLinkedViews()) {
        GLCanvasCtrl_cls* otherPanel = other->GetPanel();
        if (!otherPanel) continue;
        otherPanel->memoSyncOff = true;
        otherPanel->RefreshMemo();
        otherPanel->memoSyncOff = false;
    }
}

void GLCanvasCtrl_cls::OnSize(wxSizeEvent& event)
{
    FitToolRow();
    event.Skip();
}

void GLCanvasCtrl_cls::FitToolRow()
{
    // Only the controls the row shows now take part: a hidden row, or the
    // memo's lone choice, stays as it is.
    std::vector<wxWindow*> shown;
    if (toolRowShown) {
        const bool memo = view->GetViewMode() == MainGLCanvas_cls::kModeMemo;
        shown.assign(rowControls.begin(), memo ? rowControls.begin() + 1 : rowControls.end());
    }
    for (wxWindow* control : shown) control->Show();
    // The view and the memo take any size; only the row has a least one. A
    // control squeezed below it is drawn cut (GTK logs criticals for it), so
    // the row sheds its controls from the front until the rest fit, across
    // and, in a view lower than the row, down.
    const wxSize room = GetClientSize();
    for (wxWindow* control : shown) {
        const wxSize least = rowSizer->CalcMin();
        if (room.x < least.x || room.y < least.y) control->Hide();
    }
    // The row is laid out anew even when its own size stays: the controls
    // it kept take the room of those it shed.
    Layout();
    rowPanel->Layout();
}

void GLCanvasCtrl_cls::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    view->Refresh(false);
    // The choice follows the view's mode after the paint, which only draws;
    // only when it differs, as each queued refresh wakes the loop once more.
    const int mode = view->GetViewMode();
    if (mode < 0 || mode >= kModeTextCount) return;
    const wxString& text = modeTexts[static_cast<std::size_t>(mode)];
    if (ChoiceShowsText(text)) return;
    RunOutsidePaint(this, this, [this] {
        const int shownMode = view->GetViewMode();
        if (shownMode >= 0 && shownMode < kModeTextCount)
            SelectChoiceText(modeTexts[static_cast<std::size_t>(shownMode)]);
    });
}

void GLCanvasCtrl_cls::OnKeyDown(wxKeyEvent& event)
{
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    event.SetId(top->GetId());
    PostToWindow(top, event);
}

void GLCanvasCtrl_cls::OnHideToolRow(wxCommandEvent&) { HideToolRow(); }
