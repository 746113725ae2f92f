#pragma once
// A user who does random things: one run of the program, driven through a
// number of random actions chosen from what the program shows, with a
// watchdog over every step.
//
// Each step asks the agent what is on the screen, picks one action a user
// could take there (a menu command, a key, a click, typing into a field, a
// spin, a slider, view or time-line drag, a tab, a list row, resizing,
// minimising or closing a window; in a question or a file dialog only what
// answers it), sends it as X input, and waits until the window answers the
// desktop's ping again. The run fails when the program ends without being
// told to, when its window does not answer for the hang limit, when it
// answers slowly action after action, when its memory grows past the bound
// over what it held after its start, or when it writes a GTK or GLib
// critical message (or a wx assertion).
//
// Beyond those, the user checks what the program shows against what it
// holds (RandomUserChecks.cpp):
// - a value typed into a field of a form and left with Return, Tab, a click
//   on another field or a menu command is what the program holds: the
//   project saved through File > Save project before the typing and after
//   it differs where, and only where, the field's value shows another
//   number or text than before;
// - after a command (a menu item, a shortcut) has run its course (its
//   boxes answered, its run and its render ended), the key of Help opens
//   the help without a click into the window;
// - once a run that held the windows has ended, the status line no longer
//   says that it runs.
//
// The choices come from one seeded generator and from what the program
// shows, so a seed replays the same run as long as the program behaves the
// same; every action is logged in words, with the place it went to.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Program.h"
#include "Screen.h"
#include "XSession.h"

namespace randomuse {

struct RunOptions {
    uint64_t seed = 1;
    int actions = 100;
    // The run ends after this many seconds of actions even when actions are
    // left (0: no limit), so a slow machine keeps the test's time.
    int seconds = 0;
    // The window must answer a ping within this time; on a loaded machine
    // within as many times it as a reference work is slowed meanwhile, up
    // to a ceiling (Patience.h).
    int hangLimitMs = 10000;
    // The limit after large numbers typed into every field of a page at
    // once: a box that grew on every side around the eye fills each view
    // with all its layers, a paint of seconds on a busy machine, while work
    // that grows with the numbers takes minutes.
    int wholePageLimitMs = 60000;
    // Growth of the program's resident memory over its size after the
    // project was opened.
    long memoryBoundMb = 1536;
    // "" for the plain random user; "big-numbers": every number typed is a
    // large one (the class of faults where a number scales a paint's work),
    // into every number field of the main window's forms in turn, and into
    // all the number fields of each page at once, in an order drawn from
    // the seed, each put back before the next, and then wherever the user
    // goes. A large number answered slowly is looked at
    // again until the answer is quick or the slow answers fail the run.
    // "hang": the user stops the program after each action, so that its
    // window never answers (the watchdog's own test).
    std::string scenario;
    // An action the window answers later than this is a slow one (an answer
    // lasts until the program's loop turns again after the action, and
    // includes the paint it made); this many slow ones in a row fail the
    // run, as does a run cut short by its time whose answers were slow for
    // the most part. A sound program on a two-core machine answers nearly
    // every action within half a second (a project read or a filter over
    // the data now and then takes longer, never many in a row); on a
    // machine loaded three times over, with two views to paint, most within two.
    int slowAnswerMs = 2000;
    int slowAnswersInARow = 5;
    // The checks of what the program holds against what it shows: typed
    // fields against the saved project, Help's key after commands, the
    // status line after runs.
    bool checkFields = true;
    bool checkKeys = true;
    bool checkStatus = true;
    // The project opened at the start, and files the user may open in an
    // open dialog; all inside the run's folder.
    std::filesystem::path project;
    std::vector<std::filesystem::path> openable;
};

struct Verdict {
    bool failed = false;
    std::string reason;
    std::vector<std::string> log;
    std::vector<std::string> criticals;
    long baseMb = 0;
    long peakMb = 0;
    int actionsDone = 0;
    int starts = 0;
    double seconds = 0;
    // How long the window took to answer each action, in seconds.
    std::vector<double> answers;
    // Why the run stopped before its actions were done ("" when they were).
    std::string stopped;
    // What was checked: fields against the saved project, keys after
    // commands, the status line after runs.
    int fieldsChecked = 0;
    int keysChecked = 0;
    int runsChecked = 0;
    // The time the checks took (the saves, the keys' effects).
    double checkSeconds = 0;
};

class RandomUser {
public:
    RandomUser(const ProgramSetup& setup, RunOptions options);
    Verdict Run();

private:
    struct Failure {
        std::string reason;
    };

