// Every text, number and choice field of the running program shows the value
// its model holds, as GTK holds it (the entry's text, the buffer the text view
// shows) and draws it: the fields of every row the Filter menu adds and of
// every tool window the menus open, found in the windows themselves, after
// the rows are built, after an edit typed through the X server and its Undo
// and Redo, at another key frame and after File > Open project. A multi-line
// field shows its own buffer and is drawn with its text, and what is typed
// into the Text object's field reaches the scene POV-Ray is given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "FieldWalkKit.h"
#include "app/ControlPanel.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "filters/FilterWithParameter.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "view/GLCanvasCtrl.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::ForEachWindow;
using apptest::IsShownInItsWindow;
using apptest::ModelText;
using apptest::Name;
using apptest::ShownForms;
using apptest::ShownTopWindows;
using Item = NumericalInputItem_cls;

// The item's variable moved to another value its field can show: a number
// by a step within its range, a choice to the next one, a text changed.
void Perturb(Item& item)
{
    const bool ranged = item.min < item.max;
    const auto within = [&](double value) { return ranged ? std::min(std::max(value, item.min), item.max) : value; };
    const auto step = [&](double value) {
        const double moved = within(value + (ranged ? (item.max - item.min) / 7.0 : 0.25 * (std::abs(value) + 1.0)));
        return moved != value ? moved : within(value - (ranged ? (item.max - item.min) / 7.0 : 1.0));
    };
    switch (item.type) {
    case Item::kInt:
    case Item::kInt2:
    case Item::kSpin:
    case Item::kSpinNoTab: {
        auto& value = *static_cast<int32_t*>(item.var);
        const int32_t moved = static_cast<int32_t>(within(value + 1.0));
        value = moved != value ? moved : static_cast<int32_t>(within(value - 1.0));
        break;
    }
    case Item::kFloat: {
        auto& value = *static_cast<float*>(item.var);
        value = static_cast<float>(step(value));
        break;
    }
    case Item::kDouble: {
        auto& value = *static_cast<double*>(item.var);
        value = step(value);
        break;
    }
    case Item::kChoice:
        if (item.count > 1) {
            auto& value = *static_cast<int32_t*>(item.var);
            value = item.first + (value - item.first + 1) % item.count;
        }
        break;
    case Item::kString:
        *static_cast<wxString*>(item.var) += wxT("P");
        break;
    default:
        break;
    }
}

// Whether another window lies over some of the window on the screen: its
// pixels there are not its own.
bool IsCovered(wxWindow* window)
{
    const wxWindow* own = wxGetTopLevelParent(window);
    const wxRect place = window->GetScreenRect();
    for (wxWindow* top : ShownTopWindows())
        if (top != own && top->GetScreenRect().Intersects(place)) return true;
    return false;
}

struct FieldAudit {
    int formFields = 0;
    int otherFields = 0;
    std::vector<std::string> faults;
    std::string Report() const
    {
        std::string text;
        for (const std::string& fault : faults) text += "\n  " + fault;
        return text;
    }
};

class FieldsShowTheModel : public apptest::EveryFieldWindow {
protected:
    // The fields of a box a command opened by itself, as it stands there.
    void OnModalUp(wxDialog* dialog) override
    {
        const FieldAudit audit = Check({dialog});
        modalFields += audit.formFields;
        modalFaults.insert(modalFaults.end(), audit.faults.begin(), audit.faults.end());
    }

