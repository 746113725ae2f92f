#include "app/Main.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "app/FrameHotSpots.h"
#include "app/FrameLights.h"
#include "app/FrameMain.h"
#include "app/Preference.h"
#include "app/Scene.h"
#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/FileSequence.h"
#include "core/ImageFile.h"
#include "core/MessageBox.h"
#include "core/PatternNoise.h"
#include "core/ProgramTitle.h"
#include "core/ReplaceFile.h"
#include "core/SideImageWriter.h"
#include "core/TextCodec.h"
#include "filters/BoxCopy.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "filters/FilterWithTextureGUI.h"
#include "filters/TexPropertyCtrl.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/MeshMaterialText.h"
#include "platform/RegularFile.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "view/DrawingBoxNode.h"
#include "view/ImgSequence.h"
#include "view/MeshMaterialTextureGL.h"
#include "view/SnapshotSaver.h"
#include "view/TexturedVolumeBoxMaterial.h"
#include "view/TreeBoxRule.h"
#include "scene/CustomColorGUI.h"
#include "scene/PreviewPropertyGUI.h"
#include "view/TreeBoxRuleGUI.h"
#include "widgets/ChannelDialog.h"
#include "widgets/FileDialogEX.h"
#include "widgets/GlobalFonts.h"
#include "widgets/MyArtProvider.h"

namespace {

Parameter_cls* publishedBoxSize = nullptr;
Parameter_cls* publishedBoxRotate = nullptr;

// Started from a folder without the run-time files, the program shows no
// error for a missing picture: the picture stays empty.
wxBitmap LoadIconPicture(const wxString& path)
{
    if (!wxFileExists(path)) return wxBitmap();
    wxImage image;
    if (!LoadImageFile(image, path, wxBITMAP_TYPE_PNG)) return wxBitmap();
    return wxBitmap(image);
}

// The drawing-box link of the core's own settings node and tree rule.
class CoreDrawingBoxLink : public DrawingBoxLink_cls {
public:
    CoreDrawingBoxLink(Main_cls& core, DrawingBoxSettings_cls& node, TreeBoxRule_cls& rule)
        : core(core), node(node), rule(rule)
    {
    }
    void ReadTreeRule(std::istream&, const wxString& line) override { rule.ReadConfig(line); }
    void ReadItems(const wxString& line) override { node.ReadItems(line); }
    void ReadTextureSection(std::istream& stream, const wxString& line) override
    {
        node.ReadTextureSection(stream, line);
    }
    void RefreshAliasPreview() override { rule.RefreshAliasPreview(); }
    wxString GetTreeRuleText() override { return rule.WriteConfig(); }
    wxString GetItemsText() override { return node.WriteConfig(); }
    void SortMinMax() override { node.SortMinMax(); }
    // The tree's focus, limits and detail factor, the tracking shift and the
    // time, then the box's corners at that time.
    void ApplyAtCurrentTime() override
    {
        double focus[3] = {0.0, 0.0, 0.0};
        if (FrameMain_cls* frame = core.GetFrame())
            frame->GetCameraPaths().GetTreeFocus(static_cast<int32_t>(rule.focusType.value), focus);
        SetDrawingBoxTreeParams(focus, rule.depthMax.value, rule.depthMin.value, rule.critScale.value);
        DrawingBoxTreeState& state = GetDrawingBoxTreeState();
        for (int axis = 0; axis < 3; ++axis) state.boxShift[axis] = MeanTrackingOffset[axis];
        SetDrawingBoxTime(GetCurrentTime());
        node.UpdateFromBoxSize();
    }

private:
    Main_cls& core;
    DrawingBoxSettings_cls& node;
    TreeBoxRule_cls& rule;
};

// The data file names the tree rule rewrites, from the main window.
class FrameFileNames : public TreeFileNameSource_cls {
public:
    explicit FrameFileNames(FrameMain_cls* frame) : frame(frame) {}
    wxString GetSlotFrameFileName(int32_t slot) override { return frame->GetSlotFrameFileName(slot); }
    wxString GetSlotNextFrameFileName(int32_t slot) override { return frame->GetSlotNextFrameFileName(slot); }
    wxString GetActiveFrameFileName() override { return frame->GetActiveFrameFileName(); }

private:
    FrameMain_cls* frame;
};

// The "Edit path" numbers are file numbers of 0..65535.
int32_t ClampSequenceNumber(int32_t value) { return std::clamp(value, 0, 65535); }

} // namespace

