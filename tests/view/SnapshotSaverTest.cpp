// The image writer without a view: pictures are made in the test, files are
// decoded back, and a slow or failing writer stands in where timing or
// failure matters.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "core/CameraRecord.h"
#include "core/SideImageWriter.h"
#include "support/GLTestWindow.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"

namespace fs = std::filesystem;

namespace {

// A picture as a view reads it back: BGRA, bottom row first. Pixel (x, y)
// carries red x, green y and blue 200, so every row and column is known.
ViewImage Picture(int width, int height)
{
    // The channels are single bytes, so x and y wrap past 255: column 300 carries red 44. Tests
    // that compare colours have to probe below column and row 256, however large the picture is.
    ViewImage image;
    image.width = width;
    image.height = height;
    // The cast makes the whole product a size_t, so a large picture can't overflow int before the
    // resize. The pixel offset further down does the same.
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = 200;
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
            p[3] = 255;
        }
    return image;
}

wxString Name(const fs::path& path) { return wxString::FromUTF8(path.string()); }

// Holds every writer at its start until opened; counts the files asked for.
class Gate {
public:
    // Runs on the saver's writer threads, one call for each file. The file is recorded before the
    // wait, so a test can see that a writer has started while it is still held here.
    bool Write(const fs::path& file)
    {
        std::unique_lock<std::mutex> hold(lock);
        files.push_back(file);
        // One condition variable serves two kinds of waiter, the writers waiting for open and a
        // test waiting for a file count. notify_one could wake the wrong kind and leave the other
        // asleep.
        changed.notify_all();
        // The wait gives up the lock while it sleeps, so further writers can enter and be counted.
        // Once open is set, later writers pass straight through.
        changed.wait(hold, [this] { return open; });
        // The wait returns with the lock held again, so writers released together can't lose a
        // count.
        ++written;
        return true;
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
    size_t Started()
    {
        std::lock_guard<std::mutex> hold(lock);
        return files.size();
    }
    // Blocks until at least count writers have entered Write. There is no timeout, so asking for
    // more writers than the saver will start hangs the test.
    void WaitStarted(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this, count] { return files.size() >= count; });
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<fs::path> files;
    // Goes from false to true once and is never set back, so a gate serves a single hold.
    bool open = false;
    int written = 0;
};

} // namespace

TEST(SnapshotNames, ExtensionAndEyeLetters)
{
    struct Case {
        const wxChar* name;
        const wxChar* saved;
        const wxChar* left;
        const wxChar* right;
    };
    // A missing extension becomes .png for the saved name, while the eye names add none. The eye
    // letter goes before the extension and replaces an L or R already there: shotR.png for eye 1
    // is shotL.png, not shotRL.png. In /d.x/pic the dot belongs to the folder and doesn't count as
    // an extension.
    const Case cases[] = {
        {wxT("/d/shot"), wxT("/d/shot.png"), wxT("/d/shotL"), wxT("/d/shotR")},
        {wxT("/d/shotR.png"), wxT("/d/shotR.png"), wxT("/d/shotL.png"), wxT("/d/shotR.png")},
        {wxT("/d/HALL.jpg"), wxT("/d/HALL.jpg"), wxT("/d/HALL.jpg"), wxT("/d/HALR.jpg")},
        {wxT("pic.tiff"), wxT("pic.tiff"), wxT("picL.tiff"), wxT("picR.tiff")},
        {wxT("/d.x/pic"), wxT("/d.x/pic.png"), wxT("/d.x/picL"), wxT("/d.x/picR")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).utf8_string());
        EXPECT_EQ(SnapshotFileName(c.name), c.saved);
        EXPECT_EQ(EyeSuffixedName(c.name, 1), c.left);
        EXPECT_EQ(EyeSuffixedName(c.name, 2), c.right);
    }
}

