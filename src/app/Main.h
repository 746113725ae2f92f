#pragma once
// The core object: the one owner of the program's shared models.
//
// The application object creates it after setting up translation and image
// codecs; its constructor builds, in a fixed order, the scene's box
// parameters, the art and fonts, the scene clock, the main window (which
// builds the data controller, the preferences and the preview settings),
// and the models the window's commands act on, then wires them to each other
// and to the program-wide pointers through which the rest of the program
// reaches them. It owns what it creates except the main window, which the
// toolkit destroys before the core, and the custom colour maps, which the
// colour-map table owns; its destructor therefore touches nothing of the
// window.
//
// Its operations are the glue behind the window's data commands:
//  - OpenData replaces the active slot's data by the file sequence a path
//    belongs to and empties the undo history. The chosen file is the first
//    of its sequence; it is checked before the slot is touched, and a file
//    that is no data (a header that does not fit the file, an image that
//    does not decode) leaves the slot as it was; so does a Cancel of the
//    questions an image sequence asks (one volume or a frame per image, the
//    colour channel), which are asked before the slot is emptied. Loading a single snapshot
//    after a sequence (the scene length drops to 0) asks once whether the
//    length should become 0; "No" keeps the old length and work area, and
//    from then on later snapshots keep them without asking. "Yes" keeps 0
//    and the question comes again next time.
//  - LoadData appends a sequence to the active slot; OpenDataByName lets
//    the user edit path and numbers first ("Edit path").
//  - ImportFromProject reads chosen parts of another project: the user
//    confirms the parts, picks the file, and every line is offered to the
//    readers of the chosen parts. The file is opened before anything is
//    emptied, so a file that cannot be read is reported and changes
//    nothing; the cameras are replaced only by a file that holds some. Lines reach the readers marked as project lines, so an import
//    never decides which programs run.
//  - ExportDF3Sequence writes one DF3 file per frame of the work area into a
//    numbered sequence, never over an existing file; each frame is read from
//    the slot's data now (a frame read before another file was opened is
//    read again) and, but for the shown one, filtered again at its own time;
//    a frame that cannot be loaded or written ends it with a message naming
//    the frame and the file (the files written so far stay).
//    ExportImageSequence writes the z slices of the current frame as
//    numbered grey images, the frame read and filtered as the views would.
//
// The parts that come with other folders of the program (views, cameras,
// lights, drawing box, POV-Ray, dialogs) are reached through ShellLinks.h.
// GUI thread only.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "app/ImportList.h"
#include "app/SequenceOpener.h"
#include "app/ShellLinks.h"
#include "core/ConfItem.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"

class ExportIsosurfSeq_cls;
class ImgSequence_cls;
class SnapshotSaver;
class PovRunSettings;
class CustomColor_cls;
class DF3Seq_cls;
class DrawingBoxSettings_cls;
class FileSequence_cls;
class FrameMain_cls;
class TexPropertyCtrl_cls;
class TreeBoxRule_cls;
class TreeFileNameSource_cls;

class Main_cls : public DataCtrlLinks_cls {
public:
    Main_cls();
    ~Main_cls() override;
    Main_cls(const Main_cls&) = delete;
    Main_cls& operator=(const Main_cls&) = delete;

    // ---- data commands
    // False, after one message naming the file, when the chosen file cannot
    // be read as data: the slot keeps what it held.
    bool OpenData(const wxString& path);
    // The same for a chosen file appended to the active slot.
    bool AppendData(const wxString& path);
    void LoadData(const wxString& path, bool noSnapQuestion);
    // LoadData with the questions asked before (DF3Seq_cls::ChooseFileSequence).
    void LoadChosenData(const wxString& path, const DF3Seq_cls::SequenceChoice& choice);
    void OpenDataByName(const wxString& caption, bool replace);
    // kind 1 render parameters, 2 camera path; always false.
    bool ImportFromProject(int32_t kind);
    // Offers one line of a project or settings text to the readers of every
    // part whose import switch is on.
    void ReadSelectedParts(std::istream& stream, const wxString& line, ConfigSource source);
    // With "Path Line" on, empties the camera list when the project text
    // holds cameras to replace it; otherwise the cameras stay.
    void ClearCameraPathsForImport(const std::string& text);
    // True when the line was the "ToolTip=" line; the toolkit's tool tips
    // then follow it.
    bool ReadToolTipLine(const wxString& line);
    void WriteToolTipLine(wxString& out);
    void ExportDF3Sequence();
    void ExportImageSequence();

