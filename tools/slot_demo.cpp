// A headless walk through a data slot: writes a small numbered DF3 sequence
// into a temporary folder, loads it into a slot, steps the scene with and
// without time remap, and prints the answers of non-blocking preparation
// (0..3, see DF3Seq.h) until each shown frame is complete. Ends with the
// slot's project block and a check that it reads back to the same frames.
//
//   slot_demo            (no arguments; prints to standard output)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <wx/init.h>

#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/FrameServices.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"

namespace {

// Messages go to standard error; questions are answered No.
class ConsolePresenter : public UserPresenter {
public:
    int ShowMessage(wxWindow*, const wxString& caption, const wxString& text, long) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.utf8_str().data(), text.utf8_str().data());
        return wxID_NO;
    }
    void PostCommand(int) override {}
    void CallAfter(std::function<void()> work) override { work(); }
};

// Stands in for the volume renderer: no OpenGL, but the upload of a frame's
// textures takes three calls, as a large upload would take several slices.
class DemoTextures : public FrameTextureBackend_cls {
public:
    bool GenTexturesStep(DF3Frame_cls& frame, bool, bool) override
    {
        for (auto& job : frame.texGen) {
            job.Start(1);
            job.step = 1;
            job.Finish();
        }
        return true;
    }
    bool UploadTexturesStep(DF3Frame_cls& frame, bool blocking) override
    {
        int& calls = uploads[&frame];
        calls = blocking ? 3 : calls + 1;
        for (auto& job : frame.texBind) job.Start(3);
        if (calls < 3) return false;
        for (auto& job : frame.texBind) {
            job.step = 3;
            job.Finish();
        }
        return true;
    }
    bool DeleteTexturesStep(DF3Frame_cls& frame, bool, bool) override
    {
        for (int axis = 0; axis < 3; ++axis) {
            frame.texGen[axis].Reset();
            frame.texBind[axis].Reset();
            frame.texDelete[axis].Reset();
        }
        uploads.erase(&frame);
        frame.ClearDataChanged();
        return true;
    }

private:
    std::map<DF3Frame_cls*, int> uploads;
};

void WriteDf3(const std::filesystem::path& path, int sx, int sy, int sz, int value)
{
    std::ofstream out(path, std::ios::binary);
    for (int size : {sx, sy, sz}) {
        out.put(static_cast<char>(size >> 8));
        out.put(static_cast<char>(size & 0xFF));
    }
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x) out.put(static_cast<char>((value + x + y + z) & 0xFF));
}

// Prepares the slot's current data frame until it is complete; answers the calls' answers.
std::string PrepareCurrent(DF3Seq_cls& slot)
{
    std::string answers;
    for (int call = 0; call < 1000; ++call) {
        const int answer = slot.PrepareFrame(slot.GetFrameIndex(-1), false, false);
        answers += (answers.empty() ? "" : " ") + std::to_string(answer);
        if (answer & 2) break;
    }
    return answers;
}

void StepScene(SceneTime_cls& time, DF3Seq_cls& slot)
{
    time.SetCurrentFrame(0);
    for (int32_t n = 0; n <= time.GetSceneLength(); ++n) {
        if (n > 0) time.SetFrame(1, true);
        std::printf("  scene %2d (t=%.3f) -> data frame %d, phase %.2f, %s: %s\n", time.GetCurrentFrame(),
                    time.GetTime(-1), slot.GetFrameIndex(-1), slot.GetFramePhase(),
                    slot.GetCurrentFrame().GetFileName().AfterLast('/').utf8_str().data(),
                    PrepareCurrent(slot).c_str());
    }
}

} // namespace

int main()
{
    wxInitializer initializer;
    if (!initializer.IsOk()) return 2;
    ConsolePresenter presenter;
    SetUserPresenter(&presenter);
    DemoTextures textures;
    SetFrameTextureBackend(&textures);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("voxlume_slot_demo_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vol%04d.df3", i);
        WriteDf3(folder / name, 32, 24, 40, i * 10);
    }

    int status = 0;
    {
        SceneTime_cls time;
        DF3Seq_cls slot(0, nullptr, &time);
        const wxString first = wxString::FromUTF8((folder / "vol0000.df3").string());
        if (!slot.AddFileSequence(first, false, true)) {
            std::fprintf(stderr, "no sequence found in %s\n", folder.string().c_str());
            status = 1;
        } else {
            slot.AssignFrames();
            std::printf("loaded %zu sequence(s): %d frames, scene length %d\n", slot.GetSequences().size(),
                        slot.GetLastFrameIndex() + 1, time.GetSceneLength());
            std::printf("answers: 1 a step was made, 0 upload not yet complete, 3 upload completed the frame, "
                        "2 nothing left to do\n\n");

            std::printf("without time remap:\n");
            StepScene(time, slot);

            // Ten scene frames over the six data frames: the remap curve runs
            // straight from data frame 0 to data frame 5, so every data frame is
            // shown twice, the second time with a blend phase of one half.
            time.SetSceneLength(10);
            time.ResetAreas(10);
            time.SetUseTimeRemap(true);
            KeyFrame_cls last(1);
            last.time = 1.0;
            last.values[0] = 5.0;
            last.type = KeyFrameType::LINEAR;
            time.GetTimeRemap().ReplaceKey(last, KeyFrame_cls(), 0.0);
            const int32_t firstKey[1] = {0};
            const KeyFrameType straight[1] = {KeyFrameType::LINEAR};
            time.GetTimeRemap().SetKeyTypes(1, firstKey, straight);
            slot.FreeAllFrames(255, false);
            std::printf("\nwith time remap (scene 0..10 onto data 0..5), after freeing every frame:\n");
            StepScene(time, slot);

            const wxString block = slot.ToConfigText();
            std::printf("\nproject block:\n%s", block.utf8_str().data());
            SceneTime_cls readTime;
            DF3Seq_cls read(1, nullptr, &readTime);
            std::istringstream stream(EncodeUtf8(block));
            std::string line;
            std::getline(stream, line);
            read.ReadConfig(stream, DecodeLenient(line));
            bool same = read.GetLastFrameIndex() == slot.GetLastFrameIndex();
            for (int32_t i = 0; same && i <= slot.GetLastFrameIndex(); ++i)
                same = read.GetFrame(i).GetFileName() == slot.GetFrame(i).GetFileName();
            std::printf("read back: %s\n", same ? "the same frames" : "DIFFERENT frames");
            if (!same) status = 1;
        }
    }
    GetCommandHistory().DeleteAll();
    std::filesystem::remove_all(folder);
    SetFrameTextureBackend(nullptr);
    SetUserPresenter(nullptr);
    return status;
}