    // A field typed into, checked against the saved project once the
    // program has answered the typing.
    struct FieldCheck {
        unsigned long window = 0;
        // The window's title then: a window that names the item it edits
        // ("Object03:Texture Property Configure") names another once a
        // command moved it there.
        std::string title;
        std::string where;
        Target field;
        std::string typed;
        // "Return", "Tab", "a click on another field", or the menu command.
        std::string ending;
        // Left with a menu command; Edit > Undo among them.
        bool command = false;
        bool undo = false;
        // The project saved before the typing.
        std::string before;
    };

    void StartAndOpenProject();
    // Ping the main window and wait for the answer, keeping watch meanwhile
    // (for the hang limit, else for `limitMs`).
    void Answering(const std::string& after, int limitMs = 0);
    // Fails the run on a crash, memory past the bound or a critical message;
    // true when the user had quit and the program was started again.
    bool Watch(const std::string& after);
    Screen Look(const std::string& after);
    void Settle(int milliseconds, const std::string& after);
    void Act(const Screen& screen);
    void ActInMenu(const Screen& screen);
    void ActInFileDialog(const Window& window);
    // Puts the path into the file dialog's name field (Ctrl with
    // `selectKey` selects the field's text first) and presses Return.
    void PastePath(const std::string& path, const char* selectKey);
    void ActInMessage(const Window& window);
    void ActInWindow(const Screen& screen, const Window& window, bool modal);
    void TypeInto(const Window& window, const Target& target, bool spin, bool modal);
    // Clicks into the field and types the text over what it shows.
    void TypeText(const Target& field, const std::string& text);
    // Leaves the field typed into as `ending` says ("Return", "Tab",
    // "click", "menu"); answers how it was left ("" when it was not).
    std::string EndTyping(const Window& window, const Target& target, const std::string& ending);
    // A field's name for the user's memory: its window, kind, label and place.
    static std::string FieldKey(const Window& window, const Target& field);
    void PressRandomKey(const Window& window);
    std::string NumberFor(const Target& target, bool spin, const std::string& key);
    std::string Where(const Window& window, const Target& target) const;
    static std::string Name(const Window& window);
    void Note(const std::string& line);
    // Marks the lines logged since `first` with the action they belong to.
    void NumberStepLines(size_t first);
    void Focus(const Window& window);
    std::string HangReport();
    // The processor time of the program's main thread; -1 when it cannot be
    // read.
    double WorkNow() const;
    // The main thread's processor time since `before`; -1 when it cannot be
    // read.
    double WorkSince(double before) const;
    // How long the window took to answer the action, and the main thread's
    // processor time meanwhile; fails the run when it answered slowly,
    // by the lesser of the two, too many actions in a row.
    void Answered(double seconds, double busySeconds, int action);
    // How long the window took to answer the action sent at `acted`: until
    // it answered a ping and its loop was free again.
    double AnswerTime(std::chrono::steady_clock::time_point acted, const std::string& after);
    // After a large number's slow answer: the user looks at the window
    // again, its width changed so that its views draw anew, until the
    // answer is quick or slow answers in a row fail the run (a busy machine
    // holds one paint back; a paint whose work grew with the number is slow
    // every time).
    void LookAgainAfterSlowAnswer(const Screen& screen, int action);
    // At the end of the run's time: fails it when the time went mostly to
    // waiting for the window.
    void TimeOver(int action, double seconds);

