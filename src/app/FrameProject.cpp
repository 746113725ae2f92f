// The settings file and project files of the main window: the container
// around the sections that the program's parts write and read themselves.
//
// Writing. One text is assembled from the parts' sections in a fixed order
// (memory limits, append type, the window's items and layout, preferences,
// tool tips, render settings, cameras; then the shortcut block for the
// settings file only, or for projects only the anchor, custom colour maps,
// the four data slots, scene time, tree rule, drawing box, stereo, hot spots,
// lights, the three box parameters, the views, the preview settings and the
// custom colours of the colour dialog). It is written as UTF-8 into a
// temporary file beside the target and renamed over it only when every byte
// is on disk, so a failed save keeps the old file; the project path item
// ("MainLastOpenedFileNBP=") is only changed by a save that succeeded.
//
// Reading. The file is checked before anything is read into the program: it
// must be a regular file of sane size without NUL bytes (a binary file is no
// project). Its lines ("\n" or "\r\n" ends; lines from older systems decoded
// leniently, so a Latin-1 name is kept) are offered one by one to every
// reader in a fixed order; a reader that owns a block reads its further lines
// from the stream and leaves the first line that is not its own to the
// others. Lines from the user's settings file are marked as such: only they
// may choose which programs run (the POV-Ray executable).
//
// Opening a project clears the scene first. When a reader still fails (an
// exception) half-way through, the scene is read back from the project text
// taken just before, which restores it exactly, since every part reads back
// what it writes.
#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <wx/intl.h>

#include "app/FrameMain.h"
#include "app/ImportList.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "app/ShortcutManager.h"
#include "iso/ExportIsosurfSeq.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/RefusedLines.h"
#include "core/ReplaceFile.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "core/TextCodec.h"
#include "filters/FilterGlobals.h"
#include "platform/RegularFile.h"
#include "povray/PovSceneLink.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "scene/LightSRC.h"
#include "view/MainGLCanvas.h"
#include "view/ViewShared.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

constexpr wxChar kProjectSettingsFile[] = wxT("VoxlumeConfigure.txt");

constexpr std::uintmax_t kMaxProjectBytes = FrameMain_cls::kMaxProjectBytes;

// The whole file as bytes, with "\r\n" line ends made "\n"; false when the
// path is no regular file, is too large to be a project, cannot be read, or
// holds a NUL byte (a binary file).
bool ReadProjectBytes(const wxString& path, std::string& bytes)
{
    std::string read;
    if (!platform::ReadRegularFile(path.utf8_string().c_str(), read, kMaxProjectBytes)) return false;
    if (read.find('\0') != std::string::npos) return false;

    bytes.clear();
    bytes.reserve(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i] == '\r' && i + 1 < read.size() && read[i + 1] == '\n') continue;
        bytes.push_back(read[i]);
    }
    return true;
}

enum class SettingsFileRead { Read, Missing, NoRegularFile, Unreadable };

// The user's settings file, line by line: a line that cannot be read (it
// holds a NUL byte) is skipped and counted, and the lines around it are kept.
SettingsFileRead ReadSettingsBytes(const wxString& path, std::string& bytes, int& skippedLines)
{
    const std::string name = path.utf8_string();
    skippedLines = 0;
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return SettingsFileRead::Missing;
    // A link to a file that is not there yet (a shared settings file still to
    // be made) is a first start too: Quit makes the file the link names.
    // There is nothing to keep, and a ".bak" of the link would name the new
    // file after Quit.
    error.clear();
    if (std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found)
        return SettingsFileRead::Missing;
    platform::FileKind kind = platform::FileKind::Missing;
    std::string read;
    if (!platform::ReadRegularFile(name.c_str(), read, kMaxProjectBytes, &kind))
        return kind == platform::FileKind::Other ? SettingsFileRead::NoRegularFile : SettingsFileRead::Unreadable;
    std::istringstream stream(read);
    std::string line;
    while (std::getline(stream, line)) {
        if (line.find('\0') != std::string::npos) {
            ++skippedLines;
            continue;
        }
        StripTrailingCR(line);
        bytes += line;
        bytes += '\n';
    }
    return SettingsFileRead::Read;
}

// Keeps the unreadable settings file under the backup name before anything
// can replace it: a hard link keeps it whole whatever it holds, a copy where
// links are not allowed. A settings name that is a symbolic link to a file is
// kept as that file: the save at Quit replaces the file the link names, and a
// link to the link would then show the new text. A link that leads nowhere is
// kept as the link, all there is of it. False when nothing could be made.
bool KeepSettingsBackup(const wxString& path)
{
    const std::filesystem::path file(path.utf8_string());
    const std::filesystem::path backup(file.string() + ".bak");
    std::error_code error;
    std::filesystem::remove(backup, error);
    error.clear();
    const bool linkToFile = std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)) &&
                            std::filesystem::exists(std::filesystem::status(file, error));
    // linkat with AT_SYMLINK_FOLLOW links the file the system reaches
    // through the name; plain link() would link the symbolic link itself.
    if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, backup.c_str(), linkToFile ? AT_SYMLINK_FOLLOW : 0) == 0)
        return true;
    error.clear();
    // copy_file reads through links: the copy holds the bytes.
    std::filesystem::copy_file(file, backup, error);
    return !error;
}

