// The random user: the program, started as a user starts it, with a small
// data set, a series, a few filter entries and key frames opened, goes
// through a few hundred random actions of a user under a watchdog (see
// RandomUser.h). Fixed seeds here; more seeds, more actions and other
// scenarios by environment variables (a window manager by VOXLUME_TEST_WM,
// see tests/support/own-display.sh):
//
//   VOXLUME_RANDOM_SEEDS=7,8,9     the seeds to run (else the fixed ones)
//   VOXLUME_RANDOM_ACTIONS=1000    actions per seed (no time limit then)
//   VOXLUME_RANDOM_SECONDS=300     seconds of actions per seed
//   VOXLUME_RANDOM_SCENARIO=big-numbers   every number typed is a large one
//                                  (the second test always runs it)
//   VOXLUME_RANDOM_MEMORY_MB=1536  growth of memory that fails the run
//   VOXLUME_RANDOM_CHECKS=keys,status   the checks of what the program holds
//                                  against what it shows to make (fields,
//                                  keys, status; "none"), else all
//   VOXLUME_RANDOM_VERBOSE=1       prints each action as it is taken
//
// A failed run prints its seed, the command that replays it and every
// action it took, with where it went, and keeps its folder (the data, the
// program's output, a screenshot) in the build folder's random-use/.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Patience.h"
#include "RandomUser.h"
#include "support/Df3Fixture.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The seeds of VOXLUME_RANDOM_SEEDS, else the test's own (those of CI; a
// plain run's actions stop after its time, so the entry stays under a third
// of a ctest entry's time on two cores).
std::vector<uint64_t> Seeds(std::vector<uint64_t> fixed)
{
    const char* given = std::getenv("VOXLUME_RANDOM_SEEDS");
    if (!given || !*given) return fixed;
    std::vector<uint64_t> seeds;
    std::stringstream list(given);
    std::string seed;
    while (std::getline(list, seed, ','))
        if (!seed.empty()) seeds.push_back(std::strtoull(seed.c_str(), nullptr, 10));
    return seeds;
}

int Number(const char* variable, int fallback)
{
    const char* given = std::getenv(variable);
    return given && *given ? std::atoi(given) : fallback;
}

std::string Text(const char* variable)
{
    const char* given = std::getenv(variable);
    return given ? given : "";
}

// A blob that moves through the box from frame to frame: isosurfaces,
// layers and sections all find something to show.
void WriteData(const fs::path& data)
{
    fs::create_directories(data);
    for (int frame = 0; frame < 4; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "series%04d.df3", frame);
        vxtest::WriteDf3(data / name, 37, 29, 23, 8, [frame](uint32_t x, uint32_t y, uint32_t z) {
            const double dx = x - 12.0 - 3 * frame, dy = y - 14.0, dz = z - 11.0;
            return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(dx * dx + dy * dy + dz * dz) / 60.0)));
        });
    }
    vxtest::WriteDf3(data / "cube0000.df3", 16, 16, 16, 8,
                     [](uint32_t x, uint32_t y, uint32_t z) { return (x ^ y ^ z) * 16u; });
}

// The project the user opens first: the series in slot 0 with a volume, an
// isosurface, a cross section and a blur, a second volume in slot 1, and key
// frames on the camera, the box, the alpha and the isosurface's level. In
// the program's own text (a project it saved, cut to these blocks and the
// size of the picture POV-Ray renders).
std::string ProjectText(const fs::path& data)
{
    const std::string folder = data.string();
    // POV-Ray renders a small picture: a render the user starts ends in
    // seconds, and the user watches it to its end.
    std::string text = "PovCameraWidth=160\nPovCameraHeight=120\n";
    text += "ActiveDataSlot=0\nDF3SequenceNumber=1\n0 0 3\n" + folder + "/series%04d.df3\n";
    text += R"(--Volume
FilterValid=1
FilterName=Volume00
--END
--Isosurface
FilterValid=1
FilterName=Isosurface00
Parameter_Isosurface
dimension 2
timeDepend 1
visible 1
show 1
selectable 1
itemnum 2
0 2 1 0.3 1 0 0 0 0
1 2 1 0.6 1 0 0 0 0
--END
--CrossSection
FilterValid=1
FilterName=Cross-section00
CrossSectionAxis=2
Parameter_CrossSection
dimension 4
timeDepend 0
visible 1
show 1
selectable 1
itemnum 1
0 4 1 0 1 1 0 0 0 0 0 0 0 0 0
--END
--BlurGauss
FilterValid=1
FilterName=Gauss Blur00
GaussBlurKernelSize=1.000000
--END
)";
    text += "ActiveDataSlot=1\nDF3SequenceNumber=1\n0 0 0\n" + folder + "/cube%04d.df3\n";
    text += R"(--Volume
