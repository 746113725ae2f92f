// The drawing-box tree built at its node limit, for a fixed box and focus:
//  - octo_every_level: "TreeDepthMin=" and "TreeDepthMax=" 15, so every node
//    splits until the limit stops the cutting (the dialog's largest setting);
//  - octo_by_distance: depth 0..15 with detail factor 60 around a focus inside
//    the turned box, so the distance rule decides where the tree is fine;
//  - nested_copies: nested grids 15 deep on a Box Copy of every axis mirrored
//    and repeated -5..5, 10,648 roots.
// Reference, in the same run: a plain recursive subdivision of the same roots
// into one flat array of boxes, with the same refinement rule (centre taken
// into world space, distance, crit in single precision, depth limits, the
// node limit with all or none of a node's children), written here apart from
// the program's code. Both builds make and free their whole tree each time.
// The two trees must agree box for box, depth first, or the benchmark exits
// non-zero.
//
// Facts: nodes and leaves of the tree; bytes_per_node, what the program's tree
// holds (its block and its names) over its nodes, and ref_bytes_per_node for
// the flat array; rebuild, the median time of a build into the tree the
// previous build left, as the program's kept tree is built again; copy, the
// median time of one copy of the built tree, which the program never makes
// per change: the views and the export read the one tree the cache keeps.
// BOX_TREE_CASE=<name> runs that case alone (for a profiler).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "filters/BoxCopy.h"
#include "filters/FilterKinds.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"

namespace {

// A build takes milliseconds: a busy moment of a shared machine can slow
// several runs in a row, so the medians come from many alternating runs of
// each side, which such a moment cannot tip.
constexpr int kRuns = 101;

// A slot's filter list that holds one Box Copy entry, or none.
class CopyList : public SlotFilterList_cls {
public:
    bool HasValidOfType(int32_t kind) override { return kind == kKindBoxCopy && boxCopy && boxCopy->IsValid(); }
    FilterData_cls* GetDataOfType(int32_t kind) override { return kind == kKindBoxCopy ? boxCopy.get() : nullptr; }
    std::unique_ptr<BoxCopyData_cls> boxCopy;
};

struct TreeCase {
    const char* name;
    uint32_t treeType;
    double focus[3];
    int32_t maxDepth, minDepth;
    double detail;
    double rotation[4];
    bool copies;
};

const TreeCase kCases[] = {
    {"octo_every_level", TreeBoxRule_cls::kOctoTree, {0.3, 0.2, 0.1}, 15, 15, 1.0, {0, 0, 0, 0}, false},
    {"octo_by_distance", TreeBoxRule_cls::kOctoTree, {0.7, -0.4, 0.2}, 15, 0, 60.0, {10, 20, 30, 40}, false},
    {"nested_copies", TreeBoxRule_cls::kNestedGrid, {0.3, 0.2, 0.1}, 15, 0, 1.0, {0, 0, 0, 0}, true},
};

constexpr double kBox[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};
constexpr float kNestScale = 0.6f;
constexpr float kNestOffset[3] = {0.0f, 0.05f, 0.0f};
constexpr int kCopyFrom = -5, kCopyTo = 5;

// ---- the reference

struct RefNode {
    double lo[3], hi[3];
    double distance;
    int32_t firstChild = -1;
    uint8_t childCount = 0;
    uint8_t depth = 0;
};

class ReferenceTree {
public:
    explicit ReferenceTree(const TreeCase& c) : settings(c)
    {
        for (int i = 0; i < 4; ++i) {
            // Degrees to radians with the pi the program has always used.
            const double radians = c.rotation[i] * (3.14159 / 180.0);
            cosines[i] = std::cos(radians);
            sines[i] = std::sin(radians);
        }
    }

    void Build()
    {
        // The array is made for the node limit at once, as a flat build that
        // knows its bound would.
        nodes.clear();
        nodes.reserve(static_cast<size_t>(DrawingBoxNode_cls::kNodeLimit));
        made = 0;
        struct Root {
            double lo[3], hi[3];
            bool mirror[3];
            bool primary;
        };
        std::vector<Root> roots;
        Root main{};
        for (int axis = 0; axis < 3; ++axis) {
            main.lo[axis] = kBox[axis];
            main.hi[axis] = kBox[axis + 3];
        }
        main.primary = true;
        roots.push_back(main);
        made = 1;
        if (settings.copies) {
            for (int axis = 0; axis < 3; ++axis) {
                const size_t count = roots.size();
                for (size_t k = 0; k < count && Reserve(1); ++k) {
                    Root copy = roots[k];
                    copy.primary = false;
                    copy.mirror[axis] = true;
                    roots.push_back(copy);
                }
            }
            for (int axis = 0; axis < 3; ++axis) {
                const size_t count = roots.size();
                for (size_t k = 0; k < count; ++k) {
                    for (int l = kCopyFrom; l <= kCopyTo; ++l) {
                        if (l == 0) continue;
                        if (!Reserve(1)) break;
                        Root copy = roots[k];
                        copy.primary = false;
                        const double shift = l * (copy.hi[axis] - copy.lo[axis]);
                        copy.lo[axis] += shift;
                        copy.hi[axis] += shift;
                        roots.push_back(copy);
                    }
                }
            }
        }
        rootStarts.clear();
        for (const Root& root : roots) {
            const int32_t index = static_cast<int32_t>(nodes.size());
            rootStarts.push_back(index);
            RefNode node;
            for (int axis = 0; axis < 3; ++axis) {
                node.lo[axis] = root.lo[axis];
                node.hi[axis] = root.hi[axis];
            }
            nodes.push_back(node);
            Split(index, root.mirror);
        }
    }