    // RandomUserChecks.cpp
    // Whether the user may check what the field holds: a field of the
    // program's own in a form of the main window or a tool window.
    bool Checkable(const Window& window, const Target& target, bool modal) const;
    // Saves the project through File > Save project (into the run's folder
    // when it has no name yet) and reads it; false when the program cannot
    // save now (a run holds the menus, a question came).
    bool SaveProject(std::string& text);
    // Clicks through the main window's menus: each step names an item by
    // the start of its label, "" picks one at random. False, with the menu
    // closed, when a step is not there or cannot be chosen now.
    bool ChooseMenu(const std::vector<std::string>& path, std::string& chosen);
    void CheckField();
    // After a command, once the screen is quiet: Help's key acts.
    void CheckKeys(const Screen& screen);
    // The status line says a run goes on only while one holds the windows.
    void CheckStatus(const Screen& screen);
    // Whether a POV-Ray the program started still renders.
    bool Rendering() const;
    // The big-number user's walk over the main window's forms.
    void WalkForms(const Screen& screen);
    bool TypeIntoNextField(const Screen& screen);
    struct WalkField;
    // Types one large number into every number field of the page shown,
    // waiting for the window's answer after each; the next walk step puts
    // them all back.
    void TypeIntoWholePage(const Window& main, const WalkField& page);

    uint64_t Next() { return random_(); }
    int Below(int count) { return count <= 0 ? 0 : static_cast<int>(random_() % static_cast<uint64_t>(count)); }
    bool Chance(double probability) { return (random_() % 1000000) < probability * 1000000; }
    int Between(int low, int high) { return low + Below(high - low + 1); }

    ProgramSetup setup_;
    RunOptions options_;
    std::mt19937_64 random_;
    XSession x_;
    AgentLink agent_;
    Program program_;
    Verdict verdict_;
    unsigned long mainWindow_ = 0;
    unsigned long focused_ = 0;
    int heldBy_ = 0;
    unsigned long holder_ = 0;
    int saveCount_ = 0;
    long lastResidentMb_ = 0;
    int slowInARow_ = 0;
    // The slow answers in a row: each one's time and the lesser of its time
    // and its work's.
    std::vector<std::pair<double, double>> slowRun_;
    // Each answer's lesser of time and its work's.
    std::vector<double> judged_;
    double answersSeconds_ = 0;
    int action_ = 0;
    size_t stepLogged_ = 0;
    // The check of the field typed into, when one is due.
    std::unique_ptr<FieldCheck> fieldCheck_;
    // Fields whose value the project does not hold (a view's own setting),
    // and fields whose value it does (by FieldKey).
    std::set<std::string> unsaved_;
    std::set<std::string> saved_;
    // The value last typed into each field (the one to type again after an Undo).
    std::map<std::string, std::string> typedBefore_;
    // The command after which Help's key must act once the screen is quiet.
    std::string keysAfter_;
    // What the status line said before a run held the windows, and what
    // the hold wrote there.
    bool runHeld_ = false;
    std::set<std::string> runStatus_;
    std::string statusBefore_;
    std::string lastStatus_;
    // The number fields of the main window's forms, in the order the
    // big-number user types into them: the tab of the page each stands on
    // ("" when on no page) and its place.
    struct WalkField {
        std::string tab;
        Target field;
        // The text the field showed before its large number, typed back
        // with Return ("" for the large number itself).
        std::string putBack;
        // Every number field of the page at once, rather than `field` (a
        // box grows on all its sides, not only on one); `pageBack` holds the
        // texts to type back, empty for the large numbers themselves.
        bool wholePage = false;
        std::vector<std::pair<Target, std::string>> pageBack;
    };
    std::vector<WalkField> walk_;
    bool walked_ = false;
    // A large number was typed by the action under way.
    bool largeTyped_ = false;
};

} // namespace randomuse
