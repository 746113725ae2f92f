#include "support/PovRayCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/image.h>
#include <wx/mstream.h>

#include "support/TestEnv.h"

namespace vxtest {

namespace {

std::filesystem::path MakeRunFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "voxlume-pov-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

bool KeepFolders()
{
    const char* keep = std::getenv("VOXLUME_KEEP_POV");
    return keep && *keep && std::string(keep) != "0";
}

void ReadPng(const std::filesystem::path& file, PovRayRun& run)
{
    if (!std::filesystem::exists(file)) return;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG) || !image.IsOk()) return;
    run.width = image.GetWidth();
    run.height = image.GetHeight();
    const unsigned char* data = image.GetData();
    run.rgb.assign(data, data + static_cast<size_t>(run.width) * static_cast<size_t>(run.height) * 3);
}

// The regular files of the folder that are not among the given names.
std::vector<std::pair<std::string, std::string>> CollectLeftFiles(const std::filesystem::path& folder,
                                                                  const std::vector<std::string>& written)
{
    std::vector<std::pair<std::string, std::string>> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        left.emplace_back(name, ReadFileBytes(entry.path()));
    }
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
    for (const auto& [leftName, bytes] : leftFiles)
        if (leftName == name) return &bytes;
    return nullptr;
}

Rgb PovRayRun::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

std::string PovRayRun::Between(const std::string& open, const std::string& close) const
{
    const size_t start = messages.find(open);
    if (start == std::string::npos) return {};
    const size_t from = start + open.size();
    const size_t end = messages.find(close, from);
    if (end == std::string::npos) return {};
    return messages.substr(from, end - from);
}

std::string PovRayRun::Describe() const
{
    std::string text;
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

// What POV-Ray 3.7 prints when its worker threads did not start in time.
constexpr char kPovRayStartTimeout[] = "Timed out waiting for worker thread startup";

PovRayRun RenderWithPovRay(const std::string& scene, const PovRayRunOptions& options)
{
    PovRayRun run;
    const std::filesystem::path folder = MakeRunFolder();
    if (folder.empty()) {
        run.process.startError = "cannot make a folder under /tmp";
        return run;
    }
    WriteFileBytes(folder / "scene.pov", scene);
    for (const auto& [name, bytes] : options.files) {
        const std::filesystem::path file = folder / name;
        std::filesystem::create_directories(file.parent_path());
        WriteFileBytes(file, bytes);
    }

    platform::ProcessCommand command;
    command.program = kPovRayExecutable;
    command.arguments = {"+Iscene.pov", "+Oscene.png", "+W" + std::to_string(options.width),
                      "+H" + std::to_string(options.height), "-D", "+FN", "+Q9", "-A", "+WT2"};
    if (options.linearOutput) command.arguments.push_back("File_Gamma=1.0");
    command.arguments.insert(command.arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    command.workingDirectory = folder;
    command.output = platform::ProcessOutput::Capture();
    command.errors = platform::ProcessOutput::SameAsOutput();
    command.environment = {{"HOME", folder.string()}, {"POVINI", std::nullopt}};

    // POV-Ray gives up before it reads the scene when its worker threads do
    // not start within its own short limit, as on a loaded machine; that
    // says nothing of the scene, so the render is tried again, as the
    // program does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        platform::Process process;
        if (process.Start(command)) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
            while (!process.Poll()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    run.timedOut = true;
                    process.Terminate();
                    process.Wait();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        run.process = process.Result();
        if (run.process.Succeeded() || run.process.output.find(kPovRayStartTimeout) == std::string::npos) break;
    }
    run.messages = run.process.output;
    ReadPng(folder / "scene.png", run);
    std::vector<std::string> written = {"scene.pov"};
    for (const auto& file : options.files) written.push_back(file.first);
    run.leftFiles = CollectLeftFiles(folder, written);

    std::error_code ignored;
    if (KeepFolders()) {
        run.keptFolder = folder;
    } else {
        std::filesystem::remove_all(folder, ignored);
    }
    return run;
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

} // namespace vxtest
