/*
 * Renders scenes with POV-Ray child processes, several at a time, and builds tiny PNG, HDR and EXR
 * images in memory. RenderAllWithPovRay drives the runs: PrepareRun fills a fresh folder and a
 * command, a polling loop watches the processes and restarts those that gave up at start, and
 * FinishRun gathers messages, pixels and left files before the folder goes. A job's index ties
 * together its options, its prepared folder and its result, so results come back in job order
 * whatever order the processes end in.
 */
#include "support/PovRayCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <thread>

#include <wx/image.h>
#include <wx/mstream.h>

#include "support/TestEnv.h"

namespace vxtest {

namespace {

std::filesystem::path MakeRunFolder()
{
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string. An empty
    // path tells PrepareRun that no folder was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "voxlume-pov-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

bool KeepFolders()
{
    // Unset, empty and "0" mean no; any other value keeps the folders, even "false".
    const char* keep = std::getenv("VOXLUME_KEEP_POV");
    return keep && *keep && std::string(keep) != "0";
}

// A missing or unreadable image leaves the run's size as it was, and Describe takes a width of 0
// as the sign of that.
void ReadPng(const std::filesystem::path& file, PovRayRun& run)
{
    if (!std::filesystem::exists(file)) return;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG) || !image.IsOk()) return;
    run.width = image.GetWidth();
    run.height = image.GetHeight();
    const unsigned char* data = image.GetData();
    // The image owns its buffer, so the pixels are copied out before it goes: three bytes each,
    // rows from the top.
    run.rgb.assign(data, data + static_cast<size_t>(run.width) * static_cast<size_t>(run.height) * 3);
}

// The regular files of the folder that are not among the given names.
std::vector<std::pair<std::string, std::string>> CollectLeftFiles(const std::filesystem::path& folder,
                                                                  const std::vector<std::string>& written)
{
    std::vector<std::pair<std::string, std::string>> left;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. The walk does not enter subfolders, and since scene.png is not a written name, a
    // rendered image is listed too.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        left.emplace_back(name, ReadFileBytes(entry.path()));
    }
    // Directory order is unspecified; sorting by name gives tests a stable list.
    std::sort(left.begin(), left.end());
    return left;
}

} // namespace

std::string PovRayRun::LeftFileNames() const
{
    std::string names;
    for (const auto& [name, bytes] : leftFiles) names += (names.empty() ? "" : " ") + name;
    return names;
}

const std::string* PovRayRun::LeftFile(const std::string& name) const
{
    // The pointer goes into leftFiles, so it holds only as long as the run lives and that list is
    // unchanged.
    for (const auto& [leftName, bytes] : leftFiles)
        if (leftName == name) return &bytes;
    return nullptr;
}