    // Each row's own advanced dialog, checked as it stands and cancelled.
    void OpenEveryAdvancedDialog()
    {
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            const size_t modalBefore = closedModal.size();
            list->GetAt(i)->OpenSettings();
            Flush();
            if (closedModal.size() > modalBefore) ++advancedDialogs;
        }
    }

    // Every field shown in every window, against its model: a form's field
    // against its variable, a view's memo against the shared memo, and every
    // multi-line field against its own buffer and the screen.
    FieldAudit Check() { return Check(ShownTopWindows()); }
    FieldAudit Check(const std::vector<wxWindow*>& tops)
    {
        FieldAudit audit;
        std::set<wxWindow*> formControls;
        for (MultiNumericalInputsBase_cls* form : ShownForms(tops)) {
            for (Item& item : form->items) {
                wxString expected;
                if (!ModelText(item, expected)) continue;
                ForEachWindow(item.control, [&](wxWindow* window) { formControls.insert(window); });
                if (!IsShownInItsWindow(item.control)) continue;
                ++audit.formFields;
                const wxString shown = vxtest::ShownText(item.control);
                if (shown != expected)
                    audit.faults.push_back(apptest::FieldPlace(item.control, item.label, item.type) + ": GTK holds \"" +
                                           shown.utf8_string() + "\", the model \"" + expected.utf8_string() + "\"");
            }
        }
        for (int view = 0; view < 4 && std::find(tops.begin(), tops.end(), frame) != tops.end(); ++view) {
            MainGLCanvas_cls* canvas = frame->GetCanvas(view);
            GLCanvasCtrl_cls* panel = canvas ? canvas->GetPanel() : nullptr;
            if (!panel || !panel->memoBox) continue;
            const wxString memo = frame->memoString.GetValue();
            if (vxtest::ShownText(panel->memoBox) != memo)
                audit.faults.push_back("the memo of view " + std::to_string(view) + " holds \"" +
                                       vxtest::ShownText(panel->memoBox).utf8_string() + "\", the memo is \"" +
                                       memo.utf8_string() + "\"");
        }
        for (wxWindow* top : tops)
            ForEachWindow(top, [&](wxWindow* window) {
                auto* text = dynamic_cast<wxTextCtrl*>(window);
                if (!text && !dynamic_cast<wxSpinCtrl*>(window) && !dynamic_cast<wxComboBox*>(window)) return;
                if (!formControls.count(window)) ++audit.otherFields;
                std::string why;
                if (!vxtest::ShowsItsOwnBuffer(window, why)) audit.faults.push_back(apptest::FieldPlace(window, "", 0) + ": " + why);
                // A multi-line field on screen with a text is drawn with it.
                if (text && text->IsMultiLine() && text->IsShownOnScreen() && !text->GetValue().empty() &&
                    !IsCovered(text) && vxtest::InkPixels(text) == 0)
                    audit.faults.push_back(apptest::FieldPlace(window, "", 0) + " is drawn without its text \"" +
                                           text->GetValue().utf8_string() + "\"");
            });
        return audit;
    }

    // Waits until every field shows its model (a refresh asked for by a
    // paint comes after the paint); the faults still seen then.
    testing::AssertionResult AllFieldsShowTheModel(const char* stage)
    {
        FieldAudit audit;
        vxtest::WaitUntil([&] { return (audit = Check()).faults.empty(); }, 15000);
        if (audit.faults.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "after " << stage << ", of " << audit.formFields << " form fields and "
                                           << audit.otherFields << " others:" << audit.Report();
    }

    // Types the text over the field's through the X server, then Tab.
    // Without a window manager a click does not move the keyboard focus: the
    // pointer goes over the field and the focus is put where a click puts it.
    bool TypeIntoAndTab(wxWindow* field, const wxString& text)
    {
        if (!field || !vxtest::WaitUntil([field] { return field->IsShownOnScreen(); })) return false;
        const vxtest::KeyboardGrab grab(frame);
        wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(4, 4)));
        vxtest::LetInputArrive();
        field->SetFocus();
        if (!vxtest::WaitUntil([field] { return wxWindow::FindFocus() == field; })) return false;
        // The focus selected the field's whole text: typing replaces it.
        vxtest::TypeText(text);
        if (!vxtest::WaitUntil([&] { return vxtest::ShownText(field) == text; })) return false;
        vxtest::TypeKey(WXK_TAB);
        return vxtest::WaitUntil([field] { return wxWindow::FindFocus() != field; });
    }

    int modalFields = 0;
    int advancedDialogs = 0;
    std::vector<std::string> modalFaults;
};

