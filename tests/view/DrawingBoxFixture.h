/*
 * Sets up the global state that the tree code reads and gives tests short calls to change it.
 * SetUp resets the shared state, installs a factory for the stub filter lists, makes the
 * controller and the rule, and hands their addresses to the tree globals. A test then adjusts box,
 * rotation, focus or a slot's stub list and calls Build, which returns the trees by value.
 * TearDown takes the objects and the shared state down again. The free functions at the end walk a
 * finished tree to measure it.
 */
#pragma once
// The drawing-box tree over a fresh shared state: a key-framed box and
// rotation, a tree rule, and a data controller whose slots' filter lists can
// hold a Box Copy record and clipping boxes.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "filters/BoxCopy.h"
#include "filters/FilterData.h"
#include "filters/FilterKinds.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"

namespace boxtest {

// The settings of a Box Copy entry: the program's own record.
using BoxCopyRecord = BoxCopyData_cls;

// A slot's list with an optional Box Copy record, clipping boxes on the
// volume, and a log of the display-object draws it was asked for.
class BoxFilterList : public SlotFilterList_cls {
public:
    // A record that is there but not valid is refused here, while GetDataOfType still hands it
    // out. The pointer returned there stays owned by boxCopy.
    bool HasValidOfType(int32_t kind) override { return kind == kKindBoxCopy && boxCopy && boxCopy->IsValid(); }
    FilterData_cls* GetDataOfType(int32_t kind) override { return kind == kKindBoxCopy ? boxCopy.get() : nullptr; }
    // Narrows the caller's range instead of setting it, so min and max must be filled beforehand.
    // Starting from 0..1 on an axis, clips of 0..0.5 and 0.25..1 leave 0.25..0.5. Without clips
    // the range is untouched and the result is false.
    bool GetClipRange(const wxString& target, double min[3], double max[3], bool first, const wxString&, bool*,
                      std::vector<ClipBoxEntry>* boxes) override
    {
        targets.push_back(target);
        for (const ClipBoxEntry& clip : clips) {
            for (int axis = 0; axis < 3; ++axis) {
                min[axis] = std::max(min[axis], clip.lower[axis]);
                max[axis] = std::min(max[axis], clip.upper[axis]);
            }
            if (boxes) boxes->push_back(clip);
        }
        return !clips.empty();
    }
    void DrawObjectsGL(const VolumeDrawArgs& args, ObjectPass) override { drawnObjects.push_back(args); }

    std::unique_ptr<BoxCopyRecord> boxCopy;
    std::vector<ClipBoxEntry> clips;
    std::vector<wxString> targets;
    std::vector<VolumeDrawArgs> drawnObjects;
};

// A hot spot that weighs every node the same.
class FixedHotSpots : public DrawingBoxHotSpots_cls {
public:
    explicit FixedHotSpots(double w) : weight(w) {}
    double Attenuation(const double*, const double*, double) override { return weight; }
    double weight;
};

class DrawingBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        AnimationContext::Get().Reset();
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
        TreeBoxDataSlot().SetValue(wxT("0123"));
        // The factory has to be in place before the controller is made, since Filters casts a
        // slot's list to BoxFilterList without checking its type.
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<BoxFilterList>(); });
        controller = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        rule = std::make_unique<TreeBoxRule_cls>(nullptr);
        InitDrawingBoxGlobals(nullptr, controller.get(), &controller->GetSlotParams(0), rule.get());
        SetDrawingBoxParameters(&boxSize, &boxRotate);
        SetBox(-1, -1, -1, 1, 1, 1);
        SetRotation(0, 0, 0, 0);
        SetDrawingBoxSettingsNode(&settings);
        const double focus[3] = {0.0, 0.0, 0.0};
        SetDrawingBoxTreeParams(focus, 3, 0, 1.0);
    }
    void TearDown() override
    {
        rule.reset();
        controller.reset();
        SetSlotFilterListFactory({});
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
        AnimationContext::Get().Reset();
    }

    void SetBox(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        const double corners[6] = {x0, y0, z0, x1, y1, z1};
        // The keys change first and the settings follow, so that they take the new corners. The
        // lower corner comes before the upper one.
        boxSize.ClearKeys(corners);
        settings.UpdateFromBoxSize();
    }
    void SetRotation(double a0, double a1, double a2, double a3)
    {
        const double angles[4] = {a0, a1, a2, a3};
        boxRotate.ClearKeys(angles);
    }
    BoxFilterList& Filters(int32_t slot) { return static_cast<BoxFilterList&>(controller->GetSlotParams(slot)); }
    // Replaces the slot's earlier record, so its flags are gone and a reference kept from an
    // earlier call is no longer valid.
    BoxCopyRecord& AddBoxCopy(int32_t slot)
    {
        Filters(slot).boxCopy = std::make_unique<BoxCopyRecord>();
        Filters(slot).boxCopy->SetValid(true);
        return *Filters(slot).boxCopy;
    }
    void UseTree(bool main, bool copies)
    {
        settings.useTree.flag = main;
        settings.useTreeForCopy.flag = copies;
    }
    // Takes the maximum depth before the minimum one. SetUp starts with 3 and 0.
    void Focus(double x, double y, double z, int32_t maxDepth, int32_t minDepth, double detail)
    {
        const double focus[3] = {x, y, z};
        SetDrawingBoxTreeParams(focus, maxDepth, minDepth, detail);
    }
    // A test that wants missing files noticed must pass a cache; the default null counts the
    // pieces as present.
    DrawingBoxTree_cls Build(const std::vector<wxString>& names = {}, FileCheckEntry* cache = nullptr,
                             bool requireFiles = false)
    {
        DrawingBoxTree_cls roots;
        DrawingBoxNode_cls::Build(settings, roots, names, cache, requireFiles);
        return roots;
    }

    // The controller is given the address of time. Members are destroyed in reverse order, so time
    // has to stay declared before it.
    SceneTime_cls time;
    std::unique_ptr<DF3SeqCtrl_cls> controller;
    std::unique_ptr<TreeBoxRule_cls> rule;
    Parameter_cls boxSize{6, wxT("BoxSize")};
    Parameter_cls boxRotate{4, wxT("BoxRotate")};
    DrawingBoxSettings_cls settings;
};

// Every node of the trees, depth first.
inline void ForEachNode(const DrawingBoxTree_cls& roots, const std::function<void(const DrawingBoxNode_cls&)>& visit)
{
    // A lambda cannot name itself, so the recursion goes through the std::function that holds it.
    std::function<void(const DrawingBoxNode_cls&)> walk = [&](const DrawingBoxNode_cls& node) {
        visit(node);
        for (const DrawingBoxNode_cls& child : node.Children()) walk(child);
    };
    for (const DrawingBoxNode_cls& root : roots) walk(root);
}

inline int32_t DeepestLevel(const DrawingBoxTree_cls& roots)
{
    // An empty list of roots gives 0 as well.
    int32_t deepest = 0;
    ForEachNode(roots, [&](const DrawingBoxNode_cls& node) { deepest = std::max(deepest, node.depth); });
    return deepest;
}

inline size_t NodeCount(const DrawingBoxTree_cls& roots)
{
    size_t count = 0;
    ForEachNode(roots, [&](const DrawingBoxNode_cls&) { ++count; });
    return count;
}

} // namespace boxtest
