#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "iso/MarchingCube.h"
#include "iso/VertexWeld.h"
#include "support/RecordingPresenter.h"
#include "support/ScopedThreadCount.h"

namespace {

// The backward search as first written: the oracle for the hashed weld.
void LiteralMiddleWeld(const std::vector<float>& v, const std::vector<float>& n, const std::vector<std::int32_t>& idx,
                       double nz, std::vector<float>& mv, std::vector<float>& mn, std::vector<std::int32_t>& mi)
{
    const std::size_t count = v.size() / 3;
    std::vector<std::int32_t> remap(count);
    std::int32_t d = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::int64_t match = -1;
        for (std::int64_t c = static_cast<std::int64_t>(mv.size() / 3) - 1; c >= 0; --c) {
            if (mv[3 * c] == v[3 * k] && mv[3 * c + 1] == v[3 * k + 1] && mv[3 * c + 2] == v[3 * k + 2]) {
                match = c;
                break;
            }
            if (static_cast<double>(v[3 * k + 2]) > static_cast<double>(mv[3 * c + 2]) + (1 / nz) * 3) break;
        }
        if (match >= 0) {
            remap[k] = static_cast<std::int32_t>(match);
            ++d;
        } else {
            remap[k] = static_cast<std::int32_t>(k) - d;
            mv.insert(mv.end(), &v[3 * k], &v[3 * k] + 3);
            mn.insert(mn.end(), &n[3 * k], &n[3 * k] + 3);
        }
    }
    for (std::int32_t i : idx) mi.push_back(remap[i]);
}

void ExpectSameAsOracle(const std::vector<float>& soup, double nz)
{
    std::vector<float> lv, ln;
    std::vector<std::int32_t> li;
    ThreadOptimizeA::Run(soup.data(), soup.data(), static_cast<std::int64_t>(soup.size()), lv, ln, li);
    std::vector<float> mv, mn, ov, on;
    std::vector<std::int32_t> mi, oi;
    ThreadOptimizeFull::Run(lv, ln, li, nz, mv, mn, mi);
    LiteralMiddleWeld(lv, ln, li, nz, ov, on, oi);
    EXPECT_EQ(mv, ov);
    EXPECT_EQ(mi, oi);
}

} // namespace

TEST(VertexWeld, HashedMiddleWeldMatchesBackwardSearchOnRandomAndFlatSoups)
{
    std::mt19937 random(7);
    const double nz = 16;
    for (int run = 0; run < 20; ++run) {
        std::vector<float> soup;
        float z = 0;
        for (int t = 0; t < 300 * 3; ++t) {
            if (random() % 10 == 0) z += 1.0f / 16;
            soup.push_back(static_cast<float>(random() % 4) / 16);
            soup.push_back(static_cast<float>(random() % 4) / 16);
            soup.push_back(z - static_cast<float>(random() % 5) / 16);
        }
        ExpectSameAsOracle(soup, nz);
    }
    std::vector<float> slab; // one flat layer: every vertex at one z
    for (int t = 0; t < 3000; ++t) {
        slab.push_back(static_cast<float>(random() % 30) / 16);
        slab.push_back(static_cast<float>(random() % 30) / 16);
        slab.push_back(0.5f);
    }
    ExpectSameAsOracle(slab, nz);
}

TEST(VertexWeld, LightWeldSharesOnlyAmongTheLastNineVertices)
{
    std::vector<float> soup;
    for (int i = 0; i < 12; ++i) soup.insert(soup.end(), {static_cast<float>(i), 0, 0});
    soup.insert(soup.end(), {11, 0, 0, 3, 0, 0, 2, 0, 0}); // 11 and 3 are recent, 2 is not
    std::vector<float> lv, ln;
    std::vector<std::int32_t> li;
    ThreadOptimizeA::Run(soup.data(), soup.data(), static_cast<std::int64_t>(soup.size()), lv, ln, li);
    EXPECT_EQ(lv.size(), 13u * 3);
    EXPECT_EQ(li[12], 11);
    EXPECT_EQ(li[13], 3);
    EXPECT_EQ(li[14], 12);
}

namespace {

using Position = std::array<float, 3>;

} // namespace

TEST(VertexWeld, ClosedSphereWeldsToGenusZeroCounts)
{
    vxtest::ScopedThreadCount threads(4);
    isotest::Volume ball = isotest::Ball(40, 19.6, 20.3, 19.8, 15.0);
    MarchingCube_cls cubes;
    cubes.level = 0.5f;
    ASSERT_TRUE(cubes.Build(ball.voxels.data(), ball.nx, ball.ny, ball.nz, false, true, false, true, true));
    std::int64_t soupVertices = 0;
    for (std::int64_t count : cubes.rawCounts) soupVertices += count / 3;
    cubes.RunLightOptimize();
    std::int64_t lightVertices = 0;
    for (const auto& list : cubes.lightVertices) lightVertices += static_cast<std::int64_t>(list.size() / 3);
    cubes.RunMiddleOptimize();
    const std::int64_t faces = cubes.CountFaces();
    ASSERT_GT(faces, 2000);
    EXPECT_EQ(soupVertices, 3 * faces);
    EXPECT_LT(lightVertices, soupVertices);
    EXPECT_LT(cubes.CountVertices(), lightVertices);

    // The middle weld leaves no two vertices of one block at one place; only
    // the copies on the borders of blocks remain, and a global weld of
    // those gives the counts of a closed surface of genus 0 (V = F/2 + 2).
    std::set<Position> global;
    std::int64_t repeatedInBlock = 0;
    for (const auto& list : cubes.middleVertices) {
        std::set<Position> block;
        for (std::size_t i = 0; i < list.size(); i += 3) {
            const Position p{list[i], list[i + 1], list[i + 2]};
            if (!block.insert(p).second) ++repeatedInBlock;
            global.insert(p);
        }
    }
    EXPECT_EQ(repeatedInBlock, 0);
    EXPECT_LT(static_cast<std::int64_t>(global.size()), cubes.CountVertices());
    EXPECT_EQ(static_cast<std::int64_t>(global.size()), faces / 2 + 2);
}

// A weld worker that cannot start ends the program with the message every
// other thread start shows, never with std::terminate. The address space is
// cut to just above what the process uses, so a thread stack cannot be mapped.
TEST(VertexWeldDeathTest, WorkerThatCannotStartEndsWithTheMessage)
{
    // An emulated 32-bit program lives inside the emulator's own address
    // space, which the limit below does not narrow.
    const char* emulated = std::getenv("VOXLUME_I386_EMULATED");
    if (emulated && *emulated == '1') GTEST_SKIP() << "address-space limits are the emulator's";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        // The message reaches the parent through stderr.
        class Echo : public vxtest::RecordingPresenter {
        public:
            int ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style) override
            {
                std::fprintf(stderr, "%s\n", text.utf8_str().data());
                return RecordingPresenter::ShowMessage(parent, caption, text, style);
            }
        } echo;
        SetUserPresenter(&echo);
        isotest::Volume ball = isotest::Ball(24, 12, 12, 12, 7);
        MarchingCube_cls cubes;
        {
            // One thread while marching: no stack of a finished thread is
            // left for the weld to reuse.
            vxtest::ScopedThreadCount one(1);
            cubes.level = 0.5f;
            cubes.Build(ball.voxels.data(), ball.nx, ball.ny, ball.nz, false, true, false, false, true);
        }
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = used + (4u << 20);
        setrlimit(RLIMIT_AS, &limit);
        vxtest::ScopedThreadCount four(4);
        cubes.LightOptimize();
        std::fprintf(stderr, "the weld ran\n");
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "Can't create thread");
}
