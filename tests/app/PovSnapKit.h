#pragma once
// "PovRay Export" of the current frame into a test's own working directory,
// as the user starts it from the Pov-Ray menu, and the scene text it wrote.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "support/EventLoop.h"
#include "support/PovRayCheck.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace apptest {

// Makes the folder and has the exports write there, showing no picture.
inline void UsePovWorkingDirectory(FrameMain_cls* frame, const std::filesystem::path& work)
{
    std::filesystem::create_directories(work);
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    povRay.workingDir.SetValue(wxString::FromUTF8(work.string()));
    povRay.GetFormatPage().display.flag = false;
}

// As above, and the renders run the real POV-Ray small, without a window
// or a pause at the end.
inline PovRay_cls& RenderIntoWorkingDirectory(FrameMain_cls* frame, const std::filesystem::path& work)
{
    UsePovWorkingDirectory(frame, work);
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    povRay.povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    PovFormatPage_cls& format = povRay.GetFormatPage();
    format.width.value = 32;
    format.height.value = 24;
    format.pauseWhenDone.flag = false;
    return povRay;
}

// The snapshot's scene text; empty, after a test failure, when none was written.
// The snapshot takes the number the session's snapshots have come to.
inline std::string ExportSnapScene(FrameMain_cls* frame, const std::filesystem::path& work)
{
    char name[32];
    std::snprintf(name, sizeof name, "povsnap%04d", frame->GetPovRay().GetController()->snapCounter);
    const std::filesystem::path scene = work / (std::string(name) + ".pov");
    // An earlier snapshot's files would make the export ask before replacing them.
    std::error_code error;
    for (std::filesystem::directory_iterator it(work, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(name, 0) == 0) std::filesystem::remove(it->path());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
    vxtest::Flush();
    EXPECT_TRUE(std::filesystem::exists(scene)) << "\"PovRay Export\" wrote its scene";
    return std::filesystem::exists(scene) ? vxtest::ReadFileBytes(scene) : std::string();
}

} // namespace apptest
