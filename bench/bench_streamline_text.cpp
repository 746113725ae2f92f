// The stream lines' POV-Ray text for one scene frame: 40^3 = 64 000 lines of
// 200 points through a 128^3 solid swirl about z (seeds over the whole box,
// so the lines near the corners leave it and their segments are clipped or
// left out), intensity "High" (every second seed on each axis: 8 000 tubes),
// coloured by custom map 0, with the moving points of all lines, frame 7
// (so every line has its odd first segment), written by the entry's WritePov
// on one thread and on all.
//
// Reference: a plain one-thread loop that writes the same text with
// snprintf ("%.6f", "%.3f", "%.8f", "%f", "%g"), from the same lines, draw
// spacing, colours and settings, as the writing rules read. Its bytes must
// be ours: any difference ends the benchmark with a non-zero status.
//
// Goals: one thread at most 0.8 of the reference; with four or more cores
// at most 0.3 (the segments run on up to four workers).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "BenchReport.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithParameter.h"
#include "objects/ObjectKinds.h"
#include "objects/StreamLine.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

constexpr int32_t kSize = 128;
constexpr int32_t kSeedsPerAxis = 40;
constexpr int32_t kLength = 200;
constexpr int32_t kFrame = 7;
constexpr int32_t kRuns = 5;
// Three different extents make a swapped axis show up in the text. Line positions run from 0 to 1
// across the box and are multiplied by these when written.
const double kExt[3] = {2.0, 1.5, 1.0};
const double kCamera[3] = {0.2, 0.1, -2.5};

using Volume = std::vector<uint8_t>;

// A solid rotation about the box's z axis, as in bench_streamlines.
void SwirlField(Volume v[3])
{
    const size_t count = size_t(kSize) * kSize * kSize;
    // Every component starts at 128, the value the swirl has on its axis. The loop overwrites the
    // x and y components, so the z component stays constant.
    for (int c = 0; c < 3; ++c) v[c].assign(count, 128);
    for (int32_t z = 0; z < kSize; ++z)
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const size_t i = x + size_t(kSize) * (y + size_t(kSize) * z);
                const double px = double(x) / kSize - 0.5, py = double(y) / kSize - 0.5;
                // The results fit a byte without clamping: py runs from -0.5 to 0.4921875, which
                // gives 248 down to 10 here, and the y component below runs from 8 to 246.
                v[0][i] = static_cast<uint8_t>(std::lround(128.0 - 240.0 * py));
                v[1][i] = static_cast<uint8_t>(std::lround(128.0 + 240.0 * px));
            }
}

// ---- the reference writer