void ReportFileOpenFails(wxWindow* parent, const wxString& path)
{
    ShowMessageBox(parent, wxGetTranslation(wxT("File open fails")), path);
}

} // namespace

bool FrameMain_cls::ReadsAsProject(const wxString& path)
{
    std::string bytes;
    return ReadProjectBytes(path, bytes);
}

void FrameMain_cls::SetIsoSequenceName(std::unique_ptr<IsoSequenceNameLink_cls> link)
{
    ReplaceLink(isoSequenceName, std::move(link));
}

// ---- writing

wxString FrameMain_cls::GetProjectText(bool project)
{
    wxString text = dataController->GetMemoryLimitText();
    text += dataController->GetAppendTypeText();
    text += GetFrameItemsText();
    text += preferences->ToConfigText();
    core->WriteToolTipLine(text);
    text += povRay->WriteConfig(project);
    text += cameraPaths->WriteConfig(project);
    if (!project) return text + shortcuts->WriteConfig();

    text += WriteAnchorPos();
    if (CustomColor_cls* colours = core->GetCustomColours()) text += colours->WriteConfig();
    text += dataController->ToConfigText();
    text += GetSceneTime().ToConfigText();
    DrawingBoxLink_cls& drawingBox = core->GetDrawingBox();
    text += drawingBox.GetTreeRuleText();
    text += drawingBox.GetItemsText();
    text += stereo->WriteConfig();
    text += core->GetHotSpots().WriteConfig();
    text += core->GetLights().WriteConfig();
    text += core->GetBoxSizeParam().WriteConfig();
    text += core->GetBoxRotateParam().WriteConfig();
    text += dataController->GetBaseAlphaParameter().WriteConfig();
    text += views->WriteConfig();
    if (previewSettings) text += previewSettings->WriteConfig();
    if (ColourDialogEX* colourDialog = GetColourDialogEX()) text += colourDialog->WriteCustomColours();
    return text;
}

bool FrameMain_cls::SaveProject(const wxString& path, bool project)
{
    // A project records its own path; a save that fails leaves the item as it was.
    const wxString previousPath = lastOpenedNBP.GetValue();
    if (path != kProjectSettingsFile) lastOpenedNBP.SetValue(path);
    wxString isoName;
    if (isoSequenceName->GetFileName(isoName) && isoName != isoSequenceNameSeen) {
        lastExportISO.SetValue(isoName);
        isoSequenceNameSeen = isoName;
    }

    // A settings file that was there but could not be read, and could not be
    // kept aside, or that is no file at all, is not replaced: the box at
    // start said so.
    if (path == kProjectSettingsFile && settingsFileKept) {
        lastOpenedNBP.SetValue(previousPath);
        return false;
    }
    const std::filesystem::path file(path.utf8_string());
    // A text that cannot be encoded is not written: its encoding would be
    // empty, and the file would be replaced by nothing.
    const SaveFileResult saved = WriteTextReplacing(file, GetProjectText(project));
    if (saved != SaveFileResult::Saved) {
        const int error = errno;
        lastOpenedNBP.SetValue(previousPath);
        // Only a file that could not be created is one that "could not be
        // opened"; a write that failed half way says so.
        const wxString what = saved == SaveFileResult::CannotCreate
                                  ? wxGetTranslation(wxT("File open fails"))
                                  : wxGetTranslation(wxT("The file could not be written."));
        ShowMessageBox(this, what + wxT("\n") + WriteFailureReason(file, error), path);
        return false;
    }
    return true;
}

// ---- reading

bool FrameMain_cls::LoadProject(const wxString& path)
{
    std::string bytes;
    if (path == kProjectSettingsFile) {
        int skippedLines = 0;
        const SettingsFileRead read = ReadSettingsBytes(path, bytes, skippedLines);
        if (read != SettingsFileRead::Read) {
            if (read != SettingsFileRead::Missing) ReportUnreadableSettings(path, read == SettingsFileRead::NoRegularFile);
            RefreshAfterFailedRead();
            return false;
        }
        if (skippedLines > 0)
            ShowMessageBox(this,
                           wxString::Format(wxGetTranslation(wxT("%d unreadable lines of %s were skipped.")),
                                            skippedLines, path),
                           wxGetTranslation(wxT("read error")));
    } else if (!ReadProjectBytes(path, bytes)) {
        RefreshAfterFailedRead();
        return false;
    }
    try {
        ReadProjectText(bytes, path == kProjectSettingsFile ? ConfigSource::SettingsFile : ConfigSource::Project);
    } catch (const std::exception&) {
        // A damaged settings file must not keep the program from starting:
        // what was read stays, the user is told.
        ReportFileOpenFails(this, path);
        return false;
    }
    if (path != kProjectSettingsFile) lastOpenedNBP.SetValue(path);
    return true;
}

