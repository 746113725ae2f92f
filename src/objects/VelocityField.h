#pragma once
// The velocity-field entry (kind 18, "VelocityField") of a data slot's
// filter list: a regular grid of arrows showing the velocity whose
// components are the current frames of three data slots
// ("PovVelocityFiledX=" ...; VelocityComponents.h).
//
// The grid. Nx x Ny x Nz points ("PovVelFieldArrowNumber=") sit at the
// centres of equal cells of the clip box (the unit box narrowed by the
// clipping entries that target the entry's FilterName), x fastest. At each
// point the three components are sampled trilinearly from one cell and the
// arrow runs from the point p to the tip t = p + v L / BoxHalfExtents. A
// point of zero velocity has no arrow; the walk goes on. An axis with no
// arrows has no points at all, and nothing divides by it.
//
// No arrows at all, without a message box, when the components differ in
// size, one has no voxels yet, or an axis has fewer than 2 voxels (no cell to
// sample): the status bar says which, and the scene declares nothing, so the
// object union leaves the entry out (IsPovObjectDeclared).
//
// The views draw each arrow as three lines whose head spreads across the
// line of sight, in one batch at every paint (VelocityFieldDraw.cpp); the
// scene gets a cylinder and a cone per arrow (VelocityFieldPov.cpp), either
// in the material's one texture or, with a colour map, each coloured by |v|.
// Shapes that would print with both ends equal are left out: POV-Ray stops
// on a degenerate cone or cylinder.
//
// Values read from a file are held where the arithmetic needs them: arrow
// numbers 0..40, slots 0..3, width and head size not negative, and a length,
// width or head size that is not a finite number takes its default.
// The entry changes no voxels and its signature is constant.
// GUI thread.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithParameter.h"
#include "objects/VelocityComponents.h"
#include "objects/VelocityMaterial.h"

class MultiNumericalInputs_cls;

class PovVelFieldData_cls : public PovVelocityDataCommon_cls, public FilterWithParameterData_cls {
public:
    static constexpr int32_t kMaxArrowsPerAxis = 40;
    static constexpr double kMostArrowLength = 200.0;
    static constexpr double kMostArrowWidth = 50.0;
    static constexpr double kMostArrowHead = 40.0;

    // With use-defaults, reserves a fresh parameter holding (1, 1).
    PovVelFieldData_cls(FilterParamList_cls* owner, bool useDefaults);
    PovVelFieldData_cls& operator=(const PovVelFieldData_cls& source) = default;

    void RegisterItems() override;
    // The material's lines, then the parameter block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // Brings what a file may have spoilt into range.
    void ClampValues();
    // The arrow numbers, each held within 0..40.
    int32_t GetArrowCount(int axis) const;

    ConfItemFLOAT_cls arrowWidth;
    ConfItemFLOAT_cls arrowHeadSize;
    ConfItemFLOAT_cls arrowLength;
    ConfItemINTARRAY_cls arrowNumber;

    VelocityMaterial material;
};

using ComPovVelFieldParamAdd_cls = ComBoundParamAdd_cls<PovVelFieldData_cls>;

// What the arrow grid reads: the three component blocks (x fastest) of the
// common size, the clip box in box coordinates, the arrow numbers, the
// length per unit of velocity and the data box's half extents.
struct VelocityGridInput {
    const uint8_t* components[3] = {nullptr, nullptr, nullptr};
    int32_t size[3] = {0, 0, 0};
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    int32_t count[3] = {10, 10, 10};
    float length = 0.2f;
    double halfExtent[3] = {1.0, 1.0, 1.0};
};

// An empty or unusable half extent counts as 1, as the mapping box's does.
inline double UsableHalfExtent(double h) { return std::isfinite(h) && h != 0.0 ? h : 1.0; }

