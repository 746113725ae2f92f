#include "RandomUser.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <thread>

#include "LogText.h"
#include "Patience.h"
#include "platform/Process.h"

namespace randomuse {

namespace {

// What GTK, GLib and the toolkit write when the program did something they
// refuse: a fault of the program, even where nothing shows on the screen.
bool IsCritical(const std::string& line)
{
    return line.find("-CRITICAL **") != std::string::npos || line.find("CRITICAL **:") != std::string::npos ||
           line.find("): CRITICAL") != std::string::npos || line.find("assert \"") != std::string::npos ||
           line.find("ERROR: AddressSanitizer") != std::string::npos ||
           line.find("runtime error:") != std::string::npos;
}

} // namespace

RandomUser::RandomUser(const ProgramSetup& setup, RunOptions options)
    : setup_(setup), options_(std::move(options)), random_(options_.seed), agent_(setup.agentSocket),
      program_(setup)
{
}

void RandomUser::NumberStepLines(size_t first)
{
    for (size_t line = first; line < verdict_.log.size(); ++line)
        verdict_.log[line] = "action " + std::to_string(action_) + ": " + verdict_.log[line];
}

void RandomUser::Note(const std::string& line)
{
    verdict_.log.push_back(line);
    if (std::getenv("VOXLUME_RANDOM_VERBOSE")) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

Verdict RandomUser::Run()
{
    const auto start = Clock::now();
    try {
        if (!x_.Ready()) throw Failure{x_.Problem()};
        if (!agent_.Listening()) throw Failure{"cannot listen on " + setup_.agentSocket.string()};
        StartAndOpenProject();
        const auto actionsStart = Clock::now();
        int lastAction = options_.actions;
        for (int action = 1; action <= lastAction; ++action) {
            action_ = action;
            stepLogged_ = verdict_.log.size();
            const double elapsed = std::chrono::duration<double>(Clock::now() - actionsStart).count();
            if (options_.seconds > 0 && elapsed > options_.seconds) {
                TimeOver(action - 1, elapsed);
                break;
            }
            const std::string after = "action " + std::to_string(action);
            const size_t logged = stepLogged_;
            Screen screen = Look(after);
            if (options_.checkStatus) CheckStatus(screen);
            if (options_.checkKeys && !keysAfter_.empty()) {
                CheckKeys(screen);
                screen = Look(after);
            }
            if (options_.scenario == "big-numbers" && !walked_) {
                WalkForms(screen);
                // Every field the walk found is typed into, and put back.
                lastAction = std::max(lastAction, action - 1 + 2 * static_cast<int>(walk_.size()));
            }
            const size_t acting = verdict_.log.size();
            largeTyped_ = false;
            if (walk_.empty() || !TypeIntoNextField(screen)) Act(screen);
            // The window that never answers again, as a paint that spins
            // leaves it: the run must fail by the watchdog.
            if (options_.scenario == "hang") {
                Note("stops the program");
                ::kill(static_cast<pid_t>(program_.Pid()), SIGSTOP);
            }
            verdict_.actionsDone = action;
            const double workBefore = WorkNow();
            double answeredIn = AnswerTime(Clock::now(), after);
            // The paint a large number asks for may come with the toolkit's
            // next frame, after the loop answered: its time counts too.
            if (largeTyped_) answeredIn = std::max(answeredIn, AnswerTime(Clock::now(), after));
            const double busyIn = WorkSince(workBefore);
            const Screen settled = Look(after);
            // Slow answers show where the time goes, in the log of a failure.
            if (answeredIn > 2.0 && verdict_.log.size() > acting) {
                char note[64];
                std::snprintf(note, sizeof note, " (answered after %.1f s)", answeredIn);
                verdict_.log[acting] += note;
                if (std::getenv("VOXLUME_RANDOM_VERBOSE")) std::printf("%s\n", note);
            }
            // So does memory that an action took.
            const long resident = program_.ResidentMb();
            if (lastResidentMb_ > 0 && resident - lastResidentMb_ >= 100 && verdict_.log.size() > acting) {
                const std::string note = " (memory " + std::to_string(lastResidentMb_) + " MB to " +
                                         std::to_string(resident) + " MB)";
                verdict_.log[acting] += note;
                if (std::getenv("VOXLUME_RANDOM_VERBOSE")) std::printf("%s\n", note.c_str());
            }
            lastResidentMb_ = resident;
            // A run the user started (its frames played through the loop) or
            // a render (POV-Ray on the same cores) keeps the window busy on
            // the user's own request.
            if (!settled.RunHolds() && !Rendering()) {
                Answered(answeredIn, busyIn, action);
                if (largeTyped_ && !slowRun_.empty()) LookAgainAfterSlowAnswer(settled, action);
            }
            if (fieldCheck_) CheckField();
            NumberStepLines(logged);
        }
        // The last action's effects (a paint, a load) have had their time.
        Settle(500, "the last action");
    } catch (const Failure& failure) {
        if (action_ > 0) NumberStepLines(stepLogged_);
        verdict_.failed = true;
        verdict_.reason = failure.reason;
        // What the screen showed when the run failed, kept in the run's folder.
        if (fs::exists("/usr/bin/import")) {
            platform::ProcessCommand command;
            command.program = "/usr/bin/import";
            command.arguments = {"-window", "root", (setup_.folder / "failed.png").string()};
            command.output = platform::ProcessOutput::Discard();
            command.errors = platform::ProcessOutput::Discard();
            if (platform::Process::Run(command).Succeeded())
                verdict_.reason += "\nthe screen at the failure: " + (setup_.folder / "failed.png").string();
        }
    }
    program_.Kill();
    agent_.Drop();
    verdict_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return verdict_;
}

bool RandomUser::Watch(const std::string& after)
{
    if (!program_.Running()) {
        const platform::ProcessResult& ended = program_.Ended();
        std::vector<std::string> lines = program_.NewErrorLines();
        std::string tail;
        for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) tail += "\n  " + lines[i];
        // The user quit (File > Quit, or the close box, and Yes): start again.
        if (ended.exited && ended.exitCode == 0 && program_.OutputText().find("delete Main") != std::string::npos) {
            Note("the program ended as the user quit; it is started again");
            StartAndOpenProject();
            return true;
        }
        throw Failure{"the program ended after " + after +
                      (ended.exited ? " with exit code " + std::to_string(ended.exitCode)
                                    : " by signal " + std::to_string(ended.signal)) +
                      "; its last error lines:" + tail};
    }
    const long resident = program_.ResidentMb();
    verdict_.peakMb = std::max(verdict_.peakMb, resident);
    if (verdict_.baseMb > 0 && resident - verdict_.baseMb > options_.memoryBoundMb)
        throw Failure{"the program's memory grew from " + std::to_string(verdict_.baseMb) + " MB to " +
                      std::to_string(resident) + " MB after " + after + " (bound: " +
                      std::to_string(options_.memoryBoundMb) + " MB of growth)"};
    for (const std::string& line : program_.NewErrorLines()) {
        if (!IsCritical(line)) continue;
        verdict_.criticals.push_back(after + ": " + line);
        throw Failure{"the program wrote after " + after + ": " + line};
    }
    return false;
}

std::string RandomUser::HangReport()
{
    // Where the program's main thread stands, when a debugger is there.
    if (!fs::exists("/usr/bin/gdb")) return "";
    platform::ProcessCommand command;
    command.program = "/usr/bin/gdb";
    command.arguments = {"-p", std::to_string(program_.Pid()), "-batch", "-nx", "-ex", "thread 1", "-ex", "bt 40"};
    command.output = platform::ProcessOutput::Capture();
    command.errors = platform::ProcessOutput::Discard();
    const platform::ProcessResult result = platform::Process::Run(command);
    std::vector<std::string> frames;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line))
        if (StartsWith(line, "#")) frames.push_back(line);
    // "thread 1" prints the innermost frame once before the backtrace does.
    if (frames.size() > 1 && StartsWith(frames[0], "#0 ") && StartsWith(frames[1], "#0 ")) frames.erase(frames.begin());
    std::string text;
    for (const std::string& frame : frames) text += "\n  " + frame;
    return text.empty() ? "" : "\nthe main thread stands at:" + text;
}