    std::vector<RefNode> nodes;
    std::vector<int32_t> rootStarts;

private:
    bool Reserve(int64_t count)
    {
        if (made + count > DrawingBoxNode_cls::kNodeLimit) return false;
        made += count;
        return true;
    }

    static void Turn(double* v, double c, double s, int axis)
    {
        const int first = (axis + 1) % 3, second = (axis + 2) % 3;
        const double p = v[first], q = v[second];
        v[first] = c * p - s * q;
        v[second] = s * p + c * q;
    }

    void Split(int32_t index, const bool* mirror)
    {
        const bool nested = settings.treeType == TreeBoxRule_cls::kNestedGrid;
        const uint8_t depth = nodes[index].depth;
        double centre[3];
        for (int axis = 0; axis < 3; ++axis) {
            centre[axis] = (nodes[index].lo[axis] + nodes[index].hi[axis]) / 2.0;
            if (mirror[axis]) centre[axis] = -centre[axis];
        }
        Turn(centre, cosines[3], sines[3], 2);
        Turn(centre, cosines[2], sines[2], 1);
        Turn(centre, cosines[1], sines[1], 0);
        Turn(centre, cosines[0], sines[0], 2);
        double sum = 0.0;
        for (int axis = 0; axis < 3; ++axis) sum += (settings.focus[axis] - centre[axis]) * (settings.focus[axis] - centre[axis]);
        const double distance = std::sqrt(sum);
        nodes[index].distance = distance;

        if (!nested) {
            const RefNode& node = nodes[index];
            const float mean =
                static_cast<float>((node.hi[0] - node.lo[0]) + (node.hi[1] - node.lo[1]) + (node.hi[2] - node.lo[2])) /
                3.0f;
            const float scaled = static_cast<float>(settings.detail * mean);
            const float crit = distance > 0.0 ? scaled / static_cast<float>(distance) : INFINITY;
            if (crit < 1.0f && depth >= settings.minDepth) return;
        }
        if (depth >= settings.maxDepth) return;
        const int count = nested ? 1 : 8;
        if (!Reserve(count)) return;

        const int32_t first = static_cast<int32_t>(nodes.size());
        for (int k = 0; k < count; ++k) {
            RefNode child;
            child.depth = static_cast<uint8_t>(depth + 1);
            for (int axis = 0; axis < 3; ++axis) {
                double lo = -0.5, hi = 0.5;
                if (!nested) {
                    const bool upper = ((k >> axis) & 1) != 0;
                    lo = upper ? 0.0 : -0.5;
                    hi = upper ? 0.5 : 0.0;
                } else {
                    lo = lo * kNestScale + kNestOffset[axis];
                    hi = hi * kNestScale + kNestOffset[axis];
                }
                const double pmin = nodes[index].lo[axis], pmax = nodes[index].hi[axis];
                child.lo[axis] = pmin + (pmax - pmin) * (lo + 0.5);
                child.hi[axis] = pmax - (pmax - pmin) * (0.5 - hi);
            }
            nodes.push_back(child);
        }
        nodes[index].firstChild = first;
        nodes[index].childCount = static_cast<uint8_t>(count);
        // Children are never mirrored themselves: their root's transform does it.
        for (int k = 0; k < count; ++k) Split(first + k, mirror);
    }

    TreeCase settings;
    double cosines[4], sines[4];
    int64_t made = 0;
};

// ---- the program's tree

struct ProgramSetup {
    SceneTime_cls time;
    std::unique_ptr<DF3SeqCtrl_cls> controller;
    std::unique_ptr<TreeBoxRule_cls> rule;
    Parameter_cls boxSize{6, wxT("BoxSize")};
    Parameter_cls boxRotate{4, wxT("BoxRotate")};
    DrawingBoxSettings_cls settings;