FilterValid=1
FilterName=Volume00
--END
ActiveDataSlot=0
--CameraPath
Parameter_CamPos
dimension 3
timeDepend 1
visible 1
show 1
selectable 1
itemnum 2
0 3 1 -3.92 -2.8 1.96 0 0 0 0 0 0
1 3 1 3.2 -3.1 2.4 0 0 0 0 0 0
Parameter_CamTop
dimension 3
timeDepend 1
visible 1
show 1
selectable 1
itemnum 2
0 3 1 0.306669562 0.219049687 0.926267248 0 0 0 0 0 0
1 3 1 0 0 1 0 0 0 0 0 0
Parameter_AncPos
dimension 3
timeDepend 0
visible 1
show 1
selectable 1
itemnum 1
0 3 1 0 0 0 0 0 0 0 0 0
Parameter_CamRotYPR
dimension 3
timeDepend 0
visible 1
show 0
selectable 1
itemnum 1
0 3 1 0 0 0 0 0 0 0 0 0
Parameter_CamSky
dimension 3
timeDepend 0
visible 1
show 1
selectable 1
itemnum 1
0 3 1 0 0 100 0 0 0 0 0 0
--END
Parameter_BoxSize
dimension 6
timeDepend 1
visible 1
show 0
selectable 1
itemnum 2
0 6 1 -1 -1 -1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0
1 6 1 -1.2 -1 -0.8 1.2 1 0.8 0 0 0 0 0 0 0 0 0 0 0 0
Parameter_BaseAlpha
dimension 1
timeDepend 1
visible 1
show 0
selectable 1
itemnum 2
0 1 1 32 0 0
1 1 1 64 0 0
)";
    return text;
}

// Whether the display has a window manager (tests/support/own-display.sh
// starts one when asked): windows are framed and focused as on a desktop.
bool UnderWindowManager()
{
    const std::string manager = Text("VOXLUME_TEST_WM");
    return !manager.empty() && manager != "none";
}

struct Plan {
    std::vector<uint64_t> seeds;
    int actions = 0;
    int seconds = 0;
    std::string scenario;
    const char* ctestName = "";
    // The window's hang limit (0: the user's own).
    int hangLimitMs = 0;
    // What is done with each seed's verdict; none: a failed run fails the
    // test, with all it needs to be replayed.
    std::function<void(const randomuse::Verdict&)> judge;
};

// Runs each seed as its own program run; a failed run is reported with all
// it needs to be replayed, and the next seed still runs.
void RunSeeds(const Plan& plan)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    // Beside the build's other reports: a failed run's folder (its data, the
    // program's output, a screenshot) is kept there.
    const fs::path root = fs::path(VOXLUME_BIN_DIR).parent_path() / "random-use";
    for (const uint64_t seed : plan.seeds) {
        // A run under a window manager keeps its folder apart: ctest runs the
        // entries with and without one side by side.
        const std::string name = (UnderWindowManager() ? "wm-" : "") +
                                 (plan.scenario.empty() ? "seed-" : plan.scenario + "-seed-") + std::to_string(seed);
        const fs::path folder = root / name;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder / "out");
        WriteData(folder / "data");
        vxtest::WriteFileBytes(folder / "data" / "start.nbp", ProjectText(folder / "data"));
        randomuse::ProgramSetup setup;
        setup.executable = fs::path(VOXLUME_BIN_DIR) / "voxlume";
        setup.runtime = VOXLUME_BIN_DIR;
        setup.agentModule = VOXLUME_RANDOM_AGENT_MODULE;
        setup.folder = folder;
        // A socket's path must be short; the build folder's may not be.
        setup.agentSocket = fs::temp_directory_path() /
                            ("voxlume-random-" + std::to_string(getpid()) + "-" + name + ".socket");
        randomuse::RunOptions options;
        options.seed = seed;
        options.actions = plan.actions;
        options.seconds = plan.seconds;
        options.scenario = plan.scenario;
        // A run of 150 actions once held 900 MB more than after its start for a
        // moment; a fault that grows without end passes the bound in seconds.
        options.memoryBoundMb = Number("VOXLUME_RANDOM_MEMORY_MB", 1536);
        if (const char* checks = std::getenv("VOXLUME_RANDOM_CHECKS")) {
            const std::string chosen = "," + std::string(checks) + ",";
            options.checkFields = chosen.find(",fields,") != std::string::npos;
            options.checkKeys = chosen.find(",keys,") != std::string::npos;
            options.checkStatus = chosen.find(",status,") != std::string::npos;
        }
        if (plan.hangLimitMs > 0) options.hangLimitMs = plan.hangLimitMs;
        options.project = folder / "data" / "start.nbp";
        options.openable = {folder / "data" / "series0000.df3", folder / "data" / "cube0000.df3", options.project};
        randomuse::RandomUser user(setup, options);
        const randomuse::Verdict verdict = user.Run();
        std::vector<double> answers = verdict.answers;
        std::sort(answers.begin(), answers.end());
        auto share = [&](double part) { return answers.empty() ? 0.0 : answers[static_cast<size_t>(part * (answers.size() - 1))]; };
        std::printf("[ random   ] %s: %d actions in %.1f s, %d start(s), memory %ld MB after the start, "
                    "%ld MB at most; answers in %.2f s (half), %.2f s (nine in ten), %.2f s (slowest); "
                    "checked %d fields, %d keys after commands, %d runs' status line (%.1f s)%s%s\n",
                    name.c_str(), verdict.actionsDone, verdict.seconds, verdict.starts, verdict.baseMb,
                    verdict.peakMb, share(0.5), share(0.9), share(1.0), verdict.fieldsChecked, verdict.keysChecked,
                    verdict.runsChecked, verdict.checkSeconds, verdict.stopped.empty() ? "" : "; ", verdict.stopped.c_str());
        std::fflush(stdout);
        if (plan.judge) {
            plan.judge(verdict);
        } else if (verdict.failed) {
            std::string log;
            for (const std::string& line : verdict.log) log += "  " + line + "\n";
            ADD_FAILURE() << "seed " << seed << (plan.scenario.empty() ? "" : ", scenario " + plan.scenario) << ": "
                          << verdict.reason << "\nreplay: VOXLUME_RANDOM_SEEDS=" << seed
                          << " VOXLUME_RANDOM_ACTIONS=" << verdict.actionsDone + 1
                          << (plan.scenario.empty() ? "" : " VOXLUME_RANDOM_SCENARIO=" + plan.scenario)
                          << " ctest -R " << plan.ctestName << " --output-on-failure\nactions:\n"
                          << log;
        }
        if (!verdict.failed || plan.judge) fs::remove_all(folder, ignored);
    }
}

