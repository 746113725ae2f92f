// The per-frame driver of the POV-Ray export: the checks, the scene text of
// one frame in its fixed order, and the two files per frame.
#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include "app/CameraLinkQuestion.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/CFormat.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"
#include "core/ReplaceQuestion.h"
#include "core/SideImageWriter.h"
#include "filters/FilterBase.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovRunSettings.h"
#include "scene/LightSRC.h"
#include "view/DrawingBoxNode.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/TreeBoxRule.h"
#include "view/ViewHost.h"

namespace {

std::filesystem::path WorkingFile(PovRay_cls& povRay, const wxString& name, const char* extension)
{
    return std::filesystem::path(povRay.GetWorkingFolder()) /
           (name.utf8_string() + extension);
}

// The view "PovRenderCamera=" exports: 2, 3, 4 pick views 1, 2, 3; anything else view 0.
int32_t ExportedView(PovRay_cls& povRay)
{
    const uint32_t choice = povRay.GetRenderTypePage().camera.value;
    return choice >= 2 && choice <= 4 ? static_cast<int32_t>(choice) - 1 : 0;
}

// Names the side files of the frame being written after its scene, for as
// long as the frame is written.
struct PovSideStemScope {
    explicit PovSideStemScope(const wxString& stem) { PovSideFileStem = stem; }
    ~PovSideStemScope() { PovSideFileStem.clear(); }
    PovSideStemScope(const PovSideStemScope&) = delete;
    PovSideStemScope& operator=(const PovSideStemScope&) = delete;
};

// "3, 7 and 2 more": the first few of a list.
template <typename T, typename Format>
wxString ListedFew(const std::vector<T>& values, Format format)
{
    wxString text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == kListedNames) {
            text += wxString::Format(_(" and %d more"), static_cast<int>(values.size() - i));
            break;
        }
        if (i > 0) text += wxT(", ");
        text += format(values[i]);
    }
    return text;
}

wxString SkippedFramesText(const std::vector<int32_t>& frames, const std::vector<wxString>& files, int32_t written,
                           int32_t wanted, bool render)
{
    const wxString frameList = ListedFew(frames, [](int32_t f) { return wxString::Format(wxT("%d"), f); });
    const wxString fileList = ListedFew(files, [](const wxString& file) { return file; });
    wxString text = frames.size() == 1
                        ? wxString::Format(_("Frame %s could not be written: its data could not be read (%s)."),
                                           frameList, fileList)
                        : wxString::Format(_("Frames %s could not be written: their data could not be read (%s)."),
                                           frameList, fileList);
    text += wxT("\n") + wxString::Format(_("The animation export wrote %d of %d frames."), written, wanted);
    if (render) text += wxT("\n") + wxString(_("Those are rendered; the frames named above are not."));
    return text;
}

} // namespace

bool Main_cls::CheckPovExport()
{
    DF3SeqCtrl_cls& data = *dataController;
    // The slot's page and file tell the user which of up to four data sets to
    // replace.
    if (const int32_t slot = data.FindImageSequenceSlot(); slot >= 0) {
        ShowMessageBox(frame,
                       _("Please Use DF3 File") + wxT("\n") +
                           wxString::Format(_("Data%d holds image slices:"), slot) + wxT(" ") +
                           data.GetSlot(slot).GetCurrentFileName(),
                       _("Can not Render"));
        return false;
    }
    const int32_t objectKinds[] = {kKindVolume,    kKindIsosurface, kKindCrossSection,
                                   kKindObject,    kKindThreeView,  kKindStreamLine, kKindVelocityField};
    bool anyObject = false;
    for (int32_t kind : objectKinds) anyObject = anyObject || data.HasFilterOfType(kind);
    if (!anyObject && !AskYesNo(frame, _("Output .pov file"), _("No Object"))) return false;

    const bool litObject = data.HasFilterOfType(kKindIsosurface) || data.HasFilterOfType(kKindCrossSection) ||
                           data.HasFilterOfType(kKindObject);
    LightSRC_cls* lightList = lights->GetList();
    const bool noLight = !lightList || lightList->GetCount() == 0;
    if (litObject && !data.HasFilterOfType(kKindVolume) && noLight &&
        !AskYesNo(frame, _("Output .pov file"), _("No Light")))
        return false;
    // The default working directory sits beside the program and does not
    // exist on a fresh install; a folder that cannot be made is reported by
    // the first file that fails.
    const std::string folder = frame->GetPovRay().GetController()->GetWorkingFolder();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    return true;
}

