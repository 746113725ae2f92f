// The stream lines in a POV-Ray scene: tubes along the drawn lines (one
// colour, or the colour map running along each line) and the moving points
// as spheres. Workers write parts of the list into their own buffers (the
// first part straight into the scene), which are joined in order, so the
// text is the same for every worker count.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/intl.h>

#include "core/FilterThreadCount.h"
#include "core/FixedFormat.h"
#include "core/PovNodeValues.h"
#include "core/UserPresenter.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "povray/PovSerialize.h"
#include "povray/PovSubsurface.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

using Serial = PovSerialize_cls;

std::string GText(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", Serial::Writable(v));
    return buffer;
}

// Scenes of many lines run to tens of megabytes: the numbers are written
// straight into a stack buffer by the fixed-point writer (the bytes "%.Nf"
// gives), and every text that does not change along the lines is made once.
char* Put(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* PutVec(char* at, const float v[3], int decimals)
{
    *at++ = '<';
    at = WriteFixedC(at, v[0], decimals);
    *at++ = ',';
    at = WriteFixedC(at, v[1], decimals);
    *at++ = ',';
    at = WriteFixedC(at, v[2], decimals);
    *at++ = '>';
    return at;
}

// Room for one segment's or one sphere's text: two vectors of three numbers
// at most, the radius (a float: under 50 characters), the box's corner
// (three doubles: under 1000) and a colour of 0..1.
constexpr size_t kVecChars = 3 + 3 * kFixedCMaxChars;
constexpr size_t kPieceChars = 3 * kVecChars + 1024;

// What every segment worker reads; nothing in it is written while they run.
struct SegmentJob {
    const StreamLineArrays* arrays = nullptr;
    // The colour of each point index as "<r,g,b>", when coloured.
    std::vector<std::string> colourTexts;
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
        // POV-Ray refuses the whole scene for one end that is no number.
        if (!std::isfinite(A[axis]) || !std::isfinite(B[axis])) return;
    }
    char pa[kVecChars], pb[kVecChars];
    const std::string_view ta(pa, static_cast<size_t>(PutVec(pa, A, 6) - pa));
    const std::string_view tb(pb, static_cast<size_t>(PutVec(pb, B, 6) - pb));
    // POV-Ray refuses the whole scene for a cylinder of no length.
    if (ta == tb) return;
    const std::string_view fin = closing ? "FIN(" : "(";
    char piece[kPieceChars];
    char* at = piece;
    if (inside == 4) {
        at = Put(at, job.coloured ? "\tTUBECLR" : "\tTUBE");
        at = Put(at, fin);
        at = Put(at, ta);
        *at++ = ',';
        at = Put(at, tb);
        *at++ = ',';
        at = Put(at, job.radiusText);
        if (job.coloured) {
            *at++ = ',';
            at = Put(at, job.colourTexts[static_cast<size_t>(colourIndex)]);
        }
        at = Put(at, ")\n");
    } else {
        at = Put(at, "\tintersection {\n\t\tTUBE");
        at = Put(at, fin);
        at = Put(at, ta);
        *at++ = ',';
        at = Put(at, tb);
        *at++ = ',';
        at = Put(at, job.radiusText);
        at = Put(at, ")\n\t\tbox { <0, 0, 0>,");
        at = Put(at, job.boxText);
        at = Put(at, "}\n");
        if (job.coloured) {
            at = Put(at, "\t\tTEXPIG(");
            at = Put(at, job.colourTexts[static_cast<size_t>(colourIndex)]);
            at = Put(at, ")\n");
        }
        at = Put(at, "\t}\n");
    }
    out.append(piece, static_cast<size_t>(at - piece));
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
    char piece[kPieceChars];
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
            double rho = q;
            if (o <= 8)
                rho = q * (o + 1) / 10.0;
            else if (o > L - 10)
                rho = q * (L - o) / 10.0;
            if (job.pointType == 1)
                rho *= dist;
            else if (job.pointType == 2)
                rho *= std::sqrt(dist);
            char* to = Put(piece, "\tsphere {");
            to = PutVec(to, at, 8);
            *to++ = ',';
            // "%f" of the radius; the trimmed text of q when it is q.
            to = rho != q ? WriteFixedC(to, rho, 6) : Put(to, qText);
            to = Put(to, "}\n");
            out.append(piece, static_cast<size_t>(to - piece));
        }
    }
}

