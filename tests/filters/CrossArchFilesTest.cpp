#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/DF3Frame.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "core/WriteDF3File.h"
#include "filters/BlurGauss.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/PovVolume.h"
#include "support/Df3Fixture.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

const char* ArchName(size_t pointerBytes) { return pointerBytes == 4 ? "x86" : "x86-64"; }

uint32_t CrossCode(uint32_t x, uint32_t y, uint32_t z) { return ((x * 37 + y * 11 + z * 101) << 8) | (x ^ z); }

// The data part of a project: every slot's settings and filter list.
std::string ProjectText()
{
    SceneTime_cls sceneTime;
    DF3SeqCtrl_cls controller(nullptr, nullptr, &sceneTime);
    InitFilterGlobals(nullptr, &controller, nullptr, nullptr, nullptr);
    auto& slot2 = dynamic_cast<FilterParamList_cls&>(controller.GetSlotParams(2));
    auto& volume = static_cast<PovVolume_cls&>(*slot2.AddVolume(-1, nullptr));
    volume.GetVolumeData().emission.value = 0.1f;
    BlurGaussData_cls blur;
    blur.SetName(wxT("far"));
    blur.assymSize.values[1] = 123456.789f;
    blur.kernelSize.value = 1e-7f;
    blur.CreateFilter(-1, slot2);
    const std::string text = EncodeUtf8(controller.ToConfigText());
    slot2.RemoveAll();
    GetFilterGlobals() = FilterGlobals();
    return text;
}

// A 16-bit DF3 written mirrored on x: header sizes, byte order and the
// doubled size are what differs when a size is computed in a narrow type.
std::string Df3Bytes(const vxtest::TempDir& scratch)
{
    const auto source = scratch / "source.df3";
    const auto written = scratch / "written.df3";
    vxtest::WriteDf3(source, 7, 3, 5, 16, CrossCode);
    DF3Frame_cls frame;
    EXPECT_TRUE(vxtest::LoadFrame(frame, source));
    const uint8_t mirrorX[3] = {1, 0, 0};
    EXPECT_TRUE(WriteDF3File(frame, wxString::FromUTF8(written.string()), mirrorX));
    return vxtest::ReadFileBytes(written);
}

} // namespace

// scripts/test.sh runs this in the 64-bit tree, in the 32-bit tree and in the
// 64-bit tree again, all with VOXLUME_CROSS_ARCH_DIR naming one folder: each
// build leaves its files there and compares them with the other's; the last
// run (VOXLUME_CROSS_ARCH_BOTH) fails when the other's are missing.
TEST(CrossArchFiles, ProjectTextAndDF3AreTheSameBytesOnThirtyTwoAndSixtyFourBits)
{
    vxtest::TempDir scratch;
    const char* shared = std::getenv("VOXLUME_CROSS_ARCH_DIR");
    const std::filesystem::path dir = shared && *shared ? std::filesystem::path(shared) : scratch.Path();
    std::filesystem::create_directories(dir);
    const std::string own = ArchName(sizeof(void*)), other = ArchName(sizeof(void*) == 4 ? 8 : 4);

    const std::string project = ProjectText();
    const std::string df3 = Df3Bytes(scratch);
    ASSERT_EQ(df3.size(), 6u + 14 * 3 * 5);
    EXPECT_EQ(df3.substr(0, 6), std::string("\x00\x0e\x00\x03\x00\x05", 6));
    EXPECT_NE(project.find("123456.789"), std::string::npos);
    vxtest::WriteFileBytes(dir / ("project-" + own + ".txt"), project);
    vxtest::WriteFileBytes(dir / ("mirrored-" + own + ".df3"), df3);

    const auto otherProject = dir / ("project-" + other + ".txt");
    const auto otherDf3 = dir / ("mirrored-" + other + ".df3");
    if (!std::filesystem::exists(otherProject) || !std::filesystem::exists(otherDf3)) {
        if (std::getenv("VOXLUME_CROSS_ARCH_BOTH")) FAIL() << "no files of the " << other << " build in " << dir;
        GTEST_SKIP() << "no files of the " << other << " build in " << dir << " yet";
    }
    EXPECT_EQ(vxtest::ReadFileBytes(otherProject), project);
    EXPECT_EQ(vxtest::ReadFileBytes(otherDf3), df3);
    // What the other build wrote reads back here as the same voxels.
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, otherDf3));
    ASSERT_EQ(frame.GetDim(0), 14u);
    for (uint32_t z = 0; z < 5; ++z)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 7; ++x) {
                const uint8_t expected = static_cast<uint8_t>(CrossCode(x, y, z) >> 8);
                EXPECT_EQ(frame.volume[frame.GetVoxelIndex(6 - x, y, z)], expected);
                EXPECT_EQ(frame.volume[frame.GetVoxelIndex(7 + x, y, z)], expected);
            }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}