Parameter_cls* GetBoxSizeParameter() { return publishedBoxSize; }
Parameter_cls* GetBoxRotateParameter() { return publishedBoxRotate; }

void InitBoxParameters(Parameter_cls& boxSize, Parameter_cls& boxRotate)
{
    const double corners[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};
    const double noRotation[4] = {0.0, 0.0, 0.0, 0.0};
    boxSize.ClearKeys(corners);
    boxRotate.ClearKeys(noRotation);
}

void GetBoxCopyMirrorFlags(DF3SeqCtrl_cls& dataController, uint8_t mirror[3])
{
    const BoxCopyData_cls* boxCopy = FindBoxCopyInForce(&dataController);
    for (int axis = 0; axis < 3; ++axis) mirror[axis] = boxCopy && boxCopy->MirrorsAxis(axis) ? 1 : 0;
}

Main_cls::Main_cls()
    : parameterList(&AllParameters()),
      sceneDialog(std::make_unique<SceneDialogLink_cls>()),
      drawingBox(std::make_unique<DrawingBoxLink_cls>()),
      lights(std::make_unique<LightsLink_cls>()),
      hotSpots(std::make_unique<HotSpotsLink_cls>()),
      snapshotSaver(std::make_unique<SnapshotSaver>())
{
    // Height fields of an export go through the ring too; the export still
    // waits for them before it reports success.
    InstallSideImageWriter(snapshotSaver.get());
    boxSize = std::make_unique<Parameter_cls>(6, wxT("BoxSize"));
    boxRotate = std::make_unique<Parameter_cls>(4, wxT("BoxRotate"));
    publishedBoxSize = boxSize.get();
    publishedBoxRotate = boxRotate.get();
    InitBoxParameters(*boxSize, *boxRotate);

    if (!GetInstalledArtProvider()) InstallArtProvider();
    {
        // Without "Resource/FontList.txt" (a start from another folder) the
        // fonts are built all the same, and no error box opens.
        wxLogNull quiet;
        LoadGlobalFonts();
    }
    InstallChannelDialog();
    // Loaded meshes write their materials' texture bodies and bind their images.
    InstallMeshMaterialText(true);
    InstallMeshMaterialTextures(true);
    // The main window makes its preview settings, and this object its colour
    // maps, with their dialogs.
    InstallPreviewPropertyDialog();
    InstallCustomColorDialog();

    colourIcon = LoadIconPicture(wxT("ICONS/Color.png"));
    lightIcon = LoadIconPicture(wxT("ICONS/LightSource.png"));

    sceneTime = std::make_unique<SceneTime_cls>();

    const wxRect rect = ClampRectToDisplay(wxRect(10, 10, 1280, 960));
    frame = new FrameMain_cls(wxString::FromUTF8(kProgramTitle), this, rect.GetPosition(), rect.GetSize());

    dataController = frame->GetDataController();
    dataController->SetLinks(this);
    SetSceneDialog(std::make_unique<Scene_cls>(frame, sceneTime.get()));

    toolTip.Init(wxT("ToolTip="), wxT("1"));

    drawingBoxSettings = std::make_unique<DrawingBoxSettings_cls>();
    SetDrawingBoxSettingsNode(drawingBoxSettings.get());
    InstallTreeBoxRuleDialog();
    treeRule = std::make_unique<TreeBoxRule_cls>(frame);
    treeFileNames = std::make_unique<FrameFileNames>(frame);
    treeRule->SetFileNameSource(treeFileNames.get());
    // Tree Configure edits are shown at once; the views' reuse check sees
    // the tree built anew.
    treeRule->SetEditedHandler([this] {
        if (FrameMain_cls* shown = GetFrame()) shown->RefreshCanvas(-1, false);
    });
    SetDrawingBox(nullptr);

    // The pattern previews of the textured objects read the noise tables
    // from any thread; they are made here once, before the first draw.
    InitNoiseHashTable();
    InitGradientTable();
    auto colours = std::make_unique<CustomColor_cls>(frame, &GetColorMapTable());
    customColours = colours.get();
    GetColorMapTable().SetCustomColours(std::move(colours));
    textureSettings = std::make_unique<TexPropertyCtrl_cls>(frame);
    SetFilterTexPropertyCtrl(textureSettings.get());
    isoSequenceExport = std::make_unique<ExportIsosurfSeq_cls>(frame, wxT("Isosurface0000.obj"));
    frame->SetIsosurfaceSequenceExport(isoSequenceExport.get());
    imageSequence = std::make_unique<ImgSequence_cls>(frame);

    InitFilterGlobals(&frame->GetPreferences()->sseFilter, dataController, frame->GetPovRay().GetController(), treeRule.get(),
                      frame->GetPreviewSettings());
    SetVolumeBoxMaterial(std::make_unique<TexturedVolumeBoxMaterial_cls>());
    InitDrawingBoxGlobals(frame, dataController, &dataController->GetSlotParams(0), treeRule.get());
    SetDrawingBoxParameters(boxSize.get(), boxRotate.get());
    // The hot spots weight the tree; their dialog, which holds them, is made
    // now and lives with the window.
    SetHotSpots(std::make_unique<FrameHotSpots_cls>(*frame));

    wxToolTip::SetDelay(400);

    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) {
        frame->GetCameraPaths().BindFixedRows(*timeLine);
        timeLine->ShowRow(wxT("[Cam XYZ]"), true);
        timeLine->ShowRow(wxT("[Anc XYZ]"), true);
    }

    // The program starts with one white light and one custom colour map,
    // each an undoable step like the dialogs' own add buttons.
    SetLights(std::make_unique<FrameLights_cls>(*frame));
    lights->AddDefaultLight();
    if (wxDialogEXKey* colourDialog = customColours->GetGUI()) {
        wxCommandEvent click(wxEVT_BUTTON, CustomColorGUI_cls::kAddMapId);
        colourDialog->GetEventHandler()->ProcessEvent(click);
    } else {
        customColours->AddNewItem();
    }

    frame->GetViews().LinkViews();

    frame->RefreshSimBoxInputs(1);
    sceneLengthAnswered = false;
    frame->KeepFreshScene();
}