// The seeds, actions and time given by the environment, else the fixed ones.
Plan Given(std::vector<uint64_t> seeds, int actions, int seconds, std::string scenario, const char* ctestName)
{
    Plan plan;
    plan.seeds = Seeds(std::move(seeds));
    plan.actions = Number("VOXLUME_RANDOM_ACTIONS", actions);
    plan.seconds = Number("VOXLUME_RANDOM_SECONDS", std::getenv("VOXLUME_RANDOM_ACTIONS") ? 0 : seconds);
    plan.scenario = std::move(scenario);
    plan.ctestName = ctestName;
    return plan;
}

TEST(RandomUse, TheProgramAnswersThroughRandomActionsOfAUser)
{
    // Under a window manager one seed of its own, in the same time a seed
    // has without one.
    if (UnderWindowManager()) RunSeeds(Given({3}, 120, 40, Text("VOXLUME_RANDOM_SCENARIO"), "random-use-wm"));
    else RunSeeds(Given({1, 2}, 120, 40, Text("VOXLUME_RANDOM_SCENARIO"), "random-use"));
}

// A window that never answers fails the run on any machine: the program is
// stopped after the user's first action (as a paint that spins or a handler
// that waits for itself stops it), and the run fails with the hang's message
// within the limit stretched by the load, at most its ceiling, telling the
// seconds the window kept the user waiting (not those the debugger took to
// say where the program stands). A short limit keeps the test cheap.
TEST(RandomUse, AWindowThatNeverAnswersFailsTheRunWithinItsStretchedLimit)
{
    constexpr int kLimitMs = 2000;
    Plan plan = Given({1}, 3, 0, "hang", "random-use-hang");
    plan.hangLimitMs = kLimitMs;
    bool judged = false;
    plan.judge = [&](const randomuse::Verdict& verdict) {
        judged = true;
        std::printf("[ random   ] told: %s\n", verdict.reason.substr(0, verdict.reason.find('\n')).c_str());
        ASSERT_TRUE(verdict.failed) << "the run went on past a stopped program";
        EXPECT_EQ(verdict.actionsDone, 1) << verdict.reason;
        // "... for 2 s after ..." or "... for 3 s (the 2 s limit stretched 1.6 times: ...".
        const std::regex told(R"((did not answer for|did not say what it shows within) (\d+) s( \(the 2 s limit stretched ([0-9.]+) times)?)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(verdict.reason, found, told)) << verdict.reason;
        const double waited = std::stod(found[2].str());
        const double stretch = found[4].matched ? std::stod(found[4].str()) : 1.0;
        EXPECT_LE(stretch, randomuse::Patience::kMostStretch) << verdict.reason;
        // Whole seconds, and the stretch rounded to a tenth.
        EXPECT_LE(waited, kLimitMs / 1000.0 * (stretch + 0.05) + 1.0) << verdict.reason;
        EXPECT_GE(waited, kLimitMs / 1000.0 - 1.0) << verdict.reason;
    };
    RunSeeds(plan);
    EXPECT_TRUE(judged || IsSkipped());
}

// A user who types large numbers wherever a number goes: the class of faults
// where a number scales the work of a paint. The user looks through every
// page of the main window and types into each number field found there (a
// box's ranges among them), and into all of a page's fields at once (a box
// grown on every side around the eye), in an order drawn from the seed.
// Counted in actions, not time, so the seed reaches the same fields on every
// machine.
TEST(RandomUse, TheProgramAnswersLargeNumbersTypedIntoItsFields)
{
    RunSeeds(Given({1}, 30, 0, "big-numbers", "random-use-numbers"));
}

} // namespace
