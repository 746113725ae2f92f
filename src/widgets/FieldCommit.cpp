#include "widgets/FieldCommit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "widgets/AtoiComboCtrl.h"
#include "widgets/TextCtrlEX.h"

namespace {

// The field typed into last that has not committed since.
wxWeakRef<wxWindow>& TypedField()
{
    static wxWeakRef<wxWindow> field;
    return field;
}

// A commit whose news waits in the queue.
struct PostedCommit {
    uint64_t serial = 0;
    wxWeakRef<wxWindow> field;
    wxWeakRef<wxWindow> owner;
    int id = 0;
};

std::vector<PostedCommit>& PostedCommits()
{
    static std::vector<PostedCommit> commits;
    return commits;
}

// The Enter char the field's protocol sends, handled by the owner itself
// (not by handlers pushed onto it), as the queued one would be.
void HandOver(const PostedCommit& commit)
{
    if (!commit.field || !commit.owner || commit.owner->IsBeingDeleted()) return;
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.m_uniChar = WXK_RETURN;
    enter.SetId(commit.id);
    static_cast<wxEvtHandler*>(commit.owner.get())->ProcessEvent(enter);
}

// From the queue: the commit's news, unless a take handed it over already.
void HandOverQueued(uint64_t serial)
{
    std::vector<PostedCommit>& commits = PostedCommits();
    const auto at = std::find_if(commits.begin(), commits.end(),
                                 [serial](const PostedCommit& commit) { return commit.serial == serial; });
    if (at == commits.end()) return;
    const PostedCommit commit = *at;
    commits.erase(at);
    HandOver(commit);
}

// A field a take commits: one still in a window on the screen. A notebook
// page turned away keeps what was typed on it; a window closed drops it.
bool CanTake(const wxWindow* field)
{
    if (!field || field->IsBeingDeleted() || !field->IsEnabled()) return false;
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(field));
    return top && top->IsShown();
}

// A field of a modal dialog belongs to its OK and Cancel: a command that
// its loop runs meanwhile leaves it alone.
bool CanCommit(const wxWindow* field)
{
    if (!field || field->IsBeingDeleted() || !field->IsEnabled() || !field->IsShownOnScreen()) return false;
    const auto* dialog = dynamic_cast<const wxDialog*>(wxGetTopLevelParent(const_cast<wxWindow*>(field)));
    return !(dialog && dialog->IsModal());
}

bool& SendingFocusLoss()
{
    static bool sending = false;
    return sending;
}

// The event a focus change sends; the field keeps the focus, so the user
// types on after the command.
void SendFocusLoss(wxWindow* field)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    const bool was = SendingFocusLoss();
    SendingFocusLoss() = true;
    field->GetEventHandler()->ProcessEvent(lost);
    SendingFocusLoss() = was;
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

bool IsTakingFocusLoss() { return SendingFocusLoss(); }

void PostFieldCommit(wxWindow* field)
{
    wxWindow* owner = field ? field->GetParent() : nullptr;
    if (!owner) return;
    static uint64_t serial = 0;
    PostedCommits().push_back({++serial, field, owner, field->GetId()});
    owner->CallAfter([commit = serial] { HandOverQueued(commit); });
}

bool HoldsUntakenText(const wxWindow* control)
{
    if (!control) return false;
    if (TypedField().get() == control) return true;
    const std::vector<PostedCommit>& commits = PostedCommits();
    if (std::any_of(commits.begin(), commits.end(),
                    [control](const PostedCommit& commit) { return commit.field.get() == control; }))
        return true;
    const auto* text = dynamic_cast<const TextCtrlEX_cls*>(control);
    return text && text->IsTyped() && wxWindow::FindFocus() == control;
}

bool TakeTypedText()
{
    static bool taking = false;
    if (taking) return false;
    std::vector<PostedCommit>& commits = PostedCommits();
    wxWindow* focused = FocusedTypedField();
    const auto* focusedText = dynamic_cast<const TextCtrlEX_cls*>(focused);
    if (!(focusedText && focusedText->IsTyped())) focused = nullptr;
    wxWindow* typed = TypedField().get();
    if (!typed && !focused && commits.empty()) return false;
    taking = true;
    TypedField() = nullptr;
    // The fields typed into commit as their focus loss makes them; their
    // news joins the queue's.
    if (CanTake(typed)) SendFocusLoss(typed);
    if (focused && focused != typed && CanTake(focused)) SendFocusLoss(focused);
    bool took = false;
    // Handed over in the order they came; handling one may commit another.
    while (!commits.empty()) {
        const PostedCommit commit = commits.front();
        commits.erase(commits.begin());
        HandOver(commit);
        took = true;
    }
    taking = false;
    return took;
}

void DropTypedText(const wxWindow* top)
{
    const auto inTop = [top](wxWindow* window) {
        return window && top && wxGetTopLevelParent(window) == top;
    };
    const auto drop = [](wxWindow* window) {
        if (auto* text = dynamic_cast<TextCtrlEX_cls*>(window)) text->DropTyping();
        if (auto* box = dynamic_cast<AtoiComboCtrl_cls*>(window)) box->DropStep();
    };
    wxWindow* typed = TypedField().get();
    if (inTop(typed)) {
        TypedField() = nullptr;
        drop(typed);
    }
    wxWindow* focus = wxWindow::FindFocus();
    if (inTop(focus)) drop(focus);
}

void DropTypedTextOf(wxWindow* field)
{
    if (TypedField().get() == field) TypedField() = nullptr;
    if (auto* text = dynamic_cast<TextCtrlEX_cls*>(field)) text->DropTyping();
}

bool TakeTypedTextBeforeWrite(const wxWindow* control)
{
    return HoldsUntakenText(control) && TakeTypedText() && !HoldsUntakenText(control);
}