    // ---- POV-Ray export (MainPovExport.cpp)
    // Each frame's scene (".pov", UTF-8) and render settings (".ini") go into
    // the working directory through a temporary file each; a frame whose
    // files failed is neither rendered nor queued, and view 0 gets its camera
    // back on every path.
    // Refuses image-slice data; asks when there is no object, or no light
    // for lit objects without a volume.
    bool CheckPovExport();
    // False when the frame was not written: after a box saying why, or,
    // when a slot's data at the frame could not be read, without one and
    // with `unreadable` naming that file (POV-Ray refuses a scene that
    // names it; the caller tells which frames it skipped).
    bool WritePovFrame(const wxString& name, int32_t frame, wxString& unreadable);
    // The file of the first slot holding data whose shown frame could not
    // be read; empty when every slot's could.
    wxString UnreadableShownFrame();
    // Has every entry make what it builds in the background or on demand
    // (FilterBase_cls::MakeReadyForScene) and notes, once each, the parts
    // that could not be made: the scene is written without them, and the
    // export says so instead of telling success. What is being built (stream
    // lines) is waited for first, the window's loop running, with its
    // progress in a box whose Abort stops the export, as the stop command of
    // an animation export does. False when the export was stopped so.
    bool MakeEntriesReadyForScene();
    // The wait: false when the export was stopped during it.
    bool WaitForSceneParts();
    std::vector<wxString> missingSceneParts;
    // The box naming the missing parts, once per export; empties the list.
    void TellMissingSceneParts();
    // The status text of a written export: success only when nothing is missing.
    wxString WrittenStatus(const wxString& names);
    // The whole scene text of the current frame.
    std::string WritePovScene(int32_t frame);
    // The current frame under the snapshot pattern for the eye.
    // The caller has run CheckPovExport, once for both eyes.
    bool ExportPovSnapshot(int32_t eye);
    // Every frame of the render region under the animation pattern, each
    // queued for rendering; first and last receive the range.
    // How far the export came with its question about the files that exist
    // (alsoWritten among them): an export that ends before it, or whose
    // question was declined, writes nothing.
    // A frame whose data a slot cannot read is skipped, in each pass, and
    // the export goes on; at its end one box names the skipped frames and
    // files (lastPovSkips keeps them per pass, first to last).
    enum class PovReplaceCheck { NotReached, Declined, Passed };
    bool ExportPovSequence(int32_t& first, int32_t& last, bool askForMany, const std::vector<wxString>& alsoWritten = {},
                           PovReplaceCheck* replaceCheck = nullptr);
    std::vector<int32_t> lastPovSkips[2];
    // Asks once, before the first byte, about every file of the export that
    // exists (ConfirmReplacing): each pass's scene, settings and, when it
    // renders, picture, for the snapshot counter or each frame of first..last,
    // the side images an earlier export left under the same scene names, and
    // what the caller writes besides. True when it may write.
    bool ConfirmPovExportReplacing(bool animation, int32_t first, int32_t last, bool render,
                                   const std::vector<wxString>& alsoWritten = {});
    // The failure report of a frame whose files could not be written.
    void ReportPovWriteFailure(const std::filesystem::path& file, int error);
    // The render settings the export in progress works from; null when none
    // runs. The frame writer gives the user's values back while it serves
    // events.
    PovRunSettings* povRunSettings = nullptr;

    // Fills the program's list of key-framed parameters whose key times are
    // rescaled together when data is appended.
    void RebuildParameterList();
    DF3Seq_cls& GetActiveSlot();
    void RefreshTreeRuleAliasPreview();

    // ---- what the data controller asks of the core
    bool GetBoxSize(double min[3], double max[3]) override;
    void SetFilterHalfExtents(const double half[3]) override;
    // The filters were applied to the current frames: a reload's forced
    // rebuild of the isosurfaces is done once every shown frame is read.
    void ClearFilterApplyRequest() override;

    // ---- access
    FrameMain_cls* GetFrame() const { return frame; }
    DF3SeqCtrl_cls* GetDataController() const { return dataController; }
    SceneTime_cls& GetSceneTime() { return *sceneTime; }
    Parameter_cls& GetBoxSizeParam() { return *boxSize; }
    Parameter_cls& GetBoxRotateParam() { return *boxRotate; }
    SequenceOpener_cls& GetSequenceDialog() { return sequenceDialog; }
    ImportList_cls& GetImportList() { return importList; }
    ConfItemBOOL_cls& GetToolTipItem() { return toolTip; }
    CustomColor_cls* GetCustomColours() const { return customColours; }
    // The drawing-box settings node every root is copied from, and the rule
    // that cuts the tree; the drawing-box link reads and writes their text.
    DrawingBoxSettings_cls& GetDrawingBoxSettings() { return *drawingBoxSettings; }
    TreeBoxRule_cls& GetTreeRule() { return *treeRule; }
    bool IsSceneLengthAnswered() const { return sceneLengthAnswered; }

