#pragma once
// The "Stereogram Configure" dialog of the stereo settings: a panel of six
// inputs (type, eye, toe-in angle, eye distance, focus distance shown only,
// flip) over a row with "Set to Defalt" and "Close".
//
// Only the rows that matter for the chosen type and eye are shown; the
// dialog fits itself to them. Closing (button, Escape, Ctrl+W, the close
// box) hides it with its rectangle saved. Its inputs call back into the
// controller, which posts the frame's commands. GUI thread only.
#include <cstdint>

#include "widgets/wxDialogEXKey.h"

class MultiNumericalInputsPanel_cls;
class StereoGram_cls;
class wxButton;

class StereoGramGUI_cls : public wxDialogEXKey {
public:
    static constexpr int kDefaultButtonId = 6541;
    static constexpr int kCloseButtonId = 6540;

    StereoGramGUI_cls(wxWindow* parent, StereoGram_cls* owner, const wxRect& rect);
    ~StereoGramGUI_cls() override;

    // Shows or hides the rows by type and eye, then fits the dialog.
    void UpdateControls();
    void UpdateInputs(bool force);
    // The controller goes first: no callback reaches it afterwards.
    void Detach() { owner = nullptr; }

    MultiNumericalInputsPanel_cls* GetInputs() const { return inputs; }
    // Row indices of the input panel.
    int32_t typeRow = -1;
    int32_t eyeRow = -1;
    int32_t toeInRow = -1;
    int32_t distanceRow = -1;
    int32_t focusRow = -1;
    int32_t flipRow = -1;

private:
    void OnSetDefault(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

    StereoGram_cls* owner;
    MultiNumericalInputsPanel_cls* inputs = nullptr;
    wxButton* defaultButton = nullptr;
    wxButton* closeButton = nullptr;
};
