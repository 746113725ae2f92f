/*
 * Drives the tree rule, the drawing box and the volume box's material through a running core and
 * main window, and checks what reaches the program-wide state the tree is built from. Settings go
 * in as project lines or config text, ApplySettings carries them into that state, and
 * BuildDrawingBoxTree then makes the nodes from it. The tests therefore set values first, apply
 * them next and look at the state or the tree last. The state is reached through global getters,
 * so two tests also destroy the core early to see that its pointers are cleared.
 */
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "CoreFixture.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyCtrl.h"
#include "filters/TexPropertyGUI.h"
#include "support/Df3Fixture.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxDialogEXKey.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

// A camera list whose three focus sources are three known points.
class FocusCameras : public CameraPathsLink_cls {
public:
    // Source 2 gives (20, 21, 22): each source and axis has its own number, so a mixed-up source
    // or axis shows in the checks.
    void GetTreeFocus(int32_t source, double point[3]) override
    {
        for (int axis = 0; axis < 3; ++axis) point[axis] = 10.0 * source + axis;
    }
};

// The global getters, the filter globals and the tree state have to name the very objects the core
// holds, and read null once the core is gone.
TEST_F(CoreTest, CoreOwnsTheTreeRuleAndTheDrawingBoxSettings)
{
    TreeBoxRule_cls& rule = core->GetTreeRule();
    EXPECT_EQ(GetTreeBoxRule(), &rule);
    EXPECT_EQ(GetFilterGlobals().boxRule, &rule);
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    EXPECT_EQ(state.treeRule, &rule);
    EXPECT_EQ(state.settingsNode, &core->GetDrawingBoxSettings());
    EXPECT_EQ(state.dataController, frame->GetDataController());
    EXPECT_EQ(state.boxSize, &core->GetBoxSizeParam());
    EXPECT_EQ(state.boxRotate, &core->GetBoxRotateParam());
    ASSERT_NE(rule.GetGUI(), nullptr);
    EXPECT_EQ(rule.GetGUI()->GetParent(), frame);

    // From here on `rule` refers to an object the core owned, so the checks below compare the
    // global pointers with null and leave it alone.
    DestroyCore();
    EXPECT_EQ(GetTreeBoxRule(), nullptr);
    EXPECT_EQ(GetFilterGlobals().boxRule, nullptr);
    EXPECT_EQ(GetDrawingBoxTreeState().treeRule, nullptr);
    EXPECT_EQ(GetDrawingBoxTreeState().settingsNode, nullptr);
    EXPECT_EQ(GetDrawingBoxTreeState().boxSize, nullptr);
}

TEST_F(CoreTest, CommandOpensTreeConfigure)
{
    wxCommandEvent command(wxEVT_MENU, cmd::TreePreference);
    // The command is posted as a menu would send it, and it is handled when Flush runs the queue.
    wxPostEvent(frame, command);
    Flush();
    wxWindow* dialog = core->GetTreeRule().GetGUI();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetLabel(), "Tree Configure");
    dialog->Hide();
}

TEST_F(CoreTest, TimeStepGivesTheTreeItsParametersAndTheBoxItsCorners)
{
    // The cameras have to be in place before ApplySettings, because the focus point is asked from
    // them there.
    frame->SetCameraPaths(std::make_unique<FocusCameras>());
    TreeBoxRule_cls& rule = core->GetTreeRule();
    rule.ReadConfig(wxT("TreeFocusType=2"));
    rule.ReadConfig(wxT("TreeDepthMax=99"));
    rule.ReadConfig(wxT("TreeDepthMin=2"));
    rule.ReadConfig(wxT("TreeCritScale=2.5"));
    // Minimum x, y, z first, then maximum x, y, z: the box runs from (-2, -1, 0) to (2, 1, 5).
    const double corners[6] = {-2, -1, 0, 2, 1, 5};
    core->GetBoxSizeParam().ClearKeys(corners);

    frame->ApplySettings();
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    // The 99 read above is cut to 15, while the minimum of 2 is taken as it is.
    EXPECT_EQ(state.maxDepth, 15);
    EXPECT_EQ(state.minDepth, 2);
    EXPECT_DOUBLE_EQ(state.detailFactor, 2.5);
    EXPECT_DOUBLE_EQ(state.focus[0], 20.0) << "the anchor";
    EXPECT_DOUBLE_EQ(state.focus[2], 22.0);
    const DrawingBoxSettings_cls& box = core->GetDrawingBoxSettings();
    EXPECT_TRUE(box.primary);
    EXPECT_DOUBLE_EQ(box.boxMin[0], -2.0);
    EXPECT_DOUBLE_EQ(box.boxMax[2], 5.0);
    // Global texture mapping follows the same box.
    EXPECT_DOUBLE_EQ(GetMappingBox().min[0], -2.0);
    EXPECT_DOUBLE_EQ(GetMappingBox().max[2], 5.0);
    // The y side runs from -1 to 1, a length of 2, and the scale is one over it: 0.5.
    EXPECT_DOUBLE_EQ(GetMappingBox().scale[1], 0.5);
}