// Visits every grid point, x fastest, and calls arrow(p, v, t) for each whose
// velocity is not zero and whose tip is a finite number. The caller keeps
// every size at 2 or more.
template <typename Arrow> void WalkVelocityGrid(const VelocityGridInput& in, Arrow&& arrow)
{
    const int32_t nx = in.size[0], ny = in.size[1], nz = in.size[2];
    const int32_t row = nx;
    const int64_t layer = static_cast<int64_t>(nx) * ny;
    double ext[3], scale[3];
    for (int a = 0; a < 3; ++a) {
        if (in.count[a] <= 0) return;
        ext[a] = in.max[a] - in.min[a];
        scale[a] = static_cast<double>(in.length) / UsableHalfExtent(in.halfExtent[a]);
    }
    for (int32_t k = 0; k < in.count[2]; ++k) {
        for (int32_t j = 0; j < in.count[1]; ++j) {
            for (int32_t i = 0; i < in.count[0]; ++i) {
                const int32_t at[3] = {i, j, k};
                float p[3];
                for (int a = 0; a < 3; ++a)
                    p[a] = static_cast<float>(in.min[a] + ext[a] * (at[a] + 0.5) / in.count[a]);
                const VelocityCell cx = LocateVelocityCell(p[0] * static_cast<float>(nx), nx);
                const VelocityCell cy = LocateVelocityCell(p[1] * static_cast<float>(ny), ny);
                const VelocityCell cz = LocateVelocityCell(p[2] * static_cast<float>(nz), nz);
                const size_t base = static_cast<size_t>(cx.index + static_cast<int64_t>(cy.index) * row +
                                                        static_cast<int64_t>(cz.index) * layer);
                float v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = PovVelocityCommonInterp_cls::ToComponent(PovVelocityCommonInterp_cls::SampleCell(
                        in.components[c] + base, static_cast<size_t>(row), static_cast<size_t>(layer), cx.fraction,
                        cy.fraction, cz.fraction));
                if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) continue;
                float t[3];
                bool finite = true;
                for (int a = 0; a < 3; ++a) {
                    t[a] = static_cast<float>(p[a] + v[a] * scale[a]);
                    finite = finite && std::isfinite(t[a]);
                }
                if (finite) arrow(p, v, t);
            }
        }
    }
}

class PovVelField_cls : public PovVelocityCommon_cls, public PovVelocityCommonInterp_cls, public FilterWithParameter_cls {
public:
    PovVelField_cls(FilterParamList_cls* owner, const PovVelFieldData_cls* given);
    // Detaches the material dialog when it shows this entry's material.
    ~PovVelField_cls() override;

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override { return wxT("PovvelocityField::"); }
    FilterWithTextureData_cls* GetTextureData() override { return &FieldData().material; }
    // The colour-mode choice lists the custom maps as they are now.
    void RefreshGUI() override;

    PovVelFieldData_cls& FieldData() { return static_cast<PovVelFieldData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);

    // The grid over the current frames of the component slots: false (the
    // reason kept) when there is none to draw. Stores the sizes and strides.
    // Whenever the components (their slots, sizes, whether they have voxels)
    // or the outcome differ from the last grid's, the status text tells the
    // outcome: the reason, or the size of the grid drawn.
    bool PrepareGrid(VelocityGridInput& in);
    // As above from blocks the caller holds, each of its size.
    bool PrepareGrid(VelocityGridInput& in, const uint8_t* const blocks[3], const uint32_t sizes[3][3]);
    // Why the last grid drew nothing; empty after one that drew.
    const wxString& GetGridMessage() const { return gridMessage; }

    // ---- preview (GUI thread, the program's context current)
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;
    // The arrows as line vertices, three lines (six vertices) per arrow, and
    // their colours (RGBA per vertex) in a colour mode; seen along the
    // direction, in box coordinates.
    void BuildArrowLines(const VelocityGridInput& in, const double direction[3], std::vector<float>& vertices,
                         std::vector<float>& colours);
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;

    // ---- scene text
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    // Declared in this scene: the union names the entry only then.
    bool IsPovObjectDeclared() override { return IsValid() && !caches[1].empty(); }
    // The declarations for the drawing box of the given extents, the names
    // ending in the entry's id and the suffix; false (nothing appended) when
    // the entry is off or the grid draws nothing.
    bool WritePov(std::string& out, const std::string& suffix, const double size[3]);
    bool WritePov(std::string& out, const std::string& suffix, const double size[3], const VelocityGridInput& in);
    std::string WritePovTexture(const std::string& sfx);

    void ShowAdvancedSetting(wxWindow* parent) override;

private:
    // What a grid was prepared from.
    struct VelocityGridKey {
        uint32_t slots[3] = {0, 0, 0};
        bool present[3] = {false, false, false};
        uint32_t sizes[3][3] = {};
        bool operator==(const VelocityGridKey&) const = default;
    };
    // Keeps the reason (empty: the grid draws) and tells the outcome when
    // the grid or the outcome is new.
    void ReportGrid(const wxString& why, const VelocityGridKey& grid);
    // The colour of a speed in colour mode m (1 and above).
    void SpeedColour(float speed, uint32_t mode, float rgb[3]) const;

    MultiNumericalInputs_cls* advancedInputs = nullptr;
    wxString gridMessage;
    VelocityGridKey lastGrid;
};

// The velocity field's block reader and row (RegisterObjectKinds registers them).
void RegisterVelocityFieldKind();