std::string Main_cls::WritePovScene(int32_t sceneFrame)
{
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    DF3SeqCtrl_cls& data = *dataController;
    const double time = sceneTime->GetTime(sceneFrame);
    data.SetPovSceneFrame(sceneFrame);

    data.EvaluateFilterParams(time);
    // The kept tree: the export culls it with its own camera below.
    DrawingBoxTree_cls& roots = frame->GetDrawingBoxTree(true, true);
    for (int i = 0; i < 5; ++i) povRay.depthFactors[i] = static_cast<float>(treeRule->depthParams[i].value);

    MainGLCanvas_cls* view0 = frame->GetCanvas(0);
    CameraRecord_cls activeCamera = view0 ? view0->viewRecord : CameraRecord_cls();
    if (ViewCamera_cls* camera = frame->GetCameraPaths().GetActiveViewCamera())
        activeCamera = camera->GetCameraRecord();
    if (view0 && view0->IsFishEye()) view0->ApplyStereoPitch(&activeCamera);
    for (DrawingBoxNode_cls& root : roots)
        DrawingBoxNode_cls::CullByCamera(root, activeCamera, povRay.GetCameraType(), povRay.GetCameraAngle());

    const int32_t viewIndex = ExportedView(povRay);
    MainGLCanvas_cls* view = frame->GetCanvas(viewIndex);
    GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(viewIndex);
    const CameraRecord_cls viewRecord = view ? view->viewRecord : activeCamera;

    LightSRC_cls* lightList = lights->GetList();
    const bool followsActive = povRay.GetRenderTypePage().camera.value == 0;
    if (lightList) lightList->SetParentCamera(followsActive ? activeCamera : viewRecord);

    // Each entry declares its names once per scene. The fogs' media come
    // first and stay noted, so that the containers, surfaces and objects
    // they are aimed at name them in their interiors.
    data.ClearFilterCaches();
    std::string text = povRay.WritePovHeader();
    if (lightList) text += lightList->WritePov(time);
    text += data.GetPovStrFogMedia();
    povRay.WritePovCamera(text, viewRecord, panel ? panel->WritePovCamera() : std::string(), time);
    if (panel) text += panel->WritePovCameraMatrix();
    if (povRay.subsetRow.flag && panel)
        text += panel->WritePovRowMask(povRay.startRow.value, povRay.endRow.value,
                                       povRay.GetFormatPage().GetHeight(), povRay.GetViewAngle());
    text += data.GetPovStrColorMaps();

    // The declarations read the exported view's camera.
    FillFilterCamera(viewRecord);
    GetDrawingBoxTreeState().sceneCamera = viewRecord;
    if (lightList) lightList->SetParentCamera(viewRecord);
    std::ostringstream declarations;
    if (!roots.empty()) declarations << roots.front().WritePovBoxTexture();
    const int32_t eye = frame->GetStereoSettings() ? static_cast<int32_t>(frame->GetStereoSettings()->GetEyeMode()) : 0;
    for (DrawingBoxNode_cls& root : roots) DrawingBoxNode_cls::WritePovDeclarations(roots, root, declarations, eye);
    text += declarations.str();

    if (data.HasVolumeObject())
        for (const DrawingBoxNode_cls& root : roots) text += DrawingBoxNode_cls::WritePovUnion(root, "", 0, "", nullptr, nullptr);
    text += data.GetPovStrObjectUnions(roots);
    return text;
}

wxString Main_cls::UnreadableShownFrame()
{
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        DF3Seq_cls& data = dataController->GetSlot(slot);
        if (!data.GetSequences().empty() && !data.GetCurrentFrame().IsUsable()) return data.GetCurrentFileName();
    }
    return {};
}

