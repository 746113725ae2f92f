#include "animation/ParametersPanel.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"
#include "animation/TimeLineRowLinks.h"
#include "core/AnimationContext.h"
#include "core/ImageFile.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "widgets/BitmapPanel.h"
#include "widgets/ControlSize.h"
#include "widgets/OutsidePaint.h"
#include "widgets/wxButtonEX.h"

namespace {

constexpr int kParametersFullRefresh = 6103;
constexpr double kNewKeyTolerance = 1e-12;

struct RowIcons {
    wxBitmap timeOn;
    wxBitmap timeOff;
    wxBitmap timeDisabled;
    wxBitmap eyeOn;
    wxBitmap eyeOff;
};

// Started away from the run-time files, a row shows blank pictures rather
// than the program an error box.
wxBitmap LoadPicture(const wxString& path)
{
    wxLogNull quiet;
    wxImage image;
    if (LoadImageFile(image, path, wxBITMAP_TYPE_PNG)) return wxBitmap(image);
    return wxBitmap(14, 16);
}

// Loaded once, on the first row.
const RowIcons& Icons()
{
    static const RowIcons icons{LoadPicture(wxS("ICONS/timeP.png")), LoadPicture(wxS("ICONS/timeN.png")),
                                LoadPicture(wxS("ICONS/timeD.png")), LoadPicture(wxS("ICONS/eyeP.png")),
                                LoadPicture(wxS("ICONS/eyeN.png"))};
    return icons;
}

// A blank picture when the art file is missing (a start outside the
// program's folder): a button needs a valid bitmap, and the provider's
// failed load would otherwise come up as an error box.
wxBitmap Art(const char* id)
{
    wxLogNull quiet;
    const wxBitmap art = wxArtProvider::GetBitmap(wxString::FromUTF8(id), wxS("wxART_OTHER_C"));
    return art.IsOk() ? art : wxBitmap(12, 12);
}

// State changes only when they change something: a paint runs them, and a
// control told its unchanged state may still queue another paint.
void SetEnabled(wxWindow* window, bool enabled)
{
    if (window->IsEnabled() != enabled) window->Enable(enabled);
}

// The group edits of a list that no time-line window holds.
class ListHost : public TimeLineRowsHost_cls {
public:
    explicit ListHost(ParametersPanelList_cls* rows) : rows(rows) {}
    ParametersPanelList_cls* GetRowList() override { return rows; }

private:
    ParametersPanelList_cls* rows;
};

} // namespace

