#pragma once
// The image-sequence output: while the scene time plays the work area, view
// 0 saves every drawn frame (a centred region of the output size) under the
// next number of a file-name pattern, "Preview%04d.png" in the working
// directory at first.
//
// ImgSequence_cls holds the settings and does the per-frame work; its dialog
// "Image Sequcnce Output" edits them. "Render Anim" posts 6020 to the main
// window, which starts the run (StartRun) and plays the work area; "Abort
// Anim", or playback stopping, ends it with 6022.
//
// Numbers. The first file carries the first number; each frame saved after
// it the next one, whatever step of the work area it shows. A frame is
// saved once: a step at or before the last one saved (a repaint, the other
// eye drawn again, a forced redraw) writes nothing, so no two writers ever
// share a file and no redraw moves the numbers on. A stereo view writes an
// "L" and an "R" file under each number. Before the run, the window asks once
// about those of the run's files (GetRunFileName) that exist already.
//
// A run's own copy. The click on "Render Anim" takes the name, the first
// number and the output size as the dialog holds them then (TakeRunSettings);
// the run names, sizes and centres every frame from that copy, so the dialog
// stays free to edit the next run: a number, a name or a size typed, slid or
// chosen meanwhile changes none of this run's files.
//
// Region. The saved region is centred in view 0 (integer halves of the
// difference, so 800 x 600 and 801 x 601 both give (80, 60) for 640 x 480);
// the writer cuts its width to a multiple of 8. A run refuses an output
// that does not fit the view.
// GUI thread only.
#include <cstdint>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/FileSequence.h"
#include "widgets/DialogControl.h"
#include "widgets/ImgSizeTemplate.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxDialogEXKey.h"

class ImgSequence_cls;
class MultiNumericalInputsPanel_cls;
class SnapshotSaver;
class ViewProjection_cls;
class wxButton;
class wxWindow;
struct ViewImage;

class ImgSequenceGUI_cls : public wxDialogEXKey, public ImgSizeTemplate_cls, public WidgetCommon_cls {
public:
    static constexpr int kRenderButton = 6562;
    static constexpr int kReferenceButton = 6563;
    static constexpr int kCloseButton = 5101;

    ImgSequenceGUI_cls(ImgSequence_cls* owner, wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~ImgSequenceGUI_cls() override;

    // "Render Anim" again, default colours, rendering off.
    void ResetRenderButton();
    // Posts 6022 to the parent and resets the button.
    void AbortRender();
    // The preset chosen writes its size into the output size.
    void ApplySizePreset();
    MultiNumericalInputsPanel_cls* GetInputs() const { return inputs; }
    wxButton* GetRenderButton() const { return renderButton; }
    int32_t GetPresetItem() const { return presetItem; }
    // The controller goes first: the dialog no longer reaches it.
    void Detach() { owner = nullptr; }

    void OnRenderButton(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

private:
    ImgSequence_cls* owner;
    MultiNumericalInputsPanel_cls* inputs = nullptr;
    wxButton* renderButton = nullptr;
    int32_t presetItem = -1;

    wxDECLARE_EVENT_TABLE();
};

class ImgSequence_cls : public DialogControl_cls {
public:
    static constexpr int kStartRunCommand = 6020;
    static constexpr int kEndRunCommand = 6022;
    static constexpr int32_t kMaxFirstNumber = 9999;
    static constexpr int32_t kMaxOutputSize = 2048;

    // The dialog is made at once under the parent (none without one), hidden.
    explicit ImgSequence_cls(wxWindow* parent);
    ~ImgSequence_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    // The preview size and angle (view 0's, shown only); the output size
    // too when `alsoOutput`.
    void SetSize(int32_t width, int32_t height, float angle, bool alsoOutput);
    // The output name, unless the name is empty or "NONE".
    void SetPath(const wxString& name);
    // The "Reference" choice: the name, and its own number as first number.
    void SetFileNameFromChosen(const wxString& name);
    // The dialog's pattern text becomes the output name.
    void ApplyPatternText();

    // Empty when an output of the run's size can be saved from a view of
    // this size; else why not, naming both sizes.
    wxString CheckOutputFits(int viewWidth, int viewHeight) const;
    // The settings the next run works from, as they stand now.
    void TakeRunSettings();
    // A new run: nothing saved yet. Works from the settings the click took,
    // or, for a run started without one, from those that stand now.
    void StartRun();
    // The size the run saves; the dialog's size before the first run.
    int32_t GetRunOutputWidth() const { return run.width; }
    int32_t GetRunOutputHeight() const { return run.height; }
    // Saves the frame at `step` of the work area for the eye (0 mono, 1 left,
    // 2 right) from the picture of view 0; true when saved or not due.
    bool SaveFrame(SnapshotSaver& saver, const ViewImage& image, int32_t step, int eye);
    // The frame's images were handed over: the next frame takes the next number.
    void NoteFrameSaved(int32_t step);
    // The outline of the saved region, into view 0 with its projection.
    void DrawOutline(int viewWidth, int viewHeight, const ViewProjection_cls& projection) const;
    // The name of the run's next image, for the last eye.
    wxString GetFrameFileName() const;
    // The file the writer makes for the run's image `index` (0 the first)
    // and the eye, ".png" added to a name without extension.
    wxString GetRunFileName(int32_t index, int eye) const;
    void CentreOutput(int viewWidth, int viewHeight);
    // Frames saved (or queued) in this run; failed ones are counted by the saver.
    int32_t GetSavedCount() const { return savedCount; }
    // The step whose pictures were handed over last; -1 before the first.
    int32_t GetLastSavedStep() const { return lastSavedStep; }

    // Rendering ends: the dialog's button reads "Render Anim" again.
    void ResetRenderButton();
    ImgSequenceGUI_cls* GetDialog() const { return dialog; }
    void ForgetDialog(const ImgSequenceGUI_cls* gone);

    FileSequence_cls outputName;
    ConfItemINT_cls firstNumber;
    // The pattern as the dialog's text field shows and edits it.
    wxString patternText;
    int32_t savedCount = 0;
    int32_t lastEye = 0;
    bool rendering = false;
    // The click's own question ("Append 4-digit tag ?") is up: the run
    // holds the data from the click on.
    bool asking = false;
    int32_t previewWidth = 640;
    int32_t previewHeight = 480;
    float previewAngle = 45.0f;
    int32_t outputWidth = 640;
    int32_t outputHeight = 480;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

private:
    struct RunSettings {
        FileSequence_cls name;
        int32_t first = 0;
        int32_t width = 640;
        int32_t height = 480;
    };
    RunSettings run;
    bool runTaken = false;
    int32_t lastSavedStep = -1;
    ImgSequenceGUI_cls* dialog = nullptr;
};
