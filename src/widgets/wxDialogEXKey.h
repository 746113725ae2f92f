#pragma once
// The base of every dialog of the program.
//
// Looks: a "WHEAT" background and, as window icon, the ".ico" file beside
// the image of the dialog's art name (MyArtProvider); an unknown name or a
// missing file leaves the default icon, silently.
//
// Keys: Escape, and Ctrl+W (exactly Ctrl) unless the close mode is -3, post
// a Cancel click (5101) to the dialog itself, whatever the close mode holds;
// the dialog's 5101 handler (a derived one, or this base's, which closes
// with 5101) decides what closing means. In a modeless dialog every key is
// then also posted to the parent, so the main window's shortcuts work while
// a tool window has the focus; a modal dialog keeps its keys. The key is
// never skipped. The handler is bound for the dialog's own id: it sees keys
// pressed on the dialog itself and keys that child controls forward with
// the dialog's id (WidgetEX_cls).
//
// Wherever the focus is inside a modeless dialog, the main window (the first
// window up the parents that is no dialog; none past a modal one) sees a key
// before the focused control, as a key-down of its own, as it sees the keys
// pressed in its own fields: its shortcuts run from a tool window's fields
// too. The dialog keeps Tab, Enter and Ctrl+W (when the close mode allows
// it); the focused control keeps what it acts on (FocusKeys.h): a text
// field its editing keys, a list or slider its cursor keys, a button Space.
// A key the main window leaves goes on to the focused control. Escape is
// also taken wherever the focus is inside the dialog (before the toolkit's
// own Escape handling, which would end the dialog past CloseDialog), and the
// window's close box presses Cancel the same way, so every way out goes
// through CloseDialog. A control that goes while it holds the focus leaves
// the keys to the dialog's first control (WindowKeys.h), never to nothing.
//
// Closing (CloseDialog): the rectangle goes back into the controller's
// store; a modal dialog ends its loop with the code and then posts command
// 6113 to its parent window itself (the main window takes the focus back);
// a modeless one is only hidden, to be shown again by its controller.
//
// Modality comes from ShowModal alone. Once a modal dialog's loop has ended
// with the keyboard nowhere, it goes back to the window that had it before
// (or, when that one is gone or hidden, to the first shown window up the
// parents, else the program's main window), as a window manager gives it
// back; a modeless one that closes so gives it to that window below.
//
// GUI thread only.
#include <cstdint>

#include <wx/dialog.h>

class wxDialogEXKey : public wxDialog {
public:
    static constexpr int32_t kCloseModeNoCtrlW = -3;
    static constexpr int kModalClosedCommand = 6113;

    wxDialogEXKey(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, const wxString& artName = wxEmptyString,
                  long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = wxDialogNameStr);

    void SetCloseId(int32_t mode) { closeMode_ = mode; }
    int32_t GetCloseId() const { return closeMode_; }
    // Four ints (x, y, width, height) owned by the controller.
    void SetRectStore(int32_t* store) { rectStore_ = store; }
    int32_t* GetRectStore() const { return rectStore_; }

    void CloseDialog(int code);
    int ShowModal() override;
    // Fits the dialog to its sizer and makes what its controls need its
    // least size, as FitWindowToSizer does, so a dialog that refits itself
    // (rows shown and hidden) first shows whole under a window manager.
    // wx sets a window's outer size, frame included, from the frame's size
    // as last learned; the first window of its kind learns it only once
    // shown, and wx then keeps the outer size by taking the frame's room
    // from the client area (a dialog 305 x 218 inside showed 303 x 193, its
    // last rows cut off), unless a least size forbids it.
    void Fit() override;

    // For event tables of derived dialogs: refits the dialog to its sizer.
    void OnSizeFit(wxSizeEvent& event);

    void OnKeyDown(wxKeyEvent& event);

private:
    void OnCharHook(wxKeyEvent& event);
    // The shown top-level window the keyboard goes to when this one closes.
    wxWindow* WindowBelow() const;
    bool KeepsKey(const wxKeyEvent& event) const;
    bool IsCtrlWClose(const wxKeyEvent& event) const;
    wxWindow* ShortcutWindow() const;
    bool OfferToMainWindow(const wxKeyEvent& event);
    void OnCancelButton(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void PostCancel();
    void LoadIcon(const wxString& artName);

    int32_t closeMode_ = wxID_CANCEL;
    int32_t* rectStore_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Lays the window's sizer out, then fits the window to it (minimum size and
// size hints). Nothing without a sizer.
void FitWindowToSizer(wxWindow* window);
