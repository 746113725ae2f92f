#include "widgets/FieldCommit.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "widgets/TextCtrlEX.h"

namespace {

// The field typed into last that has not committed since.
wxWeakRef<wxWindow>& TypedField()
{
    static wxWeakRef<wxWindow> field;
    return field;
}

// A field of a modal dialog belongs to its OK and Cancel: a command that
// its loop runs meanwhile leaves it alone.
bool CanCommit(const wxWindow* field)
{
    if (!field || field->IsBeingDeleted() || !field->IsEnabled() || !field->IsShownOnScreen()) return false;
    const auto* dialog = dynamic_cast<const wxDialog*>(wxGetTopLevelParent(const_cast<wxWindow*>(field)));
    return !(dialog && dialog->IsModal());
}

// The event a focus change sends; the field keeps the focus, so the user
// types on after the command.
void SendFocusLoss(wxWindow* field)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(lost);
}

} // namespace

wxWindow* FocusedTypedField()
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!CanCommit(focus)) return nullptr;
    // Text fields, spin controls and combo boxes all edit through a text entry.
    auto* entry = dynamic_cast<wxTextEntry*>(focus);
    return entry && entry->IsEditable() ? focus : nullptr;
}

void NoteFieldTyped(wxWindow* field)
{
    if (field && wxWindow::FindFocus() == field) TypedField() = field;
}

void NoteFieldCommitted(wxWindow* field)
{
    if (TypedField().get() == field) TypedField() = nullptr;
}

bool HasTypedText()
{
    if (CanCommit(TypedField().get())) return true;
    // Text changed without a text event (a program's ChangeValue) counts too.
    const auto* text = dynamic_cast<const TextCtrlEX_cls*>(FocusedTypedField());
    return text && text->IsTyped();
}

bool CommitFocusedField()
{
    wxWindow* focused = FocusedTypedField();
    wxWindow* typed = TypedField().get();
    TypedField() = nullptr;
    if (!CanCommit(typed) || typed == focused) typed = nullptr;
    if (!focused && !typed) return false;
    if (typed) SendFocusLoss(typed);
    if (focused) SendFocusLoss(focused);
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    return true;
}