namespace {

// What the export waits for: the least percent of the builds under way, or
// -1 when none is (each entry starts the build the scene needs).
int SceneBuildPercent(DF3SeqCtrl_cls& data)
{
    int least = -1;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        auto* list = dynamic_cast<FilterParamList_cls*>(&data.GetSlotParams(slot));
        for (int32_t i = 0; list && i < list->GetCount(); ++i) {
            FilterBase_cls* entry = list->GetAt(i);
            const int percent = entry ? entry->StartReadyForScene() : -1;
            if (percent >= 0) least = least < 0 ? percent : std::min(least, percent);
        }
    }
    return least;
}

// How often the wait looks at the builds and moves its bar.
constexpr int kScenePartPollMs = 100;

} // namespace

bool Main_cls::WaitForSceneParts()
{
    int percent = SceneBuildPercent(*dataController);
    if (percent < 0) return true;
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    const bool animation = povRay.exportRunning != 0;
    const wxString text = _("Waiting for the stream lines being built...");
    bool aborted = false;
    {
        wxProgressDialog box(animation ? _("PovRay Export Animation") : _("PovRay Export"), text, 100, frame,
                             wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
        struct WaitBoxScope {
            FrameMain_cls& frame;
            ~WaitBoxScope() { frame.SetRunWaitWindow(nullptr); }
        } waitBox{*frame};
        frame->SetRunWaitWindow(&box);
        // The window's own loop runs meanwhile: its paints, its input, the
        // builds' news; the user's render settings stand there, as between
        // the frames of an export.
        wxGUIEventLoop loop;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // A loop run inside this one (a box's) ends first.
            if (wxEventLoopBase::GetActive() != &loop) return;
            percent = SceneBuildPercent(*dataController);
            aborted = (animation && !povRay.exportRunning) || !box.Update(std::max(percent, 0), text);
            if (percent < 0 || aborted) loop.Exit();
        });
        poll.Start(kScenePartPollMs);
        {
            const PovRunSettings::UserTurn userTurn(povRunSettings);
            loop.Run();
        }
        poll.Stop();
    }
    if (!aborted) return true;
    // The builds go on, as they would have without the export; the export
    // writes nothing more.
    if (animation) {
        povRay.ResetExportAnim();
    } else {
        frame->SetStatus(_("PovRay Export stopped while it waited for the stream lines: no file was written."), 0);
    }
    return false;
}

bool Main_cls::MakeEntriesReadyForScene()
{
    if (!WaitForSceneParts()) return false;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(slot));
        if (!list) continue;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            FilterBase_cls* entry = list->GetAt(i);
            wxString why;
            if (!entry || entry->MakeReadyForScene(why)) continue;
            const wxString part = wxString::Format(wxT("Data%d %s: "), slot, entry->GetFullName()) + why;
            if (std::find(missingSceneParts.begin(), missingSceneParts.end(), part) == missingSceneParts.end())
                missingSceneParts.push_back(part);
        }
    }
    return true;
}

wxString Main_cls::WrittenStatus(const wxString& names)
{
    if (missingSceneParts.empty()) return _("Disk Output Suceed.") + wxT(" ") + names;
    return _("The scene was written without a part that could not be made:") + wxT(" ") + missingSceneParts.front();
}

void Main_cls::TellMissingSceneParts()
{
    if (missingSceneParts.empty()) return;
    wxString text = _("The scene was written without these parts, which could not be made:");
    for (const wxString& part : missingSceneParts) text += wxT("\n") + part;
    missingSceneParts.clear();
    ShowMessageBox(frame, text, _("Output .pov file"));
}