// A reservation is only a hint: without the room the text still grows as
// far as memory goes.
void Reserve(std::string& text, size_t size)
{
    try {
        text.reserve(size);
    } catch (const std::exception&) {
    }
}

// Runs parts 0..parts-1 on up to `threads` threads and appends their texts
// to out in order, so the split into parts alone decides the text. Part 0
// and, on one thread, every part write into out itself: the text of a scene
// runs to tens of megabytes, and each copy of it costs.
template <typename Work> void RunParts(int32_t parts, int threads, std::string& out, Work work)
{
    const int32_t running = std::clamp<int32_t>(threads, 1, parts);
    if (running == 1) {
        for (int32_t k = 0; k < parts; ++k) work(k, out);
        return;
    }
    std::vector<std::string> buffers(static_cast<size_t>(parts));
    std::vector<char> failed(static_cast<size_t>(parts), 0);
    auto body = [&](int32_t first) {
        for (int32_t k = first; k < parts; k += running) {
            // A text longer than a string may be (32 bits) is as much out of
            // room as one the allocator refuses.
            try {
                work(k, k == 0 ? out : buffers[static_cast<size_t>(k)]);
            } catch (const std::bad_alloc&) {
                failed[static_cast<size_t>(k)] = 1;
            } catch (const std::length_error&) {
                failed[static_cast<size_t>(k)] = 1;
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        for (int32_t t = 1; t < running; ++t) pool.emplace_back(body, t);
    } catch (const std::system_error&) {
        // Fewer threads than asked: their parts run on this one.
        for (int32_t t = static_cast<int32_t>(pool.size()) + 1; t < running; ++t) body(t);
    }
    body(0);
    for (std::thread& thread : pool) thread.join();
    if (std::any_of(failed.begin(), failed.end(), [](char f) { return f != 0; })) throw std::bad_alloc();
    size_t total = out.size();
    for (const std::string& buffer : buffers) total += buffer.size();
    Reserve(out, total);
    for (std::string& buffer : buffers) {
        out += buffer;
        std::string().swap(buffer);
    }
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
    // Lines of data the slots no longer hold are integrated again first;
    // lines that could not be are of other data, which the views do not
    // draw, so the scene gets none of them either.
    if (!HoldsLinesOfShownData()) return;
    if (!WritePov(out, suffix, GetList() ? GetList()->CurrentSceneFrame() : 0, node.size, node.camera.position,
                  GetFilterThreadCount()))
        return;
    written.push_back(key);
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
    // Written in place; a failure takes back what this entry appended.
    const size_t outStart = out.size();
    try {
        std::string& text = out;
        const std::string normal = data.material.GetPovNormal(1.0f, 1.0f, 1.0f, true, -1);
        text += "#declare STREAMLINE_FINISH_" + sfx + "=finish{\n" + data.material.GetPovFinish() + "}\n";
        text += WriteTextureDeclaration(sfx) + "\n";
        const std::string fin = "\tfinish {STREAMLINE_FINISH_" + sfx + "}\n";
        const std::string pig = "\tpigment{" + data.material.GetPovPigmentBody(" rgb CLR") + "}\n";
        text += "#macro TUBECLR(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n" + fin + normal +
                pig + "}\n#end\n";
        text += "#macro TUBECLRFIN(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n" + fin +
                normal + pig + "}\n#end\n";
        text += "#macro TUBE(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n}\n#end\n";
        text += "#macro TUBEFIN(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n}\n#end\n";
        text += "#macro TEXPIG(CLR)\n" + fin + normal + pig + "#end\n";
        text += "#declare OBJECT_STREAM_LINES_" + sfx + "=union{\n";

        const bool coloured = data.material.colorType.value != 0;
        const int32_t L = arrays.GetLength();
        if (coloured) ComputePointColours(data.material.colorType.value, frame);
        // The list the preview would draw now, not the one of the last paint.
        UpdateDrawList();
        SegmentJob job;
        job.arrays = &arrays;
        job.coloured = coloured && arrays.pointColours.size() >= static_cast<size_t>(L) * 3u;
        if (job.coloured) {
            job.colourTexts.resize(static_cast<size_t>(L));
            for (int32_t i = 0; i < L; ++i)
                Serial::AppendVec3f(job.colourTexts[static_cast<size_t>(i)], "", &arrays.pointColours[3u * i], 3);
        }
        job.frame = frame;
        job.skip = std::max(data.skip.value, 1);
        job.shown = std::min(data.animation.value != 0 ? frame - data.initAnimation.value : L, L);
        job.radius = 0.001f * data.lineWidth.value;
        std::copy(ext, ext + 3, job.ext);
        job.radiusText = Serial::NumberText(job.radius);
        job.boxText = Serial::AppendVec3dN("", ext, 12);
        const int32_t n = static_cast<int32_t>(drawList.size());
        const int32_t seeds = arrays.GetSeedCount();
        // Room for the tubes (120 or 70 characters a point) and the points
        // (60 each, a point every 30 or more) asked for at once, so the text
        // is not copied as it grows; only a hint.
        const size_t perPoint = job.coloured ? 120 : 70;
        const size_t segmentsPerLine = static_cast<size_t>(std::max(job.shown, 0) / job.skip + 2);
        Reserve(text, text.size() + static_cast<size_t>(n) * segmentsPerLine * perPoint +
                          static_cast<size_t>(seeds) * static_cast<size_t>(L / 30 + 1) * 60 + 4096);
        if (n > 0 && seeds > 0) {
            int32_t workers = n > 16 ? 4 : (n > 8 ? 2 : 1);
            workers = std::max(1, std::min(workers, threads));
            RunParts(workers, threads, text, [&](int32_t k, std::string& buffer) {
                const int32_t first = k * n / workers;
                const int32_t end = k + 1 == workers ? n : (k + 1) * n / workers;
                Reserve(buffer, buffer.size() + static_cast<size_t>(end - first) * segmentsPerLine * perPoint);
                for (int32_t i = first; i < end; ++i) {
                    const int32_t s = drawList[static_cast<size_t>(i)];
                    if (s >= 0 && s < seeds) WriteLine(buffer, job, s);
                }
            });
        }
        std::string closing = Serial::AppendVec3dN("\tscale", inv, 12) + "\n";
        closing += WriteScale();
        closing += "\ttranslate <-0.5, -0.5, -0.5>\n";
        const std::string flags = data.material.GetPovObjectFlags();
        if (!flags.empty()) closing += "\t" + flags + "\n";
        text += closing + "}\n";

        const double* value = GetFilterParameterValues(data);
        double opacity = value ? value[1] : 1.0;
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
            // Four parts whatever the thread count, each line's points in one.
            constexpr int32_t kPointParts = 4;
            RunParts(kPointParts, threads, text, [&](int32_t k, std::string& buffer) {
                const int32_t first = k * seeds / kPointParts;
                const int32_t end = k + 1 == kPointParts ? seeds : (k + 1) * seeds / kPointParts;
                WritePoints(buffer, points, first, end);
            });
            float colour[4] = {data.pointColour.values[0], data.pointColour.values[1], data.pointColour.values[2],
                               0.0f};
            if (opacity > 1.0) {
                for (int c = 0; c < 3; ++c) colour[c] = static_cast<float>(colour[c] * opacity);
                opacity = 1.0;
            }
            colour[3] = static_cast<float>(1.0 - opacity);
            if (data.material.HasSubsurface())
                for (int c = 0; c < 3; ++c) colour[c] = SubsurfaceSafeReflectance(colour[c]);
            text += "\tfinish { STREAMLINE_FINISH_" + sfx + "}\n";
            text += "\tpigment {" + data.material.GetPovPigmentBody(Serial::AppendVec4f(" rgbt", colour, 3)) + "}\n";
            text += closing + "}\n";
        }
        if (!coloured) text += "#declare STREAMLINETEXGLOBAL_" + sfx + "=1;\n\n";
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    out.resize(outStart);
    GetUserPresenter().ShowMessage(nullptr, _("Error!"), _("Streamlines: the scene text does not fit in memory"),
                                   wxOK | wxICON_ERROR);
    return false;
}