    // ---- the parts of other folders (never null; the defaults do nothing)
    DrawingBoxLink_cls& GetDrawingBox() { return *drawingBox; }
    LightsLink_cls& GetLights() { return *lights; }
    HotSpotsLink_cls& GetHotSpots() { return *hotSpots; }
    SceneDialogLink_cls& GetSceneDialog() { return *sceneDialog; }
    // The one texture property controller; its dialog exists from start-up,
    // hidden. Null while the main window is being built.
    TexPropertyCtrl_cls* GetTextureSettings() { return textureSettings.get(); }
    // The isosurface-sequence export; its dialog exists from start-up, hidden.
    ExportIsosurfSeq_cls* GetIsosurfaceSequenceExport() { return isoSequenceExport.get(); }
    // The image-sequence output of view 0; its dialog exists from start-up, hidden.
    ImgSequence_cls* GetImageSequence() { return imageSequence.get(); }
    // The one image writer; it is also the side-image writer from start-up
    // until the core goes, which waits for every file it writes.
    SnapshotSaver& GetSnapshotSaver() { return *snapshotSaver; }
    // Attaches the texture dialog to the volume box's material ("VolumeBox").
    void TargetVolumeBoxTexture();
    // Null restores the default; the drawing box's default is the link to
    // the core's own settings node and tree rule.
    void SetDrawingBox(std::unique_ptr<DrawingBoxLink_cls> link);
    void SetLights(std::unique_ptr<LightsLink_cls> link);
    void SetHotSpots(std::unique_ptr<HotSpotsLink_cls> link);
    void SetSceneDialog(std::unique_ptr<SceneDialogLink_cls> link);

private:
    // Reads every line of the opened file through ReadSelectedParts.
    void ReadProjectStream(std::istream& stream);
    // After a sequence was added: frames, title, play inputs and file name.
    void ShowLoadedData(const wxString& path);
    // The "Edit path" question of the two exports, starting from the path
    // used last. When confirmed, the path becomes the last one and the names
    // are the numbered names it stands for, starting at the dialog's first
    // number when that is not 0; false when not confirmed.
    bool AskExportNames(ConfItemSTR_cls& lastPath, const wxString& helpText, const wxString& caption,
                        FileSequence_cls& names);

    std::vector<Parameter_cls*>* parameterList;
    std::unique_ptr<Parameter_cls> boxSize;
    std::unique_ptr<Parameter_cls> boxRotate;
    std::unique_ptr<SceneTime_cls> sceneTime;
    std::unique_ptr<SceneDialogLink_cls> sceneDialog;
    FrameMain_cls* frame = nullptr;
    DF3SeqCtrl_cls* dataController = nullptr;
    ConfItemBOOL_cls toolTip;
    SequenceOpener_cls sequenceDialog;
    wxBitmap colourIcon;
    wxBitmap lightIcon;
    std::unique_ptr<DrawingBoxSettings_cls> drawingBoxSettings;
    std::unique_ptr<TreeBoxRule_cls> treeRule;
    std::unique_ptr<TreeFileNameSource_cls> treeFileNames;
    std::unique_ptr<DrawingBoxLink_cls> drawingBox;
    std::unique_ptr<LightsLink_cls> lights;
    std::unique_ptr<HotSpotsLink_cls> hotSpots;
    ImportList_cls importList;
    CustomColor_cls* customColours = nullptr;
    std::unique_ptr<TexPropertyCtrl_cls> textureSettings;
    std::unique_ptr<ExportIsosurfSeq_cls> isoSequenceExport;
    std::unique_ptr<SnapshotSaver> snapshotSaver;
    std::unique_ptr<ImgSequence_cls> imageSequence;
    bool sceneLengthAnswered = false;
};

// The scene's data box and its rotation, published by the core; null before
// it is built and after it is gone.
Parameter_cls* GetBoxSizeParameter();
Parameter_cls* GetBoxRotateParameter();

// The start values of the box: "BoxSize" from (-1, -1, -1) to (1, 1, 1)
// (minimum x, y, z, then maximum x, y, z), "BoxRotate" no rotation.
void InitBoxParameters(Parameter_cls& boxSize, Parameter_cls& boxRotate);

// The three per-axis mirror flags of the first Box Copy entry over the four
// slots: set when the entry is valid and mirrors that axis; all off without one.
void GetBoxCopyMirrorFlags(DF3SeqCtrl_cls& dataController, uint8_t mirror[3]);
