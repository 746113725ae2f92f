#pragma once
// The "Export Isosurface Sequence" tool window: the numbered output name of
// an isosurface sequence and the button that starts and aborts the run.
//
// The run itself belongs to the main window: the button posts 6016 (start)
// or 6022 (abort) to it; while playback runs through the scene the main
// window, from its own step of the main loop rather than from a paint, asks
// GetNextFileName for each frame, lets the first valid isosurface entry of
// the active slot write its mesh there and calls IncrementCount. The extension of the name chooses the format: exactly
// ".obj" (Wavefront) or ".pov" (mesh2).
//
// Numbers. The first file carries the start number ("ExportIsosurfaceInit
// Num="), the next ones count up from it. A chosen name's own number becomes
// the start number and is not added a second time: "x0007.obj" starts at
// 0007. A chosen name without digits gets a four-digit field before its
// extension, so the frames never write one file over each other.
//
// A run's own copy. The click on "Export Isosurface" takes the name and the
// start number as the dialog holds them then (TakeRunNames); the run's files
// are named from that copy alone, so a number or a name typed or slid in
// the dialog during the run is the next run's.
// GUI thread only.
#include <cstdint>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/FileSequence.h"
#include "widgets/DialogControl.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxDialogEXKey.h"

class ExportIsosurfSeq_cls;
class MultiNumericalInputsPanel_cls;
class wxButton;
class wxWindow;

class ExportIsosurfSeqGUI_cls : public wxDialogEXKey, public WidgetCommon_cls {
public:
    static constexpr int kExportButton = 6559;
    static constexpr int kReferenceButton = 6560;

    ExportIsosurfSeqGUI_cls(ExportIsosurfSeq_cls* owner, wxWindow* parent, const wxPoint& position,
                            const wxSize& size);
    ~ExportIsosurfSeqGUI_cls() override;

    // "Export Isosurface" again, default colours, exporting off.
    void ResetExportButton();
    MultiNumericalInputsPanel_cls* GetInputs() const { return inputs; }
    wxButton* GetExportButton() const { return exportButton; }
    // The controller goes first: the dialog no longer reaches it.
    void Detach() { owner = nullptr; }

    void OnExport(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);

private:
    ExportIsosurfSeq_cls* owner;
    MultiNumericalInputsPanel_cls* inputs = nullptr;
    wxButton* exportButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};

class ExportIsosurfSeq_cls : public DialogControl_cls {
public:
    static constexpr int kStartRunCommand = 6016;
    static constexpr int kEndRunCommand = 6022;
    static constexpr int32_t kMaxStartNumber = 9999;

    // The name is taken in the working directory; the dialog is made at
    // once under the parent (none without a parent) and stays hidden.
    ExportIsosurfSeq_cls(wxWindow* parent, const wxString& name);
    ~ExportIsosurfSeq_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;

    // The names the next run writes, as they stand now.
    void TakeRunNames();
    // A new run works from the names its click took, or, started without
    // one, from those that stand now.
    void StartRun();
    // Mode 0 for ".obj", 1 for ".pov" (exactly so) by the run's name; then
    // the count starts at 0 and the answer is true. Any other extension:
    // mode -1, false.
    bool SetModeFromExtension();
    // The file of the frame the run writes next.
    wxString GetNextFileName() const;
    // The name of the file the run writes as its index-th (0 first).
    wxString GetRunFileNameAt(int64_t index) const;
    // The run's name pattern, as taken.
    wxString GetRunFileName() const { return runSequence.GetName(); }
    void IncrementCount() { ++count; }
    // The numbered name (see the head of the file); its number becomes the
    // start number.
    void SetFileName(const wxString& name);
    wxString GetFileName() const { return sequence.GetName(); }
    // The "Reference" button: the shared file dialog, then SetFileName.
    void ChooseFileName();
    // The text field edited the pattern: the sequence follows it.
    void ApplyPatternText();
    void ResetExportButton();

    ExportIsosurfSeqGUI_cls* GetDialog() const { return dialog; }
    void ForgetDialog(const ExportIsosurfSeqGUI_cls* gone);

    FileSequence_cls sequence;
    ConfItemINT_cls startNumber;
    // The pattern as the dialog's text field shows and edits it.
    wxString patternText;
    int32_t count = 0;
    bool exporting = false;
    int32_t mode = -1;

private:
    ExportIsosurfSeqGUI_cls* dialog = nullptr;
    FileSequence_cls runSequence;
    int32_t runStart = 0;
    bool runTaken = false;
};
