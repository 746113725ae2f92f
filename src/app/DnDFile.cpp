#include "app/DnDFile.h"

#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/FileSequence.h"

DnDFile_cls::DnDFile_cls(FrameMain_cls* mainWindowIn) : mainWindow(mainWindowIn) {}

wxDragResult DnDFile_cls::OnDragOver(wxCoord, wxCoord, wxDragResult suggested)
{
    lastResult = suggested;
    return suggested;
}

bool DnDFile_cls::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames)
{
    if (fileNames.empty() || !mainWindow) return true;
    if (mainWindow->RefuseWhileRunHoldsData()) return false;
    const wxString path = fileNames[0];
    const wxString extension = PathParts_cls(path).extension;
    if (extension == wxT(".df3") || extension == wxT(".DF3") || extension == wxT(".3df") ||
        extension == wxT(".3DF")) {
        if (lastResult == wxDragCopy) {
            // Added as "Append data file" adds, minus the question: the
            // file is checked first, and the keys' frames moved with the
            // longer scene, so no undo step fits any more.
            if (mainWindow->GetCore()->AppendData(path)) GetCommandHistory().Clear();
        } else {
            mainWindow->OpenDataFromCommand(path);
        }
    } else if (extension == wxT(".nbp") || extension == wxT(".NBP")) {
        mainWindow->OpenProjectFromCommand(path);
    }
    return true;
}