    explicit ProgramSetup(const TreeCase& c)
    {
        AnimationContext::Get().Reset();
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<CopyList>(); });
        controller = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        rule = std::make_unique<TreeBoxRule_cls>(nullptr);
        rule->treeType.value = c.treeType;
        rule->nestScale.value = kNestScale;
        for (int axis = 0; axis < 3; ++axis) rule->nestOffset.values[axis] = kNestOffset[axis];
        InitDrawingBoxGlobals(nullptr, controller.get(), &controller->GetSlotParams(0), rule.get());
        SetDrawingBoxParameters(&boxSize, &boxRotate);
        boxSize.ClearKeys(kBox);
        boxRotate.ClearKeys(c.rotation);
        settings.UpdateFromBoxSize();
        SetDrawingBoxSettingsNode(&settings);
        SetDrawingBoxTreeParams(c.focus, c.maxDepth, c.minDepth, c.detail);
        settings.useTree.flag = true;
        settings.useTreeForCopy.flag = c.copies;
        if (c.copies) {
            auto record = std::make_unique<BoxCopyData_cls>();
            for (int axis = 0; axis < 3; ++axis) {
                record->mirror.flags[axis] = true;
                record->copy.flags[axis] = true;
                record->from.values[axis] = kCopyFrom;
                record->to.values[axis] = kCopyTo;
            }
            record->SetValid(true);
            static_cast<CopyList&>(controller->GetSlotParams(0)).boxCopy = std::move(record);
        }
    }
    ~ProgramSetup()
    {
        SetDrawingBoxSettingsNode(nullptr);
        rule.reset();
        controller.reset();
        SetSlotFilterListFactory({});
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
    }

    void Build(DrawingBoxTree_cls& roots) { DrawingBoxNode_cls::Build(settings, roots, {}, nullptr, false); }
};

// ---- comparing and counting

size_t CountNodes(const DrawingBoxNode_cls& node, size_t& leaves)
{
    size_t count = 1;
    if (!node.HasChildren()) ++leaves;
    for (const DrawingBoxNode_cls& child : node.Children()) count += CountNodes(child, leaves);
    return count;
}

bool SameBoxes(const DrawingBoxNode_cls& node, const std::vector<RefNode>& ref, int32_t index)
{
    const RefNode& other = ref[static_cast<size_t>(index)];
    for (int axis = 0; axis < 3; ++axis)
        if (node.boxMin[axis] != other.lo[axis] || node.boxMax[axis] != other.hi[axis]) return false;
    if (node.distance != other.distance || node.depth != other.depth) return false;
    if (node.Children().size() != other.childCount) return false;
    for (size_t k = 0; k < node.Children().size(); ++k)
        if (!SameBoxes(node.Children()[k], ref, other.firstChild + static_cast<int32_t>(k))) return false;
    return true;
}

} // namespace

int main()
{
    int failures = 0;
    for (const TreeCase& c : kCases) {
        if (std::getenv("BOX_TREE_CASE") && std::string(std::getenv("BOX_TREE_CASE")) != c.name) continue;
        ProgramSetup program(c);
        ReferenceTree reference(c);

        DrawingBoxTree_cls roots;
        program.Build(roots);
        const size_t treeBytes = roots.GetBytesHeld();
        reference.Build();

        size_t nodes = 0, leaves = 0;
        for (const DrawingBoxNode_cls& root : roots) nodes += CountNodes(root, leaves);
        bool same = nodes == reference.nodes.size() && roots.size() == reference.rootStarts.size();
        for (size_t r = 0; same && r < roots.size(); ++r) same = SameBoxes(roots[r], reference.nodes, reference.rootStarts[r]);
        if (!same) {
            std::fprintf(stderr, "bench_box_tree: %s: the program's tree (%zu nodes) differs from the reference's (%zu)\n",
                         c.name, nodes, reference.nodes.size());
            ++failures;
            continue;
        }

        const auto [ours, ref] = vxbench::PairedMedianSeconds(
            kRuns,
            [&] {
                DrawingBoxTree_cls built;
                program.Build(built);
            },
            [&] {
                ReferenceTree fresh(c);
                fresh.Build();
            });
        const double rebuild = vxbench::MedianSeconds(kRuns, [&] { program.Build(roots); });
        const double copy = vxbench::MedianSeconds(kRuns, [&] { const DrawingBoxTree_cls copied = roots; });
        vxbench::Report(std::string("box_tree_") + c.name, ours, ref,
                        {{"nodes", std::to_string(nodes)},
                         {"leaves", std::to_string(leaves)},
                         {"roots", std::to_string(roots.size())},
                         {"bytes_per_node", std::to_string(treeBytes / nodes)},
                         {"ref_bytes_per_node", std::to_string(reference.nodes.capacity() * sizeof(RefNode) / nodes)},
                         {"rebuild", std::to_string(rebuild)},
                         {"copy", std::to_string(copy)}});
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
