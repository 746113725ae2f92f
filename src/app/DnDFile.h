#pragma once
// Files dropped from the desktop onto the main window.
//
// Only the first file of a drop counts. Its extension decides, letters as
// written: ".df3", ".DF3", ".3df", ".3DF" are data, ".nbp", ".NBP" a project;
// anything else (a mixed-case ".Df3", an image) is ignored. Data dropped as a
// copy is added to the active slot's sequences without the question about
// the scene length; otherwise it replaces the slot's data as "Open data file"
// does. Either way a file that is no data is refused with a message before
// the slot is touched. A project opens as through "Open project": one that
// cannot be read leaves the scene as it was.
//
// The drop answers true in every case, so the desktop does not offer the
// file to anyone else. GUI thread only.
#include <wx/dnd.h>

class FrameMain_cls;

class DnDFile_cls : public wxFileDropTarget {
public:
    explicit DnDFile_cls(FrameMain_cls* mainWindow);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    wxDragResult lastResult = wxDragNone;
    FrameMain_cls* mainWindow;
};