Main_cls::~Main_cls()
{
    // The dialog must not keep the volume box's material, which goes below.
    if (textureSettings) textureSettings->SetTarget(nullptr, _("No Item is Linked"), nullptr);
    drawingBox.reset();
    // The shared tree state and the filters must not keep pointers into the core.
    InitDrawingBoxGlobals(nullptr, nullptr, nullptr, nullptr);
    SetVolumeBoxMaterial(nullptr);
    SetDrawingBoxParameters(nullptr, nullptr);
    SetDrawingBoxSettingsNode(nullptr);
    InstallMeshMaterialText(false);
    InstallMeshMaterialTextures(false);
    if (GetFilterGlobals().boxRule == treeRule.get()) GetFilterGlobals().boxRule = nullptr;
    drawingBoxSettings.reset();
    treeRule.reset();
    treeFileNames.reset();
    lights.reset();
    hotSpots.reset();
    if (GetFilterTexPropertyCtrl() == textureSettings.get()) SetFilterTexPropertyCtrl(nullptr);
    textureSettings.reset();
    isoSequenceExport.reset();
    imageSequence.reset();
    // Every file handed over is written before the image handlers go.
    if (snapshotSaver) {
        InstallSideImageWriter(nullptr);
        snapshotSaver->Shutdown();
    }
    if (publishedBoxSize == boxSize.get()) publishedBoxSize = nullptr;
    if (publishedBoxRotate == boxRotate.get()) publishedBoxRotate = nullptr;
    boxSize.reset();
    boxRotate.reset();
    sceneDialog.reset();
    sceneTime.reset();
    parameterList->clear();
}

void Main_cls::SetDrawingBox(std::unique_ptr<DrawingBoxLink_cls> link)
{
    drawingBox = link ? std::move(link) : std::make_unique<CoreDrawingBoxLink>(*this, *drawingBoxSettings, *treeRule);
}
void Main_cls::SetLights(std::unique_ptr<LightsLink_cls> link) { ReplaceLink(lights, std::move(link)); }
void Main_cls::SetHotSpots(std::unique_ptr<HotSpotsLink_cls> link) { ReplaceLink(hotSpots, std::move(link)); }
void Main_cls::SetSceneDialog(std::unique_ptr<SceneDialogLink_cls> link) { ReplaceLink(sceneDialog, std::move(link)); }

void Main_cls::TargetVolumeBoxTexture()
{
    FilterWithTextureData_cls* material = GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial();
    if (material && textureSettings) textureSettings->SetTarget(material, wxT("VolumeBox"), nullptr);
}

