#pragma once
// A shown frame to put time-line strips on, over a fresh scene time, with
// helpers that press and drag the mouse on a strip (handing it the events the
// toolkit would send) and render a strip into an image of its client size.
//
// Strips are made 228 pixels wide unless a test says otherwise: with the 14
// pixel margins that leaves 200 pixels for the range, so over 0..100 frame f
// lies at x = 14 + 2 f.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "animation/TLPanel.h"
#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/SceneTime.h"
#include "SceneAreas.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/SelfDrawnKit.h"
#include "support/TestEnv.h"

// Colours in failure messages as #RRGGBB.
inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << (colour.IsOk() ? colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() : std::string("transparent"));
}

namespace striptest {

constexpr int kWidth = 228;

inline int XOfFrame(int frame) { return 14 + 2 * frame; }

inline void Send(wxWindow* window, wxEventType type, int x, bool leftHeld, bool shift = false)
{
    vxtest::SendMouse(window, type, x, 6, leftHeld, shift);
}

inline void Press(wxWindow* w, int x, bool shift = false) { Send(w, wxEVT_LEFT_DOWN, x, true, shift); }
inline void DragTo(wxWindow* w, int x) { Send(w, wxEVT_MOTION, x, true); }
inline void Release(wxWindow* w, int x) { Send(w, wxEVT_LEFT_UP, x, false); }

// Five numbered frames "<prefix>0000.df3".. of 4 x 4 x depth voxels written
// into the folder and opened as the slot's sequence.
inline void LoadSequence(DF3Seq_cls& slot, const std::filesystem::path& dir, const std::string& prefix,
                         uint32_t depth)
{
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%04d.df3", prefix.c_str(), i);
        vxtest::WriteDf3(dir / name, 4, 4, depth, 8, [](uint32_t x, uint32_t y, uint32_t z) { return x + y + z; });
    }
    const std::string first = (dir / (prefix + "0000.df3")).string();
    ASSERT_TRUE(slot.AddFileSequence(wxString::FromUTF8(first), false, true));
    slot.AssignFrames();
}

using vxtest::ColourAt;
using vxtest::RenderToImage;

// The letter of the strips' colour a pixel shows: G green, K black, R red,
// W white, g the strip's grey (216), A aquamarine (handles), B the active
// area's blue-grey; '.' for anything else. The handles' edges and the icons
// are antialiased, so a colour counts within a small distance.
inline char LetterAt(const wxImage& image, int x, int y)
{
    static const struct {
        char letter;
        unsigned char r, g, b;
    } kPalette[] = {{'G', 0, 255, 0},     {'K', 0, 0, 0},       {'R', 255, 0, 0},     {'W', 255, 255, 255},
                    {'g', 216, 216, 216}, {'A', 112, 219, 147}, {'B', 191, 216, 216}};
    char best = '.';
    int bestDistance = 0x30 + 1;
    for (const auto& entry : kPalette) {
        const int distance = std::max({std::abs(image.GetRed(x, y) - entry.r), std::abs(image.GetGreen(x, y) - entry.g),
                                       std::abs(image.GetBlue(x, y) - entry.b)});
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry.letter;
        }
    }
    return best;
}

// The letters of pixel column x, top to bottom.
inline std::string ColumnLetters(const wxImage& image, int x)
{
    std::string letters;
    for (int y = 0; y < image.GetHeight(); ++y) letters += LetterAt(image, x, y);
    return letters;
}

class StripTest : public testing::Test {
protected:
    void SetUp() override
    {
        AnimationContext::Get().Reset();
        if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        frame = new wxFrame(nullptr, wxID_ANY, "strip test", wxPoint(700, 500), wxSize(560, 200));
        panel = new wxPanel(frame, wxID_ANY);
        frame->Show();
        for (int i = 0; i < 4; ++i) wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override
    {
        if (frame) {
            wxTheApp->ProcessPendingEvents();
            delete frame;
            wxTheApp->ProcessPendingEvents();
        }
        AnimationContext::Get().Reset();
    }

    // Scene of the length with both areas and the current frame, published.
    void Scene(int32_t length, int32_t workMin, int32_t workMax, int32_t activeMin, int32_t activeMax, int32_t current)
    {
        animtest::SetSceneAreas(time, length, workMin, workMax, activeMin, activeMax, current);
    }

    // Lets GTK show the strip, so that it can capture the mouse.
    void WaitShown(wxWindow* window) { ASSERT_TRUE(vxtest::WaitRealized(window)); }

    SceneTime_cls time;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

} // namespace striptest
