#pragma once
// The "Edit path" question: the first file of a numbered file sequence and
// the range of numbers to use.
//
// The core object keeps the one instance for three commands: opening or
// appending data by name, and exporting the data sequence as DF3 files or
// the current frame as image slices. A caller fills the fields, asks
// ShowModal and, when it answers true, reads the fields back; the fields
// keep their values between uses unless a caller overwrites them.
//
// The modal dialog that edits the fields is installed by its own code
// (SetShowFunction, with SetRefreshFunction for a path chosen while it is
// open). Until then ShowModal answers false, as a cancelled dialog does, and
// the callers change nothing.
// GUI thread only.
#include <cstdint>
#include <functional>

#include <wx/string.h>

class SequenceOpener_cls {
public:
    // The caption is the caller's; the dialog's title reads it, a dash and
    // "Edit path".
    using ShowFunction = std::function<bool(SequenceOpener_cls& opener, const wxString& caption)>;
    // Shows the opener's fields again in the open dialog and raises it.
    using RefreshFunction = std::function<void(SequenceOpener_cls& opener)>;

    // True when the user confirmed the fields.
    bool ShowModal(const wxString& caption);
    // Asks the shared file dialog for the first file, starting in the
    // directory of the start path (the dialog's last directory when it is
    // empty); on OK the chosen file becomes the path.
    void ChooseFirstFile(const wxString& startPath);
    // Stores the path and shows it in the dialog.
    void SetPath(const wxString& text);

    // Replaces the dialog of every opener; an empty function means no dialog.
    static void SetShowFunction(ShowFunction show);
    static void SetRefreshFunction(RefreshFunction refresh);

    wxString path;
    int32_t firstNumber = 0;
    int32_t lastNumber = 0;
    bool editFirst = false;
    bool editLast = false;
    // The file picker saves (a new name) instead of opening.
    bool saveStyle = false;
    // What the dialog's "Help" button explains.
    wxString helpText;
};