// ---- what the data controller asks

bool Main_cls::GetBoxSize(double min[3], double max[3])
{
    const double* corners = boxSize->GetValue();
    for (int axis = 0; axis < 3; ++axis) {
        min[axis] = corners[axis];
        max[axis] = corners[axis + 3];
    }
    return true;
}

void Main_cls::ClearFilterApplyRequest()
{
    // A reloaded frame still being read has not been filtered: its
    // isosurfaces must still see the request when its voxels arrive.
    if (dataController)
        for (int32_t index = 0; index < DF3SeqCtrl_cls::kSlotCount; ++index) {
            DF3Seq_cls& slot = dataController->GetSlot(index);
            if (!slot.GetSequences().empty() && !slot.GetCurrentFrame().hasVolume) return;
        }
    DataReloadFlag = false;
}

void Main_cls::SetFilterHalfExtents(const double half[3])
{
    for (int axis = 0; axis < 3; ++axis) BoxHalfExtents[axis] = half[axis];
}

// ---- parameters and slots

void Main_cls::RebuildParameterList()
{
    std::vector<Parameter_cls*>& list = *parameterList;
    list.clear();
    list.push_back(&sceneTime->GetTimeRemap());
    frame->GetCameraPaths().CollectPathParameters(list);
    if (Parameter_cls* eyeDistance = frame->GetStereo().GetEyeDistance()) list.push_back(eyeDistance);
    lights->CollectParameters(list);
    hotSpots->CollectParameters(list);
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        if (auto* filters = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(slot))) {
            const std::vector<Parameter_cls*> collected = filters->CollectParameters();
            list.insert(list.end(), collected.begin(), collected.end());
        }
    }
    list.push_back(boxSize.get());
    list.push_back(&dataController->GetBaseAlphaParameter());
}

DF3Seq_cls& Main_cls::GetActiveSlot() { return dataController->GetActiveSlot(); }

void Main_cls::RefreshTreeRuleAliasPreview() { drawingBox->RefreshAliasPreview(); }

// ---- opening data

void Main_cls::LoadData(const wxString& path, bool noSnapQuestion)
{
    RebuildParameterList();
    DF3Seq_cls& slot = GetActiveSlot();
    slot.AddFileSequence(path, true, noSnapQuestion);
    ShowLoadedData(path);
}

void Main_cls::LoadChosenData(const wxString& path, const DF3Seq_cls::SequenceChoice& choice)
{
    RebuildParameterList();
    GetActiveSlot().AddChosenSequence(choice);
    ShowLoadedData(path);
}

void Main_cls::ShowLoadedData(const wxString& path)
{
    DF3Seq_cls& slot = GetActiveSlot();
    slot.AssignFrames();
    frame->lastOpenedDF3.SetValue(path);
    if (!slot.GetSequences().empty())
        frame->SetTitle(slot.GetSequences().front().GetDisplayName() + wxT(" - ") + wxT("Nimbra"));
    frame->RefreshPlayInputs();
    // The idle loop names the file only when the frame number changes; new
    // data at the same frame would leave the old name (or none) shown.
    frame->ShowFrameFileName();
    frame->Refresh(false);
}

bool Main_cls::AppendData(const wxString& path)
{
    DF3Seq_cls& slot = GetActiveSlot();
    if (!slot.CheckFirstMember(path, 0)) return false;
    // A file chosen in the picker is the first slice of its stack: the
    // first slice number of "Edit path" stays there for the next open by name.
    DF3Seq_cls::SequenceChoice choice;
    if (!slot.ChooseFileSequence(path, true, false, 0, 0, choice) || !slot.FirstFrameFits(choice)) return false;
    slot.startNumberOverride = 0;
    LoadChosenData(path, choice);
    return true;
}

