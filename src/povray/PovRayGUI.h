#pragma once
// The render settings dialog: where POV-Ray is installed, the working
// directory scenes are written to, the snapshot and animation name patterns
// with the snapshot counter, the eight settings pages in two notebooks, and
// the buttons that export or render the current frame or the animation.
//
// The render-settings controller (PovRay_cls) builds it once, hidden, and
// keeps it until the controller goes. The dialog renders nothing itself: a
// run button takes the fields back into the settings, checks them (asking
// the user when something is wrong), brings the stereo eye and the camera
// choice into line and posts its command to the main window, whose handlers
// write the scene and start POV-Ray.
//
// Path indicators: the executable's is green only for an existing regular
// file that may be executed; the working directory's only for an existing
// directory (an empty field is red, not the root). A missing executable
// blocks only a render, a missing directory every run, and both only after
// the user was asked.
//
// The file, directory and colour dialogs and the questions go through seams
// that tests answer (FileDialogEX, SetPovDirectoryChooser, the presenter).
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

#include "widgets/ImgSizeTemplate.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxDialogEXKey.h"

class AtoiSpinCtrl_cls;
class MultiNumericalInputs_cls;
class PovPagesDialogLink_cls;
class PovRay_cls;
class PovSettingsPage_cls;
class wxButton;
class wxNotebook;
class wxPanel;

class PovRayGUI_cls : public wxDialogEXKey, public ImgSizeTemplate_cls, public WidgetCommon_cls {
public:
    enum CommandId : int {
        kBrowsePovRay = 6520,
        kBrowseWorkDir = 6521,
        kExportSnap = 6522,
        kExportAnim = 6523,
        kRenderSnap = 6524,
        kRenderAnim = 6525,
        kSetDefault = 6526,
        kPathEnter = 6527,
        kAdvanced = 6528,
        kLowerNotebook = 9003,
        kUpperNotebook = 9004,
    };

    PovRayGUI_cls(PovRay_cls* owner, wxWindow* parent, const wxPoint& position, const wxSize& size);
    ~PovRayGUI_cls() override;

    // The volume page's controls, the four path fields and the snapshot
    // counter back into the settings; the name patterns and the paths are
    // checked and the path fields shown again.
    void TransferFromControls();
    // Colours the indicators; false when the working directory is missing,
    // or the executable when it is needed.
    bool CheckPaths(bool needExecutable);
    // Whether an export (render false) or a render may go on: a minimum
    // sample count above the maximum is lowered to it, and any warning asks
    // the user.
    bool CheckBeforeRun(bool render);
    // The stereo eye and the camera-view choice from the scene.
    void FillCameraViewChoice();
    void UpdatePathControls();
    // Both notebooks as tall as their tallest page.
    void FitNotebooks();
    void SetCounter(int32_t value);
    void SetAnimButtonLabels(const wxString& exportLabel, const wxString& renderLabel);
    void SetAnimButtonColours(bool exportStops, bool renderStops);

    MultiNumericalInputs_cls* GetAdvancedDialog() const { return advancedDialog; }
    wxPanel* GetPovRayIndicator() const { return povRayIndicator; }
    wxPanel* GetWorkDirIndicator() const { return workDirIndicator; }
    wxNotebook* GetUpperNotebook() const { return upperNotebook; }
    wxNotebook* GetLowerNotebook() const { return lowerNotebook; }
    AtoiSpinCtrl_cls* GetCounterControl() const { return counterSpin; }
    wxButton* GetExportAnimButton() const { return exportAnimButton; }
    wxButton* GetRenderAnimButton() const { return renderAnimButton; }

    // The directory dialog's answer: true and the chosen path after OK.
    using DirectoryChooser = std::function<bool(wxWindow* parent, const wxString& message, wxString& path)>;

private:
    class Link;

    void BuildAdvancedDialog();
    // The eight pages in the order of their tabs' common width.
    PovSettingsPage_cls* Pages(int32_t index) const;
    void RunSequence(bool render, int command);

    void OnBrowsePovRay(wxCommandEvent& event);
    void OnBrowseWorkDir(wxCommandEvent& event);
    void OnExportSnap(wxCommandEvent& event);
    void OnExportAnim(wxCommandEvent& event);
    void OnRenderSnap(wxCommandEvent& event);
    void OnRenderAnim(wxCommandEvent& event);
    void OnPathText(wxCommandEvent& event);
    // A field of the dialog's own (a path, a name pattern, the counter)
    // committed what was typed: the settings take it at once, as a field of
    // the pages does, so a save or a run finds what the dialog shows.
    void OnFieldCommitted(wxKeyEvent& event);
    void OnSetDefault(wxCommandEvent& event);
    void OnAdvanced(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnBGColour0(wxCommandEvent& event);
    void OnBGColour1(wxCommandEvent& event);
    void OnPluginHelp(wxCommandEvent& event);
    void OnNebulaColour1(wxCommandEvent& event);
    void OnNebulaColour2(wxCommandEvent& event);
    void OnNebulaColour3(wxCommandEvent& event);
    void ChooseBGColour(int which);
    void ChooseNebulaColour(int which);

    PovRay_cls* owner = nullptr;
    wxPanel* povRayIndicator = nullptr;
    wxPanel* workDirIndicator = nullptr;
    wxButton* exportAnimButton = nullptr;
    wxButton* renderAnimButton = nullptr;
    wxNotebook* lowerNotebook = nullptr;
    wxNotebook* upperNotebook = nullptr;
    MultiNumericalInputs_cls* advancedDialog = nullptr;
    AtoiSpinCtrl_cls* counterSpin = nullptr;
    int32_t gammaRow = -1;
    int32_t threadRow = -1;
    int32_t boundingChoice = -1;
    int32_t bufferChoice = -1;
    std::unique_ptr<Link> link;

    wxDECLARE_EVENT_TABLE();
};

// The directory dialog of "..." beside the working directory; an empty
// function puts the toolkit's dialog back.
void SetPovDirectoryChooser(PovRayGUI_cls::DirectoryChooser chooser);