void RandomUser::Answering(const std::string& after, int limitMs)
{
    // The hang limit follows the machine's load; a limit of its own (the
    // time work that grows with a typed number may take) stays as it is.
    WindowWait wait(limitMs > 0 ? limitMs : options_.hangLimitMs, limitMs <= 0);
    // Only a window on the screen keeps the user waiting. One that is gone
    // (the user quit, and the program finishes the POV-Ray frame that runs
    // before it ends) must see the program end within a longer time.
    constexpr int kEndLimitMs = 120000;
    auto gone = Clock::now();
    bool shown = true;
    const uint32_t ping = x_.Ping(mainWindow_);
    while (x_.Answered() < ping) {
        if (Watch(after)) return;
        const bool mappedNow = x_.Mapped(mainWindow_);
        if (mappedNow != shown) {
            shown = mappedNow;
            wait.Restart();
            gone = Clock::now();
        }
        if (shown && !wait.Within()) {
            // Told before the debugger looks at the program: its seconds are
            // not the window's.
            const std::string waited = wait.Describe();
            throw Failure{"the window did not answer for " + waited + " after " + after + " (memory " +
                          std::to_string(program_.ResidentMb()) + " MB)" + HangReport()};
        }
        if (!shown && Clock::now() - gone > std::chrono::milliseconds(kEndLimitMs))
            throw Failure{"the main window is gone, but the program did not end within " +
                          std::to_string(kEndLimitMs / 1000) + " s after " + after + HangReport()};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Watch(after);
}

double RandomUser::AnswerTime(Clock::time_point acted, const std::string& after)
{
    Answering(after);
    // The window has answered once its loop turns again; a paint that held
    // the loop after the answer kept the user waiting too (the paint comes
    // with the toolkit's next frame, a moment on).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const Screen settled = Look(after);
    return std::max(std::chrono::duration<double>(Clock::now() - acted).count(), settled.heldMs / 1000.0);
}

void RandomUser::LookAgainAfterSlowAnswer(const Screen& screen, int action)
{
    const Window* main = screen.Main();
    if (!main) return;
    // A window drawn again as it was may show the picture it kept; one made
    // a little wider draws its views anew. Every other look puts the width
    // back, so the fields stay where the walk found them.
    const unsigned long id = main->id;
    const int width = main->w, height = main->h;
    int looks = 0;
    while (!slowRun_.empty()) {
        ++looks;
        const bool wider = looks % 2 == 1;
        const std::string after = "action " + std::to_string(action) + ", looked at again";
        Note(wider ? "looks at the window again, made a little wider" : "looks at the window again, as wide as before");
        const double workBefore = WorkNow();
        const auto resized = Clock::now();
        x_.Resize(id, wider ? width + 24 : width, height);
        const double answeredIn = AnswerTime(resized, after);
        const double busyIn = WorkSince(workBefore);
        if (answeredIn > 2.0) {
            char note[64];
            std::snprintf(note, sizeof note, " (answered after %.1f s)", answeredIn);
            verdict_.log.back() += note;
        }
        Answered(answeredIn, busyIn, action);
    }
    if (looks % 2 == 1) {
        x_.Resize(id, width, height);
        Answering("action " + std::to_string(action) + ", the window's width put back");
    }
}

void RandomUser::Settle(int milliseconds, const std::string& after)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        Answering(after);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

double RandomUser::WorkNow() const { return program_.MainThreadCpuSeconds(); }

double RandomUser::WorkSince(double before) const
{
    const double now = WorkNow();
    // Only the main thread's own time: it answers the window one step after
    // the other. A software-GL paint hands its pixels to rasteriser threads
    // as many as there are cores, whose time (more than the clock's on two
    // cores) is the toolkit's way to paint, not the program grown slow.
    if (before < 0 || now < 0) return -1.0;
    return now - before;
}

void RandomUser::Answered(double seconds, double busySeconds, int action)
{
    verdict_.answers.push_back(seconds);
    answersSeconds_ += seconds;
    // An answer is slow by the main thread's own work: on a machine loaded
    // many times over (two test binaries per core, compilers beside them)
    // the program waits for a core longer than it works, and its answers
    // take several times their processor time. A program that works slowly
    // takes the processor time too, and a window that stops answering is
    // the watchdog's.
    const double judged = busySeconds >= 0.0 ? std::min(seconds, busySeconds) : seconds;
    judged_.push_back(judged);
    if (judged * 1000 < options_.slowAnswerMs) {
        slowRun_.clear();
        return;
    }
    slowRun_.push_back({seconds, judged});
    if (static_cast<int>(slowRun_.size()) < options_.slowAnswersInARow) return;
    std::string times;
    for (const auto& [slow, busy] : slowRun_)
        times += (times.empty() ? "" : ", ") + Format(std::round(slow * 10) / 10) + " (" +
                 Format(std::round(busy * 10) / 10) + " of work)";
    throw Failure{"the window answered " + std::to_string(slowRun_.size()) + " actions in a row only after " + times +
                  " s each, up to action " + std::to_string(action) + " (a sound program answers within " +
                  Format(options_.slowAnswerMs / 1000.0) + " s of its own work): the program has grown slow"};
}

void RandomUser::TimeOver(int done, double seconds)
{
    int slow = 0;
    for (const double answer : judged_) slow += answer * 1000 >= options_.slowAnswerMs;
    std::vector<double> answers = judged_;
    std::sort(answers.begin(), answers.end());
    const double typical = answers.empty() ? 0.0 : answers[answers.size() / 2];
    char text[400];
    std::snprintf(text, sizeof text,
                  "the run's %d s were over after %d of %d actions; the window took %.1f s of the %.1f s to answer "
                  "them (%.2f s of work for half of them or less; %d answers after %.1f s of work or more)",
                  options_.seconds, done, options_.actions, answersSeconds_, seconds, typical, slow,
                  options_.slowAnswerMs / 1000.0);
    Note(text);
    // A note of the run, not of an action.
    stepLogged_ = verdict_.log.size();
    verdict_.stopped = text;
    // Far fewer actions than asked because the window kept the user waiting
    // at most of them: a run that would otherwise pass with the few actions
    // it got. (A busy machine makes some answers slow, not most.)
    if (done * 2 < options_.actions && typical * 1000 >= options_.slowAnswerMs)
        throw Failure{std::string(text) + ": the program answered too slowly for the run to take its actions"};
}

Screen RandomUser::Look(const std::string& after)
{
    Screen screen;
    WindowWait wait(options_.hangLimitMs);
    if (!agent_.List(screen, [&wait] { return wait.Within(); })) {
        const std::string waited = wait.Describe();
        Watch(after);
        throw Failure{"the program did not say what it shows within " + waited + " after " + after + HangReport()};
    }
    return screen;
}

void RandomUser::StartAndOpenProject()
{
    ++verdict_.starts;
    // What the user was checking belongs to the program that ended.
    fieldCheck_.reset();
    keysAfter_.clear();
    runHeld_ = false;
    runStatus_.clear();
    lastStatus_.clear();
    std::string why;
    if (!program_.Start(why)) throw Failure{"the program did not start: " + why};
    // Start-up on a busy machine under the sanitizers takes its time.
    if (!agent_.Accept(120000)) {
        Watch("the start");
        throw Failure{"the agent did not connect within 120 s of the start"};
    }
    Screen screen;
    const auto shownBy = Clock::now() + std::chrono::seconds(120);
    while (true) {
        if (!agent_.List(screen, 120000)) throw Failure{"the program did not answer at its start"};
        if (screen.Main() && x_.Mapped(screen.Main()->id)) break;
        Watch("the start");
        if (Clock::now() > shownBy) throw Failure{"no main window within 120 s of the start"};
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    mainWindow_ = screen.Main()->id;
    focused_ = 0;
    Settle(300, "the start");

    // The project: File > Open project, its path typed into the file dialog.
    // A window manager maps the main window before it gives it its size, and
    // GTK lays the menu bar out only then: on a busy machine the first look
    // after the map finds no menu yet.
    const Target* file = nullptr;
    const auto fileBy = Clock::now() + std::chrono::seconds(30);
    while (true) {
        if (const Window* main = screen.Main())
            for (const Target& target : main->targets)
                if (target.role == "menutitle" && StartsWith(target.name, "File")) file = &target;
        if (file) break;
        if (Clock::now() > fileBy) throw Failure{"the main window shows no File menu within 30 s of its map"};
        Settle(100, "the start");
        screen = Look("the start");
    }
    Focus(*screen.Main());
    x_.Click(file->MidX(), file->MidY());
    Answering("opening the File menu");
    const Target* open = nullptr;
    const auto menuBy = Clock::now() + std::chrono::seconds(30);
    while (!open) {
        screen = Look("opening the File menu");
        for (const Window& window : screen.windows)
            for (const Target& target : window.targets)
                if (window.kind == "menu" && StartsWith(target.name, "Open project")) open = &target;
        if (!open && Clock::now() > menuBy) throw Failure{"the File menu shows no \"Open project\""};
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    x_.Click(open->MidX(), open->MidY());
    Answering("File > Open project");
    const std::string stem = options_.project.stem().string();
    auto dialogShown = [&](Window& dialog) {
        for (const Window& window : screen.windows)
            if (window.kind == "file-open" && x_.Mapped(window.id)) {
                dialog = window;
                return true;
            }
        return false;
    };
    auto opened = [&] {
        return screen.Main() && screen.Main()->title.find(stem) != std::string::npos && !screen.Holding();
    };
    // The dialog takes its keys once it stands on the screen; a paste that
    // came too early is given again.
    const auto openedBy = Clock::now() + std::chrono::seconds(90);
    auto lastTry = Clock::now() - std::chrono::seconds(60);
    while (true) {
        screen = Look("File > Open project");
        if (opened()) break;
        Window dialog;
        if (dialogShown(dialog) && Clock::now() - lastTry > std::chrono::seconds(10)) {
            lastTry = Clock::now();
            Settle(200, "File > Open project");
            Focus(dialog);
            x_.SetClipboard(options_.project.string());
            x_.Key("l", XSession::kCtrl);
            Answering("File > Open project");
            x_.Key("v", XSession::kCtrl);
            // The paste asks the clipboard's owner, who answers while the
            // test waits for the window: two rounds and the text stands in
            // the field.
            Answering("pasting the project's path");
            Answering("pasting the project's path");
            x_.Key("Return");
        }
        if (Clock::now() > openedBy) {
            std::string shown;
            for (const Window& window : screen.windows) shown += " [" + window.kind + " " + Quote(window.title) + "]";
            throw Failure{"the project did not open within 90 s; shown:" + shown};
        }
        Settle(100, "opening the project");
    }
    Settle(500, "opening the project");
    if (verdict_.starts == 1) verdict_.baseMb = program_.ResidentMb();
    Note("started the program and opened " + options_.project.filename().string() + " (" +
         std::to_string(program_.ResidentMb()) + " MB)");
}

void RandomUser::Focus(const Window& window)
{
    // As a window manager does when the user clicks a window: to the front,
    // with the keyboard. A popped-up menu holds both already.
    if (window.kind == "menu" || window.kind == "popup") return;
    x_.Raise(window.id);
    if (focused_ != window.id) x_.Focus(window.id);
    focused_ = window.id;
}

std::string RandomUser::Where(const Window& window, const Target& target) const
{
    return target.role + " " + Quote(target.name) + (target.label.empty() ? "" : " (" + target.label + ")") + " of " +
           Name(window) + " at (" + std::to_string(target.MidX()) + "," + std::to_string(target.MidY()) + ")";
}

std::string RandomUser::Name(const Window& window)
{
    // The main window's title names the project and data; the log names them once.
    return window.kind == "main" ? "the main window" : window.kind + " " + Quote(window.title);
}

void RandomUser::Act(const Screen& screen)
{
    bool menuOpen = false;
    for (const Window& window : screen.windows)
        if (window.kind == "menu") menuOpen = true;
    if (menuOpen) return ActInMenu(screen);
    const Window* holding = screen.Holding(x_.Stacking());
    if (holding) {
        // A modal window that stays open for many actions is closed: a user
        // gets out of it sooner or later.
        if (holding->id == holder_) ++heldBy_;
        else heldBy_ = 0;
        holder_ = holding->id;
        if (StartsWith(holding->kind, "file-")) return ActInFileDialog(*holding);
        if (holding->kind == "message") return ActInMessage(*holding);
        return ActInWindow(screen, *holding, true);
    }
    heldBy_ = 0;
    holder_ = 0;
    // The main window most of the time, now and then another one.
    std::vector<const Window*> others;
    for (const Window& window : screen.windows)
        if (window.kind == "window" && !window.targets.empty()) others.push_back(&window);
    const Window* main = screen.Main();
    if (!main) throw Failure{"the main window is not shown"};
    if (screen.RunHolds() && Chance(0.5)) {
        // While a run holds the windows, the user looks what the menus offer meanwhile.
        std::vector<const Target*> titles;
        for (const Target& target : main->targets)
            if (target.role == "menutitle") titles.push_back(&target);
        if (!titles.empty()) {
            const Target& title = *titles[Below(static_cast<int>(titles.size()))];
            Note("opens the menu " + Quote(title.name) + " while the run goes on");
            Focus(*main);
            x_.Click(title.MidX(), title.MidY());
            return;
        }
    }
    if (!others.empty() && Chance(0.3)) return ActInWindow(screen, *others[Below(static_cast<int>(others.size()))], false);
    ActInWindow(screen, *main, false);
}

void RandomUser::ActInMenu(const Screen& screen)
{
    std::vector<std::pair<const Window*, const Target*>> items;
    for (const Window& window : screen.windows)
        if (window.kind == "menu")
            for (const Target& target : window.targets) items.emplace_back(&window, &target);
    if (items.empty() || Chance(0.12)) {
        Note("Escape closes the menu");
        x_.Key("Escape");
        return;
    }
    const auto [window, target] = items[Below(static_cast<int>(items.size()))];
    Note("clicks " + Where(*window, *target));
    x_.Click(target->MidX(), target->MidY());
    if (target->role == "menuitem" && window->wxClass != "combo") keysAfter_ = "the menu command " + Quote(target->name);
}

void RandomUser::ActInFileDialog(const Window& window)
{
    Focus(window);
    if (Chance(0.5) || heldBy_ > 3) {
        Note("Escape cancels the " + window.kind + " dialog " + Quote(window.title));
        x_.Key("Escape");
        return;
    }
    if (window.kind == "file-save") {
        // A new name in the run's own folder, now and then one given before.
        static const char* const names[] = {"saved", "shot", "scene", "project", "export"};
        static const char* const endings[] = {"", ".nbp", ".png", ".df3", ".pov", ".jpg", ".obj"};
        const int number = Chance(0.3) && saveCount_ > 0 ? Below(saveCount_) : saveCount_++;
        const std::string path =
            (setup_.folder / "out" / (std::string(names[Below(5)]) + std::to_string(number) + endings[Below(7)]))
                .string();
        Note("pastes " + Quote(path) + " and Return into the save dialog " + Quote(window.title));
        PastePath(path, "a");
        return;
    }
    if (options_.openable.empty() || window.kind == "file-folder") {
        Note("Escape cancels the " + window.kind + " dialog " + Quote(window.title));
        x_.Key("Escape");
        return;
    }
    const std::string path = options_.openable[Below(static_cast<int>(options_.openable.size()))].string();
    Note("pastes " + Quote(path) + " and Return into the open dialog " + Quote(window.title));
    PastePath(path, "l");
}

void RandomUser::PastePath(const std::string& path, const char* selectKey)
{
    x_.SetClipboard(path);
    x_.Key(selectKey, XSession::kCtrl);
    x_.Key("v", XSession::kCtrl);
    // The paste asks the clipboard's owner, who answers while the test
    // waits for the window: two rounds and the text stands in the field.
    Answering("pasting a path");
    Answering("pasting a path");
    x_.Key("Return");
}

void RandomUser::ActInMessage(const Window& window)
{
    Focus(window);
    std::vector<const Target*> buttons;
    for (const Target& target : window.targets)
        if (target.role == "button") buttons.push_back(&target);
    if (buttons.empty() || Chance(0.2)) {
        const bool escape = Chance(0.6);
        Note(std::string(escape ? "Escape" : "Return") + " answers the message " + Quote(window.title));
        x_.Key(escape ? "Escape" : "Return");
        return;
    }
    const Target* button = buttons[Below(static_cast<int>(buttons.size()))];
    Note("clicks " + Where(window, *button));
    x_.Click(button->MidX(), button->MidY());
}

std::string RandomUser::NumberFor(const Target& target, bool spin, const std::string& key)
{
    double low = 0, high = 0;
    int digits = 3;
    const bool ranged = spin && std::sscanf(target.extra.c_str(), "%lf %lf %d", &low, &high, &digits) >= 2;
    static const char* const big[] = {"100000", "1000000", "1e9", "99999999", "1e300", "-1000000", "2147483648",
                                      "123456789012"};
    if (options_.scenario == "big-numbers") {
        // Large the way the field already goes: a negative field (the low
        // end of a range) further down, so that a range grows rather than
        // turns inside out. Beside the huge ones, the merely large a user
        // types into a box's range.
        static const char* const large[] = {"1000", "25000", "100000", "1000000", "1e9", "99999999", "1e300",
                                            "2147483648", "123456789012"};
        const std::string number = large[Below(9)];
        return StartsWith(target.text, "-") ? "-" + number : number;
    }
    const int kind = Below(100);
    if (kind < 30) {
        // What a user types again: the value the field shows, zero (what a
        // field is built with), the value typed here before, or nothing.
        const auto before = typedBefore_.find(key);
        const std::string again[] = {target.text, "0", before != typedBefore_.end() ? before->second : "1", ""};
        return again[Below(4)];
    }
    if (kind < 50) {
        // An ordinary value: inside the control's range, or a small one.
        const double from = ranged ? low : 0, to = ranged ? high : 10;
        const double value = from + (to - from) * static_cast<double>(Below(1001)) / 1000.0;
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", Below(2) ? 0 : std::clamp(digits, 0, 3), value);
        return text;
    }
    if (kind < 60) {
        const double ends[] = {low, high, low - 1, high + 1};
        return ranged ? Format(ends[Below(4)]) : std::to_string(Between(-5, 300));
    }
    if (kind < 76) return big[Below(8)];
    if (kind < 88) {
        static const char* const small[] = {"0", "-1", "-0.5", "0.001", "1", "-0"};
        return small[Below(6)];
    }
    static const char* const odd[] = {"nan", "inf", "-inf", "abc", "", "1e", ".", "-", "1,5", "0x10", "1e-300"};
    return odd[Below(11)];
}

std::string RandomUser::FieldKey(const Window& window, const Target& field)
{
    return (window.kind == "main" ? window.kind : window.title) + ": " + field.role + " " + field.label + " " +
           std::to_string(field.x) + "," + std::to_string(field.y) + " " + field.name.substr(0, field.name.find(' '));
}

void RandomUser::TypeInto(const Window& window, const Target& target, bool spin, bool modal)
{
    const std::string where = Where(window, target);
    const std::string text = NumberFor(target, spin, FieldKey(window, target));
    // How the field is left: Return, Tab, a click on another field, a menu
    // command (Edit > Undo, or one that adds a row), or not at all.
    const int pick = Below(20);
    std::string ending = pick < 6 ? "Return" : pick < 11 ? "Tab" : pick < 14 ? "click" : pick < 18 ? "menu" : "";
    // The large-number user leaves a field with Return or Tab, now and then
    // with a menu command (Edit > Undo among them).
    if (options_.scenario == "big-numbers") ending = pick < 11 ? "Return" : pick < 18 ? "Tab" : "menu";
    std::unique_ptr<FieldCheck> check;
    // The large-number user checks every other field or so: each check
    // saves the project twice, and the walk types into every field.
    if (!ending.empty() && Checkable(window, target, modal) &&
        (options_.scenario != "big-numbers" || Chance(0.5))) {
        check = std::make_unique<FieldCheck>();
        if (!SaveProject(check->before)) check.reset();
        // The user comes back to the field's window; what the save held
        // the program's loop for is not the typing's answer.
        focused_ = 0;
        Focus(window);
        Look("saving the project");
    }
    Note("types " + Quote(text) + " into " + where);
    TypeText(target, text);
    typedBefore_[FieldKey(window, target)] = text;
    ending = EndTyping(window, target, ending);
    if (!check || ending.empty()) return;
    check->window = window.id;
    check->title = window.title;
    check->where = where;
    check->field = target;
    check->typed = text;
    check->ending = ending;
    check->command = ending.find(" > ") != std::string::npos;
    check->undo = check->command && ending.find("Undo") != std::string::npos;
    fieldCheck_ = std::move(check);
}

void RandomUser::TypeText(const Target& field, const std::string& text)
{
    // Into the text, away from a spin control's buttons; what stood there
    // is selected and typed over.
    const int x = field.role == "spin" ? field.x + std::max(4, (field.w - 2 * field.h) / 2) : field.MidX();
    x_.Click(x, field.MidY());
    x_.Key("Home");
    x_.Key("End", XSession::kShift);
    // Typing nothing over the selection would leave the text as it was: an
    // empty text is typed by deleting it.
    if (text.empty())
        x_.Key("Delete");
    else
        x_.Type(text);
}

std::string RandomUser::EndTyping(const Window& window, const Target& target, const std::string& ending)
{
    if (ending == "Return" || ending == "Tab") {
        Note("leaves it with " + ending);
        x_.Key(ending);
        return ending;
    }
    if (ending == "click") {
        std::vector<const Target*> others;
        for (const Target& other : window.targets)
            if ((other.role == "entry" || other.role == "spin") && (other.x != target.x || other.y != target.y))
                others.push_back(&other);
        if (others.empty()) return EndTyping(window, target, "Tab");
        const Target& other = *others[Below(static_cast<int>(others.size()))];
        Note("leaves it with a click on " + Where(window, other));
        x_.Click(other.role == "spin" ? other.x + std::max(4, (other.w - 2 * other.h) / 2) : other.MidX(),
                 other.MidY());
        return "a click on another field";
    }
    if (ending == "menu") {
        // The text stands typed, not yet taken, while the command runs.
        std::string chosen;
        // The large-number user keeps the fields where the walk found them.
        const bool undo = options_.scenario == "big-numbers" || Chance(0.5);
        if (!ChooseMenu(undo ? std::vector<std::string>{"Edit", "Undo"}
                             : std::vector<std::string>{"Filter", "Add Primitive", ""},
                        chosen))
            return "";
        Note("leaves it with the menu command " + chosen);
        keysAfter_ = "the menu command " + Quote(chosen);
        return chosen;
    }
    return "";
}

void RandomUser::PressRandomKey(const Window& window)
{
    static const char* const keys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                                       "space", "Delete", "BackSpace", "Home", "End", "Left", "Right", "Up", "Down",
                                       "Page_Up", "Page_Down", "Escape", "Return", "Tab", "Insert", "KP_1", "KP_3",
                                       "KP_5", "KP_7", "KP_Add", "KP_Subtract", "plus", "minus", "comma", "period"};
    const int count = sizeof keys / sizeof keys[0];
    std::string key;
    const int pick = Below(100);
    if (pick < 40) key = keys[Below(count)];
    else if (pick < 75) key = std::string(1, static_cast<char>('a' + Below(26)));
    else key = std::string(1, static_cast<char>('0' + Below(10)));
    unsigned modifiers = 0;
    const int held = Below(100);
    if (held < 30) modifiers = XSession::kCtrl;
    else if (held < 42) modifiers = XSession::kShift;
    else if (held < 50) modifiers = XSession::kAlt;
    else if (held < 54) modifiers = XSession::kCtrl | XSession::kShift;
    std::string name = key;
    if (modifiers & XSession::kShift) name = "Shift-" + name;
    if (modifiers & XSession::kAlt) name = "Alt-" + name;
    if (modifiers & XSession::kCtrl) name = "Ctrl-" + name;
    // A key reaches the control under the pointer's window that holds the
    // focus; the user has just looked somewhere in the window.
    const Target* resting = nullptr;
    for (const Target& target : window.targets)
        if (target.role == "canvas" || target.role == "area") resting = &target;
    if (resting && Chance(0.5)) {
        Note("clicks " + Where(window, *resting) + " and presses " + name);
        x_.Click(resting->MidX(), resting->MidY());
    } else {
        Note("presses " + name + " in " + Name(window));
    }
    x_.Key(key, modifiers);
}

void RandomUser::ActInWindow(const Screen& screen, const Window& window, bool modal)
{
    Focus(window);
    // What can be done here, each with its weight.
    struct Choice {
        double weight;
        int kind;
        const Target* target;
    };
    enum { kClick, kType, kSpin, kDrag, kWheel, kRightClick, kDoubleClick, kKey, kResize, kMinimise, kClose, kWait,
           kMiddleDrag, kEscape, kShortcut };
    std::vector<Choice> choices;
    const int screenW = x_.ScreenWidth(), screenH = x_.ScreenHeight();
    for (const Target& target : window.targets) {
        if (target.role == "shortcut") {
            choices.push_back({0.1, kShortcut, &target});
            continue;
        }
        if (target.MidX() < 0 || target.MidY() < 0 || target.MidX() >= screenW || target.MidY() >= screenH) continue;
        const std::string& role = target.role;
        const bool numbers = options_.scenario == "big-numbers";
        if (role == "button") choices.push_back({numbers ? 0.5 : 3, kClick, &target});
        else if (role == "check") choices.push_back({numbers ? 0.3 : 2, kClick, &target});
        else if (role == "entry") choices.push_back({numbers ? 8.0 : 4.0, kType, &target});
        else if (role == "spin") {
            choices.push_back({numbers ? 6.0 : 3.0, kType, &target});
            choices.push_back({numbers ? 0.5 : 2, kSpin, &target});
        } else if (role == "scale") {
            choices.push_back({2, kDrag, &target});
            choices.push_back({1, kClick, &target});
        } else if (role == "scrollbar") choices.push_back({0.5, kDrag, &target});
        else if (role == "combo" || role == "tab" || role == "menutitle") choices.push_back({2, kClick, &target});
        else if (role == "canvas") {
            choices.push_back({2, kDrag, &target});
            choices.push_back({0.7, kMiddleDrag, &target});
            choices.push_back({1, kWheel, &target});
            choices.push_back({1, kClick, &target});
            choices.push_back({0.7, kRightClick, &target});
            choices.push_back({0.3, kDoubleClick, &target});
        } else if (role == "area") {
            choices.push_back({1, kClick, &target});
            choices.push_back({1, kDrag, &target});
            choices.push_back({0.5, kRightClick, &target});
            choices.push_back({0.5, kDoubleClick, &target});
        } else if (role == "panel") choices.push_back({0.2, kClick, &target});
        else if (role == "row") {
            choices.push_back({1, kClick, &target});
            choices.push_back({0.7, kDoubleClick, &target});
        } else if (role == "text") choices.push_back({1, kType, &target});
    }
    choices.push_back({4, kKey, nullptr});
    choices.push_back({0.6, kResize, nullptr});
    choices.push_back({0.3, kWait, nullptr});
    if (window.kind == "main") choices.push_back({0.3, kMinimise, nullptr});
    else choices.push_back({modal ? 2.0 : 1.0, kClose, nullptr});
    if (modal) choices.push_back({2, kEscape, nullptr});
    if (modal && heldBy_ > 20) choices = {{1, kClose, nullptr}, {1, kEscape, nullptr}};
    double total = 0;
    for (const Choice& choice : choices) total += choice.weight;
    double pick = total * static_cast<double>(Below(1000000)) / 1000000.0;
    const Choice* chosen = &choices.back();
    for (const Choice& choice : choices) {
        if (pick < choice.weight) {
            chosen = &choice;
            break;
        }
        pick -= choice.weight;
    }
    const Target* target = chosen->target;
    auto somewhere = [&](int& x, int& y) {
        x = target->x + Below(std::max(1, target->w));
        y = target->y + Below(std::max(1, target->h));
    };
    switch (chosen->kind) {
    case kClick: {
        if (target->role == "scale") {
            int x, y;
            somewhere(x, y);
            Note("clicks " + Where(window, *target) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
            x_.Click(x, y);
        } else if (target->role == "area" || target->role == "canvas" || target->role == "panel") {
            int x, y;
            somewhere(x, y);
            Note("clicks " + Where(window, *target) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
            x_.Click(x, y);
        } else {
            Note("clicks " + Where(window, *target));
            x_.Click(target->MidX(), target->MidY());
        }
        break;
    }
    case kType:
        if (target->role == "text") {
            static const char* const words[] = {"memo", "text 12", "a b c", "1e6", ""};
            const std::string word = words[Below(5)];
            Note("types " + Quote(word) + " into " + Where(window, *target));
            x_.Click(target->MidX(), target->MidY());
            x_.Type(word);
        } else {
            TypeInto(window, *target, target->role == "spin", modal);
        }
        break;
    case kSpin: {
        const bool plus = Chance(0.5);
        const int clicks = Chance(0.8) ? Between(1, 3) : Between(4, 12);
        Note("clicks " + std::string(plus ? "+" : "-") + " " + std::to_string(clicks) + " times on " +
             Where(window, *target));
        const int x = plus ? target->x + target->w - target->h / 2 : target->x + target->w - 3 * target->h / 2;
        for (int i = 0; i < clicks; ++i) x_.Click(x, target->MidY());
        break;
    }
    case kDrag:
    case kMiddleDrag: {
        int fromX, fromY, toX, toY;
        somewhere(fromX, fromY);
        somewhere(toX, toY);
        if (target->role == "scale" || target->role == "scrollbar") {
            int orientation = 0;
            double low, high;
            std::sscanf(target->extra.c_str(), "%lf %lf %d", &low, &high, &orientation);
            if (orientation == 0) toY = fromY = target->MidY();
            else toX = fromX = target->MidX();
        }
        // Views take the other buttons too: the right and middle ones pan
        // and dolly.
        const int button = chosen->kind == kMiddleDrag ? (Chance(0.5) ? 2 : 3) : 1;
        const bool held = target->role == "canvas" && Chance(0.2);
        Note("drags " + std::string(button == 1 ? "" : button == 2 ? "(middle) " : "(right) ") +
             (held ? "with Ctrl " : "") + "in " + Where(window, *target) + " from (" + std::to_string(fromX) + "," +
             std::to_string(fromY) + ") to (" + std::to_string(toX) + "," + std::to_string(toY) + ")");
        x_.Drag(fromX, fromY, toX, toY, button, held ? XSession::kCtrl : 0u);
        break;
    }
    case kWheel: {
        int x, y;
        somewhere(x, y);
        const bool up = Chance(0.5);
        const int notches = Between(1, 5);
        Note("turns the wheel " + std::to_string(notches) + (up ? " up" : " down") + " over " + Where(window, *target));
        x_.Wheel(x, y, up, notches);
        break;
    }
    case kRightClick: {
        int x, y;
        somewhere(x, y);
        Note("right-clicks " + Where(window, *target) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
        x_.Click(x, y, 3);
        break;
    }
    case kDoubleClick: {
        int x, y;
        somewhere(x, y);
        if (target->role == "row") {
            x = target->MidX();
            y = target->MidY();
        }
        Note("double-clicks " + Where(window, *target) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
        x_.Click(x, y, 1, 2);
        break;
    }
    case kKey:
        PressRandomKey(window);
        break;
    case kShortcut: {
        char key[64] = "";
        unsigned modifiers = 0;
        std::sscanf(target->extra.c_str(), "%63s %u", key, &modifiers);
        Note("presses the shortcut " + std::string(key) + " (modifiers " + std::to_string(modifiers) + ") of " +
             Quote(target->name) + " in " + Name(window));
        x_.Key(key, modifiers);
        keysAfter_ = "the shortcut " + std::string(key) + " of " + Quote(target->name);
        break;
    }
    case kResize: {
        const int width = Between(window.kind == "main" ? 500 : 200, screenW - std::max(0, window.x));
        const int height = Between(window.kind == "main" ? 400 : 150, screenH - std::max(0, window.y));
        Note("resizes " + Name(window) + " to " + std::to_string(width) + "x" +
             std::to_string(height));
        x_.Resize(window.id, width, height);
        break;
    }
    case kMinimise:
        Note("minimises " + Name(window) + " and restores it");
        x_.Minimise(window.id);
        Settle(300, "minimising");
        x_.Restore(window.id);
        focused_ = 0;
        break;
    case kClose:
        Note("closes " + Name(window) + " by its close box");
        x_.Close(window.id);
        break;
    case kEscape:
        Note("Escape in " + Name(window));
        x_.Key("Escape");
        break;
    case kWait:
        Note("waits a moment");
        Settle(400, "waiting");
        break;
    }
    (void)screen;
}

} // namespace randomuse