void FrameMain_cls::ReportUnreadableSettings(const wxString& path, bool noRegularFile)
{
    wxString text;
    if (noRegularFile) {
        // A folder, a named pipe or a device under that name is someone's on
        // purpose: it is neither read (a pipe would hold the start) nor moved
        // aside nor replaced by the settings written at Quit.
        settingsFileKept = true;
        text = wxString::Format(wxGetTranslation(wxT("%s is no regular file; the settings start from their defaults "
                                                     "and are not saved over it.")),
                                path);
    } else if (KeepSettingsBackup(path)) {
        text = wxString::Format(wxGetTranslation(wxT("%s can not be read; the settings start from their defaults, "
                                                     "and the file is kept as %s.")),
                                path, path + wxT(".bak"));
    } else {
        settingsFileKept = true;
        text = wxString::Format(wxGetTranslation(wxT("%s can not be read; the settings start from their defaults. "
                                                     "It could not be kept as %s, so it is not replaced.")),
                                path, path + wxT(".bak"));
    }
    ShowMessageBox(this, text, wxGetTranslation(wxT("read error")));
}

void FrameMain_cls::ReadProjectText(const std::string& bytes, ConfigSource source)
{
    {
        // The filter lists rebuild their target choices once, after the read.
        FilterLoadGuard loading;
        // A partial import left some parts switched off; a whole file is
        // read by every part, from its first line on. The filter lists are
        // the exception: the data controller's reader already gives the
        // active slot's list its lines, and a block offered twice would be
        // read twice (the second time from the lines after it), so the
        // import's filter switch stays off and only the volume-box texture
        // section it also covers is read here.
        ImportList_cls& parts = core->GetImportList();
        parts.RegisterItems(ImportList_cls::kPresetAll);
        parts.filters.flag = false;

        std::istringstream stream(bytes);
        std::string lineBytes;
        while (std::getline(stream, lineBytes)) {
            StripTrailingCR(lineBytes);
            const wxString line = DecodeLenient(lineBytes);
            const std::wstring wide = line.ToStdWstring();
            // A line is used when some reader takes it or reads its block
            // from the lines after it; any other is counted as refused.
            const RefusedLineWatch watch;
            const std::streampos after = stream.tellg();
            dataController->ParseConfigLine(stream, line);
            core->ReadSelectedParts(stream, line, source);
            core->GetDrawingBox().ReadTextureSection(stream, line);
            frameItems.ParseLine(wide);
            panelLayout.Parse(wide);
            ReadAnchorPos(stream, line);
            preferences->ParseConfig(line);
            core->ReadToolTipLine(line);
            views->ReadConfig(stream, line);
            if (previewSettings) previewSettings->ReadConfig(line);
            if (ColourDialogEX* colourDialog = GetColourDialogEX()) colourDialog->ReadCustomColours(stream, line);
            if (stream.tellg() == after) watch.CountIfRefused(line);
        }

        parts.RegisterItems(ImportList_cls::kPresetAll);
        // The first number of an isosurface sequence, as its dialog takes it.
        if (isoSequenceExport)
            HoldInRange(isoSequenceExport->startNumber.value, 0, ExportIsosurfSeq_cls::kMaxStartNumber);
        SetPanelLayout(static_cast<int32_t>(std::min<uint32_t>(panelLayout.value, 4)));
        RefreshSettingsDialogs();
        cameraPaths->RefreshCameraChoices();
        views->UpdateCheckBoxes();
    }
    dataController->UpdateOpenFilterPanels();
    UpdateTimeRemapCheck();
    isoSequenceName->SetFileName(lastExportISO.GetValue());
    if (!isoSequenceName->GetFileName(isoSequenceNameSeen)) isoSequenceNameSeen.clear();
}

void FrameMain_cls::RefreshAfterFailedRead()
{
    RefreshSimBoxInputs(-1);
    RefreshPlayInputs();
    povRay->RefreshDialog();
    core->GetDrawingBox().RefreshAliasPreview();
    views->UpdateCheckBoxes();
    dataController->UpdateOpenFilterPanels();
}

// ---- opening a project