ParametersPanel_cls::ParametersPanel_cls(Parameter_cls* parameterIn, ParametersPanelList_cls* listIn,
                                         const wxString& label, bool shown, const wxPoint& position,
                                         const wxSize& size)
    : wxPanel(listIn, wxID_ANY, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      parameter(parameterIn), list(listIn)
{
    const RowIcons& icons = Icons();
    timeIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    timeIcon->AddBitmap(&icons.timeOff);
    timeIcon->AddBitmap(&icons.timeOn);
    timeIcon->SetDisabledBitmap(&icons.timeDisabled);
    prevButton = new wxBitmapButtonEX(this, wxID_ANY, Art("wxART_LEFT"), wxDefaultPosition, wxSize(14, 16),
                                      wxBORDER_NONE, wxDefaultValidator, wxS("button"));
    prevButton->SetBitmapHover(Art("wxART_LEFT_HOVER"));
    prevButton->SetBitmapDisabled(Art("wxART_LEFT_DISABLED"));
    keyCheckBox = new wxCheckBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(13, 14), 0,
                                 wxDefaultValidator, wxS("check"));
    // GTK draws its box at no less than its own size; smaller, it is cut to
    // a sliver and GTK logs a critical at every layout.
    FitToBestSize(keyCheckBox);
    // Without a border like its partner: a bordered button of this size keeps
    // nothing of its picture inside GTK 3's padding.
    nextButton = new wxBitmapButtonEX(this, wxID_ANY, Art("wxART_RIGHT"), wxDefaultPosition, wxSize(14, 16),
                                      wxBORDER_NONE, wxDefaultValidator, wxS("button"));
    nextButton->SetBitmapHover(Art("wxART_RIGHT_HOVER"));
    nextButton->SetBitmapDisabled(Art("wxART_RIGHT_DISABLED"));
    eyeIcon = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, 16));
    eyeIcon->AddBitmap(&icons.eyeOff);
    eyeIcon->AddBitmap(&icons.eyeOn);
    strip = new TimeLinePanel_cls(parameter, this, label, wxDefaultPosition, wxSize(-1, kStripHeight));

    Bind(wxEVT_PAINT, &ParametersPanel_cls::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &ParametersPanel_cls::ForwardKey, this, GetId());
    Bind(wxEVT_LEFT_UP, &ParametersPanel_cls::OnIconClick, this, timeIcon->GetId());
    Bind(wxEVT_LEFT_UP, &ParametersPanel_cls::OnIconClick, this, eyeIcon->GetId());
    Bind(wxEVT_LEFT_DOWN, &ParametersPanel_cls::OnIconClick, this, strip->GetId());
    Bind(wxEVT_RIGHT_UP, &ParametersPanel_cls::ForwardAndSkip, this, timeIcon->GetId());
    Bind(wxEVT_RIGHT_DOWN, &ParametersPanel_cls::ForwardAndSkip, this, strip->GetId());
    prevButton->Bind(wxEVT_BUTTON, &ParametersPanel_cls::OnPrevKey, this);
    nextButton->Bind(wxEVT_BUTTON, &ParametersPanel_cls::OnNextKey, this);
    prevButton->Bind(wxEVT_KEY_DOWN, &ParametersPanel_cls::ForwardKey, this);
    nextButton->Bind(wxEVT_KEY_DOWN, &ParametersPanel_cls::ForwardKey, this);
    keyCheckBox->Bind(wxEVT_CHECKBOX, &ParametersPanel_cls::OnKeyCheckBox, this);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    lead = new wxBoxSizer(wxHORIZONTAL);
    lead->Add(timeIcon, 0);
    lead->Add(prevButton, 0);
    lead->Add(keyCheckBox, 0, wxALIGN_CENTER_VERTICAL);
    lead->Add(nextButton, 0);
    lead->Add(eyeIcon, 0);
    sizer->Add(lead, 0, wxEXPAND);
    sizer->Add(strip, 1, wxEXPAND);
    SetSizer(sizer);

    UpdateIcons();
    Show(shown);
}

int ParametersPanel_cls::GetNaturalLeadWidth() const { return lead->CalcMin().x; }

void ParametersPanel_cls::SetLeadWidth(int width)
{
    lead->SetMinSize(width, -1);
    Layout();
}

TimeLineRowsHost_cls& ParametersPanel_cls::Host() const
{
    TimeLineRowsHost_cls* window = GetTimeLineWindow();
    if (window && window->GetRowList() == list) return *window;
    static ListHost fallback(nullptr);
    fallback = ListHost(list);
    return fallback;
}

void ParametersPanel_cls::SetParameter(Parameter_cls* newParameter)
{
    parameter = newParameter;
    strip->SetParameter(newParameter);
    UpdateIcons();
    Refresh(true);
}

void ParametersPanel_cls::UpdateIcons()
{
    timeIcon->state = parameter && parameter->IsTimeDependent() ? 1 : 0;
    eyeIcon->state = parameter && parameter->IsVisible() ? 1 : 0;
}

void ParametersPanel_cls::UpdateControls()
{
    strip->Refresh(false);
    timeIcon->Refresh(false);
    eyeIcon->Refresh(false);
    ApplyControlStates();
}

bool ParametersPanel_cls::ShowsControlStates() const
{
    const bool timeDependent = parameter && parameter->IsTimeDependent();
    if (keyCheckBox->IsEnabled() != timeDependent || prevButton->IsEnabled() != timeDependent ||
        nextButton->IsEnabled() != timeDependent || timeIcon->IsEnabled() != (parameter != nullptr) ||
        eyeIcon->IsEnabled() != (parameter != nullptr))
        return false;
    return !parameter || keyCheckBox->GetValue() == HasKeyAt(GetTimeLineGlobals().currentTime);
}