TEST_F(CoreTest, VolumeBoxHoldsARealMaterialLinkedToTheTreeAlpha)
{
    DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    FilterWithTextureData_cls* material = state.volumeBoxMaterial->GetMaterial();
    ASSERT_NE(material, nullptr);
    // The material's alpha is linked to the tree state's number, which is why the TexAlpha line
    // read below is looked for in state.textureAlpha.
    EXPECT_EQ(material->GetAlphaLink(), &state.textureAlpha);
    EXPECT_EQ(material->transmitType.value, 1u);
    EXPECT_FLOAT_EQ(material->specular.value, 0.0f);
    // The section's header line is handed over separately, so the stream begins with the first
    // line after it and ends the section with --END.
    std::istringstream rest("TexAlpha=0.4\nTexColorArray=0 1 0\n--END\n");
    core->ReadSelectedParts(rest, wxT("--TextureForVolumeBox"), ConfigSource::Project);
    // The value passes through a float, and 0.4f widened to double differs from 0.4 by more than
    // EXPECT_DOUBLE_EQ allows; the expected number is widened the same way.
    EXPECT_DOUBLE_EQ(state.textureAlpha, static_cast<double>(0.4f));
    EXPECT_FLOAT_EQ(material->colorArray.values[1], 1.0f);

    // volumeBoxMaterial outlives the core and then holds no material. The `material` pointer taken
    // above must not be used after this call.
    DestroyCore();
    EXPECT_EQ(GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial(), nullptr) << "the core's material goes with it";
}

TEST_F(CoreTest, SimBoxClickAndTheTextureCommandOpenTheVolumeBoxMaterial)
{
    TexPropertyCtrl_cls* texture = core->GetTextureSettings();
    ASSERT_NE(texture, nullptr);
    TexPropertyGUI_cls* dialog = texture->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_FALSE(dialog->IsShown()) << "made at start-up, hidden";

    MultiNumericalInputsPanel_cls* page = frame->GetSimBoxPage();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(page);
    press.SetId(page->GetId());
    // HandleWindowEvent runs the handlers at once, without the real mouse; Flush then delivers
    // whatever they posted. The click makes the material the dialog's target, and the command
    // below shows the dialog.
    page->HandleWindowEvent(press);
    Flush();
    FilterWithTextureData_cls* material = GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(texture->GetTarget(), material);

    wxCommandEvent command(wxEVT_MENU, cmd::Texture);
    wxPostEvent(frame, command);
    Flush();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("VolumeBox:Texture Property Configure"));

    // An edit in the dialog is in the box's project section at once, and one undo step.
    MultiNumericalInputsPanel_cls* upper = dialog->GetUpperPanel();
    // The row is found by its label, so the test holds when rows are added or moved; -1 means no
    // such row.
    int32_t specular = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(upper->items.size()); ++i)
        if (upper->items[i].label == wxT("Specular")) specular = i;
    ASSERT_GE(specular, 0);
    // The number GetItemWindow takes is the item's index plus 2.
    auto* field = dynamic_cast<TextCtrlEX_cls*>(upper->GetItemWindow(specular + 2));
    ASSERT_NE(field, nullptr);
    // ChangeValue sends no text event, so it is the posted Enter that commits the number.
    field->ChangeValue(wxT("1.25"));
    PostEnterChar(upper, field->GetId());
    Flush();
    EXPECT_FLOAT_EQ(material->specular.value, 1.25f);
    // The line breaks on both sides make the search match a whole line, with the value written to
    // six decimals.
    EXPECT_NE(core->GetDrawingBox().GetItemsText().Find(wxT("\nTexColorSpecular=1.250000\n")), wxNOT_FOUND);
    GetCommandHistory().Undo();
    EXPECT_FLOAT_EQ(material->specular.value, 0.0f);
    dialog->Hide();
}

