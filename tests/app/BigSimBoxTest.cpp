// A "Sim. Box" range far larger than the data, typed on the page or read from
// a project: the window keeps answering, every view draws its picture in
// time and the camera-facing layers stay as many as the user's layer count
// asks for, however large the box.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "AnswerKit.h"
#include "SlotZeroWindow.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "support/RealInput.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
using apptest::Name;

// A volume of an odd size, as a user's data is.
constexpr uint32_t kBoxX = 37, kBoxY = 29, kBoxZ = 23;
// A paint of a small volume takes some tens of milliseconds here, but a
// busy 2-core machine holds one back for seconds; ten seconds tells a paint
// whose work grew with a number (a million typed is minutes of it) from a
// slow machine. How many layers a box cuts is counted in the render tests.
constexpr double kAnswerMs = 10000.0;
// Memory a paint may take on top of what the window held before.
constexpr double kPaintMemoryMB = 300.0;

class BigSimBox : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        vxtest::WriteDf3(dir / "blob000.df3", kBoxX, kBoxY, kBoxZ, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            return (x * 7 + y * 5 + z * 3) % 200 + 40;
        });
        OpenInSlotZero(dir / "blob000.df3");
        // Four views, each looking its own way through the box.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
        Flush();
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetCanvas(3)->IsShownOnScreen(); }));
        ExpectEveryViewAnswers("the data opened");
    }

    // Every shown view draws anew within the answer time, the layers of the
    // last draw are as many as the layer count asks for at most, and the
    // paints took no more memory than a bound.
    void ExpectEveryViewAnswers(const std::string& after)
    {
        const double memoryBefore = apptest::ResidentMegabytes();
        for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 30000, kAnswerMs)) {
            EXPECT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew after " << after;
            EXPECT_LT(draw.paintMs, kAnswerMs) << "view " << draw.view << "'s paint after " << after;
        }
        const size_t layers = Layers().GetLayers().size();
        const int count = GetPreviewProperty()->GetNormalLayerCount();
        EXPECT_GT(layers, 0u) << "the volume is drawn after " << after;
        EXPECT_LE(layers, static_cast<size_t>(NormalLayerRenderer_cls::kMostLayersPerCount * count) + 2)
            << "layers for a count of " << count << " after " << after;
        EXPECT_LT(apptest::ResidentMegabytes() - memoryBefore, kPaintMemoryMB) << "memory taken after " << after;
    }
    static NormalLayerRenderer_cls& Layers()
    {
        return dynamic_cast<PreviewVolumeDrawer_cls&>(GetVolumeDrawer()).GetNormalRenderer();
    }
    // The page's field of a box bound, typed into with the real keys: a
    // click, everything selected, the number, Return.
    void TypeIntoBoxField(int32_t item, const wxString& text)
    {
        auto* field = dynamic_cast<wxTextCtrl*>(frame->GetSimBoxPage()->GetItemWindow(item));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->IsShownOnScreen());
        vxtest::ClickMiddle(field);
        ASSERT_TRUE(vxtest::YieldUntil([field] { return field->HasFocus(); })) << "the field has the focus";
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(text);
        vxtest::TypeKey(WXK_RETURN);
    }
    double* Box() { return core->GetBoxSizeParam().GetValue(); }
};

TEST_F(BigSimBox, TypedRangeOfAnySizeKeepsTheWindowAnswering)
{
    apptest::HangWatch watch(60);
    // Items of the page: the "Xrange" group, then xmin and xmax.
    constexpr int32_t kXmin = 1, kXmax = 2;
    struct Case {
        int32_t item;
        const char* text;
        double value;
    };
    const Case cases[] = {{kXmax, "100000", 100000.0},
                          {kXmax, "1000000", 1000000.0},
                          {kXmin, "-1000000", -1000000.0},
                          {kXmax, "1e30", static_cast<double>(1e30f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string step = std::string(c.text) + " typed into the Sim. Box page's item " + std::to_string(c.item);
        watch.Step(step);
        TypeIntoBoxField(c.item, wxString::FromUTF8(c.text));
        const int component = c.item == kXmin ? 0 : 3;
        ASSERT_TRUE(vxtest::WaitUntil([&] { return Box()[component] == c.value; })) << "the box took " << c.text;
        ExpectEveryViewAnswers(step);
    }
}

TEST_F(BigSimBox, ProjectSavedWithABigBoxOpensAndDraws)
{
    apptest::HangWatch watch(60);
    const std::filesystem::path project = dir / "big.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(project), true));
    // The box's block as the user's project held it: xmax 1000000. Its key
    // line after the count holds the time, the dimension, the type and then
    // the six components, xmax the fourth of them.
    std::string text = vxtest::ReadFileBytes(project);
    const size_t block = text.find("Parameter_BoxSize");
    ASSERT_NE(block, std::string::npos) << text;
    const size_t count = text.find("itemnum ", block);
    ASSERT_NE(count, std::string::npos);
    const size_t keyStart = text.find('\n', count) + 1;
    const size_t keyEnd = text.find_first_of("\r\n", keyStart);
    std::istringstream key(text.substr(keyStart, keyEnd - keyStart));
    std::vector<std::string> fields;
    for (std::string field; key >> field;) fields.push_back(field);
    ASSERT_GE(fields.size(), 9u) << text.substr(block, 300);
    fields[6] = "1000000";
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : " ") + field;
    text.replace(keyStart, keyEnd - keyStart, line);
    vxtest::WriteFileBytes(project, text);

    watch.Step("File > Open project of a project whose box reaches x 1000000");
    fileAnswer = Name(project);
    const size_t messages = vxtest::Ui().Messages().size();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return Box()[3] == 1000000.0; })) << "the project's box";
    ExpectEveryViewAnswers("the project opened");
    const auto shown = vxtest::Ui().Messages();
    EXPECT_EQ(shown.size(), messages) << "the project opened without a word: " << shown.back().text;
}

} // namespace