void Printf(std::string& out, const char* format, auto... values)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length the full text would have had, or a negative value on error. The
    // clamp keeps the append within the 511 characters the buffer can hold.
    out.append(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// Prints six decimals and strips the trailing zeros: 0.020000 becomes 0.02 and 3.000000 becomes 3.
// Text without a point, such as inf, comes back unchanged.
std::string Trimmed(float x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", x);
    std::string text = buffer;
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0') --end;
    // When only zeros followed the point, the point goes as well.
    if (end == point + 1) --end;
    return text.substr(0, end);
}

// What the reference writer needs, copied from the entry's settings in main. The arrays are
// borrowed from the entry, which must outlive this record.
struct ReferenceInput {
    const StreamLineArrays* arrays = nullptr;
    std::string sfx;
    std::string finish, pigment, normal, flags;
    int32_t skip = 2;
    // main does not copy this from the entry, so it must agree with the intensity set there. A
    // step of 2 over 40 seeds leaves 20 per axis, hence 8 000 tubes.
    int32_t spacing = 2; // "High"
    int32_t pointNumber = 2;
    float radius = 0.0f;      // tube
    float pointRadius = 0.0f; // sphere
    float pointColour[3] = {1.0f, 0.5f, 0.5f};
    double pointOpacity = 1.0;
    // Counted from one: ReferenceText subtracts 1 to get the map index, so 1 means custom map 0.
    // It must match the colorType set in main.
    uint32_t colourType = 1;
};

bool Inside(const float* p, float low, float high)
{
    return p[0] > low && p[0] < high && p[1] > low && p[1] < high && p[2] > low && p[2] < high;
}

// Writes one tube from a to b, or nothing. Each end is tested against the unit box shrunk by the
// radius and against the box widened by it, and the number of passed tests decides between leaving
// out, clipping and writing whole.
void ReferenceSegment(std::string& out, const ReferenceInput& in, const float* a, const float* b, const float* colour,
                      bool closing, const std::string& radius, const std::string& box)
{
    const float r = in.radius;
    // With r = 0.02, an end at 0.5 on all axes passes both tests, while one with x at 1.01 passes
    // only the widened one. A tube between them scores 3 and is clipped; 4 means no clipping is
    // needed, 0 that both ends are outside.
    const int g = Inside(a, r, 1 - r) + Inside(b, r, 1 - r) + Inside(a, -r, 1 + r) + Inside(b, -r, 1 + r);
    if (g == 0) return;
    char pa[128], pb[128];
    // The product is formed in double and rounded to float before printing. Leaving out the cast
    // can change the last printed digits and so break the byte comparison.
    std::snprintf(pa, sizeof pa, "<%.6f,%.6f,%.6f>", static_cast<float>(a[0] * kExt[0]),
                  static_cast<float>(a[1] * kExt[1]), static_cast<float>(a[2] * kExt[2]));
    std::snprintf(pb, sizeof pb, "<%.6f,%.6f,%.6f>", static_cast<float>(b[0] * kExt[0]),
                  static_cast<float>(b[1] * kExt[1]), static_cast<float>(b[2] * kExt[2]));
    // The printed forms are compared, not the numbers: 0.1234561 and 0.1234563 both print as
    // 0.123456. POV-Ray rejects a cylinder whose two ends coincide.
    if (std::string(pa) == pb) return;
    // The FIN macros add a sphere at the second end. Other tubes leave that end open, since the
    // next segment's first sphere covers the joint.
    const char* fin = closing ? "FIN" : "";
    if (g == 4) {
        Printf(out, "\tTUBECLR%s(%s,%s,%s,<%.3f,%.3f,%.3f>)\n", fin, pa, pb, radius.c_str(), colour[0], colour[1],
               colour[2]);
        return;
    }
    // A clipped tube uses the macro without colour, and TEXPIG then textures the whole
    // intersection, so the cut faces on the box get the tube's colour as well.
    Printf(out, "\tintersection {\n\t\tTUBE%s(%s,%s,%s)\n\t\tbox { <0, 0, 0>,%s}\n", fin, pa, pb, radius.c_str(),
           box.c_str());
    Printf(out, "\t\tTEXPIG(<%.3f,%.3f,%.3f>)\n\t}\n", colour[0], colour[1], colour[2]);
}

// Builds the whole text in file order: finish, texture and macros first, since POV-Ray needs
// declarations before their use, then the union of tubes and the union of points. Both unions end
// with the same closing transform.
std::string ReferenceText(const ReferenceInput& in)
{
    const StreamLineArrays& lines = *in.arrays;
    const int32_t L = lines.GetLength();
    const std::string& sfx = in.sfx;
    std::string out;
    out += "#declare STREAMLINE_FINISH_" + sfx + "=finish{\n" + in.finish + "}\n";
    out += "\n#declare STREAMLINE_TEX_" + sfx + "=texture{\n" + in.pigment + "}\n\n";
    const std::string fin = "\tfinish {STREAMLINE_FINISH_" + sfx + "}\n";
    out += "#macro TUBECLR(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n" + fin + in.normal +
           "\tpigment{ rgb CLR}\n}\n#end\n";
    out += "#macro TUBECLRFIN(P0,P1,R,CLR)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n" + fin +
           in.normal + "\tpigment{ rgb CLR}\n}\n#end\n";
    out += "#macro TUBE(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n}\n#end\n";
    out += "#macro TUBEFIN(P0,P1,R)\nunion{\n\tcylinder{P0,P1,R}\n\tsphere{P0,R}\n\tsphere{P1,R}\n}\n#end\n";
    out += "#macro TEXPIG(CLR)\n" + fin + in.normal + "\tpigment{ rgb CLR}\n#end\n";
    out += "#declare OBJECT_STREAM_LINES_" + sfx + "=union{\n";

    // The colour of each point index: the map scrolled by the frame.
    std::vector<float> colours(static_cast<size_t>(L) * 3);
    CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
    const int32_t period = lines.GetColourPeriod();
    // Adding L before subtracting the frame keeps the dividend positive. For frame 7 and L = 200,
    // point 0 takes 193 % period; with a period of 50 that is 43, or map position 0.86. Each new
    // frame moves the colours one point further along the line.
    for (int32_t i = 0; i < L; ++i)
        for (int c = 0; c < 3; ++c)
            colours[3 * i + c] = static_cast<float>(maps->GetChannelValue(
                static_cast<double>((i + L - kFrame % L) % period) / period, c, true,
                static_cast<int>(in.colourType) - 1));

    const std::string radius = Trimmed(in.radius);
    char box[128];
    std::snprintf(box, sizeof box, "<%.12f,%.12f,%.12f>", kExt[0], kExt[1], kExt[2]);
    const int32_t nsx = lines.GetPerAxis(0), nsy = lines.GetPerAxis(1), nsz = lines.GetPerAxis(2);
    const int32_t k = in.spacing, S = in.skip, m = L;
    // Segment joints shift with the frame: frame 7 with a skip of 2 gives phase 1.
    const int32_t phase = kFrame % S;
    for (int32_t z = 0; z < nsz; z += k)
        for (int32_t y = 0; y < nsy; y += k)
            for (int32_t x = 0; x < nsx; x += k) {
                // Seeds are numbered with x fastest, then y, then z, and each line holds three
                // floats per point.
                const float* p = lines.GetLine(x + y * nsx + z * nsx * nsy);
                // The loop below starts at the phase, so the stretch from point 0 up to it needs a
                // short segment of its own.
                if (phase != 0 && phase < m - S)
                    ReferenceSegment(out, in, p, p + 3 * phase, &colours[0], false, radius, box);
                int32_t last = 0;
                // For 200 points, skip 2 and phase 1, j takes 1, 3, ..., 197. last holds the start
                // of the final segment, not its end.
                for (int32_t j = phase; j < m - S; j += S) {
                    ReferenceSegment(out, in, p + 3 * j, p + 3 * (j + S), &colours[3 * j], false, radius, box);
                    last = j;
                }
                // The closing tube runs from last to the final point, here 197 to 199, and carries
                // the end sphere. If the loop never ran, last is 0 and one tube spans the whole
                // line.
                if (m != last + 1)
                    ReferenceSegment(out, in, p + 3 * last, p + 3 * (m - 1), &colours[3 * last], true, radius, box);
            }
    std::string closing;
    // Undoes the extents the positions were multiplied by. The order matters: the scales must come
    // before the shift by -0.5, which moves the box from 0..1 to its centre.
    Printf(closing, "\tscale<%.12f,%.12f,%.12f>\n", 1.0 / kExt[0], 1.0 / kExt[1], 1.0 / kExt[2]);
    // For 128 voxels this is 128/127, about 1.00787.
    const double q = static_cast<double>(kSize) / (kSize - 1);
    Printf(closing, "\tscale<%g,%g,%g>\n", static_cast<float>(q), static_cast<float>(q), static_cast<float>(q));
    closing += "\ttranslate <-0.5, -0.5, -0.5>\n";
    if (!in.flags.empty()) closing += "\t" + in.flags + "\n";
    out += closing + "}\n";

    out += "#declare OBJECT_STREAM_POINTS_" + sfx + "=union{\n";
    const int32_t seeds = lines.GetSeedCount();
    // No voxels of the entry's own slot: every seed counts density 16.
    const int32_t base = L / in.pointNumber;
    const double factor = static_cast<float>(8.0 / (16.0 + 0.01));
    // With 200 points and a point number of 2, base is 100 and the factor about 0.4997, which
    // truncates to a spacing of 49. The lower limit of 30 keeps the spheres apart, and the modulo
    // below from dividing by zero.
    const int32_t spacing = std::max(static_cast<int32_t>(base * factor), 30);
    const std::string q3 = Trimmed(in.pointRadius);
    // The seeds go out in four consecutive quarters, each headed by the camera and extent comment
    // lines. These headers are part of the compared bytes. Unlike the tubes, the points use every
    // seed.
    for (int part = 0; part < 4; ++part) {
        Printf(out, "//%g,%g,%g\n", kCamera[0], kCamera[1], kCamera[2]);
        Printf(out, "//%g,%g,%g\n", kExt[0], kExt[1], kExt[2]);
        const int32_t end = part == 3 ? seeds : (part + 1) * seeds / 4;
        for (int32_t s = part * seeds / 4; s < end; ++s) {
            // Spreads the starting offsets so the lines do not pulse together. A phase of 16384
            // with spacing 49 gives shift 24, so frame 7 puts spheres at points 31, 80, 129 and
            // 178, and the next frame one point further.
            const int32_t shift = static_cast<int32_t>(lines.phase[s] / 32767.0 * spacing);
            const float* p = lines.GetLine(s);
            for (int32_t o = (shift + kFrame) % spacing; o < L; o += spacing) {
                const float* P = p + 3 * o;
                // A sphere whose centre is outside the box is dropped whole; points are not
                // clipped as tubes are.
                if (P[0] < 0 || P[0] > 1 || P[1] < 0 || P[1] > 1 || P[2] < 0 || P[2] > 1) continue;
                double rho = in.pointRadius;
                // Spheres grow in at the start and shrink away at the end of the line: point 0 has
                // a tenth of the radius, point 8 nine tenths, points 9 to 190 of 200 the full one,
                // and point 199 a tenth again.
                if (o <= 8)
                    rho = in.pointRadius * (o + 1) / 10.0;
                else if (o > L - 10)
                    rho = in.pointRadius * (L - o) / 10.0;
                Printf(out, "\tsphere {<%.8f,%.8f,%.8f>,", static_cast<float>(P[0] * kExt[0]),
                       static_cast<float>(P[1] * kExt[1]), static_cast<float>(P[2] * kExt[2]));
                // An untouched rho equals the float radius exactly, so the comparison is reliable.
                // The full radius is written trimmed, a reduced one with all six decimals.
                if (rho != in.pointRadius)
                    Printf(out, "%f}\n", rho);
                else
                    out += q3 + "}\n";
            }
        }
    }
    out += "\tfinish { STREAMLINE_FINISH_" + sfx + "}\n";
    Printf(out, "\tpigment { rgbt<%.3f,%.3f,%.3f,%.3f>}\n", in.pointColour[0], in.pointColour[1], in.pointColour[2],
           static_cast<float>(1.0 - in.pointOpacity));
    out += closing + "}\n";
    return out;
}

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Where two texts first differ, for the message.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    // When one text is a prefix of the other, the result is the shorter length, which is a valid
    // offset into both.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

} // namespace