bool Main_cls::WritePovFrame(const wxString& name, int32_t sceneFrame, wxString& unreadable)
{
    unreadable.clear();
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    povRay.postRemovals.clear();
    frame->SetStatus(wxString::FromUTF8(FormatC("making .pov %d/%d", sceneFrame, sceneTime->GetSceneLength())), 2);
    // Serves the stop button of a long export; the commands that would start
    // another export meanwhile refuse while the export flag is set.
    if (wxTheApp) {
        // The user's render settings stand while events are served: an
        // edit lands there, and the export goes on with its own copy.
        const PovRunSettings::UserTurn userTurn(povRunSettings);
        wxTheApp->Yield(true);
    }
    // QuickShow lets a view draw the nearest frame held in place of the one
    // asked for; a scene file is of its own frame, read when it is not held.
    struct ReadEveryFrame {
        uint8_t& quickShow;
        const uint8_t kept;
        ~ReadEveryFrame() { quickShow = kept; }
    } readEveryFrame{dataController->quickShow, dataController->quickShow};
    dataController->quickShow = 0;
    frame->ApplySettings();
    sceneTime->Update(false);

    MainGLCanvas_cls* view0 = frame->GetCanvas(0);
    CameraRecord_cls kept;
    if (view0) {
        view0->SyncViewFromCamera();
        kept = view0->viewRecord;
        view0->OffsetViewForEye(-1);
        if (povRay.GetCameraType() == 2) view0->ApplyStereoPitch();
    }
    // What is built in the background (stream lines) is waited for, or
    // built, first: it may read frames of its own, which must not take the
    // place of the frame's voxels prepared below.
    if (!MakeEntriesReadyForScene()) {
        if (view0) view0->viewRecord = kept;
        return false;
    }
    // The views do not paint while the export runs: the frame's voxels and
    // what the entries derive from them (meshes, slices) are made here, so
    // the scene's objects are of the frame whose data file it names.
    dataController->PrepareCurrentFrames();
    // The scene would name the file (or leave out what was made of it):
    // POV-Ray refuses it, and no file of this frame is written.
    unreadable = UnreadableShownFrame();
    if (!unreadable.empty()) {
        if (view0) view0->viewRecord = kept;
        return false;
    }
    dataController->ApplyFiltersToCurrentFrames();
    const std::string scene = WritePovScene(sceneFrame);
    if (view0) view0->viewRecord = kept;

    // The scene's height-field images must be whole on disk before anything
    // reports success or POV-Ray may read them; one that failed fails the
    // frame as a failed scene file does.
    const std::vector<std::filesystem::path> failedImages = WaitForSideImages();

    std::string reason;
    const std::filesystem::path scenePath = WorkingFile(povRay, name, ".pov");
    if (!ReplaceFileContents(scenePath, scene, &reason)) {
        ReportPovWriteFailure(scenePath, errno);
        return false;
    }
    std::string ini;
    povRay.WriteIni(ini, name);
    const std::filesystem::path iniPath = WorkingFile(povRay, name, ".ini");
    if (!ReplaceFileContents(iniPath, ini, &reason)) {
        ReportPovWriteFailure(iniPath, errno);
        return false;
    }
    if (!failedImages.empty()) {
        frame->SetStatus(_("Disk I/O Error"), 0);
        ShowMessageBox(frame,
                       _("Height Field Image Save Error") + wxT("\n") +
                           wxString::FromUTF8(failedImages.front().string()),
                       _("Save Error"));
        return false;
    }
    return true;
}

void Main_cls::ReportPovWriteFailure(const std::filesystem::path& file, int error)
{
    frame->SetStatus(_("Disk I/O Error"), 0);
    ShowMessageBox(frame, _("File output failed. Please check the working directory and its permission.") +
                              wxT("\n") + wxString::FromUTF8(file.string()) + wxT("\n") +
                              WriteFailureReason(file, error),
                   _("Disk I/O Error"));
}

bool Main_cls::ConfirmPovExportReplacing(bool animation, int32_t first, int32_t last, bool render,
                                         const std::vector<wxString>& alsoWritten)
{
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    std::vector<wxString> names;
    std::set<std::string> sidePrefixes;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t eye = povRay.GetPassEye(pass);
        if (eye < 0) continue;
        for (int32_t f = first; f <= last; ++f) {
            const int32_t number = animation ? f : povRay.snapCounter;
            const wxString name = PovRay_cls::FormatName(povRay.GetFilePattern(animation, eye), number);
            for (const std::string& file : povRay.GetExportedFiles(name, render)) names.push_back(wxString::FromUTF8(file));
            sidePrefixes.insert(PovSideFileName(povRay.GetSideFileStem(animation, number), f, ""));
        }
    }
    // Which side images a scene writes is known only once it is written; an
    // earlier export of the same name and frame left its images under the
    // same stem, and this one writes its own there.
    const std::filesystem::path folder(povRay.GetWorkingFolder());
    std::vector<wxString> sideFiles;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        auto prefix = sidePrefixes.upper_bound(file);
        if (prefix == sidePrefixes.begin()) continue;
        --prefix;
        if (file.compare(0, prefix->size(), *prefix) == 0) sideFiles.push_back(wxString::FromUTF8(it->path().string()));
    }
    std::sort(sideFiles.begin(), sideFiles.end());
    names.insert(names.end(), sideFiles.begin(), sideFiles.end());
    names.insert(names.end(), alsoWritten.begin(), alsoWritten.end());
    return ConfirmReplacing(frame, _("Output .pov file"), names);
}

