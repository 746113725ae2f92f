// The stream lines in a POV-Ray scene: tubes along the drawn lines (one
// colour, or the colour map running along each line) and the moving points
// as spheres. Workers write parts of the list into their own buffers, which
// are joined in order, so the text is the same for every worker count.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <thread>
#include <vector>

#include <wx/intl.h>

#include "core/FilterThreadCount.h"
#include "core/PovNodeValues.h"
#include "core/UserPresenter.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

using Serial = PovSerialize_cls;

std::string GText(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// What every segment worker reads; nothing in it is written while they run.
struct SegmentJob {
    const StreamLineArrays* arrays = nullptr;
    const float* colours = nullptr;
    bool coloured = false;
    int32_t frame = 0;
    int32_t shown = 0;
    int32_t skip = 1;
    float radius = 0.0f;
    double ext[3] = {1.0, 1.0, 1.0};
    std::string radiusText;
    std::string boxText;
};

bool InOpenBox(const float p[3], float low, float high)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(p[axis] > low && p[axis] < high)) return false;
    return true;
}

void WriteSegment(std::string& out, const SegmentJob& job, const float* a, const float* b, int32_t colourIndex,
                  bool closing)
{
    const float r = job.radius;
    const int inside = StreamSegmentInside(a, b, r);
    if (inside == 0) return;
    float A[3], B[3];
    for (int axis = 0; axis < 3; ++axis) {
        A[axis] = static_cast<float>(a[axis] * job.ext[axis]);
        B[axis] = static_cast<float>(b[axis] * job.ext[axis]);
    }
    std::string pa, pb;
    Serial::AppendVec3f(pa, "", A, 6);
    Serial::AppendVec3f(pb, "", B, 6);
    // POV-Ray refuses the whole scene for a cylinder of no length.
    if (pa == pb) return;
    std::string colour;
    if (job.coloured) Serial::AppendVec3f(colour, "", job.colours + 3 * colourIndex, 3);
    const char* fin = closing ? "FIN(" : "(";
    if (inside == 4) {
        if (job.coloured)
            out += std::string("\tTUBECLR") + fin + pa + "," + pb + "," + job.radiusText + "," + colour + ")\n";
        else
            out += std::string("\tTUBE") + fin + pa + "," + pb + "," + job.radiusText + ")\n";
        return;
    }
    out += "\tintersection {\n";
    out += std::string("\t\tTUBE") + fin + pa + "," + pb + "," + job.radiusText + ")\n";
    out += "\t\tbox { <0, 0, 0>," + job.boxText + "}\n";
    if (job.coloured) out += "\t\tTEXPIG(" + colour + ")\n";
    out += "\t}\n";
}

void WriteLine(std::string& out, const SegmentJob& job, int32_t s)
{
    const int32_t m = job.shown;
    if (m <= 0) return;
    const float* p = job.arrays->GetLine(s);
    const int32_t S = job.skip;
    const int32_t phase = ((job.frame % S) + S) % S;
    if (phase != 0 && phase < m - S) WriteSegment(out, job, p, p + 3 * phase, 0, false);
    int32_t last = 0;
    for (int32_t j = phase; j < m - S; j += S) {
        WriteSegment(out, job, p + 3 * j, p + 3 * (j + S), j, false);
        last = j;
    }
    if (m != last + 1) WriteSegment(out, job, p + 3 * last, p + 3 * (m - 1), last, true);
}

// What every point worker reads.
struct PointJob {
    const StreamLineArrays* arrays = nullptr;
    const std::vector<double>* densities = nullptr;
    int32_t frame = 0;
    int32_t pointNumber = 1;
    uint32_t pointType = 0;
    float radius = 0.0f;
    double ext[3] = {1.0, 1.0, 1.0};
    double camera[3] = {0.0, 0.0, 0.0};
};