TEST(SnapshotSaver, WritesTheTypeOfTheExtensionTopRowFirstInWholeGroupsOfEight)
{
    vxtest::TempDir dir;
    // One saver serves the three cases, so this also checks that it takes new work after a
    // Shutdown.
    SnapshotSaver saver;
    struct Case {
        const char* name;
        const char* file;
        wxBitmapType type;
        int width;
        int savedWidth;
    };
    // The saved width is rounded down to a multiple of eight: 1023 / 8 is 127 whole groups, and
    // 127 * 8 = 1016. Widths 64 and 8 are multiples already and stay as they are.
    const Case cases[] = {
        {"plain", "plain.png", wxBITMAP_TYPE_PNG, 1023, 1016},
        {"photo.jpg", "photo.jpg", wxBITMAP_TYPE_JPEG, 64, 64},
        {"scan.tiff", "scan.tiff", wxBITMAP_TYPE_TIFF, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saver.chosenName = Name(dir / c.name);
        ASSERT_TRUE(saver.SaveToChosenFile(Picture(c.width, 40)));
        // The file is written on another thread. Without this wait, the checks below could look
        // for a file that is missing or half written.
        saver.Shutdown();
        EXPECT_EQ(saver.GetLastWritten(), Name(dir / c.file));
        wxImage read;
        // Naming the type picks the decoder, so a file with the right extension but another format
        // inside fails to load.
        ASSERT_TRUE(read.LoadFile(Name(dir / c.file), c.type));
        EXPECT_EQ(read.GetWidth(), c.savedWidth);
        EXPECT_EQ(read.GetHeight(), 40);
        // The file's first row is the picture's top row (y = 39).
        const int tolerance = c.type == wxBITMAP_TYPE_JPEG ? 12 : 0;
        // File row r holds picture row 39 - r, so row 0 must show green 39 and row 39 green 0. The
        // columns stay below 8 because the narrowest picture is 8 pixels wide. JPEG is lossy and
        // gets a tolerance of 12; PNG and TIFF must match exactly.
        for (const auto& [x, row] : {std::pair{5, 0}, std::pair{7, 39}, std::pair{3, 20}}) {
            EXPECT_NEAR(read.GetRed(x, row), x, tolerance) << x << "," << row;
            EXPECT_NEAR(read.GetGreen(x, row), 39 - row, tolerance) << x << "," << row;
            EXPECT_NEAR(read.GetBlue(x, row), 200, tolerance) << x << "," << row;
        }
    }
}

TEST(SnapshotSaver, TheFifthRequestWaitsForTheFirstWriter)
{
    vxtest::TempDir dir;
    SnapshotSaver saver;
    Gate gate;
    // Replaces the real file writer, so nothing reaches the disk and each request stays busy until
    // the gate opens.
    saver.SetFileWriter([&gate](int32_t, int32_t, const fs::path& file, const std::vector<uint8_t>&) {
        return gate.Write(file);
    });
    const ViewImage image = Picture(16, 4);
    // These four calls must return although the gate is closed. A saver that wrote on the calling
    // thread would hang here.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(saver.SaveFrameBuffer(image, Name(dir / ("f" + std::to_string(i) + ".png")), 0, 0, 16, 4));
    // Accepting a request doesn't mean that its writer has run yet. With all four known to be
    // inside the gate, the later check for exactly four started writers can't depend on thread
    // timing.
    gate.WaitStarted(4);
    std::promise<void> returned;
    // The fifth call is expected to block, so it gets a thread of its own, and the promise tells
    // when it has returned. The join below keeps image, dir and the promise alive for as long as
    // the thread uses them.
    std::thread fifth([&] {
        saver.SaveFrameBuffer(image, Name(dir / "f4.png"), 0, 0, 16, 4);
        returned.set_value();
    });
    auto done = returned.get_future();
    // A timeout is the passing result here, so a good run always spends the full 200 ms.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "four writers still run: the fifth request waits";
    // The fifth request must not merely block its caller: its writer must not have started either.
    EXPECT_EQ(gate.Started(), 4u);
    gate.Open();
    fifth.join();
    // Five requests over four places wrap round once: 5 modulo 4 is 1.
    EXPECT_EQ(saver.GetPosition(), 1);
    // Ends the writers before written and files are read below without the gate's lock.
    saver.Shutdown();
    EXPECT_EQ(gate.written, 5);
    ASSERT_EQ(gate.files.size(), 5u);
    // The first four writers may enter the gate in any order, so only the last entry has a known
    // place.
    EXPECT_EQ(gate.files.back(), dir / "f4.png") << "the fifth started last";
}

TEST(SnapshotSaver, AFailedWriteKeepsTheOldFileAndIsReportedByName)
{
    struct Case {
        const char* what;
        const char* file;
        bool lockFolder;
    };
    const Case cases[] = {
        {"a folder that takes no files", "old.png", true},
        {"a type no handler writes", "old.xyz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lockFolder && geteuid() == 0) continue; // root writes into any folder
        vxtest::TempDir dir;
        const fs::path folder = dir / "out";
        fs::create_directory(folder);
        const fs::path target = folder / c.file;
        vxtest::WriteFileBytes(target, "old bytes");
        // Without write permission on the folder, no entry can be created, renamed or removed in
        // it, but old.png itself could still be overwritten in place. The case therefore also
        // fails if the saver writes straight over the old file.
        if (c.lockFolder) chmod(folder.c_str(), 0555);
        // The check for exactly one message counts for this case alone, so what earlier cases
        // recorded has to go first.
        vxtest::Ui().Reset();
        {
            SnapshotSaver saver;
            saver.chosenName = Name(target);
            // The return value is left unchecked because the two cases may fail at different
            // points. What counts is the message and the untouched file.
            saver.SaveToChosenFile(Picture(16, 16));
            saver.Shutdown();
            // The order matters: Shutdown lets the writer finish and fail, then RunPending
            // delivers what was queued for the user interface. Read any earlier, the message list
            // could still be empty.
            vxtest::Ui().RunPending();
            const auto messages = vxtest::Ui().Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].text.Find(Name(target)), wxNOT_FOUND) << messages[0].text;
            EXPECT_EQ(saver.GetLastWritten(), wxString()) << "nothing was written";
        }
        // Gives the folder its write permission back so that its contents can be removed again.
        // For the case that never locked it this changes nothing of note.
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(vxtest::ReadFileBytes(target), "old bytes");
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
        // The single entry is the old file itself, so a leftover temporary file would make it two.
        EXPECT_EQ(entries, 1) << "no temporary file is left";
    }
}

