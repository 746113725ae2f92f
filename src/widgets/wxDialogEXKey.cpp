#include "widgets/wxDialogEXKey.h"

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/ImageFile.h"
#include "widgets/FocusKeys.h"
#include "widgets/MyArtProvider.h"
#include "widgets/WidgetCommon.h"
#include "widgets/WindowKeys.h"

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
    // A control rebuilt or hidden while it held the focus (a project read,
    // a choice that shows other rows) leaves the keys to the first control.
    KeepWindowKeys(this);
}

void wxDialogEXKey::LoadIcon(const wxString& artName)
{
    const wxString imagePath = ArtIconPath(artName);
    if (imagePath.empty()) return;
    wxFileName iconFile(imagePath);
    iconFile.SetExt("ico");
    if (!iconFile.FileExists()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    const wxIcon icon = LoadIconFile(iconFile.GetFullPath());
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
    if (event.GetKeyCode() == WXK_ESCAPE || IsCtrlWClose(event)) PostCancel();
    if (IsModal()) return;
    if (wxWindow* parent = GetParent()) PostToHandler(parent, event);
}

void wxDialogEXKey::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        if (!OfferToMainWindow(event)) event.Skip();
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

// Tab moves to the next control, Enter presses the default button and
// Ctrl+W closes the dialog (not the main window's data) wherever the focus
// is inside it.
bool wxDialogEXKey::KeepsKey(const wxKeyEvent& event) const
{
    const int code = event.GetKeyCode();
    if (event.AltDown()) return false;
    if (code == WXK_TAB || code == WXK_NUMPAD_TAB || code == WXK_RETURN || code == WXK_NUMPAD_ENTER) return true;
    return IsCtrlWClose(event);
}

// Exactly Ctrl with W, unless the close mode turns it off.
bool wxDialogEXKey::IsCtrlWClose(const wxKeyEvent& event) const
{
    return event.GetKeyCode() == 'W' && event.GetModifiers() == wxMOD_CONTROL && closeMode_ != kCloseModeNoCtrlW;
}

// The window whose shortcuts serve this one: the first window up the
// parents that is no dialog. A modal dialog on the way keeps the keys, as
// the program's commands wait until it is closed.
wxWindow* wxDialogEXKey::ShortcutWindow() const
{
    for (wxWindow* window = GetParent(); window; window = window->GetParent()) {
        if (!window->IsTopLevel()) continue;
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (!dialog) return window;
        if (dialog->IsModal()) return nullptr;
    }
    return nullptr;
}

// A text field of a tool window edits with the keys it edits with in the
// main window; every other key reaches the main window's shortcuts first,
// as a key-down there, which a key no shortcut takes comes back from.
bool wxDialogEXKey::OfferToMainWindow(const wxKeyEvent& event)
{
    const wxWindow* focus = FindFocus();
    if (IsModal() || KeepsKey(event) || FocusTakesKey(focus, event) || ControlTakesKey(focus, event)) return false;
    wxWindow* owner = ShortcutWindow();
    if (!owner) return false;
    wxKeyEvent keyDown(event);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    keyDown.SetId(owner->GetId());
    keyDown.SetEventObject(owner);
    return owner->GetEventHandler()->ProcessEvent(keyDown);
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

// The first shown top-level window up the parents, else the program's
// main window.
wxWindow* wxDialogEXKey::WindowBelow() const
{
    const auto shownTop = [this](wxWindow* window) {
        return window && window != this && window->IsTopLevel() && window->IsShown();
    };
    wxWindow* below = GetParent();
    while (below && !shownTop(below)) below = below->GetParent();
    if (!below && wxTheApp) below = wxTheApp->GetTopWindow();
    return shownTop(below) ? below : nullptr;
}

void wxDialogEXKey::Fit()
{
    if (wxSizer* sizer = GetSizer()) {
        sizer->SetSizeHints(this);
        return;
    }
    wxDialog::Fit();
}

int wxDialogEXKey::ShowModal()
{
    const KeyboardAfterModal keyboard(WindowBelow());
    return wxDialog::ShowModal();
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
    GiveLostKeyboardTo(WindowBelow());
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