void WritePoints(std::string& out, const PointJob& job, int32_t first, int32_t end)
{
    const double* ext = job.ext;
    const double* cam = job.camera;
    out += "//" + GText(cam[0]) + "," + GText(cam[1]) + "," + GText(cam[2]) + "\n";
    out += "//" + GText(ext[0]) + "," + GText(ext[1]) + "," + GText(ext[2]) + "\n";
    const int32_t L = job.arrays->GetLength();
    const float q = job.radius;
    const std::string qText = Serial::NumberText(q);
    for (int32_t s = first; s < end; ++s) {
        const int32_t spacing = PovStreamLine_cls::PointSpacing(L, job.pointNumber, (*job.densities)[s]);
        const double phase = job.arrays->phase.empty() ? 0.0 : job.arrays->phase[static_cast<size_t>(s)];
        const int64_t shift = static_cast<int64_t>(std::trunc(phase / 32767.0 * spacing));
        const int64_t start = (((shift + job.frame) % spacing) + spacing) % spacing;
        const float* line = job.arrays->GetLine(s);
        for (int64_t o = start; o < L; o += spacing) {
            const float* P = line + 3 * o;
            if (!(P[0] >= 0.0f && P[0] <= 1.0f && P[1] >= 0.0f && P[1] <= 1.0f && P[2] >= 0.0f && P[2] <= 1.0f))
                continue;
            double dist = 0.0;
            for (int axis = 0; axis < 3; ++axis) {
                const double d = (cam[axis] + 0.5 - P[axis]) * ext[axis];
                dist += d * d;
            }
            dist = std::sqrt(dist);
            float at[3];
            for (int axis = 0; axis < 3; ++axis) at[axis] = static_cast<float>(P[axis] * ext[axis]);
            Serial::AppendVec3f(out, "\tsphere {", at, 8);
            out += ",";
            double rho = q;
            if (o <= 8)
                rho = q * (o + 1) / 10.0;
            else if (o > L - 10)
                rho = q * (L - o) / 10.0;
            if (job.pointType == 1)
                rho *= dist;
            else if (job.pointType == 2)
                rho *= std::sqrt(dist);
            if (rho != q) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%f", rho);
                out += buffer;
            } else {
                out += qText;
            }
            out += "}\n";
        }
    }
}

// Runs part k of n on its own buffer; the parts are joined in order.
template <typename Work> bool RunParts(int32_t workers, std::vector<std::string>& buffers, Work work)
{
    buffers.assign(static_cast<size_t>(workers), std::string());
    std::vector<std::thread> threads;
    std::vector<char> failed(static_cast<size_t>(workers), 0);
    auto body = [&](int32_t k) {
        try {
            work(k, buffers[static_cast<size_t>(k)]);
        } catch (const std::bad_alloc&) {
            failed[static_cast<size_t>(k)] = 1;
        }
    };
    for (int32_t k = 1; k < workers; ++k) threads.emplace_back(body, k);
    body(0);
    for (std::thread& thread : threads) thread.join();
    return std::none_of(failed.begin(), failed.end(), [](char f) { return f != 0; });
}

} // namespace

int StreamSegmentInside(const float a[3], const float b[3], float r)
{
    return (InOpenBox(a, r, 1.0f - r) ? 1 : 0) + (InOpenBox(b, r, 1.0f - r) ? 1 : 0) +
           (InOpenBox(a, -r, 1.0f + r) ? 1 : 0) + (InOpenBox(b, -r, 1.0f + r) ? 1 : 0);
}

void PovStreamLine_cls::ComputePointColours(uint32_t colourType, int32_t frame)
{
    const int32_t L = arrays.GetLength();
    const int32_t P = std::max(arrays.GetColourPeriod(), 1);
    arrays.pointColours.resize(static_cast<size_t>(L) * 3u);
    CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
    const int32_t shift = L > 0 ? L - ((frame % L) + L) % L : 0;
    for (int32_t i = 0; i < L; ++i) {
        const double x = static_cast<double>((i + shift) % P) / P;
        for (int c = 0; c < 3; ++c)
            arrays.pointColours[static_cast<size_t>(3 * i + c)] =
                maps ? static_cast<float>(maps->GetChannelValue(x, c, true, static_cast<int>(colourType) - 1)) : 0.5f;
    }
}