// Height fields of a scene export: the exporter waits for every one and
// learns which failed, in the order it handed them over.
TEST(SnapshotSaver, SideImagesAreAllWrittenWhenTheWaitReturns)
{
    vxtest::TempDir dir;
    SnapshotSaver saver;
    // The exporter reaches the writer through a global pointer. It is set back to null before the
    // saver goes out of scope, so that it never points at a destroyed object.
    InstallSideImageWriter(&saver);
    std::vector<uint8_t> rgb(32 * 8 * 3, 90);
    std::vector<fs::path> wanted;
    for (int i = 0; i < 6; ++i) {
        // The folder "missing" is never created, so files 2 and 5 can't be written.
        const fs::path file = i == 2 || i == 5 ? dir / "missing" / ("h" + std::to_string(i) + ".png")
                                               : dir / ("h" + std::to_string(i) + ".png");
        // SaveBuffer returns true even for the two files that will fail, because it only reports
        // that the buffer was taken. The outcome of the write comes from WaitForBuffers.
        ASSERT_TRUE(GetSideImageWriter().SaveBuffer(32, 8, file, rgb));
    }
    const std::vector<fs::path> failed = GetSideImageWriter().WaitForBuffers();
    InstallSideImageWriter(nullptr);
    // The order is part of the check. Six files are more than the four that can run at once, so a
    // list built in the order of finishing could put h5 before h2.
    EXPECT_EQ(failed, (std::vector<fs::path>{dir / "missing" / "h2.png", dir / "missing" / "h5.png"}));
    for (int i : {0, 1, 3, 4}) {
        wxImage read;
        EXPECT_TRUE(read.LoadFile(Name(dir / ("h" + std::to_string(i) + ".png")), wxBITMAP_TYPE_PNG)) << i;
    }
    // The first wait handed over both failures and forgot them. The saver is asked directly here
    // because it is no longer installed as the global writer.
    EXPECT_TRUE(saver.WaitForBuffers().empty()) << "each failure is told once";
}

