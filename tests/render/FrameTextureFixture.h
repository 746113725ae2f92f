#pragma once
// Frame textures made for real in the shared test context: a data controller
// whose slots read tiny DF3 files, preview settings with 3D textures on, a
// renderer whose filtered-data answer the test sets, filter lists that invert
// the voxels and name a colour map and a colouring slot, and the OpenGL
// texture backend installed for the frames.
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "platform/GLEntryPoints.h"
#include "render/FrameTextureGL.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "support/Df3Fixture.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace textest {

// Its filter writes 255 - v, so filtered texels differ from the volume's.
class TestList : public SlotFilterList_cls {
public:
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, bool,
                      double, const uint8_t*) override
    {
        const uint64_t count = uint64_t{sizeX} * sizeY * sizeZ;
        for (uint64_t i = 0; i < count; ++i) output[i] = static_cast<uint8_t>(255 - input[i]);
    }
    int32_t GetVolumeColorMode() override { return colourMap; }
    int32_t GetVolumeDataForColoring() override { return colouringSlot; }

    int32_t colourMap = -1;
    int32_t colouringSlot = 0;
};

class TestDrawer : public PreviewVolumeDrawer_cls {
public:
    TestDrawer() : PreviewVolumeDrawer_cls([this] { return compressSetting; }) {}
    bool UsesFilteredData(int32_t slot) override { return filteredSlots.count(slot) != 0; }

    uint32_t compressSetting = 0;
    std::set<int32_t> filteredSlots;
};

inline uint8_t Pattern(uint32_t x, uint32_t y, uint32_t z) { return static_cast<uint8_t>(x * 7 + y * 13 + z * 29 + 3); }

class FrameTextures : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        AnimationContext::Get().Reset();
        window = std::make_unique<vxtest::GLTestWindow>();
        ASSERT_TRUE(window->IsReady());
        platform::LoadGLEntryPoints();
        settings = std::make_unique<PreviewProperty_cls>(nullptr, nullptr);
        settings->use3DTexture = 1;
        SetVolumeDrawer(&drawer);
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<TestList>(); });
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        backend = std::make_unique<FrameTextureGL_cls>(ctrl.get());
        SetFrameTextureBackend(backend.get());
    }
    void TearDown() override
    {
        // The frames delete their textures while the context is current.
        ctrl.reset();
        SetFrameTextureBackend(nullptr);
        backend.reset();
        SetSlotFilterListFactory({});
        SetVolumeDrawer(nullptr);
        settings.reset();
        if (window && window->IsReady()) platform::LoadGLEntryPoints();
        window.reset();
        AnimationContext::Get().Reset();
    }

    TestList& List(int32_t slot) { return static_cast<TestList&>(ctrl->GetSlotParams(slot)); }

    // A fresh DF3 file of the sizes read into frame 0 of the slot (voxels
    // only: no textures yet, the ordered copies in slice mode).
    DF3Frame_cls& Load(int32_t slot, uint32_t sx, uint32_t sy, uint32_t sz, const vxtest::VoxelFn& voxel = Pattern)
    {
        DF3Seq_cls& target = ctrl->GetSlot(slot);
        target.FreeAllFrames(3, false);
        target.Clear();
        char name[64];
        std::snprintf(name, sizeof name, "s%d_%d_0000.df3", slot, ++fileCount);
        vxtest::WriteDf3(dir / name, sx, sy, sz, 8, voxel);
        EXPECT_TRUE(target.AddFileSequence(wxString::FromUTF8((dir / name).string()), false, true));
        target.AssignFrames();
        target.PrepareFrame(0, true, true);
        DF3Frame_cls& frame = target.GetFrame(0);
        EXPECT_TRUE(frame.IsBodyRead());
        return frame;
    }

    static bool MakeTextures(DF3Frame_cls& frame, bool keep3D = false)
    {
        return frame.GenTexturesStep(true, keep3D) && frame.UploadTexturesStep(true);
    }

    static std::vector<uint8_t> Voxels(const DF3Frame_cls& frame)
    {
        return std::vector<uint8_t>(frame.volume.get(), frame.volume.get() + frame.GetVoxelCount());
    }

    // Level 0 of a texture as tightly packed bytes of the format.
    static std::vector<uint8_t> ReadTexture(GLenum target, GLuint name, GLenum format, int channels)
    {
        glBindTexture(target, name);
        GLint width = 0, height = 0, depth = 1;
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
        if (target == GL_TEXTURE_3D) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_DEPTH, &depth);
        std::vector<uint8_t> texels(static_cast<size_t>(width) * height * depth * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!texels.empty()) glGetTexImage(target, 0, format, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }

    static std::vector<uint8_t> Read3D(const DF3Frame_cls& frame, GLenum format, int channels)
    {
        return ReadTexture(GL_TEXTURE_3D, frame.texture3D, format, channels);
    }

    vxtest::TempDir dir;
    SceneTime_cls time;
    TestDrawer drawer;
    std::unique_ptr<vxtest::GLTestWindow> window;
    std::unique_ptr<PreviewProperty_cls> settings;
    std::unique_ptr<DF3SeqCtrl_cls> ctrl;
    std::unique_ptr<FrameTextureGL_cls> backend;
    int fileCount = 0;
};

} // namespace textest
