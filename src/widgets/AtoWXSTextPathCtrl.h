#pragma once
// A path field: a string field with a ".." button that browses for a file.
//
// The string field's commits notify this panel (its parent); the panel's
// owner learns of a browsed file by a button click with the panel's id,
// handed to the owner as soon as the chosen path was written into the field
// (a paint before a posted click would write the old path back).
// The browser starts at the field's file when it exists, else at the default
// directory and name the caller set.
#include <cstdint>
#include <functional>

#include <wx/panel.h>

#include "widgets/TextCtrlEX.h"
#include "widgets/wxButtonEX.h"

class AtoWXSTextPathCtrl_cls : public wxPanel {
public:
    AtoWXSTextPathCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text,
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = 0);

    void SetValue(const wxString& text);
    wxString GetValue() const;
    void CommitValue();

    AtoWXSTextCtrl_cls* GetTextField() { return field_; }
    wxButtonEX* GetBrowseButton() { return button_; }

    // Runs the file dialog on the browse click: given the panel, the start
    // directory and file name, answers whether a file was chosen and which.
    // Tests replace it; the default runs a wxFileDialog.
    using FileChooser = std::function<bool(AtoWXSTextPathCtrl_cls& panel, const wxString& directory,
                                           const wxString& fileName, wxString& chosen)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // Set by the caller directly.
    const wxString* defaultDirectory = nullptr;
    wxString defaultFileName;
    wxString wildcard;
    int32_t fileDialogStyle = 0;

private:
    void OnBrowse(wxCommandEvent& event);
    bool RunFileDialog(const wxString& directory, const wxString& fileName, wxString& chosen);

    AtoWXSTextCtrl_cls* field_ = nullptr;
    wxButtonEX* button_ = nullptr;
    FileChooser chooser_;
};