bool Main_cls::ExportPovSnapshot(int32_t eye)
{
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    PovOutputDir = povRay.GetOutputDir(false);
    const uint32_t cameraChoice = povRay.GetRenderTypePage().camera.value;
    if (cameraChoice >= 1 && cameraChoice <= 4)
        if (MainGLCanvas_cls* view = frame->GetCanvas(static_cast<int32_t>(cameraChoice) - 1))
            view->SetViewMode(MainGLCanvas_cls::kModeFree, true);
    const wxString name = PovRay_cls::FormatName(povRay.GetFilePattern(false, eye), povRay.snapCounter);
    {
        const PovSideStemScope stem(povRay.GetSideFileStem(false, povRay.snapCounter));
        wxString unreadable;
        if (!WritePovFrame(name, sceneTime->GetCurrentFrame(), unreadable)) {
            if (!unreadable.empty()) {
                const wxString text =
                    wxString::Format(_("Frame %s could not be written: its data could not be read (%s)."),
                                     wxString::Format(wxT("%d"), sceneTime->GetCurrentFrame()), unreadable);
                frame->SetStatus(text, 0);
                ShowMessageBox(frame, text, _("Output .pov file"));
            }
            return false;
        }
    }
    frame->SetStatus(WrittenStatus(name + wxT(".ini ") + name + wxT(".pov")), 0);
    return true;
}

