#include "widgets/ConfItemSTRWXGUI.h"

#include <wx/sizer.h>
#include <wx/valtext.h>

ConfItemSTRWXGUI_cls::ConfItemSTRWXGUI_cls(const ConfItemSTRWXGUI_cls& other)
    : ConfItemSTR_cls(other), buttonMode_(other.buttonMode_), caption_(other.caption_)
{
}

ConfItemSTRWXGUI_cls& ConfItemSTRWXGUI_cls::operator=(const ConfItemSTRWXGUI_cls& other)
{
    if (this != &other) {
        ConfItemSTR_cls::operator=(other);
        buttonMode_ = other.buttonMode_;
        caption_ = other.caption_;
    }
    return *this;
}

ConfItemSTRWXGUI_cls::~ConfItemSTRWXGUI_cls() { DestroyControls(); }

void ConfItemSTRWXGUI_cls::CreateControls(wxWindow* parent, const wxString& caption, const wxString& newKey,
                                          const wxString& value, const wxSize& size, int32_t buttonMode,
                                          int32_t id)
{
    DestroyControls();
    caption_ = caption;
    key = newKey;
    valueText = value;
    buttonMode_ = buttonMode;
    if (buttonMode_ == 0)
        label_ = new wxStaticText(parent, id, caption_, wxDefaultPosition, size, 0, wxS("staticText"));
    else
        button_ = new wxButton(parent, id, caption_, wxDefaultPosition, size, 0, wxDefaultValidator, wxS("button"));
    // The control keeps its own copy of the validator, bound to this item.
    const wxTextValidator validator(wxFILTER_NONE, &valueText);
    textField_ = new AtoWXSTextCtrl_cls(parent, wxID_ANY, valueText, wxDefaultPosition, size, 0, validator);
}

void ConfItemSTRWXGUI_cls::UpdateControls()
{
    if (buttonMode_ == 0 && label_) label_->SetLabel(caption_);
    UpdateText();
}

void ConfItemSTRWXGUI_cls::UpdateText()
{
    if (textField_) textField_->SetValue(valueText);
}

void ConfItemSTRWXGUI_cls::TransferFromControl(wxCommandEvent&)
{
    if (!textField_) return;
    if (wxValidator* validator = textField_->GetValidator()) validator->TransferFromWindow();
}

void ConfItemSTRWXGUI_cls::AddToSizer(wxSizer* sizer)
{
    if (!sizer) return;
    int labelFlags = wxALIGN_CENTER_VERTICAL;
    int fieldFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL;
    // A grid row honours both flags. A box sizer ignores an alignment along
    // its own axis, and any alignment next to wxEXPAND, and asserts about
    // them; leaving out what it would ignore keeps its layout the same.
    if (const auto* box = dynamic_cast<const wxBoxSizer*>(sizer)) {
        if (box->GetOrientation() == wxVERTICAL) labelFlags = 0;
        fieldFlags = wxEXPAND;
    }
    if (label_) sizer->Add(label_.get(), 0, labelFlags, 0);
    if (textField_) sizer->Add(textField_.get(), 1, fieldFlags, 0);
}

void ConfItemSTRWXGUI_cls::DestroyControls()
{
    // Deleted at once rather than by Destroy(): the dialog calls this right
    // before its own children go, and nothing may find them afterwards.
    if (label_) delete label_.get();
    if (button_) delete button_.get();
    if (textField_) delete textField_.get();
    label_ = nullptr;
    button_ = nullptr;
    textField_ = nullptr;
}