bool Main_cls::OpenData(const wxString& path)
{
    // The chosen file starts its sequence, and a stack at its first slice,
    // whatever numbers "Edit path" or a project read earlier gave this slot;
    // the first slice number stays for the next open by name.
    DF3Seq_cls& slot = GetActiveSlot();
    if (!slot.CheckFirstMember(path, 0)) return false;
    // The questions (one volume or a frame per image, the colour channel)
    // come before the slot is emptied: a Cancel keeps the data it holds.
    DF3Seq_cls::SequenceChoice choice;
    if (!slot.ChooseFileSequence(path, true, false, 0, 0, choice)) return false;
    // Data refused for its size leave the slot, the scene length and what a
    // save writes as they were, as every other refused file does.
    if (!slot.FirstFrameFits(choice)) return false;
    slot.startNumberOverride = 0;
    const int32_t length = sceneTime->GetSceneLength();
    const int32_t workMin = sceneTime->workMin.value;
    const int32_t workMax = sceneTime->workMax.value;

    slot.Clear();
    LoadChosenData(path, choice);
    GetCommandHistory().Clear();

    // A single snapshot after a sequence drops the scene length to 0, which
    // would take the keys' frames with it.
    if (length != 0 && sceneTime->GetSceneLength() == 0) {
        const bool keepZero =
            !sceneLengthAnswered && AskYesNo(frame, wxGetTranslation(wxT("Query")),
                                             wxGetTranslation(wxT("Snap Shot is loaded. Set Scene Length to 0?")));
        if (!keepZero) {
            sceneTime->SetSceneLength(length);
            sceneTime->workMin.value = workMin;
            sceneTime->workMax.value = workMax;
            sceneTime->activeMin.value = workMin;
            sceneTime->activeMax.value = workMax;
            sceneTime->Update(false);
            sceneLengthAnswered = true;
        }
    }
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) timeLine->RefreshParameterPanels();
    return true;
}

void Main_cls::OpenDataByName(const wxString& caption, bool replace)
{
    DF3Seq_cls& slot = GetActiveSlot();
    if (!slot.GetSequences().empty()) sequenceDialog.path = slot.GetSequences().front().GetPattern();
    sequenceDialog.firstNumber = static_cast<int32_t>(slot.startNumberOverride);
    sequenceDialog.lastNumber = static_cast<int32_t>(slot.firstSliceNumber);
    sequenceDialog.editFirst = true;
    sequenceDialog.editLast = true;
    sequenceDialog.saveStyle = false;
    sequenceDialog.helpText = wxGetTranslation(wxT("Tooltip for Open Data"));
    if (!sequenceDialog.ShowModal(caption)) return;
    // A pattern with a second field names its slices by directory: its
    // first member is no one file to look at.
    if (FileSequence_cls::CountNumberFields(sequenceDialog.path) < 2 &&
        !slot.CheckFirstMember(sequenceDialog.path, static_cast<uint32_t>(ClampSequenceNumber(sequenceDialog.firstNumber))))
        return;

    const auto startNumber = static_cast<uint32_t>(ClampSequenceNumber(sequenceDialog.firstNumber));
    const auto firstSlice = static_cast<uint32_t>(ClampSequenceNumber(sequenceDialog.lastNumber));
    // A Cancel of the channel question keeps the slot as it was.
    DF3Seq_cls::SequenceChoice choice;
    if (!slot.ChooseFileSequence(sequenceDialog.path, true, true, startNumber, firstSlice, choice) ||
        !slot.FirstFrameFits(choice))
        return;
    if (replace) slot.Clear();
    slot.startNumberOverride = startNumber;
    slot.firstSliceNumber = firstSlice;
    LoadChosenData(sequenceDialog.path, choice);
    GetCommandHistory().Clear();
}

// ---- import

bool Main_cls::ImportFromProject(int32_t kind)
{
    importList.RegisterItems(kind);
    if (!importList.Confirm(frame)) return false;

    if (FileDialogEX* dialog = GetFileDialogEX()) {
        dialog->SetMessage(wxGetTranslation(wxT("Select a file")));
        dialog->SetWildcard(wxT("Project file (*.nbp)|*.nbp"));
        if (dialog->ShowModal() == wxID_OK) {
            const wxString path = dialog->GetPath();
            // A named pipe would hold the open: only a regular file is read,
            // and no larger than a project is opened.
            std::string text;
            if (!platform::ReadRegularFile(path.utf8_string().c_str(), text, FrameMain_cls::kMaxProjectBytes)) {
                ShowMessageBox(frame, path + wxT(" ") + CannotOpenText(path),
                               wxGetTranslation(wxT("Import")));
            } else {
                std::istringstream lines(text);
                ClearCameraPathsForImport(text);
                FilterLoadGuard loading;
                ReadProjectStream(lines);
            }
        }
    }

    frame->UpdateTimeRemapCheck();
    frame->RefreshRenderDialogs();
    dataController->UpdateOpenFilterPanels();
    return false;
}