void PovStreamLine_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    if (!args.node) return;
    const PovNodeValues& node = *args.node;
    if (node.depth > 0) return;
    const std::string suffix = node.suffix;
    // Once per scene, whichever eye or caller asks again.
    const wxString key = wxString::FromUTF8(suffix);
    std::vector<wxString>& written = caches[0];
    if (std::find(written.begin(), written.end(), key) != written.end()) return;
    std::string text;
    if (!WritePov(text, suffix, GetList() ? GetList()->CurrentSceneFrame() : 0, node.size, node.camera.position,
                  GetFilterThreadCount()))
        return;
    written.push_back(key);
    out += text;
}

std::string PovStreamLine_cls::WriteTextureDeclaration(const std::string& sfx)
{
    PovStreamLineData_cls& data = StreamData();
    const double* value = GetFilterParameterValues(data);
    const float alpha = value ? static_cast<float>(value[0]) : 1.0f;
    std::string text = "\n#declare STREAMLINE_TEX_" + sfx + "=texture{\n";
    text += data.material.GetPovPigment(alpha, "STREAMLINE_FINISH_" + sfx, "", 1.0f, 1.0f, 1.0f, true, -1, "", "", "");
    text += "}\n";
    return text;
}

bool PovStreamLine_cls::WritePov(std::string& out, const std::string& suffix, int32_t frame, const double extIn[3],
                                 const double camera[3], int threads)
{
    if (!IsValid()) return true;
    PovStreamLineData_cls& data = StreamData();
    data.ClampValues();
    const std::string sfx = std::string(GetIdSuffix().utf8_str()) + suffix;
    double ext[3];
    // An empty extent counts as 1, so no infinity reaches the scene.
    for (int axis = 0; axis < 3; ++axis) ext[axis] = extIn[axis] != 0.0 ? extIn[axis] : 1.0;
    const double inv[3] = {1.0 / ext[0], 1.0 / ext[1], 1.0 / ext[2]};
    try {
        std::string text;
        const std::string normal = data.material.GetPovNormal(1.0f, 1.0f, 1.0f, true, -1);
        text += "#declare STREAMLINE_FINISH_" + sfx + "=finish{\n" + data.material.GetPovFinish() + "}\n";
        text += WriteTextureDeclaration(sfx) + "\n";
        const std::string fin = "\tfinish {STREAMLINE_FINISH_" + sfx + "}\n";
        text += "#macro TUBECLR(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n" + fin + normal +
                "\tpigment{ rgb CLR}\n}\n#end\n";
        text += "#macro TUBECLRFIN(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n" + fin +
                normal + "\tpigment{ rgb CLR}\n}\n#end\n";
        text += "#macro TUBE(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n}\n#end\n";
        text += "#macro TUBEFIN(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n}\n#end\n";
        text += "#macro TEXPIG(CLR)\n" + fin + normal + "\tpigment{ rgb CLR}\n#end\n";
        text += "#declare OBJECT_STREAM_LINES_" + sfx + "=union{\n";

        const bool coloured = data.material.colorType.value != 0;
        const int32_t L = arrays.GetLength();
        if (coloured) ComputePointColours(data.material.colorType.value, frame);
        // The list the preview would draw now, not the one of the last paint.
        UpdateDrawList();
        SegmentJob job;
        job.arrays = &arrays;
        job.colours = arrays.pointColours.data();
        job.coloured = coloured && arrays.pointColours.size() >= static_cast<size_t>(L) * 3u;
        job.frame = frame;
        job.skip = std::max(data.skip.value, 1);
        job.shown = std::min(data.animation.value != 0 ? frame - data.initAnimation.value : L, L);
        job.radius = 0.001f * data.lineWidth.value;
        std::copy(ext, ext + 3, job.ext);
        job.radiusText = Serial::NumberText(job.radius);
        job.boxText = Serial::AppendVec3dN("", ext, 12);
        const int32_t n = static_cast<int32_t>(drawList.size());
        if (n > 0 && arrays.GetSeedCount() > 0) {
            int32_t workers = n > 16 ? 4 : (n > 8 ? 2 : 1);
            workers = std::max(1, std::min(workers, threads));
            std::vector<std::string> buffers;
            const bool done = RunParts(workers, buffers, [&](int32_t k, std::string& buffer) {
                const int32_t first = k * n / workers;
                const int32_t end = k + 1 == workers ? n : (k + 1) * n / workers;
                for (int32_t i = first; i < end; ++i) {
                    const int32_t s = drawList[static_cast<size_t>(i)];
                    if (s >= 0 && s < arrays.GetSeedCount()) WriteLine(buffer, job, s);
                }
            });
            if (!done) throw std::bad_alloc();
            for (const std::string& buffer : buffers) text += buffer;
        }
        std::string closing = Serial::AppendVec3dN("\tscale", inv, 12) + "\n";
        closing += WriteScale();
        closing += "\ttranslate <-0.5, -0.5, -0.5>\n";
        const std::string flags = data.material.GetPovObjectFlags();
        if (!flags.empty()) closing += "\t" + flags + "\n";
        text += closing + "}\n";

        const double* value = GetFilterParameterValues(data);
        double opacity = value ? value[1] : 1.0;
        const int32_t seeds = arrays.GetSeedCount();
        if (seeds != 0 && data.pointNumber.value != 0 && data.showPoints.flag && opacity > 0.0 && L > 0) {
            text += "#declare OBJECT_STREAM_POINTS_" + sfx + "=union{\n";
            std::vector<double> densities(static_cast<size_t>(seeds));
            for (int32_t s = 0; s < seeds; ++s) {
                const double d = SeedDensity(s);
                densities[static_cast<size_t>(s)] = d < 0.0 ? 16.0 : d;
            }
            PointJob points;
            points.arrays = &arrays;
            points.densities = &densities;
            points.frame = frame;
            points.pointNumber = data.pointNumber.value;
            points.pointType = data.pointType.value;
            points.radius = 0.001f * static_cast<float>(value ? value[2] : 1.0);
            std::copy(ext, ext + 3, points.ext);
            std::copy(camera, camera + 3, points.camera);
            std::vector<std::string> buffers;
            const bool done = RunParts(4, buffers, [&](int32_t k, std::string& buffer) {
                const int32_t first = k * seeds / 4;
                const int32_t end = k == 3 ? seeds : (k + 1) * seeds / 4;
                WritePoints(buffer, points, first, end);
            });
            if (!done) throw std::bad_alloc();
            for (const std::string& buffer : buffers) text += buffer;
            float colour[4] = {data.pointColour.values[0], data.pointColour.values[1], data.pointColour.values[2],
                               0.0f};
            if (opacity > 1.0) {
                for (int c = 0; c < 3; ++c) colour[c] = static_cast<float>(colour[c] * opacity);
                opacity = 1.0;
            }
            colour[3] = static_cast<float>(1.0 - opacity);
            text += "\tfinish { STREAMLINE_FINISH_" + sfx + "}\n";
            text += Serial::AppendVec4f("\tpigment { rgbt", colour, 3) + "}\n";
            text += closing + "}\n";
        }
        if (!coloured) text += "#declare STREAMLINETEXGLOBAL_" + sfx + "=1;\n\n";
        out += text;
        return true;
    } catch (const std::bad_alloc&) {
        GetUserPresenter().ShowMessage(nullptr, _("Error!"), _("Streamlines: the scene text does not fit in memory"),
                                       wxOK | wxICON_ERROR);
        return false;
    }
}
