#pragma once
// Typed text fields: float, int and string.
//
// The protocol every owner relies on: the user edits freely; the field
// commits when it loses the focus, on Tab and, in a number field, on space
// (Enter passes the key to the parent and moves the focus on, so the focus
// loss commits). A commit parses the text, clamps it into the optional range,
// shows the value it took and, when the user edited the text since the
// program last wrote it or the field last committed, posts a char event with
// key code 13 and the field's id to the parent window itself. That Enter char
// is the parent's only news of a typed value; the Enter key itself also
// reaches the parent in this form (but for a multi-line field, where Enter is
// a line break of the text being typed).
//
// The field does not judge whether a typed value is new: it cannot know what
// its owner holds now (an Undo, a project read or a frame change may have
// moved it since the last commit, and a form builds its number fields with
// 0). The owner compares the value with its model; a value the model already
// holds changes nothing there and adds no undo step.
//
// A blank typed into a string field is text: only number fields take the
// space key as a commit.
//
// Numbers are read like the C library's atof/strtol (leading number of the
// first line, 0 when there is none, "12abc" gives 12) but always with a point
// as decimal separator; the float field holds a 32-bit float, so a commit of
// 0.1 stores 0.1f.
//
// A range with both bounds 0 means none: such a field never clamps. A
// committed number field shows the number it took ("%g" or "%d"): a text
// that reads otherwise ("", "12abc", "0.10") would show one value while the
// owner holds another.
//
// The program's writes leave a field whose text is already the one written
// untouched, and keep the caret where it was when the text changes: refreshes
// come often (every step of a played animation), and the user typing in the
// field keeps his place.
//
// The float field shows "%g", six significant digits. A value written into it
// stays exact as long as nobody types: committing or reading the untouched
// field gives the value back, not its rounded text. Text that reads as no
// finite number ("nan", "inf", "1e999") is never taken: the field falls back
// to its last good value and shows it.
#include <cstdint>

#include <wx/textctrl.h>

#include "widgets/WidgetCommon.h"

class TextCtrlEX_cls : public wxTextCtrl, public TabCtrl_cls {
public:
    // Adds the styles that make Tab and Enter reach the field's handlers.
    TextCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                   const wxSize& size, long style, const wxValidator& validator = wxDefaultValidator);
    ~TextCtrlEX_cls() override;

    virtual void CommitValue() = 0;

    // Enter and Tab also post a command event of this type and id to the
    // target window itself.
    void BindEnterCommand(wxWindow* target, wxEventType type, int id);
    void SetSpaceSelectsAll(bool flag) { spaceSelectsAll = flag; }

    bool commitOnTab = true;
    // False: Enter goes on to the text control; a multi-line field breaks the
    // line and, unlike a one-line field, does not tell its parent.
    bool enterMovesOn = true;
    // Space commits, selects the text and goes to the parent instead of being
    // typed. Off in string fields, where a blank is part of the text.
    bool spaceSelectsAll = true;
    bool hasEnterCommand = false;

    // The user changed the text since the program last wrote it or the field
    // last committed.
    bool IsTyped() const;
    // The text typed is not to be taken (the window's Cancel): the field
    // holds no typing until the user types again.
    void DropTyping() { Settle(); }

protected:
    // The toolkit's multi-line field swaps its text buffer for an empty one
    // while it is frozen (a row is built inside its frozen panel, a frozen
    // window's children freeze with it) and puts it back on the thaw; GTK's
    // text view then keeps line data of the other buffer, and the next write
    // of the text crashes in its layout. A frozen field here only stops
    // drawing; its buffer stays, from the field's first freeze (which comes
    // while it is created, see the constructor) to its last thaw.
    void DoFreeze() override;
    void DoThaw() override;
    // The text before the first line break.
    wxString FirstLine() const;
    // Writes the text unless the field holds it already; the caret stays.
    // What the field holds then is no longer typed.
    void PutText(const wxString& text);
    void NotifyParent();
    // A commit took the text: what the field holds is no longer typed.
    void Settle();
    // Before the program writes the field: the text the user typed and its
    // owner did not take yet is taken first (FieldCommit.h). True when it
    // was this field's: its owner has shown what it took, and the value the
    // writer read before is out of date, so the write is left out. A
    // commit's own write of the value it took takes nothing.
    bool TakeTypingBeforeWrite() const;
    // Marks the field's own commit while it runs.
    class CommitScope {
    public:
        explicit CommitScope(TextCtrlEX_cls& field) : field_(field), was_(field.committing_) { field.committing_ = true; }
        ~CommitScope() { field_.committing_ = was_; }
        CommitScope(const CommitScope&) = delete;
        CommitScope& operator=(const CommitScope&) = delete;

    private:
        TextCtrlEX_cls& field_;
        bool was_;
    };

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    // Text changed while the field holds the focus is being typed in
    // (FieldCommit.h).
    void OnText(wxCommandEvent& event);
    void PostEnterCommand();

    wxWindow* enterTarget_ = nullptr;
    wxEventType enterType_ = wxEVT_NULL;
    int enterId_ = 0;
    // The text as the program last wrote it or a commit left it; a text
    // changed without events (ChangeValue) counts as typed too.
    wxString settledText_;
    // A text-updated event came from the user, not from PutText.
    bool typed_ = false;
    bool writing_ = false;
    bool committing_ = false;
};

class AtofTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtofTextCtrl_cls(wxWindow* parent, wxWindowID id, float value, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetRange(double lower, double upper);
    // Writes "%g" of the value (emits the text-updated event). While the text
    // stays what this wrote, the field holds the value itself, not what the
    // six digits of "%g" read back as.
    void SetValue(double value);
    float GetValue();
    // The value the field holds: the one last written while its text is still
    // there, else the typed first line read as a 32-bit float; a text that is
    // no finite number gives the last good value instead.
    double GetDoubleValue();
    void CommitValue() override;

    double GetLastCommitted() const { return lastValue_; }

private:
    // False when the text reads as no finite number; a finite one becomes
    // the last good value.
    bool ReadText(double& value);

    double lower_ = 0.0;
    double upper_ = 0.0;
    // What the last commit took (the start value before any).
    double lastValue_;
    // The last value written and its text.
    double writtenValue_;
    wxString writtenText_;
    // The last finite value the field was given or read: NaN passes every
    // range test and infinity passes none, so neither may reach a variable.
    double goodValue_;
};

class AtoiTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoiTextCtrl_cls(wxWindow* parent, wxWindowID id, int32_t value, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetRange(int32_t lower, int32_t upper);
    void SetValue(int32_t value);
    int32_t GetValue();
    void CommitValue() override;

    int32_t GetLastCommitted() const { return lastValue_; }

private:
    int32_t lower_ = 0;
    int32_t upper_ = 0;
    // What the last commit took (the start value before any).
    int32_t lastValue_;
};

class AtoWXSTextCtrl_cls : public TextCtrlEX_cls {
public:
    AtoWXSTextCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0, const wxValidator& validator = wxDefaultValidator);

    // Commits the whole text, every line, as typed (blanks at either end
    // too); never rewrites it.
    void CommitValue() override;
    void SetValue(const wxString& text) override
    {
        if (!TakeTypingBeforeWrite()) PutText(text);
    }
};