Rgb PovRayRun::Pixel(int x, int y) const
{
    // Outside the image the answer is -1 in each channel, which no stored byte can equal. A run
    // without an image has width 0 and so always ends here.
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    // In an image 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

std::string PovRayRun::Between(const std::string& open, const std::string& close) const
{
    const size_t start = messages.find(open);
    if (start == std::string::npos) return {};
    const size_t from = start + open.size();
    // The search starts behind the opening text, so both markers may be the same string.
    const size_t end = messages.find(close, from);
    if (end == std::string::npos) return {};
    return messages.substr(from, end - from);
}

std::string PovRayRun::Warnings() const
{
    std::string found;
    for (size_t start = 0; start < messages.size();) {
        size_t end = messages.find('\n', start);
        // A last line without a newline still counts: start then lands past the end and the loop
        // stops.
        if (end == std::string::npos) end = messages.size();
        const std::string line = messages.substr(start, end - start);
        if (line.find("Warning") != std::string::npos && line.find("Warning Stream") == std::string::npos)
            found += line + "\n";
        start = end + 1;
    }
    return found;
}

std::string PovRayRun::Describe() const
{
    std::string text;
    // The order matters: a run ended at its limit also has an exit status or signal, but that
    // comes from being ended, so the time limit is reported first.
    if (!process.started) {
        text = "POV-Ray did not start: " + process.startError + "\n";
    } else if (timedOut) {
        text = "POV-Ray ran past its time limit and was ended\n";
    } else if (process.exited) {
        text = "POV-Ray exit status " + std::to_string(process.exitCode) + "\n";
    } else {
        text = "POV-Ray ended by signal " + std::to_string(process.signal) + "\n";
    }
    if (process.started && width == 0) text += "no PNG was written or it could not be read\n";
    if (!keptFolder.empty()) text += "folder kept: " + keptFolder.string() + "\n";
    return text + "---- POV-Ray messages ----\n" + messages;
}

namespace {

// One run's folder and command, ready to start.
struct PreparedRun {
    std::filesystem::path folder;
    platform::ProcessCommand command;
    std::vector<std::string> written;
};

bool PrepareRun(const std::string& scene, const PovRayRunOptions& options, PreparedRun& prepared, PovRayRun& run)
{
    prepared.folder = MakeRunFolder();
    if (prepared.folder.empty()) {
        run.process.startError = "cannot make a folder under /tmp";
        return false;
    }
    WriteFileBytes(prepared.folder / "scene.pov", scene);
    prepared.written = {"scene.pov"};
    for (const auto& [name, bytes] : options.files) {
        // Names may hold subfolders, such as "maps/a.png"; the parent folders are made first.
        const std::filesystem::path file = prepared.folder / name;
        std::filesystem::create_directories(file.parent_path());
        WriteFileBytes(file, bytes);
        prepared.written.push_back(name);
    }
    platform::ProcessCommand& command = prepared.command;
    command.program = kPovRayExecutable;
    // File names are relative because the process works in the run's folder. No display, PNG
    // output, no antialiasing and two worker threads.
    command.arguments = {"+Iscene.pov", "+Oscene.png", "+W" + std::to_string(options.width),
                      "+H" + std::to_string(options.height), "-D", "+FN", "+Q9", "-A", "+WT2"};
    if (options.linearOutput) command.arguments.push_back("File_Gamma=1.0");
    // The extra arguments come last because POV-Ray lets a later option override an earlier one.
    command.arguments.insert(command.arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    command.workingDirectory = prepared.folder;
    command.output = platform::ProcessOutput::Capture();
    // Both streams go into one text, since POV-Ray writes its messages to standard error and
    // GaveUpAtStart searches the output.
    command.errors = platform::ProcessOutput::SameAsOutput();
    // With HOME in the run's folder, settings in the user's own home do not change the render.
    command.environment = {{"HOME", prepared.folder.string()}, {"POVINI", std::nullopt}};
    return true;
}

// What POV-Ray 3.7 prints when its worker threads did not start in time.
constexpr char kPovRayStartTimeout[] = "Timed out waiting for worker thread startup";

// POV-Ray gives up before it reads the scene when its worker threads do
// not start within its own short limit, as on a loaded machine; that says
// nothing of the scene, so such a run is tried again, as the program does.
bool GaveUpAtStart(const platform::ProcessResult& result)
{
    return !result.Succeeded() && result.output.find(kPovRayStartTimeout) != std::string::npos;
}

void FinishRun(const PreparedRun& prepared, PovRayRun& run)
{
    // Everything is read before the folder is removed; afterwards only the copies in the run
    // remain.
    run.messages = run.process.output;
    ReadPng(prepared.folder / "scene.png", run);
    run.leftFiles = CollectLeftFiles(prepared.folder, prepared.written);
    std::error_code ignored;
    if (KeepFolders()) run.keptFolder = prepared.folder;
    else std::filesystem::remove_all(prepared.folder, ignored);
}

} // namespace

PovRayRun RenderWithPovRay(const std::string& scene, const PovRayRunOptions& options)
{
    return RenderAllWithPovRay({{scene, options}}, 1).front();
}

std::vector<PovRayRun> RenderAllWithPovRay(const std::vector<PovRayJob>& jobs, std::size_t together)
{
    std::vector<PovRayRun> runs(jobs.size());
    std::vector<PreparedRun> prepared(jobs.size());
    struct Running {
        std::size_t job;
        int attempt;
        std::chrono::steady_clock::time_point deadline;
        std::unique_ptr<platform::Process> process;
    };
    std::vector<Running> running;
    std::size_t next = 0;
    const auto start = [&](std::size_t job, int attempt) {
        auto process = std::make_unique<platform::Process>();
        process->Start(prepared[job].command);
        // Each attempt gets the full time limit anew, so a job tried three times may take up to
        // three limits.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(jobs[job].options.timeoutSeconds);
        running.push_back({job, attempt, deadline, std::move(process)});
    };
    // With 0 no job would ever start and the loop below would never end.
    together = std::max<std::size_t>(together, 1);
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < together) {
            const std::size_t job = next++;
            // A job that cannot be prepared takes no slot; its run keeps the start error and the
            // next job is tried at once.
            if (PrepareRun(jobs[job].scene, jobs[job].options, prepared[job], runs[job])) start(job, 0);
        }
        bool anyEnded = false;
        for (std::size_t i = 0; i < running.size();) {
            Running& r = running[i];
            bool ended = r.process->Poll();
            // Polling comes first, so a process that ended by itself just before this pass is not
            // counted as timed out.
            if (!ended && std::chrono::steady_clock::now() > r.deadline) {
                runs[r.job].timedOut = true;
                r.process->Terminate();
                r.process->Wait();
                ended = true;
            }
            if (!ended) {
                ++i;
                continue;
            }
            anyEnded = true;
            runs[r.job].process = r.process->Result();
            // Copied out because erase, and the push_back in start, leave r referring to another
            // entry or to none. The index stays put, as the next entry has moved into its place.
            const std::size_t job = r.job;
            const int attempt = r.attempt;
            const bool timedOut = runs[job].timedOut;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            // Attempts count 0, 1, 2, so a job starts at most three times, in the same folder. A
            // timed-out run is never tried again.
            if (!timedOut && attempt < 2 && GaveUpAtStart(runs[job].process)) start(job, attempt + 1);
            else FinishRun(prepared[job], runs[job]);
        }
        // Sleeps only when nothing ended; otherwise a freed slot is filled without delay.
        if (!anyEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return runs;
}

std::string SolidPngBytes(unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(2, 2);
    image.SetRGB(wxRect(0, 0, 2, 2), r, g, b);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG)) return {};
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string SolidHdrBytes(float r, float g, float b)
{
    // RGBE: one shared exponent, the channels as 8-bit mantissas of it; rows
    // this short are stored flat, without run lengths.
    const float top = std::max({r, g, b});
    int exponent = 0;
    if (top > 1e-32f) std::frexp(top, &exponent);
    // For 1, 0.5 and 0.25, frexp gives exponent 1, so the channels are scaled by 128 to 128, 64
    // and 32, with exponent byte 129. Negative channels become 0.
    const auto mantissa = [&](float c) {
        return static_cast<char>(std::clamp(static_cast<int>(std::ldexp(c, 8 - exponent)), 0, 255));
    };
    const char texel[4] = {mantissa(r), mantissa(g), mantissa(b),
                           static_cast<char>(top > 1e-32f ? exponent + 128 : 0)};
    std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n";
    for (int i = 0; i < 4; ++i) bytes.append(texel, 4);
    return bytes;
}

std::string SolidExrBytes(float r, float g, float b)
{
    std::string bytes;
    const auto put = [&](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size); // the file is little-endian, as this machine
    };
    const auto putInt = [&](std::int32_t v) { put(&v, 4); };
    const auto putFloat = [&](float v) { put(&v, 4); };
    // Writes only an attribute's head; the caller must follow it with exactly `size` bytes of
    // value, or a reader loses its place.
    const auto attribute = [&](const char* name, const char* type, std::int32_t size) {
        put(name, std::strlen(name) + 1);
        put(type, std::strlen(type) + 1);
        putInt(size);
    };
    putInt(20000630); // the magic number 76 2f 31 01
    putInt(2);        // version 2, a single-part scan-line file
    // The channels sorted by name, each FLOAT (2), not linear, sampled 1 x 1.
    attribute("channels", "chlist", 3 * 18 + 1);
    for (const char* channel : {"B", "G", "R"}) {
        // Two bytes are the letter and its null; with four integers that makes the 18 bytes per
        // channel counted above. The null after the loop is the 1.
        put(channel, 2);
        putInt(2);
        putInt(0);
        putInt(1);
        putInt(1);
    }
    bytes.push_back('\0');
    attribute("compression", "compression", 1);
    bytes.push_back('\0');
    for (const char* window : {"dataWindow", "displayWindow"}) {
        attribute(window, "box2i", 16);
        // Corners are inclusive, so 0, 0 to 1, 1 is a 2 x 2 image.
        for (const std::int32_t corner : {0, 0, 1, 1}) putInt(corner);
    }
    attribute("lineOrder", "lineOrder", 1);
    bytes.push_back('\0');
    attribute("pixelAspectRatio", "float", 4);
    putFloat(1.0f);
    attribute("screenWindowCenter", "v2f", 8);
    putFloat(0.0f);
    putFloat(0.0f);
    attribute("screenWindowWidth", "float", 4);
    putFloat(1.0f);
    bytes.push_back('\0');
    // The offset table, then each row: its number, its size, and the two
    // texels of each channel in turn.
    constexpr std::int32_t kRowBytes = 3 * 2 * 4;
    // Offsets count from the start of the file, so the 16 bytes of the table itself are added
    // before it is written. The second row starts 8 + 24 = 32 bytes after the first.
    const std::uint64_t rowsStart = bytes.size() + 2 * 8;
    for (std::uint64_t row = 0; row < 2; ++row) {
        const std::uint64_t offset = rowsStart + row * (8 + kRowBytes);
        put(&offset, 8);
    }
    for (std::int32_t row = 0; row < 2; ++row) {
        putInt(row);
        putInt(kRowBytes);
        // The values must follow the channel list's order: blue, green, red.
        for (const float c : {b, b, g, g, r, r}) putFloat(c);
    }
    return bytes;
}

} // namespace vxtest