TEST_F(FieldsShowTheModel, EveryFieldOfEveryRowAndToolWindowShowsWhatItsModelHolds)
{
    AddEveryRowKind();
    OpenEveryAdvancedDialog();
    OpenEveryToolWindow();
    EXPECT_GT(advancedDialogs, 10) << "the rows open their advanced dialogs";
    EXPECT_GT(modalFields, 40) << "the modal dialogs show their fields: " << testing::PrintToString(closedModal);
    EXPECT_TRUE(modalFaults.empty()) << "the fields of the modal dialogs:" << [&] {
        std::string text;
        for (const std::string& fault : modalFaults) text += "\n  " + fault;
        return text;
    }();
    ASSERT_NE(TextObject(), nullptr) << "the Filter menu adds a Text object";
    wxWindow* textField = TextField();
    ASSERT_NE(textField, nullptr);
    EXPECT_TRUE(AllFieldsShowTheModel("the rows were built and the tool windows opened"));
    {
        const FieldAudit audit = Check();
        EXPECT_GT(audit.formFields, 150) << "the rows and tool windows show their fields";
    }

    // An edit typed through the X server, as one undo step.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();
    ASSERT_TRUE(TypeIntoAndTab(textField, wxT("Zq7"))) << "GTK holds \"" << vxtest::ShownText(textField) << "\"";
    EXPECT_TRUE(vxtest::WaitUntil([&] { return TextObject()->ObjectData().text.GetValue() == wxT("Zq7"); }))
        << "the Text object's text is \"" << TextObject()->ObjectData().text.GetValue() << "\"";
    EXPECT_EQ(history.GetPosition(), start + 1) << "the typed text is one undo step";
    EXPECT_TRUE(AllFieldsShowTheModel("a typed edit"));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(TextObject()->ObjectData().text.GetValue(), wxT("Text"));
    EXPECT_TRUE(AllFieldsShowTheModel("Undo"));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    EXPECT_EQ(TextObject()->ObjectData().text.GetValue(), wxT("Zq7"));
    EXPECT_TRUE(AllFieldsShowTheModel("Redo"));

    // Every keyed parameter of the rows moves between the first frame and
    // the last; the end button goes there.
    SceneTime_cls& scene = frame->GetSceneTime();
    const int32_t last = scene.workMax.value;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        auto* entry = dynamic_cast<FilterWithParameter_cls*>(list->GetAt(i));
        Parameter_cls* parameter = entry ? entry->GetParameter() : nullptr;
        if (!parameter || parameter->GetDimension() <= 0) continue;
        parameter->SetTimeDependent(true);
        std::vector<double> key(parameter->GetValue(), parameter->GetValue() + parameter->GetDimension());
        parameter->SetKeyAt(scene.GetTime(0), key.data());
        for (double& value : key) value += 0.25 * (std::abs(value) + 1.0);
        parameter->SetKeyAt(scene.GetTime(last), key.data());
    }
    ClickPlayControl(ControlPanel_cls::kEndId);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return scene.GetCurrentFrame() == last; }));
    EXPECT_TRUE(AllFieldsShowTheModel("a move to another key frame"));

    // Two projects whose every field differs: the first as it stands, the
    // second with every variable of every form moved on (each field shown
    // with it, as if typed).
    const fs::path first = dir / "first.nbp";
    const fs::path second = dir / "second.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(first), true));
    for (MultiNumericalInputsBase_cls* form : ShownForms()) {
        for (Item& item : form->items)
            if (wxString unused; ModelText(item, unused) && item.type != Item::kPath) Perturb(item);
        form->UpdateAllControls(true);
    }
    ASSERT_TRUE(frame->SaveProject(Name(second), true));

    for (const fs::path& project : {first, second, first}) {
        SCOPED_TRACE(project.filename().string());
        ASSERT_TRUE(OpenProject(project));
        ASSERT_NE(TextObject(), nullptr);
        EXPECT_TRUE(AllFieldsShowTheModel("File > Open project"));
    }

    // Typed after a read, the text reaches the scene POV-Ray is given.
    ASSERT_TRUE(TypeIntoAndTab(TextField(), wxT("Wy5")));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return TextObject()->ObjectData().text.GetValue() == wxT("Wy5"); }));
    closeModal = false;
    const std::string exported = apptest::ExportSnapScene(frame, dir / "pov");
    EXPECT_NE(exported.find("\"Wy5\""), std::string::npos) << "the exported text object writes the typed text";
    EXPECT_EQ(exported.find("\"Zq7\""), std::string::npos);
}

} // namespace

namespace {

// A line break typed into a multi-line field is text like any other: the
// lines reach the model together when the field commits, as one undo step,
// and nothing reaches it while the user is still typing.
TEST_F(FieldsShowTheModel, LinesTypedIntoTheTextObjectAreOneEditAtTheCommit)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddPrimitiveFirst + 6);
    Flush();
    ASSERT_TRUE(vxtest::WaitUntil([] { return !ProjectLoadPending; }));
    ASSERT_NE(TextObject(), nullptr) << "the command adds a Text object";
    wxWindow* field = TextField();
    ASSERT_TRUE(field && vxtest::WaitUntil([field] { return field->IsShownOnScreen(); }));
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();

    const vxtest::KeyboardGrab grab(frame);
    wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(4, 4)));
    vxtest::LetInputArrive();
    field->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([field] { return wxWindow::FindFocus() == field; }));
    vxtest::TypeText(wxT("Ab"));
    vxtest::TypeKey(WXK_RETURN);
    vxtest::TypeText(wxT("Cd"));
    ASSERT_TRUE(vxtest::WaitUntil([&] { return vxtest::ShownText(field) == wxT("Ab\nCd"); }))
        << "GTK holds \"" << vxtest::ShownText(field) << "\"";
    Flush();
    EXPECT_EQ(TextObject()->ObjectData().text.GetValue(), wxT("Text")) << "nothing is taken while the user types";
    EXPECT_EQ(history.GetPosition(), start);

    vxtest::TypeKey(WXK_TAB);
    ASSERT_TRUE(vxtest::WaitUntil([field] { return wxWindow::FindFocus() != field; }));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return TextObject()->ObjectData().text.GetValue() == wxT("Ab\nCd"); }))
        << "the Text object's text is \"" << TextObject()->ObjectData().text.GetValue() << "\"";
    EXPECT_EQ(history.GetPosition(), start + 1) << "the two lines are one undo step";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(TextObject()->ObjectData().text.GetValue(), wxT("Text")) << "one Undo takes the whole text back";
    EXPECT_TRUE(AllFieldsShowTheModel("Undo of the typed lines"));
}

} // namespace