void ParametersPanel_cls::ApplyControlStates()
{
    const bool timeDependent = parameter && parameter->IsTimeDependent();
    SetEnabled(keyCheckBox, timeDependent);
    SetEnabled(prevButton, timeDependent);
    SetEnabled(nextButton, timeDependent);
    SetEnabled(timeIcon, parameter != nullptr);
    SetEnabled(eyeIcon, parameter != nullptr);
    if (!parameter) return;
    const bool keyed = HasKeyAt(GetTimeLineGlobals().currentTime);
    if (keyCheckBox->GetValue() != keyed) keyCheckBox->SetValue(keyed);
}

bool ParametersPanel_cls::HasKeyAt(double t) const { return parameter && parameter->HasKeyNear(t); }

void ParametersPanel_cls::ToggleKeyCheckBox()
{
    if (!parameter) return;
    keyCheckBox->SetValue(!keyCheckBox->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, keyCheckBox->GetId());
    click.SetEventObject(keyCheckBox);
    click.SetInt(keyCheckBox->GetValue() ? 1 : 0);
    PostToWindow(keyCheckBox, click);
}

void ParametersPanel_cls::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    paintedWidth = size.x;
    paintedHeight = size.y;
    // The strip and icons repaint themselves: asking them here would bring
    // this paint back at once. The key box and buttons follow after the
    // paint, which only draws; only when they differ, as each queued refresh
    // wakes the loop once more.
    if (!ShowsControlStates()) RunOutsidePaint(this, this, [this] { ApplyControlStates(); });
    event.Skip();
}

void ParametersPanel_cls::ForwardKey(wxKeyEvent& event) { PostToWindow(GetParent(), event); }

void ParametersPanel_cls::OnIconClick(wxMouseEvent& event)
{
    const int id = event.GetId();
    const bool fromTime = id == timeIcon->GetId();
    const bool fromEye = id == eyeIcon->GetId();
    if (fromTime || fromEye) {
        const bool on = (fromTime ? timeIcon->state : eyeIcon->state) == 1;
        if (strip->IsSelected()) {
            if (fromTime)
                Host().SetTimeDependentOfSelected(on);
            else
                Host().SetVisibleOfSelected(on);
        } else if (parameter) {
            if (fromTime)
                parameter->SetTimeDependent(on);
            else
                parameter->SetVisible(on);
        } else {
            return;
        }
        UpdateIcons();
        PostCommandEvent(GetGrandParent(), kParametersFullRefresh);
    }
    PostToWindow(GetParent(), event);
    event.Skip();
}

void ParametersPanel_cls::ForwardAndSkip(wxMouseEvent& event)
{
    PostToWindow(GetParent(), event);
    event.Skip();
}

void ParametersPanel_cls::GoToTime(double t)
{
    SceneTime_cls* sceneTime = list ? list->GetSceneTime() : nullptr;
    if (!sceneTime || sceneTime->RefuseUserMove()) return;
    sceneTime->SetTime(t);
    sceneTime->Update(true);
}

void ParametersPanel_cls::OnPrevKey(wxCommandEvent& event)
{
    if (parameter) GoToTime(parameter->PrevKeyTime(GetTimeLineGlobals().currentTime));
    event.Skip();
}

void ParametersPanel_cls::OnNextKey(wxCommandEvent& event)
{
    if (parameter) GoToTime(parameter->NextKeyTime(GetTimeLineGlobals().currentTime));
    event.Skip();
}

void ParametersPanel_cls::OnKeyCheckBox(wxCommandEvent& event)
{
    if (!parameter) return;
    TimeLineRowsHost_cls& host = Host();
    // The row joins the selection as the active row (a Shift click on its
    // strip) before the edit, so that its own box edits it: the group edits
    // act on the rows selected when they run.
    host.OnRowPress(strip->GetId(), true);
    const double now = GetTimeLineGlobals().currentTime;
    if (keyCheckBox->GetValue())
        host.SetKeysOfSelected(now, kNewKeyTolerance);
    else
        host.DeleteKeysOfSelected(now);
    if (SceneTime_cls* sceneTime = list ? list->GetSceneTime() : nullptr) sceneTime->Update(true);
    event.Skip();
}

void HideSelectedRowsFromMenu(TimeLineRowsHost_cls& window)
{
    window.HideSelectedRows();
    window.RebuildPanelChoice();
}
