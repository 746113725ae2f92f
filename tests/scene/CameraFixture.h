#pragma once
// Cameras start from the program's start state (one frame, time 0, an empty
// history, the recording presenter) and from settings the test chooses.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "animation/AnimationFixture.h"
#include "core/AnimationContext.h"
#include "scene/CameraPath.h"
#include "scene/CameraPathGLGUI.h"

// Stereo settings with values the test sets; the defaults are those of a
// plain view.
class FakeStereo : public CameraStereoLink_cls {
public:
    int32_t GetStereoType() const override { return type; }
    double GetEyeOffset(int32_t eye) const override { return eye == -1 ? eyeOffset : 0.0; }
    double GetToeInAngle(int32_t eye) const override { return eye == -1 ? toeIn : 0.0; }
    double GetFocusDistance(double) const override { return focus; }
    double GetPitchAngle() const override { return pitch; }

    int32_t type = 0;
    double eyeOffset = 0.0;
    double toeIn = 0.0;
    double focus = 0.0;
    double pitch = 0.0;
};

inline void ExpectNear3(const double* actual, std::initializer_list<double> expected, double tolerance,
                        const char* what)
{
    int i = 0;
    for (double value : expected) {
        EXPECT_NEAR(actual[i], value, tolerance) << what << " component " << i;
        ++i;
    }
}

inline bool Finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// One constant key (at time 0) holding the values.
inline void SetConstant3(Parameter_cls& parameter, double x, double y, double z)
{
    const double values[3] = {x, y, z};
    parameter.ClearKeys(values);
}

// A key at t holding the values, stored directly (no history).
inline void PutKey3(Parameter_cls& parameter, double t, double x, double y, double z)
{
    const double values[3] = {x, y, z};
    parameter.InsertKey(t, values, KeyFrameType::LINEAR, nullptr, nullptr);
}

class CameraTest : public AnimationTest {
protected:
    // Ten frames: keys at tenths are a frame step apart.
    void SetUp() override
    {
        AnimationTest::SetUp();
        SetFrameCount(10);
    }

    // Position keys and the partner's top keys at the same times, stored directly.
    static void PutViewKey(CameraPath_cls& camera, double t, std::initializer_list<double> position,
                           std::initializer_list<double> top)
    {
        camera.CamPos.InsertKey(t, std::data(position), KeyFrameType::LINEAR, nullptr, nullptr);
        camera.CamTop.InsertKey(t, std::data(top), KeyFrameType::LINEAR, nullptr, nullptr);
    }

    static int32_t HistoryLength() { return GetCommandHistory().GetLength(); }
    static int32_t HistoryPosition() { return GetCommandHistory().GetPosition(); }
};