bool Main_cls::ExportPovSequence(int32_t& first, int32_t& last, bool askForMany, const std::vector<wxString>& alsoWritten,
                                 PovReplaceCheck* replaceCheck)
{
    PovReplaceCheck unused = PovReplaceCheck::NotReached;
    PovReplaceCheck& check = replaceCheck ? *replaceCheck : unused;
    check = PovReplaceCheck::NotReached;
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    if (!CheckPovExport()) return false;
    PovOutputDir = povRay.GetOutputDir(false);
    PovFormatPage_cls& format = povRay.GetFormatPage();
    const bool keptPause = format.pauseWhenDone.flag;
    struct PauseRestore {
        ConfItemBOOL_cls& item;
        bool value;
        ~PauseRestore() { item.flag = value; }
    } pauseRestore{format.pauseWhenDone, keptPause};
    format.pauseWhenDone.flag = false;

    povRay.GetRenderTypePage().GetRegion(*sceneTime, first, last);
    // An empty range writes nothing and asks nothing; no frame of an earlier
    // export may be rendered for it.
    if (last < first) {
        povRay.ClearAnimQueue();
        // What the caller writes besides is still written, and asked about.
        if (!alsoWritten.empty()) {
            if (!ConfirmPovExportReplacing(true, first, last, povRay.renderFlag != 0, alsoWritten)) {
                check = PovReplaceCheck::Declined;
                return false;
            }
            check = PovReplaceCheck::Passed;
        }
        return true;
    }
    if (askForMany && last - first > 100 &&
        !AskYesNo(frame, _("Exporting many files."), _("You are goint to export many files.\nExecute it now?")))
        return false;
    MainGLCanvas_cls* view0 = frame->GetCanvas(0);
    if (view0 && view0->GetViewMode() < MainGLCanvas_cls::kFirstCameraMode &&
        AskYesNo(frame, _("Output .pov file"), CameraLinkQuestion())) {
        const int32_t camera = povRay.GetRenderTypePage().GetRenderCamera();
        if (camera != PovRenderTypePage_cls::kViewCamera) view0->SetViewToCamera(camera);
    }
    if (!ConfirmPovExportReplacing(true, first, last, povRay.renderFlag != 0, alsoWritten)) {
        check = PovReplaceCheck::Declined;
        return false;
    }
    check = PovReplaceCheck::Passed;

    wxBusyCursor busy;
    missingSceneParts.clear();
    povRay.StartExportAnim();
    // Nothing but the export's stop changes what its frames write.
    frame->UpdateRunHold();
    povRay.ClearAnimQueue();
    StereoGram_cls* stereo = frame->GetStereoSettings();
    const uint32_t keptEye = stereo ? stereo->GetEyeMode() : 0;
    bool result = true;
    bool stopped = false;
    int32_t framesWritten = 0;
    int32_t framesWanted = 0;
    for (std::vector<int32_t>& skips : lastPovSkips) skips.clear();
    // The frames skipped, once each whatever the passes, and their files.
    std::vector<int32_t> skippedFrames;
    std::vector<wxString> unreadableFiles;
    // A stereo pair writes each frame once per eye: what the user is told
    // counts frames, each written once all its eyes are.
    int32_t passes = 0;
    for (int32_t pass = 0; pass < 2; ++pass)
        if (povRay.GetPassEye(pass) >= 0) {
            framesWanted += last - first + 1;
            ++passes;
        }
    std::vector<int32_t> eyesWritten(static_cast<size_t>(std::max(last - first + 1, 0)), 0);
    for (int32_t pass = 0; pass < 2 && !stopped; ++pass) {
        const int32_t eye = povRay.GetPassEye(pass);
        if (eye < 0) continue;
        PovPassExportFlags = povRay.GetPassExportFlags(pass);
        if (stereo) stereo->SetEyeMode(static_cast<uint32_t>(eye));
        for (int32_t f = first; f <= last; ++f) {
            if (!povRay.exportRunning) {
                stopped = true;
                result = false;
                break;
            }
            sceneTime->SetCurrentFrame(f);
            const wxString name = PovRay_cls::FormatName(povRay.GetFilePattern(true, eye), f);
            const PovSideStemScope stem(povRay.GetSideFileStem(true, f));
            wxString unreadable;
            if (!WritePovFrame(name, f, unreadable)) {
                // Stopped while the frame waited for what it is built of.
                if (!povRay.exportRunning) {
                    stopped = true;
                    result = false;
                    break;
                }
                if (!unreadable.empty()) {
                    lastPovSkips[pass].push_back(f);
                    if (std::find(skippedFrames.begin(), skippedFrames.end(), f) == skippedFrames.end())
                        skippedFrames.push_back(f);
                    if (std::find(unreadableFiles.begin(), unreadableFiles.end(), unreadable) == unreadableFiles.end())
                        unreadableFiles.push_back(unreadable);
                    continue;
                }
                result = false;
                break;
            }
            povRay.AddAnimFrame(eye, f);
            ++framesWritten;
            ++eyesWritten[static_cast<size_t>(f - first)];
        }
    }
    if (stereo) stereo->SetEyeMode(keptEye);
    PovPassExportFlags = 3;
    if (!stopped) {
        frame->Refresh();
        frame->SetStatus(wxT("field_2"), 2);
    } else {
        // A stop the user asked for is no failure to report in a box, but the
        // frames written so far are what a render of the sequence gets.
        frame->SetStatus(wxString::Format(_("The animation export stopped after %d of %d frames."), framesWritten,
                                          framesWanted),
                         0);
    }
    if (!skippedFrames.empty()) {
        // Told as the image and isosurface runs tell theirs: which frames,
        // and why; the others were written (and are rendered).
        const auto whole = std::count(eyesWritten.begin(), eyesWritten.end(), passes);
        const wxString text = SkippedFramesText(skippedFrames, unreadableFiles, static_cast<int32_t>(whole),
                                                static_cast<int32_t>(eyesWritten.size()), povRay.renderFlag != 0);
        frame->SetStatus(text.BeforeFirst(wxT('\n')), 0);
        ShowMessageBox(frame, text, _("Output .pov file"));
    } else if (result) {
        const wxString pattern = povRay.GetFilePattern(true, 0);
        frame->SetStatus(WrittenStatus(pattern + wxT(".ini ") + pattern + wxT(".pov")), 0);
    }
    TellMissingSceneParts();
    return result;
}
