#pragma once
// A shown GL window with the platform entry table loaded from its context.
// Tests may clear or wrap table entries and play drivers without targets;
// the table and the target availability are reloaded after every test, so
// no test sees another's changes.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/GLEntryPoints.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"
#include "view/RenderTarget.h"

// A driver a test plays by clearing table entries or loading other strings.
struct PlayedDriver {
    const char* what;
    std::function<void()> play;
};

class ViewGLTest : public testing::Test {
protected:
    void Open(int width = 64, int height = 64)
    {
        window = std::make_unique<vxtest::GLTestWindow>(width, height);
        ASSERT_TRUE(window->IsReady());
        Reload();
    }

    static void Reload()
    {
        platform::LoadGLEntryPoints();
        ResetFramebufferExt();
    }

    void TearDown() override
    {
        if (window && window->IsReady()) {
            if (RenderTarget_cls* open = GetOpenRenderTarget()) EndRenderTarget(open);
            Reload();
        }
        window.reset();
    }

    std::unique_ptr<vxtest::GLTestWindow> window;
};

// Opens the window or skips the test without a display.
#define VX_OPEN_GL(...)                                                                                          \
    do {                                                                                                         \
        VX_REQUIRE_GUI();                                                                                        \
        Open(__VA_ARGS__);                                                                                       \
        if (HasFatalFailure()) return;                                                                           \
    } while (0)
