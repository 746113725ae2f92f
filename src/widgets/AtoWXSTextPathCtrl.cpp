#include "widgets/AtoWXSTextPathCtrl.h"

#include <algorithm>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include "core/FileSequence.h"

namespace {

constexpr int kBrowseButtonWidth = 30;

} // namespace

AtoWXSTextPathCtrl_cls::AtoWXSTextPathCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxPanel(parent, id, position, size, style, wxS("panel"))
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    field_ = new AtoWXSTextCtrl_cls(this, wxID_ANY, text, wxDefaultPosition, wxSize(40, -1), 0);
    // At least its best size: GTK 3 pads buttons so much that a narrower one
    // shows no text at all. Fitted to its two dots rather than to the width
    // of a dialog's OK button, but kept an easy target.
    button_ = new wxButtonEX(this, wxID_ANY, wxS(".."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                             wxDefaultValidator, wxS("button"));
    button_->SetMinSize(wxSize(std::max(kBrowseButtonWidth, button_->GetBestSize().x), -1));
    sizer->Add(field_, 1, wxEXPAND);
    sizer->Add(button_, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    button_->Bind(wxEVT_BUTTON, &AtoWXSTextPathCtrl_cls::OnBrowse, this);
}

void AtoWXSTextPathCtrl_cls::SetValue(const wxString& text)
{
    field_->SetValue(text);
}

wxString AtoWXSTextPathCtrl_cls::GetValue() const
{
    return field_->wxTextCtrl::GetValue();
}

void AtoWXSTextPathCtrl_cls::CommitValue()
{
    field_->CommitValue();
}

bool AtoWXSTextPathCtrl_cls::RunFileDialog(const wxString& directory, const wxString& fileName, wxString& chosen)
{
    // A fresh dialog per use: GTK's file chooser keeps state that a reused one
    // would carry over.
    wxFileDialog dialog(this, _("Choose File"), directory, fileName, wildcard, fileDialogStyle, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.GetPath();
    return true;
}

void AtoWXSTextPathCtrl_cls::OnBrowse(wxCommandEvent& event)
{
    wxString directory = defaultDirectory ? *defaultDirectory : wxString();
    wxString fileName = defaultFileName;
    const wxString current = GetValue();
    if (!current.empty() && wxFileName::FileExists(current)) {
        const PathParts_cls parts(current);
        directory = parts.GetPart(3);
        fileName = parts.GetPart(12);
    }
    wxString chosen;
    const bool ok = chooser_ ? chooser_(*this, directory, fileName, chosen) : RunFileDialog(directory, fileName, chosen);
    if (!ok) return;
    field_->SetValue(chosen);
    // Handed over now, not posted: the view under the closed dialog paints
    // first, and a paint writes every row's variables back into its fields,
    // the old path over the chosen one. A copy, so that what the owner does
    // with it does not send the button's own click on up.
    wxCommandEvent chosenClick(event);
    chosenClick.SetId(GetId());
    if (wxWindow* parent = GetParent()) parent->ProcessWindowEvent(chosenClick);
}
