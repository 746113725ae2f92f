// No reader of the data waits on a name that is no regular file: a named pipe
// among the data files is refused, with a message naming it where the reader
// reports, and never opened (a watch lets a waiting open go after a while,
// so a reader that still waits fails the test instead of hanging it).
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "core/DF3Frame.h"
#include "core/FileExistCache.h"
#include "core/FileSequence.h"
#include "core/ImageFile.h"
#include "core/ReadBodyDF3.h"
#include "support/Df3Fixture.h"
#include "support/ImageStackFixture.h"
#include "support/PipeGuard.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

wxString PipeCaseName(const fs::path& path) { return wxString::FromUTF8(path.string()); }

uint8_t PipeCasePixel(uint32_t x, uint32_t y, int channel) { return static_cast<uint8_t>(x * 40 + y * 7 + channel); }

TEST(PipeReaders, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    vxtest::TempDir dir;
    vxtest::WriteDf3(dir / "vol0000.df3", 3, 2, 2, 8, [](uint32_t x, uint32_t y, uint32_t z) { return x + y + z; });
    vxtest::WriteSliceImage(dir / "img0000.png", 4, 3, PipeCasePixel);
    vxtest::WriteSliceImage(dir / "img0001.png", 4, 3, PipeCasePixel);

    struct Case {
        const char* name;
        std::string pipe;
        // Reads what the case reads; true when the reader took the pipe for data.
        std::function<bool(const wxString& pipe)> read;
        // A text the reader's one message holds besides the pipe's name;
        // nullptr when the reader reports nothing itself.
        const wchar_t* reported;
    };
    const Case cases[] = {
        {"the readable-file check", "pipe000.df3", [](const wxString& pipe) { return CanOpenForReading(pipe); },
         nullptr},
        {"the DF3 header check of the first member", "pipe000.df3",
         [](const wxString& pipe) {
             wxString problem;
             const bool fits = DF3FileFitsItsHeader(pipe, problem);
             EXPECT_EQ(problem, NoRegularFileText());
             return fits;
         },
         nullptr},
        {"a DF3 frame's header", "pipe000.df3",
         [](const wxString& pipe) {
             DF3Frame_cls frame;
             frame.SetSource(pipe, pipe, 0);
             return frame.ReadHeader(nullptr);
         },
         L"is no regular file"},
        {"the members of a DF3 sequence", "vol0001.df3",
         [&dir](const wxString&) {
             FileSequence_cls sequence(PipeCaseName(dir / "vol0000.df3"));
             sequence.CalcMaxOffset();
             return sequence.count != 1;
         },
         nullptr},
        {"an image decoded by name", "pipe000.png",
         [](const wxString& pipe) {
             wxImage image;
             return LoadImageFile(image, pipe);
         },
         nullptr},
        {"the slices of an image stack", "img0002.png",
         [&dir](const wxString&) {
             vxtest::SliceOwner owner;
             DF3Frame_cls frame(&owner);
             const wxString first = PipeCaseName(dir / "img0000.png");
             frame.SetSource(first, first, 0);
             return !frame.ReadHeader(nullptr) || frame.srcSize[2] != 2;
         },
         nullptr},
        {"an image stack's first slice", "pipe0000.png",
         [](const wxString& pipe) {
             vxtest::SliceOwner owner;
             DF3Frame_cls frame(&owner);
             frame.SetSource(pipe, pipe, 0);
             return frame.ReadHeader(nullptr);
         },
         L"can not open"},
        {"the cached look-up of box files", "pipe000.df3",
         [](const wxString& pipe) {
             FileCheckEntry root;
             const FileExistCache_cls::Names names = {pipe, wxString(), wxString(), wxString()};
             const bool found = FilesExistCached(root, names, wxT("0"), wxT("0"));
             FileExistCache_cls::DeleteTree(root);
             return found;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        vxtest::NamedPipe pipe(dir / c.pipe);
        vxtest::PipeWatch watch(pipe.Path());
        EXPECT_FALSE(c.read(PipeCaseName(pipe.Path())));
        EXPECT_FALSE(watch.Released()) << "the reader waited in the pipe's open";
        const auto shown = vxtest::Ui().Messages();
        if (!c.reported) continue;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.Find(PipeCaseName(pipe.Path())), wxNOT_FOUND) << shown[0].text;
        EXPECT_NE(shown[0].text.Find(c.reported), wxNOT_FOUND) << shown[0].text;
    }
}

// The name was a file when the header was read and is a pipe when the body
// is: the body step refuses it as well, and the frame gives its block back.
TEST(PipeReaders, ABodyWhoseFileBecameAPipeIsRefused)
{
    vxtest::TempDir dir;
    const fs::path path = dir / "vol000.df3";
    vxtest::WriteDf3(path, 3, 2, 2, 8, [](uint32_t x, uint32_t, uint32_t) { return x; });
    DF3Frame_cls frame;
    frame.SetSource(PipeCaseName(path), PipeCaseName(path), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    ASSERT_TRUE(frame.AllocVolume());
    fs::remove(path);
    vxtest::NamedPipe pipe(path);
    vxtest::PipeWatch watch(pipe.Path());
    EXPECT_FALSE(frame.ReadBodyStep(true, nullptr));
    EXPECT_FALSE(watch.Released()) << "the reader waited in the pipe's open";
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.HasVolume());
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("read Error Main"));
    EXPECT_EQ(shown[0].text, PipeCaseName(path) + wxT("\n") + NoRegularFileText());
}

} // namespace
