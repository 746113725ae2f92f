#include "widgets/wxDialogEXKey.h"

#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "widgets/MyArtProvider.h"
#include "widgets/WidgetCommon.h"

// Static entries come after the derived dialogs' own tables and every Bind,
// so a dialog that handles 5101 itself wins over this fallback.
wxBEGIN_EVENT_TABLE(wxDialogEXKey, wxDialog)
    EVT_BUTTON(wxID_CANCEL, wxDialogEXKey::OnCancelButton)
    EVT_CLOSE(wxDialogEXKey::OnCloseWindow)
wxEND_EVENT_TABLE()

wxDialogEXKey::wxDialogEXKey(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                             const wxSize& size, const wxString& artName, long style, const wxString& name)
    : wxDialog(parent, id, title, position, size, style, name)
{
    SetBackgroundColour(wxTheColourDatabase->Find("WHEAT"));
    Bind(wxEVT_KEY_DOWN, &wxDialogEXKey::OnKeyDown, this, GetId());
    Bind(wxEVT_CHAR_HOOK, &wxDialogEXKey::OnCharHook, this);
    LoadIcon(artName);
}

void wxDialogEXKey::LoadIcon(const wxString& artName)
{
    const wxString imagePath = ArtIconPath(artName);
    if (imagePath.empty()) return;
    wxFileName iconFile(imagePath);
    iconFile.SetExt("ico");
    if (!iconFile.FileExists()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    wxLogNull quiet;
    const wxImage image(iconFile.GetFullPath(), wxBITMAP_TYPE_ICO);
    if (!image.IsOk()) return;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    if (icon.IsOk()) SetIcon(icon);
}

void wxDialogEXKey::PostCancel()
{
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(this);
    PostToHandler(this, click);
}

void wxDialogEXKey::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool ctrlW = code == 'W' && event.GetModifiers() == wxMOD_CONTROL && closeMode_ != kCloseModeNoCtrlW;
    if (code == WXK_ESCAPE || ctrlW) PostCancel();
    if (IsModal()) return;
    if (wxWindow* parent = GetParent()) PostToHandler(parent, event);
}

void wxDialogEXKey::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // Escape pressed anywhere inside the dialog: handled as if the dialog
    // itself had the key, so a modeless dialog passes a key-down on too.
    wxKeyEvent keyDown(event);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    keyDown.SetId(GetId());
    keyDown.SetEventObject(this);
    OnKeyDown(keyDown);
}

void wxDialogEXKey::OnCancelButton(wxCommandEvent&) { CloseDialog(wxID_CANCEL); }

void wxDialogEXKey::OnCloseWindow(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    PostCancel();
}

void wxDialogEXKey::CloseDialog(int code)
{
    if (rectStore_) {
        const wxRect rect = GetRect();
        rectStore_[0] = rect.x;
        rectStore_[1] = rect.y;
        rectStore_[2] = rect.width;
        rectStore_[3] = rect.height;
    }
    if (IsModal()) {
        SetFocusIgnoringChildren();
        EndModal(code);
        wxCommandEvent closed(wxEVT_MENU, kModalClosedCommand);
        closed.SetEventObject(this);
        PostToWindow(GetParent(), closed);
        return;
    }
    Show(false);
}

void wxDialogEXKey::OnSizeFit(wxSizeEvent& event)
{
    event.Skip();
    if (wxSizer* sizer = GetSizer()) SetSizerAndFit(sizer, false);
}

void FitWindowToSizer(wxWindow* window)
{
    if (!window) return;
    wxSizer* sizer = window->GetSizer();
    if (!sizer) return;
    window->Layout();
    window->SetSizerAndFit(sizer, false);
}
