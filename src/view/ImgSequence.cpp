/*
 * Edits the settings of an image-sequence run in a dialog and names, centres and saves its frames.
 * A click on the render button commits the controls, makes sure the name has a number tag, copies
 * the settings into the run and posts the start command. After that StartRun resets the counters,
 * SaveFrame writes one picture per eye, and NoteFrameSaved moves on to the next number once a step
 * is complete. The dialog and its controller point at each other, so whichever goes first has to
 * clear the other's pointer.
 */
#include "view/ImgSequence.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/CameraRecord.h"
#include "core/ImageFile.h"
#include "core/MessageBox.h"
#include "view/SnapshotSaver.h"
#include "view/ViewHost.h"
#include "widgets/ControlSize.h"
#include "widgets/FieldCommit.h"
#include "widgets/FileDialogEX.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kSequenceLabelWidth = 160;
constexpr int32_t kSequenceMinWidth = 480;
constexpr int kSequenceButtonWidth = 100;

const wxChar* const kImageWildcard =
    wxT("image(*.png;*.jpg;*.tiff)|*.png;*.jpg;*.tiff|png (*.png)|*.png|jpg (*.jpg)|*.jpg|tiff (*.tiff)|*.tiff");

} // namespace

// ---- dialog

// clang-format off
wxBEGIN_EVENT_TABLE(ImgSequenceGUI_cls, wxDialogEXKey)
    EVT_BUTTON(ImgSequenceGUI_cls::kRenderButton, ImgSequenceGUI_cls::OnRenderButton)
    EVT_BUTTON(ImgSequenceGUI_cls::kReferenceButton, ImgSequenceGUI_cls::OnReference)
    EVT_BUTTON(ImgSequenceGUI_cls::kCloseButton, ImgSequenceGUI_cls::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

ImgSequenceGUI_cls::ImgSequenceGUI_cls(ImgSequence_cls* ownerIn, wxWindow* parent, const wxPoint& position,
                                       const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation(wxT("Image Sequcnce Output")), position, size, wxString(),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      owner(ownerIn)
{
    if (const wxIcon icon = LoadIconFile(wxT("ICONS/ImgSequence.ico")); icon.IsOk()) SetIcon(icon);
    // The group headers read their sizes from here for as long as the list lives.
    static int32_t groupOfThree = 3;
    // The choice keeps a pointer to its labels; they never change.
    static wxString presetLabels[ImgSizeTemplate_cls::kCount];
    for (int32_t i = 0; i < ImgSizeTemplate_cls::kCount; ++i) presetLabels[i] = ImgSizeTemplate_cls::GetLabel(i);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The items below are given the addresses of the owner's fields, so a committed edit lands in
    // the controller directly and needs no copying back.
    CreateInputsPanel(&inputs, this, 0);
    inputs->SetName(wxT("window"));
    inputs->labelWidth = kSequenceLabelWidth;
    inputs->minWidth = kSequenceMinWidth;
    inputs->AddGroup(&groupOfThree, wxGetTranslation(wxT("Preview (W, H, V)")));
    inputs->AddItem(Item::kInt, &owner->previewWidth, wxString(), false);
    inputs->AddItem(Item::kInt, &owner->previewHeight, wxString(), false);
    inputs->AddItem(Item::kFloat, &owner->previewAngle, wxString(), false);
    inputs->AddGroup(&groupOfThree, wxGetTranslation(wxT("Output Size")));
    inputs->AddItem(Item::kSpin, &owner->outputWidth, wxString());
    inputs->SetRange(0.0, ImgSequence_cls::kMaxOutputSize);
    inputs->AddItem(Item::kSpin, &owner->outputHeight, wxString());
    inputs->SetRange(0.0, ImgSequence_cls::kMaxOutputSize);
    presetItem = inputs->AddChoiceItem(&current, ImgSizeTemplate_cls::kCount, presetLabels, wxString());
    inputs->AddGroup(&groupOfThree, wxGetTranslation(wxT("Initial sequence")));
    // The slider and the number field after it share one value, hence the same range for both.
    inputs->AddItem(Item::kSliderInt, &owner->firstNumber.value, wxString());
    inputs->SetRange(0.0, ImgSequence_cls::kMaxFirstNumber);
    inputs->AddItem(Item::kInt, &owner->firstNumber.value, wxString());
    inputs->SetRange(0.0, ImgSequence_cls::kMaxFirstNumber);
    inputs->AddButtonItem(kReferenceButton, wxGetTranslation(wxT("Reference")));
    inputs->AddItem(Item::kString, &owner->patternText, wxString());
    inputs->Realize(sizer);
    // The callback compares the event's id with that of the preset item, so that a selection made
    // in another item does not overwrite the output size.
    inputs->AddCallback(
        [this](void*, void* second) {
            auto* event = static_cast<wxCommandEvent*>(second);
            if (event && inputs && event->GetId() == inputs->GetItemId(presetItem)) ApplySizePreset();
        },
        Inputs::kChoiceSelected);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    renderButton = new wxButtonEX(this, kRenderButton, wxGetTranslation(wxT("Render Anim")), wxDefaultPosition,
                                  wxSize(kSequenceButtonWidth, -1), wxBU_EXACTFIT, wxDefaultValidator, wxT("button"));
    // The width is the least: a translation longer than it widens the button.
    FitToBestSize(renderButton);
    buttons->Add(renderButton, 0, wxEXPAND);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButtonEX(this, kCloseButton, wxGetTranslation(wxT("Close")), wxDefaultPosition,
                                wxSize(kSequenceButtonWidth, -1), wxBU_EXACTFIT, wxDefaultValidator, wxT("button")),
                 0, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    FitWindowToSizer(this);
    renderButton->SetFocus();
}

ImgSequenceGUI_cls::~ImgSequenceGUI_cls()
{
    // After Detach the owner is null and nothing is reported, as the controller is then being
    // destroyed itself.
    if (owner) owner->ForgetDialog(this);
}

void ImgSequenceGUI_cls::ResetRenderButton()
{
    if (renderButton) {
        renderButton->SetLabel(wxGetTranslation(wxT("Render Anim")));
        // A null colour gives the control its default colour back.
        renderButton->SetBackgroundColour(wxNullColour);
        renderButton->SetForegroundColour(wxNullColour);
        renderButton->Refresh();
    }
    // Without this the next click would be taken for an abort, since OnRenderButton decides by
    // this flag.
    if (owner) owner->rendering = false;
}

void ImgSequenceGUI_cls::AbortRender()
{
    PostCommandEvent(GetParent(), ImgSequence_cls::kEndRunCommand);
    ResetRenderButton();
}

void ImgSequenceGUI_cls::ApplySizePreset()
{
    if (!owner || !inputs) return;
    // The chosen index has to reach current first, because the size is looked up by it in the next
    // step.
    inputs->TransferFromControls(presetItem);
    ImgSizeTemplate_cls::GetSize(current, owner->outputWidth, owner->outputHeight);
    inputs->UpdateAllControls(true);
}

// One button both starts and aborts: the owner's rendering flag decides which. On a start the
// order matters, from committed controls to applied pattern, checked number tag, copied settings
// and finally the posted command.
void ImgSequenceGUI_cls::OnRenderButton(wxCommandEvent&)
{
    if (!owner) return;
    if (owner->rendering) {
        AbortRender();
        return;
    }
    if (inputs) {
        inputs->CommitControls(Inputs::kAll);
        inputs->TransferFromControls(Inputs::kAll);
    }
    owner->ApplyPatternText();
    // A negative width means that the name has no number tag, so every frame would get the same
    // file name.
    if (owner->outputName.width < 0) {
        // The question is modal and runs its own event loop, so other handlers can run while it is
        // open; the flag tells them that a click is still being decided.
        owner->asking = true;
        const bool append = AskYesNo(this, wxGetTranslation(wxT("Sequence Format error")),
                                     wxGetTranslation(wxT("Not Sequence. Append 4-digit tag ?")));
        owner->asking = false;
        if (!append) return;
        owner->outputName.AppendNumberTag();
        // This also renews patternText. If it kept the untagged text, the next ApplyPatternText
        // would see a difference and put the untagged name back.
        owner->UpdateGUI(true);
    }
    // The copy is made before the command is posted, so StartRun finds the values of the click and
    // not later edits.
    owner->TakeRunSettings();
    PostCommandEvent(GetParent(), ImgSequence_cls::kStartRunCommand);
    renderButton->SetLabel(wxGetTranslation(wxT("Abort Anim")));
    renderButton->SetBackgroundColour(wxTheColourDatabase->Find(wxT("RED")));
    renderButton->SetForegroundColour(wxTheColourDatabase->Find(wxT("WHITE")));
    renderButton->Refresh();
    owner->rendering = true;
}

void ImgSequenceGUI_cls::OnReference(wxCommandEvent&)
{
    if (!owner) return;
    FileDialogEX* files = GetFileDialogEX();
    if (!files) return;
    files->SetMessage(wxGetTranslation(wxT("Select a image file to save")));
    files->SetWildcard(kImageWildcard);
    files->SetStyle(FileDialogEX::kStyleSaveWriterAsks);
    // The folder only: the name of an earlier run would be offered for a
    // run that replaces it file by file.
    files->SetPath(PathParts_cls(owner->outputName.GetName()).directory, wxString());
    files->ClearFileName();
    // Cancelling leaves the name and the first number as they were.
    if (files->ShowModal() != wxID_OK) return;
    owner->SetFileNameFromChosen(files->GetPath());
}

void ImgSequenceGUI_cls::OnClose(wxCommandEvent&)
{
    DropTypedText(this);
    // Edits not taken yet are dropped: the next opening shows the values in use.
    if (owner) owner->UpdateGUI(true);
    CloseDialog(wxID_CANCEL);
}

// ---- controller

ImgSequence_cls::ImgSequence_cls(wxWindow* parent)
{
    // The tag %04d pads the number to four digits, so 7 gives Preview0007.png.
    outputName.SetFileName(wxGetCwd() + wxT("/Preview%04d.png"));
    patternText = outputName.GetPattern();
    firstNumber.Init(wxT("ImgSequenceInitNum="), wxT("0"));
    // The dialog is made last, because its fields show the pattern and the first number set above.
    CreateGUI(parent);
}

ImgSequence_cls::~ImgSequence_cls()
{
    if (dialog) {
        // Detach has to precede Destroy: wxWidgets may delete a top-level window later, and its
        // destructor would then call ForgetDialog on a controller that no longer exists.
        dialog->Detach();
        dialog->Destroy();
        dialog = nullptr;
        gui = nullptr;
    }
}

void ImgSequence_cls::CreateGUI(wxWindow* parent)
{
    // A second call keeps the existing dialog. Without a parent there is none, so the other
    // methods check the pointer before they use it.
    if (dialog || !parent) return;
    const wxRect rect = GetSavedRect();
    dialog = new ImgSequenceGUI_cls(this, parent, rect.GetPosition(), rect.GetSize());
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
}

void ImgSequence_cls::UpdateGUI(bool force)
{
    // The text is rebuilt from the name, so a typed pattern that has not gone through
    // ApplyPatternText is lost here.
    patternText = outputName.GetPattern();
    if (dialog && dialog->GetInputs()) dialog->GetInputs()->UpdateAllControls(force);
}

void ImgSequence_cls::ForgetDialog(const ImgSequenceGUI_cls* gone)
{
    // Only the current dialog may clear the pointers; the end of another one must not cut off the
    // one in use.
    if (dialog != gone) return;
    dialog = nullptr;
    gui = nullptr;
}

void ImgSequence_cls::SetSize(int32_t width, int32_t height, float angle, bool alsoOutput)
{
    previewWidth = width;
    previewHeight = height;
    previewAngle = angle;
    if (alsoOutput) {
        outputWidth = width;
        outputHeight = height;
    }
    if (dialog && dialog->IsShown()) UpdateGUI(false);
}

void ImgSequence_cls::SetPath(const wxString& name)
{
    // Unlike SetFileNameFromChosen, this leaves the first number alone.
    if (name.empty() || name == wxT("NONE")) return;
    outputName.SetFileName(name);
    UpdateGUI(true);
}

void ImgSequence_cls::SetFileNameFromChosen(const wxString& name)
{
    outputName.SetFileName(name);
    // A name without a number keeps the earlier first number. One that starts at 12000 is held to
    // 9999, the upper limit of the field.
    if (outputName.width >= 0) firstNumber.value = std::clamp(outputName.start, 0, kMaxFirstNumber);
    UpdateGUI(true);
}

void ImgSequence_cls::ApplyPatternText()
{
    // An empty field keeps the present name, and an unchanged one needs no new parsing.
    if (patternText.empty() || patternText == outputName.GetPattern()) return;
    outputName.SetFileName(patternText);
    UpdateGUI(true);
}

wxString ImgSequence_cls::CheckOutputFits(int viewWidth, int viewHeight) const
{
    // glReadPixels outside the window reads undefined pixels, and fewer than
    // eight columns leave nothing once the width is cut to whole groups of 8.
    if (run.width >= 8 && run.height >= 1 && run.width <= viewWidth && run.height <= viewHeight)
        return wxString();
    const wxString text = wxGetTranslation(
        wxT("The output size %d x %d does not fit view 0 (%d x %d): it must be at least 8 wide and 1 high and no larger than the view."));
    // A translation has to keep the four %d in this order, or the sizes are reported in the wrong
    // places.
    return wxString::Format(text, run.width, run.height, viewWidth, viewHeight);
}

void ImgSequence_cls::TakeRunSettings()
{
    run.name = outputName;
    run.first = std::clamp(firstNumber.value, 0, kMaxFirstNumber);
    run.width = outputWidth;
    run.height = outputHeight;
    runTaken = true;
}

void ImgSequence_cls::StartRun()
{
    // The flag is used up by one run. A later start without a click therefore takes the settings
    // afresh and does not repeat the old ones.
    if (!runTaken) TakeRunSettings();
    runTaken = false;
    savedCount = 0;
    // Starting at -1 makes step 0 count as new in SaveFrame.
    lastSavedStep = -1;
}

void ImgSequence_cls::CentreOutput(int viewWidth, int viewHeight)
{
    offsetX = (viewWidth - run.width) / 2;
    offsetY = (viewHeight - run.height) / 2;
}

wxString ImgSequence_cls::GetFrameFileName() const
{
    // The sequence adds its own start to the index: the first number alone
    // numbers the first file.
    return run.name.GetFileName(int64_t{run.first} + savedCount - run.name.start, lastEye);
}

wxString ImgSequence_cls::GetRunFileName(int32_t index, int eye) const
{
    // This is the sum of GetFrameFileName with the caller's index and eye in place of savedCount
    // and lastEye, so names can be listed before anything is saved. Both sums have to change
    // together.
    return SnapshotFileName(run.name.GetFileName(int64_t{run.first} + index - run.name.start, eye));
}

bool ImgSequence_cls::SaveFrame(SnapshotSaver& saver, const ViewImage& image, int32_t step, int eye)
{
    // A step already saved counts as success, so a repaint is not reported as a failed write.
    // savedCount is not touched in this method, which lets both eyes of one step use the same
    // number.
    if (step <= lastSavedStep) return true;
    // GetFrameFileName reads this, so it has to be set before the name is built.
    lastEye = eye;
    // Centring is repeated for each picture, so the region follows a view that changes size during
    // the run.
    CentreOutput(image.width, image.height);
    return saver.SaveFrameBuffer(image, GetFrameFileName(), offsetX, offsetY, run.width, run.height,
                                 SnapshotKind::SequenceFrame);
}

void ImgSequence_cls::NoteFrameSaved(int32_t step)
{
    // A second call for the same step changes nothing, so the number moves on once per step even
    // when two eyes were saved.
    if (step <= lastSavedStep) return;
    lastSavedStep = step;
    ++savedCount;
}

void ImgSequence_cls::DrawOutline(int viewWidth, int viewHeight, const ViewProjection_cls& projection) const
{
    if (viewWidth <= 0 || viewHeight <= 0) return;
    ViewProjection_cls flat = projection;
    flat.perspective = false;
    // One unit from the anchor: the orthographic volume spans 1 vertically.
    CameraRecord_cls record;
    record.position[2] = -1.0;
    const double aspect = flat.GetAspect();
    // During a run the outline frames what the run saves; else what the
    // dialog would save.
    const int32_t width = rendering ? run.width : outputWidth;
    const int32_t height = rendering ? run.height : outputHeight;
    // In an 800 x 600 view with aspect 4/3, an output of 640 x 480 gives half sizes of about 0.533
    // and 0.4, which is 80 percent of the view each way.
    const double halfWidth = 0.5 * aspect * width / viewWidth;
    const double halfHeight = 0.5 * height / viewHeight;

    // The matrix mode is kept by hand, because neither of the attribute groups pushed below
    // includes it.
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The enable group brings back the five switches turned off below, and the viewport group the
    // viewport.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, viewWidth, viewHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    flat.ApplyProjection(record);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_LINE_LOOP);
    glVertex2d(-halfWidth, -halfHeight);
    glVertex2d(halfWidth, -halfHeight);
    glVertex2d(halfWidth, halfHeight);
    glVertex2d(-halfWidth, halfHeight);
    glEnd();
    // The modelview matrix is still the current one here, so it is popped first and the projection
    // after it.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    glPopAttrib();
}

void ImgSequence_cls::ResetRenderButton()
{
    // The dialog's own reset clears the flag through its owner; without a dialog it has to be
    // cleared directly.
    if (dialog)
        dialog->ResetRenderButton();
    else
        rendering = false;
}