// ---- the image sequence, numbering and region

namespace {

// Records what the sequence hands the writer, writing nothing.
struct SequenceRig {
    SequenceRig()
    {
        saver.SetFileWriter([this](int32_t width, int32_t height, const fs::path& file, const std::vector<uint8_t>&) {
            // Several writer threads may call this at once. Both lists grow under the same lock,
            // so files[i] and sizes[i] describe the same write.
            std::lock_guard<std::mutex> hold(lock);
            files.push_back(file.filename().string());
            sizes.push_back({width, height});
            return true;
        });
    }
    // The writers run side by side: the files, in name order.
    std::vector<std::string> Files()
    {
        // Shutdown has to come first, or files still being written would be missing from the list.
        // The sorting is done on a copy, which leaves files in step with sizes.
        saver.Shutdown();
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> sorted = files;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // One paint of view 0 at the step: each eye saved, then the frame noted.
    void Paint(int32_t step, bool stereo, const ViewImage& image)
    {
        // Both eyes are saved before the frame is noted, so they share one number, as in
        // PreviewL0000.png and PreviewR0000.png. Noting the frame between them would move the
        // right eye on to the next number.
        if (stereo) {
            sequence.SaveFrame(saver, image, step, 1);
            sequence.SaveFrame(saver, image, step, 2);
            sequence.NoteFrameSaved(step);
        } else {
            sequence.SaveFrame(saver, image, step, 0);
            sequence.NoteFrameSaved(step);
        }
    }

    SnapshotSaver saver;
    ImgSequence_cls sequence{nullptr};
    std::mutex lock;
    std::vector<std::string> files;
    std::vector<std::pair<int, int>> sizes;
};

} // namespace

TEST(ImgSequence, EachFrameIsSavedOnceUnderTheNextNumber)
{
    const ViewImage image = Picture(800, 600);
    struct Case {
        const char* what;
        bool stereo;
        int32_t first;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"mono", false, 0, {"Preview0000.png", "Preview0001.png", "Preview0002.png", "Preview0003.png", "Preview0004.png"}},
        {"stereo", true, 0, {"PreviewL0000.png", "PreviewL0001.png", "PreviewL0002.png", "PreviewL0003.png",
                             "PreviewL0004.png", "PreviewR0000.png", "PreviewR0001.png", "PreviewR0002.png",
                             "PreviewR0003.png", "PreviewR0004.png"}},
        {"from 120", false, 120, {"Preview0120.png", "Preview0121.png", "Preview0122.png", "Preview0123.png",
                                  "Preview0124.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SequenceRig rig;
        rig.sequence.firstNumber.value = c.first;
        // A run takes its settings when it starts, so the first number has to be set before this
        // call.
        rig.sequence.StartRun();
        // Five steps cause 14 paints: two for step 0 and three for each of the other four. Only
        // the first paint of each step may produce files.
        for (int32_t step = 0; step < 5; ++step) {
            rig.Paint(step, c.stereo, image);
            // Repaints of the frame just saved, and of the one before.
            rig.Paint(step, c.stereo, image);
            if (step > 0) rig.Paint(step - 1, c.stereo, image);
        }
        EXPECT_EQ(rig.Files(), c.files);
        // The count is of frames, not files: the stereo run writes ten files and still counts
        // five.
        EXPECT_EQ(rig.sequence.GetSavedCount(), 5);
    }
}

TEST(ImgSequence, ASkippedStepDoesNotLeaveAGapOrReuseANumber)
{
    SequenceRig rig;
    rig.sequence.StartRun();
    const ViewImage image = Picture(640, 480);
    // Step 2 is never painted. Numbers follow the frames saved and not the steps, so step 3
    // becomes 0002 and step 4 becomes 0003.
    for (int32_t step : {0, 1, 3, 4}) rig.Paint(step, false, image);
    EXPECT_EQ(rig.Files(), (std::vector<std::string>{"Preview0000.png", "Preview0001.png", "Preview0002.png",
                                                     "Preview0003.png"}));
}

TEST(ImgSequence, TheRegionIsCentredAndItsWidthCutToEights)
{
    struct Case {
        int viewWidth, viewHeight, outputWidth, outputHeight;
        int x, y, savedWidth;
    };
    // The offset is half the spare size, rounded down: (801 - 640) / 2 = 80. In the last case it
    // comes from the requested width, (800 - 637) / 2 = 81, and only then is the width cut to 79 *
    // 8 = 632. Centring the cut width would give 84.
    const Case cases[] = {
        {800, 600, 640, 480, 80, 60, 640},
        {801, 601, 640, 480, 80, 60, 640},
        {800, 600, 637, 480, 81, 60, 632},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewWidth) + "x" + std::to_string(c.viewHeight));
        SequenceRig rig;
        rig.sequence.outputWidth = c.outputWidth;
        rig.sequence.outputHeight = c.outputHeight;
        rig.sequence.StartRun();
        rig.Paint(0, false, Picture(c.viewWidth, c.viewHeight));
        // Files() also waits for the writers, so this line must stay ahead of the read of sizes[0]
        // below.
        ASSERT_EQ(rig.Files().size(), 1u);
        EXPECT_EQ(rig.sequence.offsetX, c.x);
        EXPECT_EQ(rig.sequence.offsetY, c.y);
        EXPECT_EQ(rig.sizes[0], (std::pair<int, int>{c.savedWidth, c.outputHeight}));
    }
}

