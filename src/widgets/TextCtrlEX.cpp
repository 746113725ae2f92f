/*
 * Tracks whether a text field holds typing its owner has not taken yet, and turns that typing into
 * a committed value. User edits set typed_ in OnText; the program's writes go through PutText,
 * which raises writing_ so that they do not count, and end in Settle. Focus loss, and Tab or space
 * where the field's options say so, call CommitValue. There the number fields read the text, clamp
 * it, write it back through their own SetValue and notify the parent, while the string field takes
 * its text as it stands.
 */
#include "widgets/TextCtrlEX.h"

#include <algorithm>
#include <cmath>

#include "core/CFormat.h"
#include "core/PaintGuard.h"
#include "widgets/FieldCommit.h"

TextCtrlEX_cls::TextCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                               const wxSize& size, long style, const wxValidator& validator)
{
    // Created here, not by the base's constructor: a field made inside a
    // frozen parent is frozen while it is created, and only from this body on
    // does that freeze come to our DoFreeze.
    Create(parent, id, text, position, size, style | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxWANTS_CHARS, validator,
           wxS("text"));
    // The starting text counts as settled. The handlers are bound only after this, so text events
    // sent during Create are not taken for typing.
    settledText_ = wxTextCtrl::GetValue();
    Bind(wxEVT_SET_FOCUS, &TextCtrlEX_cls::OnSetFocus, this, GetId());
    Bind(wxEVT_KILL_FOCUS, &TextCtrlEX_cls::OnKillFocus, this, GetId());
    Bind(wxEVT_KEY_DOWN, &TextCtrlEX_cls::OnKeyDown, this, GetId());
    Bind(wxEVT_CHAR, &TextCtrlEX_cls::OnChar, this, GetId());
    Bind(wxEVT_TEXT, &TextCtrlEX_cls::OnText, this, GetId());
}

void TextCtrlEX_cls::OnText(wxCommandEvent& event)
{
    if (!writing_) {
        typed_ = true;
        NoteFieldTyped(this);
    }
    event.Skip();
}

// The flag catches text typed back to what it was (5, 56, 5 again); the comparison catches a
// change that set no flag.
bool TextCtrlEX_cls::IsTyped() const { return typed_ || wxTextCtrl::GetValue() != settledText_; }

void TextCtrlEX_cls::Settle()
{
    typed_ = false;
    settledText_ = wxTextCtrl::GetValue();
    NoteFieldCommitted(this);
}

TextCtrlEX_cls::~TextCtrlEX_cls()
{
    // The toolkit's destructor thaws a frozen field through its own DoThaw,
    // which would hand back a buffer our DoFreeze never took.
    while (IsFrozen()) Thaw();
}

// Must choose the same branch as DoThaw, because wxTextCtrl's thaw gives back what its own freeze
// took.
void TextCtrlEX_cls::DoFreeze()
{
    if (IsMultiLine())
        wxWindow::DoFreeze();
    else
        wxTextCtrl::DoFreeze();
}

void TextCtrlEX_cls::DoThaw()
{
    if (IsMultiLine())
        wxWindow::DoThaw();
    else
        wxTextCtrl::DoThaw();
}

void TextCtrlEX_cls::PutText(const wxString& text)
{
    NoteControlWrite("text field");
    // Equal text is not written again, which leaves the caret and selection alone, but the field
    // is still settled below.
    if (wxTextCtrl::GetValue() != text) {
        const long caret = GetInsertionPoint();
        writing_ = true;
        wxTextCtrl::SetValue(text);
        writing_ = false;
        // The caret is put back, limited to the new end: caret 5 in "12345" becomes 2 once the
        // text is "42".
        SetInsertionPoint(std::min(caret, GetLastPosition()));
    }
    Settle();
}

// From here on Tab, and Enter where enterMovesOn is set, also post this command to the target.
void TextCtrlEX_cls::BindEnterCommand(wxWindow* target, wxEventType type, int id)
{
    enterTarget_ = target;
    enterType_ = type;
    enterId_ = id;
    hasEnterCommand = true;
}

wxString TextCtrlEX_cls::FirstLine() const
{
    return wxTextCtrl::GetValue().BeforeFirst(wxS('\n'));
}

void TextCtrlEX_cls::NotifyParent()
{
    PostFieldCommit(this);
}

// True tells the calling SetValue to drop its value, which was read before the owner took the
// typing. A commit's own write skips the question, since it is already dealing with that text.
bool TextCtrlEX_cls::TakeTypingBeforeWrite() const { return !committing_ && TakeTypedTextBeforeWrite(this); }

void TextCtrlEX_cls::PostEnterCommand()
{
    if (!enterTarget_) return;
    wxCommandEvent command(enterType_, enterId_);
    command.SetEventObject(this);
    PostToWindow(enterTarget_, command);
}

void TextCtrlEX_cls::OnSetFocus(wxFocusEvent& event)
{
    SetSelection(-1, -1);
    event.Skip();
}

void TextCtrlEX_cls::OnKillFocus(wxFocusEvent& event)
{
    CommitValue();
    event.Skip();
}

void TextCtrlEX_cls::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB && hasEnterCommand) PostEnterCommand();
    event.Skip();
}

