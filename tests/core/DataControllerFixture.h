#pragma once
// A data controller over a fresh scene time, with numbered DF3 files in a
// temporary folder and stand-ins for the renderer and the slots' filter lists.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "support/Df3Fixture.h"
#include "support/TestEnv.h"

namespace ctrltest {

inline wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// A filter list with a Volume entry that can be switched, and a settings
// block that names its slot so a project text shows whose list it is.
class FakeFilterList : public SlotFilterList_cls {
public:
    explicit FakeFilterList(int32_t slotIndex) : slot(slotIndex) {}
    bool IsVolumeValid() override { return volumeValid; }
    double GetVolumeCoefficient(int which) override { return which == 0 ? emission : which == 2 ? scattering : 0.0; }
    wxString GetSettingsText() override { return wxString::Format(wxT("--Filters of slot %d\n"), slot); }
    void ReadConfig(std::istream&, const wxString& line) override
    {
        if (line.StartsWith(wxT("--Filters of slot"))) readBlocks.push_back(line);
    }

    int32_t slot;
    bool volumeValid = true;
    double emission = 1.0;
    double scattering = 0.0;
    std::vector<wxString> readBlocks;
};

// Records which slot's volume was drawn, in order.
class RecordingDrawer : public VolumeDrawer_cls {
public:
    int32_t GetTextureType() override { return textureType; }
    bool CompressesTextures() override { return compress; }
    int32_t GetHidingMode() override { return hiding; }
    void DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs&, const std::vector<double>& alphas) override
    {
        drawnSlots.push_back(frame.Owner().GetSlotIndex());
        drawnAlphas.push_back(alphas);
    }

    int32_t textureType = 0;
    bool compress = false;
    int32_t hiding = 0;
    std::vector<int32_t> drawnSlots;
    std::vector<std::vector<double>> drawnAlphas;
};

// Textures that finish at once, optionally as one 3D texture.
class InstantTextures : public FrameTextureBackend_cls {
public:
    bool GenTexturesStep(DF3Frame_cls& frame, bool, bool) override { return Finish(frame.texGen, frame); }
    bool UploadTexturesStep(DF3Frame_cls& frame, bool) override { return Finish(frame.texBind, frame); }
    bool DeleteTexturesStep(DF3Frame_cls& frame, bool, bool) override
    {
        for (int axis = 0; axis < 3; ++axis) {
            frame.texGen[axis].Reset();
            frame.texBind[axis].Reset();
            frame.texDelete[axis].Reset();
        }
        frame.textureAge = 0;
        frame.textureSize = 0;
        frame.ClearDataChanged();
        return true;
    }
    bool Uses3DTexture() const override { return use3D; }

    bool use3D = false;

private:
    static bool Finish(FrameJob_cls* jobs, DF3Frame_cls& frame)
    {
        for (int axis = 0; axis < 3; ++axis) {
            jobs[axis].Start(1);
            jobs[axis].step = jobs[axis].total;
            jobs[axis].Finish();
        }
        frame.textureSize = frame.GetVoxelCount();
        return true;
    }
};

class DataController : public testing::Test {
protected:
    void SetUp() override
    {
        AnimationContext::Get().Reset();
        Remake();
    }
    void TearDown() override
    {
        ctrl.reset();
        SetFrameTextureBackend(nullptr);
        SetVolumeDrawer(nullptr);
        SetSlotFilterListFactory({});
        AnimationContext::Get().Reset();
    }

    // A new controller, e.g. after a filter-list factory was installed.
    void Remake()
    {
        ctrl.reset();
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
    }
    void UseFakeFilterLists()
    {
        SetSlotFilterListFactory([](DF3Seq_cls& slot) { return std::make_unique<FakeFilterList>(slot.GetSlotIndex()); });
        Remake();
    }
    FakeFilterList& Filters(int32_t slot) { return static_cast<FakeFilterList&>(ctrl->GetSlotParams(slot)); }

    // Files prefix0000.. of the sizes, loaded into the slot.
    void Load(int32_t slot, const std::string& prefix, int count, uint32_t sx = 2, uint32_t sy = 2, uint32_t sz = 2)
    {
        for (int i = 0; i < count; ++i)
            vxtest::WriteDf3(File(prefix, i), sx, sy, sz, 8, [](uint32_t x, uint32_t, uint32_t z) { return x + z; });
        DF3Seq_cls& target = ctrl->GetSlot(slot);
        ASSERT_TRUE(target.AddFileSequence(Name(File(prefix, 0)), false, true));
        target.AssignFrames();
    }
    std::filesystem::path File(const std::string& prefix, int number) const
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", number);
        return dir / (prefix + digits + ".df3");
    }

    vxtest::TempDir dir;
    SceneTime_cls time;
    std::unique_ptr<DF3SeqCtrl_cls> ctrl;
};

} // namespace ctrltest
