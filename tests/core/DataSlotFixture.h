#pragma once
// A data slot over a fresh scene time, numbered DF3 files in a temporary
// folder, and stand-ins for the parts the slot asks: the data controller, the
// colour-channel dialog, the renderer and a texture backend whose steps take
// several calls.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/FrameServices.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "support/Df3Fixture.h"
#include "support/TestEnv.h"

namespace slottest {

inline wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

class FakeController : public SlotController_cls {
public:
    uint32_t GetAppendType() override { return appendType; }
    bool IsQuickShow() override { return quickShow; }
    void SetBusy(bool busy) override { busyCalls.push_back(busy); }
    double GetBaseAlpha(double) override { return baseAlpha; }
    void CollectDrawFrames(DF3Seq_cls& slot, int32_t frame, std::vector<DF3Frame_cls*>& frames,
                           std::vector<double>& weights) override
    {
        // Without weights the base class picks the frames. With weights, say 0.25 and 0.75, the
        // same frame is listed twice, so both lists keep equal length and a test can set the blend
        // without further frames.
        if (drawWeights.empty()) return SlotController_cls::CollectDrawFrames(slot, frame, frames, weights);
        frames.assign(drawWeights.size(), &slot.GetFrame(frame));
        weights = drawWeights;
    }
    wxString GetSlotCurrentFileName(int32_t index) override
    {
        // An index past the given names yields an empty string, so a test fills in only the names
        // it needs.
        return index < static_cast<int32_t>(slotNames.size()) ? slotNames[static_cast<size_t>(index)] : wxString();
    }

    uint32_t appendType = 0;
    bool quickShow = false;
    double baseAlpha = 1.0;
    std::vector<bool> busyCalls;
    std::vector<double> drawWeights;
    std::vector<wxString> slotNames;
};

class FakeDialogs : public SlotDialogs_cls {
public:
    bool AskChannel(uint32_t& channel) override
    {
        // Counted before the answer, so a declined question shows up too; declining leaves the
        // caller's channel untouched.
        ++asked;
        if (!accept) return false;
        channel = chosen;
        return true;
    }
    bool accept = true;
    uint32_t chosen = 0;
    int asked = 0;
};

// Texture names take `genCalls` calls and the upload `uploadCalls` calls when
// not blocking; a blocking upload can be made to run out of time.
class SteppedTextures : public FrameTextureBackend_cls {
public:
    bool GenTexturesStep(DF3Frame_cls& frame, bool blocking, bool) override
    {
        return Advance(frame.texGen, gen[&frame], genCalls, blocking, false, &frame);
    }
    bool UploadTexturesStep(DF3Frame_cls& frame, bool blocking) override
    {
        return Advance(frame.texBind, upload[&frame], uploadCalls, blocking, blockingUploadFails, nullptr);
    }
    bool DeleteTexturesStep(DF3Frame_cls& frame, bool, bool) override
    {
        for (int axis = 0; axis < 3; ++axis) {
            frame.texGen[axis].Reset();
            frame.texBind[axis].Reset();
            frame.texDelete[axis].Reset();
            frame.sliceTextures[axis].clear();
        }
        // Both counts must go with the textures: a count left at its limit would let the frame's
        // next generation or upload finish on the first call.
        gen.erase(&frame);
        upload.erase(&frame);
        frame.ClearDataChanged();
        ++deletions;
        return true;
    }
    bool Uses3DTexture() const override { return use3D; }

    int genCalls = 2;
    int uploadCalls = 3;
    bool blockingUploadFails = false;
    bool use3D = false;
    int deletions = 0;

private:
    static bool Advance(FrameJob_cls* jobs, int& calls, int needed, bool blocking, bool blockingFails,
                        DF3Frame_cls* named)
    {
        // A blocking call jumps straight to the needed count, any other adds one. With 3 needed,
        // two calls return false and the third finishes. If blockingFails is set, a blocking call
        // also adds just one and so can stop short.
        calls = blocking && !blockingFails ? needed : calls + 1;
        for (int axis = 0; axis < 3; ++axis) jobs[axis].Start(static_cast<uint32_t>(needed));
        if (calls < needed) return false;
        for (int axis = 0; axis < 3; ++axis) {
            jobs[axis].step = jobs[axis].total;
            jobs[axis].Finish();
            // Only generation passes a frame here; an upload leaves the slice names as they are.
            if (named) named->sliceTextures[axis].assign(1, 7u);
        }
        return true;
    }

    std::map<DF3Frame_cls*, int> gen;
    std::map<DF3Frame_cls*, int> upload;
};

class DataSlot : public testing::Test {
protected:
    void SetUp() override { AnimationContext::Get().Reset(); }
    void TearDown() override
    {
        SetFrameTextureBackend(nullptr);
        SetSlotDialogs(nullptr);
        SetVolumeDrawer(nullptr);
        SetSlotFilterListFactory({});
        AnimationContext::Get().Reset();
    }

    // Files prefix<first>..prefix<first+count-1> (four digits) of the sizes;
    // voxel value = tag + z.
    void WriteSequence(const std::string& prefix, int first, int count, uint32_t sx = 2, uint32_t sy = 2,
                       uint32_t sz = 2, uint32_t tag = 0)
    {
        // With tag 10 and sz 2 the layers hold 10 and 11, so different tags show which sequence a
        // frame was read from.
        for (int i = first; i < first + count; ++i) vxtest::WriteDf3(File(prefix, i), sx, sy, sz, 8, [tag](uint32_t, uint32_t, uint32_t z) { return tag + z; });
    }
    // A one-component parameter with linear keys at time 0 and at `keyTime`,
    // known to every operation on all parameters until the test ends.
    Parameter_cls& KeyedParameter(const wxString& name, double keyTime)
    {
        auto parameter = std::make_unique<Parameter_cls>(1, name);
        const double zero = 0.0, one = 1.0;
        parameter->ClearKeys(&zero);
        parameter->InsertKey(keyTime, &one, KeyFrameType::LINEAR, nullptr, nullptr);
        // The global list gets a bare pointer while the fixture owns the object; holding it by
        // unique_ptr keeps that address valid when the vector grows.
        AllParameters().push_back(parameter.get());
        parameters.push_back(std::move(parameter));
        return *parameters.back();
    }
    std::filesystem::path File(const std::string& prefix, int number) const
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", number);
        return dir / (prefix + digits + ".df3");
    }

    // Declared first and so destroyed last, after the time, controller and parameters.
    vxtest::TempDir dir;
    SceneTime_cls time;
    FakeController controller;
    std::vector<std::unique_ptr<Parameter_cls>> parameters;
};

} // namespace slottest
