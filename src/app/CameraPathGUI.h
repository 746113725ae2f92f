#pragma once
// "View and Camera Configure": the modeless dialog of the camera list.
//
// Two notebooks: the upper one holds a page per view (the four views of the
// main window and the extra window's), each binding the view's geometry,
// record position, the views' shared anchor, the stereo pitch (fish-eye
// only), the view angle and the lens switches (fish-eye only); the lower one
// holds "Advanced" (colours, grid, frame-buffer size and switches of the
// view whose page is selected above), "Camera Path" (the active camera) and
// "Ensemble".
//
// An edit of a "Camera Path" field is one undo step that stores keys only
// where the edited field differs from its curve: the other fields go back to
// their curves at the scene time before the four parameters are committed,
// so one field edited between keys stores one position key (with its top key)
// holding the curve's other components, and an edit equal to the curve
// stores nothing. Choices and check boxes rebind the pages, show or hide the
// fish-eye and sky rows and ask the main window to rebind the time line's
// camera rows (6105) and refresh (6103).
//
// The background colour buttons open the shared colour dialog: OK stores the
// chosen colour in the view and repaints it, Cancel leaves it as it was.
// The dialog lives under the main window; the link that the camera list
// holds (CameraDialogLink_cls) closes it when the list goes first.
// GUI thread only.
#include <array>
#include <cstdint>

#include <wx/string.h>
#include <wx/weakref.h>

#include "scene/CameraPathCtrl.h"
#include "widgets/wxDialogEXKey.h"

class CameraPathCtrl_cls;
class FrameMain_cls;
class MainGLCanvas_cls;
class MultiNumericalInputsPanel_cls;
class wxNotebook;

class CameraPathGUI_cls : public wxDialogEXKey {
public:
    static constexpr int kViewCount = 5;
    static constexpr int kViewNotebookId = 9006;
    static constexpr int kCameraNotebookId = 9007;
    static constexpr int kBackground0Id = 6552;
    static constexpr int kBackground1Id = 6553;
    static constexpr int kApplyToAllId = 6555;
    static constexpr int kAddCameraId = 6557;
    static constexpr int kDeleteCameraId = 6558;

    CameraPathGUI_cls(CameraPathCtrl_cls& list, FrameMain_cls& frame, wxWindow* parent, const wxPoint& position,
                      const wxSize& size);

    void RefreshCameraChoices();
    void RebindCameraPathPage();
    void BindViewControls();
    void SelectActiveViewPage();
    void UpdateVisibility();
    // Every page's controls from their variables.
    void UpdateControls();
    // The view page of the view (0-4).
    void ShowViewPage(int32_t view);

    // Pages and rows, for the user's clicks in tests.
    wxNotebook* GetViewNotebook() const { return viewBook; }
    wxNotebook* GetCameraNotebook() const { return cameraBook; }
    MultiNumericalInputsPanel_cls* GetViewPage(int view) const { return viewPages[static_cast<size_t>(view)]; }
    MultiNumericalInputsPanel_cls* GetAdvancedPage() const { return advancedPage; }
    MultiNumericalInputsPanel_cls* GetCameraPage() const { return cameraPage; }
    struct ViewRows {
        int32_t geometry = -1, position = -1, anchor = -1, pitch = -1, viewAngle = -1, lens = -1;
    };
    struct CameraRows {
        int32_t activePath = -1, geometry = -1, viewAngle = -1, position = -1, anchor = -1, turns = -1, sky = -1,
                pointSky = -1;
    };
    struct AdvancedRows {
        int32_t background0 = -1, background1 = -1, applyToAll = -1, gridType = -1, lineWidth = -1, fboSize = -1,
                antialias = -1, showTag = -1, otherCamera = -1, xorItems = -1;
    };
    const ViewRows& GetViewRows() const { return viewRows; }
    const CameraRows& GetCameraRows() const { return cameraRows; }
    const AdvancedRows& GetAdvancedRows() const { return advancedRows; }
    // The view the "Advanced" page is bound to.
    MainGLCanvas_cls* GetSelectedView() const;

private:
    void BuildViewPage(int view);
    void BuildAdvancedPage();
    void BuildCameraPage();
    void BuildEnsemblePage();
    void OnCameraInputsChanged(int32_t changedItem);
    void OnDialogChanged(MultiNumericalInputsPanel_cls* panel);
    void OnViewPageChanged(wxCommandEvent& event);
    void ChooseBackground(int which);

    CameraPathCtrl_cls& list;
    FrameMain_cls& frame;
    wxNotebook* viewBook = nullptr;
    wxNotebook* cameraBook = nullptr;
    std::array<MultiNumericalInputsPanel_cls*, kViewCount> viewPages{};
    MultiNumericalInputsPanel_cls* advancedPage = nullptr;
    MultiNumericalInputsPanel_cls* cameraPage = nullptr;
    MultiNumericalInputsPanel_cls* ensemblePage = nullptr;
    ViewRows viewRows;
    CameraRows cameraRows;
    AdvancedRows advancedRows;
    int32_t geometryChoices = 2;
    // The "Active Path" choice; the list's index follows it.
    int32_t activeChoice = 0;
    std::array<wxString, 16> cameraNames;
    // The "Camera Path" field whose variable changed in the transfer under way.
    int32_t changedCameraItem = -1;
    // What rows bound to nothing point at.
    double placeholder[3] = {0.0, 0.0, 0.0};
    int32_t placeholderInt = 0;
    float placeholderFloat = 0.0f;
    bool placeholderBool[4] = {false, false, false, false};
    int32_t groupTwo = 2;
    int32_t groupThree = 3;
    int32_t groupOne = 1;
};

// The camera list's hold on its dialog. The dialog is a child of the main
// window; a list that goes first closes it, a window that goes first leaves
// the link answering nothing.
class CameraDialogHold_cls final : public CameraDialogLink_cls {
public:
    explicit CameraDialogHold_cls(CameraPathGUI_cls* made) : dialog(made) {}
    ~CameraDialogHold_cls() override;
    wxDialogEXKey* GetWindow() override { return dialog.get(); }
    void RefreshCameraChoices() override;
    void RebindCameraPathPage() override;
    void UpdateControls() override;
    CameraPathGUI_cls* GetDialog() const { return dialog.get(); }

private:
    wxWeakRef<CameraPathGUI_cls> dialog;
};