void TextCtrlEX_cls::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (commitOnTab) CommitValue();
        // OnTabKey is asked first; the focus moves here only if it declines. Ctrl+Tab goes
        // backward like Shift+Tab.
        if (!OnTabKey(event))
            Navigate(event.ShiftDown() || event.ControlDown() ? wxNavigationKeyEvent::IsBackward
                                                               : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_SPACE:
        // Breaking out reaches the Skip below, so the space is typed; otherwise it is used up as a
        // commit key.
        if (!spaceSelectsAll) break;
        CommitValue();
        SetSelection(-1, -1);
        PostToWindow(GetParent(), event);
        return;
    case WXK_RETURN:
        // In a field of several lines Enter breaks the line: the parent
        // would take the half-typed text as a value, one undo step per line.
        if (!enterMovesOn && IsMultiLine()) break;
        // There is no commit here: the parent gets the key itself, and moving the focus on commits
        // through OnKillFocus.
        PostToWindow(GetParent(), event);
        if (!enterMovesOn) break;
        Navigate(wxNavigationKeyEvent::IsForward);
        if (hasEnterCommand) PostEnterCommand();
        return;
    default:
        break;
    }
    event.Skip();
}

AtofTextCtrl_cls::AtofTextCtrl_cls(wxWindow* parent, wxWindowID id, float value, const wxPoint& position,
                                   const wxSize& size)
    : TextCtrlEX_cls(parent, id, wxString(FormatC("%g", static_cast<double>(value))), position, size, 0),
      lastValue_(value), writtenValue_(value), writtenText_(wxTextCtrl::GetValue()),
      goodValue_(std::isfinite(value) ? value : 0.0)
{
}

// Takes effect at the next commit; the value shown now stays as it is.
void AtofTextCtrl_cls::SetRange(double lower, double upper)
{
    lower_ = lower;
    upper_ = upper;
}

void AtofTextCtrl_cls::SetValue(double value)
{
    if (TakeTypingBeforeWrite()) return;
    // Recorded before the text changes: the text-updated event may read us.
    writtenValue_ = value;
    writtenText_ = wxString(FormatC("%g", value));
    // An infinity or NaN is shown as written but never becomes the fallback for unreadable text.
    if (std::isfinite(value)) goodValue_ = value;
    PutText(writtenText_);
}

bool AtofTextCtrl_cls::ReadText(double& value)
{
    // "%g" shows six digits, so 0.123456789 appears as 0.123457. While the text is still the one
    // written, the full value is returned, and a commit without typing loses no precision.
    if (std::isfinite(writtenValue_) && wxTextCtrl::GetValue() == writtenText_) {
        value = writtenValue_;
    } else {
        // Narrowed first: 1e39 is finite as a double but not as a float.
        value = static_cast<float>(ParseDoubleC(FirstLine().ToStdWstring()));
        // goodValue_ is left alone here, so callers can fall back to the last finite value.
        if (!std::isfinite(value)) return false;
    }
    goodValue_ = value;
    return true;
}

double AtofTextCtrl_cls::GetDoubleValue()
{
    double value;
    return ReadText(value) ? value : goodValue_;
}

float AtofTextCtrl_cls::GetValue() { return static_cast<float>(GetDoubleValue()); }

void AtofTextCtrl_cls::CommitValue()
{
    const CommitScope scope(*this);
    NoteFieldCommitted(this);
    // Both are read before SetValue, which settles the field and may replace the text.
    const bool typed = IsTyped();
    const wxString text = wxTextCtrl::GetValue();
    double value;
    if (!ReadText(value)) value = goodValue_;
    if (lower_ != 0.0 || upper_ != 0.0) {
        // The limits are narrowed as typed values are: a typed 0.1 becomes about 0.1000000015 and
        // would otherwise exceed an upper limit of 0.1.
        const double lower = static_cast<float>(lower_);
        const double upper = static_cast<float>(upper_);
        if (value < lower) value = lower;
        if (value > upper) value = upper;
    }
    SetValue(value);
    lastValue_ = value;
    // Untyped, the text changes only when the range cut the value the
    // program wrote: the owner still holds that one.
    if (typed || wxTextCtrl::GetValue() != text) NotifyParent();
}

AtoiTextCtrl_cls::AtoiTextCtrl_cls(wxWindow* parent, wxWindowID id, int32_t value, const wxPoint& position,
                                   const wxSize& size)
    : TextCtrlEX_cls(parent, id, wxString(FormatC("%d", value)), position, size, 0), lastValue_(value)
{
}

void AtoiTextCtrl_cls::SetRange(int32_t lower, int32_t upper)
{
    lower_ = lower;
    upper_ = upper;
}

void AtoiTextCtrl_cls::SetValue(int32_t value)
{
    if (TakeTypingBeforeWrite()) return;
    PutText(wxString(FormatC("%d", value)));
}

int32_t AtoiTextCtrl_cls::GetValue()
{
    return ParseInt32C(FirstLine().ToStdWstring());
}

void AtoiTextCtrl_cls::CommitValue()
{
    const CommitScope scope(*this);
    NoteFieldCommitted(this);
    const bool typed = IsTyped();
    const wxString text = wxTextCtrl::GetValue();
    int32_t value = GetValue();
    // Both bounds 0 mean no range. With 1 to 100, a typed 250 becomes 100, the field shows "100"
    // and the parent is notified.
    if (lower_ != 0 || upper_ != 0) {
        if (value < lower_) value = lower_;
        if (value > upper_) value = upper_;
    }
    SetValue(value);
    lastValue_ = value;
    if (typed || wxTextCtrl::GetValue() != text) NotifyParent();
}

AtoWXSTextCtrl_cls::AtoWXSTextCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                                       const wxPoint& position, const wxSize& size, long style,
                                       const wxValidator& validator)
    : TextCtrlEX_cls(parent, id, text, position, size, style, validator)
{
    // A space is ordinary text in a string field, so it must not commit.
    spaceSelectsAll = false;
}

void AtoWXSTextCtrl_cls::CommitValue()
{
    NoteFieldCommitted(this);
    // Read before Settle, which clears the typed state.
    const bool typed = IsTyped();
    Settle();
    if (typed) NotifyParent();
}