int main()
{
    wxInitializer initializer;
    ColorMapTable_cls& table = GetColorMapTable();
    // Must come before any text is written, because ReferenceText reads its colours through this
    // table.
    table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    RegisterObjectKinds();
    for (double& half : BoxHalfExtents) half = 1.0;

    FilterParamList_cls list(nullptr, 0);
    // The command creates the entry in the list, and the lookup below checks that it has the
    // expected type.
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComPovStreamLineParamAdd_cls>(&list, -1, nullptr));
    auto* entry = dynamic_cast<PovStreamLine_cls*>(list.GetAt(0));
    if (!entry) return 1;
    PovStreamLineData_cls& data = entry->StreamData();
    for (int axis = 0; axis < 3; ++axis) data.seedsPerAxis.values[axis] = kSeedsPerAxis;
    data.length.value = kLength;
    data.intensity.value = 1; // "High"
    data.material.colorType.value = 1;
    data.showPoints.flag = true;
    data.pointNumber.value = 2;

    Volume field[3];
    SwirlField(field);
    const uint8_t* blocks[3] = {field[0].data(), field[1].data(), field[2].data()};
    const uint32_t size[3] = {kSize, kSize, kSize};
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
    // The lines are built once, outside the timed part, and both writers read the same arrays.
    if (!entry->ConstructStreams(blocks, size, allThreads)) {
        std::fprintf(stderr, "bench_streamline_text: the lines were not built\n");
        return 1;
    }

    ReferenceInput in;
    in.arrays = &entry->GetArrays();
    // The "0" must match the suffix passed to WritePov below, or every declared name would differ.
    in.sfx = std::string(entry->GetIdSuffix().utf8_str()) + "0";
    in.finish = data.material.GetPovFinish();
    const double* value = GetFilterParameterValues(data);
    in.pigment = data.material.GetPovPigment(static_cast<float>(value[0]), "STREAMLINE_FINISH_" + in.sfx, "", 1.0f,
                                             1.0f, 1.0f, true, -1, "", "", "");
    in.normal = data.material.GetPovNormal(1.0f, 1.0f, 1.0f, true, -1);
    in.flags = data.material.GetPovObjectFlags();
    in.skip = data.skip.value;
    in.pointNumber = data.pointNumber.value;
    // Widths are set in thousandths of the unit box, so a line width of 20 gives a radius of 0.02.
    in.radius = 0.001f * data.lineWidth.value;
    in.pointRadius = 0.001f * static_cast<float>(value[2]);
    std::copy(data.pointColour.values, data.pointColour.values + 3, in.pointColour);
    in.pointOpacity = value[1];

    std::string ours, reference;
    bool identical = true;
    std::vector<int> threadCounts = {1};
    if (allThreads > 1) threadCounts.push_back(allThreads);
    for (const int threads : threadCounts) {
        const auto [oursSeconds, refSeconds] = vxbench::PairedMedianSeconds(
            kRuns,
            [&] {
                // Each run starts with an empty string, so the growth of the text is timed too.
                // The swap keeps the last run's text for the comparison after timing.
                std::string text;
                if (!entry->WritePov(text, "0", kFrame, kExt, kCamera, threads)) std::exit(1);
                ours.swap(text);
            },
            [&] { reference = ReferenceText(in); });
        if (ours != reference) {
            identical = false;
            // The message shows up to 200 bytes of each text from the first difference on; the
            // offset is limited to each length so the pointers stay inside the strings.
            const size_t at = FirstDifference(ours, reference);
            std::fprintf(stderr,
                         "bench_streamline_text: %d threads: the texts differ at byte %zu (ours %zu bytes, the "
                         "reference's %zu)\nours: %.200s\nref:  %.200s\n",
                         threads, at, ours.size(), reference.size(), ours.c_str() + std::min(at, ours.size()),
                         reference.c_str() + std::min(at, reference.size()));
        }
        const std::string n = std::to_string(threads);
        // The goal is only printed beside the ratio. The exit status depends on the texts being
        // identical, not on speed.
        vxbench::Report("streamline_text_t" + n, oursSeconds, refSeconds,
                        {{"mb", Fixed(static_cast<double>(ours.size()) / 1.0e6)},
                         {"ref_name", "plain_snprintf"},
                         {"threads", n},
                         {"tubes", std::to_string(entry->GetDrawList().size())},
                         {"identical", ours == reference ? "yes" : "no"},
                         {"goal", threads == 1 ? "0.8" : (threads >= 4 ? "0.3" : "-")}});
    }
    // The command in the history was built with a pointer to the local list, so the history is
    // emptied while that list still exists.
    GetCommandHistory().Clear();
    return identical ? 0 : 1;
}