void Main_cls::ReadProjectStream(std::istream& stream)
{
    std::string bytes;
    while (std::getline(stream, bytes)) {
        StripTrailingCR(bytes);
        ReadSelectedParts(stream, DecodeLenient(bytes), ConfigSource::Project);
    }
}

void Main_cls::ReadSelectedParts(std::istream& stream, const wxString& line, ConfigSource source)
{
    if (importList.pathLine.flag) frame->GetCameraPaths().ReadConfig(stream, line);
    if (importList.stereo.flag) frame->GetStereo().ReadConfig(stream, line);
    if (importList.hotSpot.flag) hotSpots->ReadConfig(stream, line);
    if (importList.light.flag) lights->ReadConfig(stream, line);
    if (importList.boxSize.flag) {
        boxSize->ReadConfig(stream, line);
        boxRotate->ReadConfig(stream, line);
    }
    if (importList.alpha.flag) dataController->GetBaseAlphaParameter().ReadConfig(stream, line);
    if (importList.sceneInfo.flag) {
        dataController->ParseAppendTypeLine(line);
        sceneTime->ParseConfig(stream, line);
    }
    if (importList.df3Seq.flag) {
        dataController->ParseMemoryLimitLine(line);
        drawingBox->ReadTreeRule(stream, line);
        drawingBox->ReadItems(line);
    }
    if (importList.filters.flag) {
        dataController->GetActiveSlotParams().ReadConfig(stream, line);
        drawingBox->ReadTextureSection(stream, line);
    }
    if (importList.povray.flag) frame->GetPovRay().ReadConfig(stream, line, source);
    if (importList.customColor.flag && customColours) customColours->ReadConfig(stream, line);
}

void Main_cls::ClearCameraPathsForImport(const std::string& text)
{
    if (!importList.pathLine.flag) return;
    // A project without cameras would leave the list empty, below the one
    // camera the views and the list's own edits count on.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const wxString trimmed = wxString::FromUTF8(line).Trim(true).Trim(false);
        if (trimmed == wxT("--CameraPath")) {
            frame->GetCameraPaths().Clear();
            return;
        }
    }
}

// ---- tool tips

bool Main_cls::ReadToolTipLine(const wxString& line)
{
    if (!toolTip.Parse(line.ToStdWstring())) return false;
    wxToolTip::Enable(toolTip.flag);
    return true;
}

void Main_cls::WriteToolTipLine(wxString& out) { out += toolTip.ToLine(); }

// ---- export

bool Main_cls::AskExportNames(ConfItemSTR_cls& lastPath, const wxString& helpText, const wxString& caption,
                              FileSequence_cls& names)
{
    sequenceDialog.path = lastPath.GetValue();
    sequenceDialog.firstNumber = 0;
    sequenceDialog.lastNumber = 0;
    sequenceDialog.editFirst = true;
    sequenceDialog.editLast = false;
    sequenceDialog.saveStyle = true;
    sequenceDialog.helpText = helpText;
    if (!sequenceDialog.ShowModal(caption)) return false;
    lastPath.SetValue(sequenceDialog.path);
    names.SetFileName(sequenceDialog.path);
    const int32_t first = ClampSequenceNumber(sequenceDialog.firstNumber);
    if (first != 0) names.start = first;
    return true;
}