TEST(ImgSequence, TheSavedPixelsAreTheCentredRegion)
{
    vxtest::TempDir dir;
    SnapshotSaver saver;
    ImgSequence_cls sequence(nullptr);
    sequence.SetPath(Name(dir / "cut%04d.png"));
    sequence.outputWidth = 16;
    sequence.outputHeight = 10;
    sequence.StartRun();
    ASSERT_TRUE(sequence.SaveFrame(saver, Picture(40, 30), 0, 0));
    saver.Shutdown();
    wxImage read;
    ASSERT_TRUE(read.LoadFile(Name(dir / "cut0000.png"), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(read.GetSize(), wxSize(16, 10));
    // Offsets (12, 10): the file's top row is picture row 19.
    EXPECT_EQ(read.GetRed(0, 0), 12);
    EXPECT_EQ(read.GetGreen(0, 0), 19);
    // The opposite corner: column 12 + 15 = 27, and nine rows below row 19 is row 10. With the
    // first corner it pins both the position and the extent of the region.
    EXPECT_EQ(read.GetRed(15, 9), 27);
    EXPECT_EQ(read.GetGreen(15, 9), 10);
}

TEST(ImgSequence, NamesFromReferenceAndPathsAndWhatARunRefuses)
{
    vxtest::TempDir dir;
    // The percent sign in the folder name must survive as plain text, not be taken for the start
    // of a number tag.
    const fs::path folder = dir / "50%done";
    fs::create_directory(folder);
    SequenceRig rig;
    ImgSequence_cls& sequence = rig.sequence;
    // The digits at the end of the chosen name become both the tag and the first number:
    // shot0050.png gives shot%04d.png and 50.
    sequence.SetFileNameFromChosen(Name(folder / "shot0050.png"));
    EXPECT_EQ(sequence.firstNumber.value, 50);
    EXPECT_EQ(sequence.outputName.GetPattern(), Name(folder / "shot%04d.png"));
    sequence.StartRun();
    EXPECT_EQ(sequence.GetFrameFileName(), Name(folder / "shot0050.png")) << "the chosen file comes first again";

    // Neither the word NONE nor an empty path may replace the pattern already set.
    sequence.SetPath(wxT("NONE"));
    sequence.SetPath(wxString());
    EXPECT_EQ(sequence.outputName.GetPattern(), Name(folder / "shot%04d.png"));

    sequence.SetPath(Name(folder / "image.jpg"));
    EXPECT_LT(sequence.outputName.width, 0) << "no number tag";
    // The tag goes before the extension, so image.jpg names its first file image0000.jpg.
    sequence.outputName.AppendNumberTag();
    sequence.firstNumber.value = 0;
    EXPECT_EQ(sequence.GetFrameFileName(), Name(folder / "shot0050.png")) << "the run names from what it started with";
    sequence.StartRun();
    EXPECT_EQ(sequence.GetFrameFileName(), Name(folder / "image0000.jpg"));

    struct Fit {
        int outputWidth, outputHeight, viewWidth, viewHeight;
        bool fits;
    };
    // An exact fit passes, and one pixel too many in either direction fails. A width of 7 fails
    // because cutting it to eights leaves 0 columns, while 8 x 1 is the smallest region that
    // passes.
    const Fit fits[] = {{640, 480, 640, 480, true}, {641, 480, 640, 480, false}, {640, 481, 640, 480, false},
                        {7, 480, 640, 480, false},  {8, 1, 640, 480, true},      {640, 0, 640, 480, false}};
    for (const Fit& f : fits) {
        sequence.outputWidth = f.outputWidth;
        sequence.outputHeight = f.outputHeight;
        sequence.StartRun();
        const wxString why = sequence.CheckOutputFits(f.viewWidth, f.viewHeight);
        EXPECT_EQ(why.empty(), f.fits) << f.outputWidth << "x" << f.outputHeight;
        if (!f.fits) {
            // A refusal must quote both the requested size and the view's size, so the user can
            // see what doesn't fit.
            EXPECT_NE(why.Find(wxString::Format(wxT("%d x %d"), f.outputWidth, f.outputHeight)), wxNOT_FOUND) << why;
            EXPECT_NE(why.Find(wxString::Format(wxT("%d x %d"), f.viewWidth, f.viewHeight)), wxNOT_FOUND) << why;
        }
    }
}

// The outline drawn into view 0 while a run records lies on the border of
// the region the files get.
TEST(ImgSequence, TheOutlineFramesTheSavedRegion)
{
    VX_REQUIRE_GUI();
    struct Case {
        int viewWidth, viewHeight, outputWidth, outputHeight;
    };
    // The second view has odd sizes, where the spare pixel can't be shared evenly. The third
    // region is tall and narrow, so swapped width and height would show.
    const Case cases[] = {{200, 150, 120, 90}, {201, 151, 120, 90}, {160, 160, 64, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewWidth) + "x" + std::to_string(c.viewHeight));
        vxtest::GLTestWindow window(c.viewWidth, c.viewHeight);
        ASSERT_TRUE(window.IsReady());
        ImgSequence_cls sequence(nullptr);
        sequence.outputWidth = c.outputWidth;
        sequence.outputHeight = c.outputHeight;
        sequence.StartRun();
        // No frame is saved in this test, so the offsets that the outline needs are worked out by
        // hand here.
        sequence.CentreOutput(c.viewWidth, c.viewHeight);
        ViewProjection_cls projection(c.viewWidth, c.viewHeight, 45.0, 0.003, 500.0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        sequence.DrawOutline(c.viewWidth, c.viewHeight, projection);
        glFinish();
        const int left = sequence.offsetX, bottom = sequence.offsetY;
        // Edge pixels are inclusive, hence the -1: in the first case left is 40 and right is 40 +
        // 120 - 1 = 159.
        const int right = left + c.outputWidth - 1, top = bottom + c.outputHeight - 1;
        const int midX = c.viewWidth / 2, midY = c.viewHeight / 2;
        // Each side lies on the region's edge pixels or just outside them.
        for (const auto& [x, y] : {std::pair{left, midY}, std::pair{right, midY}, std::pair{midX, bottom},
                                   std::pair{midX, top}})
            EXPECT_EQ(window.BrightestNear(x, y), (vxtest::Rgb{255, 255, 255})) << x << "," << y;
        // Nothing two pixels inside the region or two pixels outside it.
        for (const auto& [x, y] : {std::pair{left + 2, midY}, std::pair{right - 2, midY}, std::pair{midX, bottom + 2},
                                   std::pair{midX, top - 2}, std::pair{left - 2, midY}, std::pair{right + 2, midY},
                                   std::pair{midX, bottom - 2}, std::pair{midX, top + 2}})
            EXPECT_EQ(window.Pixel(x, y), (vxtest::Rgb{0, 0, 0})) << x << "," << y;
    }
}

// A height field handed over just before a render: POV-Ray must find it
// whole, even from a writer slower than the scene export.
TEST(SnapshotSaver, POVRayReadsAHeightFieldWrittenBeforeTheWaitReturned)
{
    vxtest::TempDir dir;
    SnapshotSaver saver;
    // The delay makes an early return from WaitForBuffers visible: the file would not exist until
    // 300 ms later. After the sleep, the actual file writer does the work.
    saver.SetFileWriter([](int32_t width, int32_t height, const fs::path& file, const std::vector<uint8_t>& rgb) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return WriteSideImageFile(width, height, file, rgb);
    });
    InstallSideImageWriter(&saver);
    // A ramp rising to the right: the field's right half stands higher.
    constexpr int kSize = 64;
    // Each column has the grey level x * 4, from 0 up to 63 * 4 = 252, so the ramp never wraps a
    // byte.
    std::vector<uint8_t> rgb(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * kSize + x) * 3 + c] = static_cast<uint8_t>(x * 4);
    const fs::path field = dir / "field.png";
    ASSERT_TRUE(GetSideImageWriter().SaveBuffer(kSize, kSize, field, rgb));
    const std::vector<fs::path> failed = GetSideImageWriter().WaitForBuffers();
    InstallSideImageWriter(nullptr);
    EXPECT_TRUE(failed.empty());

    // Seen from above (POV-Ray is left-handed: +x to the right asks for a
    // right vector of -x): the field's height as brightness.
    const std::string scene = "camera { orthographic location <0.5, 5, 0.5> look_at <0.5, 0, 0.5> right <-1,0,0> up <0,0,1> }\n"
                              "light_source { <0.5, 50, 0.5> color rgb 1 }\n"
                              "height_field { png \"" + field.string() + "\"\n"
                              "  pigment { gradient y color_map { [0 rgb 0] [1 rgb 1] } }\n"
                              "  finish { ambient 1 diffuse 0 } }\n";
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The two samples mirror each other, four pixels in from either edge. The camera's view is
    // just as wide as the field, so the outermost pixels could miss it.
    const int leftSide = run.Pixel(4, run.height / 2)[0];
    const int rightSide = run.Pixel(run.width - 5, run.height / 2)[0];
    EXPECT_GT(rightSide, leftSide + 100) << "the ramp rises from " << leftSide << " to " << rightSide;
}
