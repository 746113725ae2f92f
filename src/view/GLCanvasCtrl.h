#pragma once
// The panel around one view: a row of tool controls above it (the view
// choice, the "FBO(HDR)" box and the five show toggles "I", "W", "B", "G",
// "D") and the memo box below it, shown instead of the view in the memo mode.
// The main window has four such panels (0 to 3), the extra window one (4).
//
// The view choice lists the fixed modes, one entry per camera and, in panel
// 4, "Copy of View 0". A toggle pressed in means hidden: each button is the
// inverse of its show flag. The memo text is one text shared by all panels:
// typing in one updates the others without echo. A panel narrower than its
// tool row hides the row's controls from the front until it fits.
//
// GTK paints a window only inside its own draw cycle, so the panel's paint
// asks its view to repaint rather than posting it a paint event.
// GUI thread only.
#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"

class MainGLCanvas_cls;
class ViewHost_cls;
class wxBoxSizer;
class wxCheckBoxEX;
class wxComboBox;
class wxGLContext;
class wxToggleButton;

class GLCanvasCtrl_cls : public wxPanel, public WidgetCommon_cls {
public:
    static constexpr int kModeTextCount = 25;
    static constexpr int kHideToolRowCommand = 6573;

    GLCanvasCtrl_cls(wxWindow* parent, ViewHost_cls* host, long style, const wxString& name,
                     wxGLContext* sharedContext, int panelIndex, int initialMode);
    ~GLCanvasCtrl_cls() override;

    int GetViewMode() const;
    MainGLCanvas_cls* GetView() const { return view; }
    int GetPanelIndex() const { return panelIndex; }

    void UpdateCheckBoxes();
    void FillViewChoice(int cameraCount);
    void UpdateViewChoice();
    void ApplyViewChoice();
    void ShowViewOrMemo();
    void RefreshMemo();
    void ShowToolRow();
    void HideToolRow();
    // Enables "FBO(HDR)" only when off-screen targets work.
    void UpdateOffscreenEnable();

    void ReadConfig(std::istream& stream, const wxString& line);
    wxString WriteConfig();

    // The view's POV-Ray camera texts, passed through unchanged
    // (MainGLCanvasPov.cpp).
    std::string WritePovCamera() const;
    std::string WritePovCameraMatrix() const;
    std::string WritePovRowMask(int firstRow, int lastRow, int imageHeight, double viewAngle) const;

    // The text of a mode's choice entry.
    const wxString& GetModeText(int mode) const { return modeTexts[static_cast<std::size_t>(mode)]; }

    // While set, memo edits are not passed to the other panels; the core
    // clears it once the views are cross-linked.
    bool memoSyncOff = true;
    bool toolRowShown = true;

    wxPanel* rowPanel = nullptr;
    wxComboBox* viewChoice = nullptr;
    wxCheckBoxEX* offscreenBox = nullptr;
    wxToggleButton* itemsButton = nullptr;
    wxToggleButton* wireButton = nullptr;
    wxToggleButton* boxButton = nullptr;
    wxToggleButton* gridButton = nullptr;
    wxToggleButton* dataButton = nullptr;
    AtoWXSTextCtrl_cls* memoBox = nullptr;
    wxBoxSizer* rowSizer = nullptr;
    // View choice, offscreen box, then the five toggles.
    std::vector<wxWindow*> rowControls;

private:
    // Whether the choice shows the text (or has no such entry).
    bool ChoiceShowsText(const wxString& text) const;
    // Selects the entry whose text matches ignoring case; nothing when the
    // list holds none.
    void SelectChoiceText(const wxString& text);
    bool& FlagOf(const wxToggleButton* button);

    void OnChoice(wxCommandEvent& event);
    void OnOffscreen(wxCommandEvent& event);
    void OnToggle(wxCommandEvent& event);
    void OnMemoText(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    // Shows the row's controls that fit the panel, shedding from the front.
    void FitToolRow();
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnHideToolRow(wxCommandEvent& event);

    ViewHost_cls* host;
    MainGLCanvas_cls* view = nullptr;
    std::array<wxString, kModeTextCount> modeTexts;
    wxString copyText;
    int panelIndex;
};