void Main_cls::ExportDF3Sequence()
{
    FileSequence_cls names;
    if (!AskExportNames(frame->lastExportDF3, wxGetTranslation(wxT("Tooltip for Export DF3 Sequence")),
                        wxT("Exoprt DF3"), names))
        return;
    uint8_t mirror[3];
    GetBoxCopyMirrorFlags(*dataController, mirror);

    // A folder that is not there fails every frame: told once, before any
    // frame is read.
    if (const wxString failure = MissingFolderFailure(names.GetFileName(sceneTime->workMin.value)); !failure.empty()) {
        ShowMessageBox(frame, failure, wxT("Exporting DF3"));
        return;
    }
    wxString failure;
    wxString stop;
    {
        wxBusyCursor busy;
        wxProgressDialog progress(wxT("Exporting DF3"), wxT("Exporting..."), 100, frame,
                                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        // The progress box's Abort is the one control that works meanwhile.
        struct DataExportScope {
            FrameMain_cls& frame;
            ~DataExportScope() { frame.EndDataExport(); }
        } exporting{*frame};
        frame->BeginDataExport(FrameMain_cls::RunKind::DF3Sequence, &progress);
        DF3Seq_cls& slot = GetActiveSlot();
        const int32_t start = sceneTime->workMin.value;
        const int32_t end = sceneTime->workMax.value;
        const int32_t count = std::max(end - start + 1, 1);
        int32_t written = 0;
        // The shown frame's block is its data frame at its own time only when
        // the view shows that scene frame unblended; else it is made again as
        // the others are, and once more for the view after the export.
        const int32_t shownIndex = slot.GetFrameIndex(-1);
        const bool shownIsDataFrame = !sceneTime->IsTimeRemapOn() && sceneTime->GetCurrentFrame() == shownIndex;
        struct DataFramesAlone {
            DF3Seq_cls& slot;
            bool shownKept;
            int32_t shownIndex;
            ~DataFramesAlone()
            {
                slot.filterDataFramesAlone = false;
                if (!shownKept) slot.GetFrame(shownIndex).filteredValid = 0;
            }
        } alone{slot, shownIsDataFrame, shownIndex};
        slot.filterDataFramesAlone = true;
        for (int32_t j = start; j <= end; ++j) {
            slot.GetFilterList().EvaluateParameters(sceneTime->GetTime(j));
            const int percent = static_cast<int>(int64_t{j - start} * 100 / count);
            const wxString text = wxString::Format(wxT("frame %d (%d%%)"), j, percent);
            frame->SetStatus(text, 2);
            const wxString name = names.GetFileName(j);
            // The writer refuses an existing file too; asked first, the user
            // learns in one message which frame stopped the export.
            if (wxFileExists(name)) {
                failure = wxString::Format(
                    wxGetTranslation(wxT("Frame %d: %s already exists; the export stopped after %d of %d files.")), j,
                    name, written, count);
                break;
            }
            // A scene frame past the slot's data has no frame of its own.
            const bool past = j > slot.GetLastFrameIndex();
            // The parameters were just evaluated at this frame's time: a
            // filtered block made at another time, or under filters edited
            // since, is made again (the shown frame's is kept up to date).
            if (!past && (j != shownIndex || !shownIsDataFrame)) slot.GetFrame(j).filteredValid = 0;
            // A frame that could not be read or written has told why in its
            // own box; this one says that the export stopped there, lest one
            // frame seem skipped.
            if (past || !slot.GetFrame(j).ExportDF3(name, mirror)) {
                failure = wxString::Format(
                    wxGetTranslation(
                        wxT("Frame %d could not be loaded or written to %s; the export stopped after %d of %d files.")),
                    j, name, written, count);
                break;
            }
            ++written;
            if (!progress.Update(percent, text)) {
                stop = wxString::Format(wxGetTranslation(wxT("The DF3 export stopped after %d of %d files.")), written,
                                        count);
                break;
            }
        }
    }
    frame->PopStatus(2);
    if (!stop.empty()) frame->SetStatus(stop, 0);
    if (!failure.empty()) ShowMessageBox(frame, failure, wxT("Exporting DF3"));
}

void Main_cls::ExportImageSequence()
{
    FileSequence_cls names;
    if (!AskExportNames(frame->lastExportIMG, wxGetTranslation(wxT("Tooltip for Export IMG Sequence")),
                        wxT("Exoprt IMG"), names))
        return;

    wxBusyCursor busy;
    struct DataExportScope {
        FrameMain_cls& frame;
        ~DataExportScope() { frame.EndDataExport(); }
    } exporting{*frame};
    frame->BeginDataExport(FrameMain_cls::RunKind::ImageSlices, nullptr);
    // The frame the views show, as they would read it: a frame of data
    // opened before is read again, filtered as the slot shows it.
    const int32_t slot = dataController->GetActiveSlotIndex();
    dataController->PrepareFrame(slot, dataController->GetFrameIndex(slot, -1), true, true);
    dataController->ApplyFiltersToCurrentFrames();
    {
        // The progress shown in the status bar lets the views paint, and a
        // paint may free the shown frame to filter it anew: the blocks being
        // written are held as a filter pass holds them.
        FilterBusyScope reading;
        GetActiveSlot().GetCurrentFrame().ExportImageSlices(names, frame->GetStatusBar());
    }
    frame->PopStatus(2);
}