// A file opened under /pre/ is to appear in the tree under /full/, while the frame goes on
// reporting the name that was opened.
TEST_F(CoreTest, FrameBuildsTheTreeFromTheSlotsFilesThroughTheAlias)
{
    vxtest::TempDir dir;
    fs::create_directories(dir / "pre");
    fs::create_directories(dir / "full");
    vxtest::WriteDf3(dir / "pre" / "vol_0.df3", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    // These bytes are no DF3 volume. The tree needs the aliased file's name and whether it exists,
    // not its contents.
    vxtest::WriteFileBytes(dir / "full" / "vol_0.df3", "rendered");
    core->OpenData(Name(dir / "pre" / "vol_0.df3"));
    EXPECT_EQ(frame->GetActiveFrameFileName(), Name(dir / "pre" / "vol_0.df3"));
    EXPECT_EQ(frame->GetSlotFrameFileName(0), Name(dir / "pre" / "vol_0.df3"));
    EXPECT_EQ(frame->GetSlotFrameFileName(1), wxString());

    TreeBoxRule_cls& rule = core->GetTreeRule();
    rule.ReadConfig(wxT("AliasRuleUse=1"));
    rule.ReadConfig(wxT("AliasRuleBaseFrom=/pre/"));
    rule.ReadConfig(wxT("AliasRuleBaseTo=/full/"));
    frame->ApplySettings();

    DrawingBoxTree_cls roots;
    frame->BuildDrawingBoxTree(roots, false, false);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots.GetFileNames(roots[0])[0], Name(dir / "full" / "vol_0.df3"));
    EXPECT_FALSE(roots[0].filesPresent) << "no file check unless forced or scanning";
    frame->BuildDrawingBoxTree(roots, true, true);
    EXPECT_TRUE(roots[0].filesPresent) << "the aliased file exists";
    // The new base names a folder that was not made. The remembered file check is dropped before
    // the next build, or the answer found for /full/ could stand in for a new one.
    rule.ReadConfig(wxT("AliasRuleBaseTo=/gone/"));
    frame->GetDataController()->ForgetFileCheck(-1);
    frame->BuildDrawingBoxTree(roots, true, true);
    EXPECT_FALSE(roots[0].filesPresent);
}

TEST_F(CoreTest, NodeLimitIsToldInTheStatusBar)
{
    TreeBoxRule_cls& rule = core->GetTreeRule();
    rule.ReadConfig(wxT("TreeDepthMax=15"));
    // With eight children a node, splitting everything down to depth 7 would give 8^7 = 2,097,152
    // nodes on that level alone, enough to reach the limit.
    rule.ReadConfig(wxT("TreeDepthMin=7"));
    core->GetDrawingBoxSettings().ReadItems(wxT("DrawingBoxUse8TRee=1"));
    frame->ApplySettings();
    DrawingBoxTree_cls roots;
    frame->BuildDrawingBoxTree(roots, false, false);
    EXPECT_TRUE(GetDrawingBoxTreeState().nodeLimitReached);
    // The text is searched for within the first status field, so other words may stand around it.
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find(GetDrawingBoxLimitText()), wxNOT_FOUND);
}

TEST_F(CoreTest, ProjectLinesReachTheRuleAndTheBox)
{
    // One stream serves all three reads. The first two settings are complete in their own line and
    // must leave it untouched, or TexTransmitType would be gone when the texture section reads up
    // to --END.
    std::istringstream rest("TexTransmitType=1\n--END\nAfter=1\n");
    core->ReadSelectedParts(rest, wxT("TreeType=1"), ConfigSource::Project);
    core->ReadSelectedParts(rest, wxT("DrawingBoxMaxY=4"), ConfigSource::Project);
    core->ReadSelectedParts(rest, wxT("--TextureForVolumeBox"), ConfigSource::Project);
    EXPECT_EQ(core->GetTreeRule().treeType.value, 1u);
    // Index 1 is the y axis, matching DrawingBoxMaxY.
    EXPECT_DOUBLE_EQ(core->GetDrawingBoxSettings().maximum[1].value, 4.0);
    const wxString items = core->GetDrawingBox().GetItemsText();
    EXPECT_NE(items.Find(wxT("DrawingBoxMaxY=4\n")), wxNOT_FOUND);
    // The volume box holds the real material: the section is its 45 lines with the value read.
    const int section = items.Find(wxT("--TextureForVolumeBox\nTexColorType=0\n"));
    ASSERT_NE(section, wxNOT_FOUND);
    // Cutting the text at the section's start keeps the searches below from matching lines that
    // come before it.
    const wxString texture = items.Mid(section);
    EXPECT_NE(texture.Find(wxT("\nTexTransmitType=1\n")), wxNOT_FOUND);
    EXPECT_NE(texture.Find(wxT("\nTexColorSpecular=0.000000\n")), wxNOT_FOUND) << "the volume box's preset";
    // TexReflectionOn followed directly by --END shows that it is the section's last line.
    EXPECT_NE(texture.Find(wxT("\nTexReflectionOn=1\n--END\n")), wxNOT_FOUND);
    EXPECT_TRUE(core->GetDrawingBox().GetTreeRuleText().StartsWith(wxT("TreeType=1\n")));
}

} // namespace