void FrameMain_cls::KeepFreshScene() { freshScene = EncodeUtf8(GetProjectText(true)); }

void FrameMain_cls::ClearSceneForProject()
{
    dataController->RemoveAllFilters();
    cameraPaths->Clear();
    // A project written by hand, or one a block of which was lost or cannot
    // be read, names less than the whole scene: what it leaves out is what a
    // program started now holds, never what the project before it left.
    if (!freshScene.empty()) {
        const RefusedLineCount ownText;
        ReadProjectText(freshScene, ConfigSource::Project);
        // The entries and cameras a program starts with are not the
        // project's: it names its own.
        dataController->RemoveAllFilters();
        cameraPaths->Clear();
    }
    ResetStatusLine();
}

void FrameMain_cls::ResetStatusLine()
{
    for (int field = 0; field < kStatusFieldCount; ++field)
        while (statusCounts[field] > 0) PopStatus(field);
    // Messages an earlier scene's work still has on their way are not this scene's.
    DropStatusLater();
}

bool FrameMain_cls::OpenProject(const wxString& path)
{
    // Everything that can refuse the file is checked before the scene is touched.
    std::string bytes;
    if (!ReadProjectBytes(path, bytes)) {
        ReportFileOpenFails(this, path);
        return false;
    }

    // The scene as a project text, to come back to when a reader fails.
    const std::string before = EncodeUtf8(GetProjectText(true));
    int refusedLines = 0;
    try {
        ClearSceneForProject();
        const RefusedLineCount refused;
        ReadProjectText(bytes, ConfigSource::Project);
        refusedLines = refused.Lines();
    } catch (const std::exception&) {
        // The read-back of the program's own text does not fail where the
        // project did; should it, the scene stays as far as it came.
        try {
            ClearSceneForProject();
            ReadProjectText(before, ConfigSource::Project);
        } catch (const std::exception&) {
        }
        // Commands in the history point at entries the read replaced.
        GetCommandHistory().Clear();
        ReportFileOpenFails(this, path);
        return false;
    }

    lastOpenedNBP.SetValue(path);
    GetCommandHistory().Clear();
    GetSceneTime().ClampAreas();
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) timeLine->RefreshParameterPanels();
    SetProjectTitle(path);
    ShowFrameFileName();
    projectNamed = true;
    sceneFromProject = true;
    ReportUnreadData();
    // A damaged file opens as far as it can be read, and says so once.
    if (refusedLines > 0)
        ShowMessageBox(this,
                       wxString::Format(wxGetTranslation(wxT("%d lines of %s could not be read; the rest of the scene "
                                                             "was opened")),
                                        refusedLines, path),
                       wxGetTranslation(wxT("read error")));
    return true;
}

void FrameMain_cls::ReportUnreadData()
{
    wxString text;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        for (const wxString& name : dataController->GetSlot(slot).GetUnreadNames())
            text += wxString::Format(wxGetTranslation(wxT("Data%d: %s")), slot, name) + wxT("\n");
    if (text.empty()) return;
    // The project still names the data: they may only have been moved.
    text += wxGetTranslation(wxT("These data of the project can not be opened. The project keeps naming them, and "
                                 "Save project writes them as they were, until other data are opened in their slot."));
    ShowMessageBox(this, text, wxGetTranslation(wxT("Open Error")));
}

void FrameMain_cls::SetProjectTitle(const wxString& path)
{
    wxString title = path;
    const std::vector<FileSequence_cls>& sequences = dataController->GetSlot(0).GetSequences();
    if (!sequences.empty()) title += wxT(" @ ") + sequences.front().GetDisplayName();
    SetTitle(title + wxT(" - ") + wxT("Nimbra"));
}

void FrameMain_cls::RefreshAfterProjectLoad()
{
    GetSceneTime().Update(false);
    povRay->RefreshDialog();
    core->GetDrawingBox().RefreshAliasPreview();
    RefreshSettingsDialogs();
    if (LightSRC_cls* lights = core->GetLights().GetList()) lights->UpdateGUI(false);
    stereo->RefreshDialog();

    // Views bound to a camera bind to the loaded camera of their index (or
    // become free when the project has no such camera).
    for (int32_t view = 0; view < ViewsLink_cls::kViewCount; ++view) {
        MainGLCanvas_cls* canvas = GetCanvas(view);
        if (canvas && canvas->IsCameraView()) canvas->SetViewToCamera(-1);
    }

    dataController->RestoreTargetNames();
    if (downSizePage) downSizePage->UpdateAllControls(true);
    // Frames kept over the load were textured with the old project's format
    // and colour maps: they are textured again with the new ones.
    ReloadFrames(1, true);
    RequestFullRefresh();
    ProjectLoadFinished = true;
}
