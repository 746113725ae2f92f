#pragma once
// A string configuration item that also carries the two controls editing it
// in a dialog: a caption (a label, or on request a button) and a one-line
// text field.
//
// As a configuration item it prints, parses and copies like any string item.
// The text field's validator is bound to the item's value text, but nothing
// reaches that text while the user types: the value changes only by parsing,
// by CreateControls or by TransferFromControl, so a dialog that is cancelled
// leaves the printed line as it was.
//
// The controls are children of the dialog given to CreateControls; the item
// deletes them in DestroyControls. The item only keeps weak references to
// them, so a dialog that destroyed its children first leaves nothing to
// delete twice, and the item's own destructor takes the controls with it (a
// field whose validator points into a dead item must not outlive it).
//
// UpdateControls, UpdateText, TransferFromControl and AddToSizer need the
// controls; without them they do nothing.
#include <cstdint>

#include <wx/button.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "core/ConfItem.h"
#include "widgets/TextCtrlEX.h"

class wxSizer;
class wxWindow;

class ConfItemSTRWXGUI_cls : public ConfItemSTR_cls {
public:
    ConfItemSTRWXGUI_cls() = default;
    // A copy is the string item with its caption and mode; the controls stay
    // with the item that made them.
    ConfItemSTRWXGUI_cls(const ConfItemSTRWXGUI_cls& other);
    ConfItemSTRWXGUI_cls& operator=(const ConfItemSTRWXGUI_cls& other);
    ~ConfItemSTRWXGUI_cls();

    // Replaces any earlier controls. The key and value take the texts as
    // given (an empty value stays empty). Button mode 0 makes a label with
    // the id, any other mode a button; the field always gets an id of its own.
    void CreateControls(wxWindow* parent, const wxString& caption, const wxString& key, const wxString& value,
                        const wxSize& size, int32_t buttonMode, int32_t id);
    // Label caption (not in button mode) and field text from the item; the
    // field's handlers see a text change.
    void UpdateControls();
    void UpdateText();
    // The field's text becomes the value text.
    void TransferFromControl(wxCommandEvent& event);
    // Label, then the field stretched over the rest of the row. In button
    // mode there is no label, and only the field is added.
    void AddToSizer(wxSizer* sizer);
    void DestroyControls();

    wxStaticText* GetLabel() const { return label_; }
    wxButton* GetButton() const { return button_; }
    AtoWXSTextCtrl_cls* GetTextField() const { return textField_; }
    int32_t GetButtonMode() const { return buttonMode_; }
    const wxString& GetCaption() const { return caption_; }

private:
    wxWeakRef<wxStaticText> label_;
    wxWeakRef<wxButton> button_;
    wxWeakRef<AtoWXSTextCtrl_cls> textField_;
    int32_t buttonMode_ = 0;
    wxString caption_;
};
