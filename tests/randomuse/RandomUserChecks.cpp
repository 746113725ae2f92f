// The random user's checks of what the program holds against what it shows
// (see RandomUser.h), and the big-number user's walk over the main window's
// forms.
//
// What the program holds is read through what it offers every user: the
// project File > Save project writes. The user saves before typing into a
// field and again once the program has answered how the field was left; the
// lines the second save changed must hold the value the field shows. A
// field whose typed value left the project as it was is given one more
// value, typed with Return: when that one reaches the project, the field's
// value belongs to it, and the value the field showed was silently not
// taken; when it does not either, the field is a setting the project does
// not keep, and the user stops checking it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "LogText.h"
#include "RandomUser.h"
#include "support/KeptLines.h"

namespace randomuse {

namespace {

// How long the user watches a render a command started before pressing a
// key: a render of the test's small picture takes a few seconds.
constexpr int kRenderWatchSeconds = 60;
// How long a key has to show its effect.
constexpr int kKeyEffectSeconds = 10;

// The program's own fields (its form classes, not a toolkit field inside a
// combo box or a file dialog).
bool IsProgramField(const Target& field)
{
    if (field.role != "entry" && field.role != "spin") return false;
    const std::string type = field.name.substr(0, field.name.find(' '));
    return type.size() > 4 && type.compare(type.size() - 4, 4, "_cls") == 0;
}

// The fields that read a number (float or whole), as the C library reads one.
bool IsNumberField(const Target& field)
{
    return IsProgramField(field) && (field.role == "spin" || StartsWith(field.name, "Atof") || StartsWith(field.name, "Atoi"));
}

// The page a field stands on: the smallest that holds it (none when on no page).
const Target* PageOf(const Window& main, const Target& field)
{
    const Target* page = nullptr;
    for (const Target& shown : main.targets)
        if (shown.role == "page" && field.MidX() >= shown.x && field.MidX() < shown.x + shown.w &&
            field.MidY() >= shown.y && field.MidY() < shown.y + shown.h &&
            (!page || shown.w * shown.h < page->w * page->h))
            page = &shown;
    return page;
}

bool IsWholeNumberField(const Target& field) { return field.role == "spin" || StartsWith(field.name, "Atoi"); }

// The value the program reads from a field's text, as it reads one: the
// leading number (0 without one); a whole number saturates, a fraction
// that is no finite float is not read at all (false).
bool ReadNumber(const std::string& text, bool whole, double& value)
{
    const char* start = text.c_str();
    while (*start == ' ') ++start;
    if (whole) {
        const bool negative = *start == '-';
        if (*start == '-' || *start == '+') ++start;
        double magnitude = 0;
        for (; std::isdigit(static_cast<unsigned char>(*start)); ++start)
            magnitude = std::min(magnitude * 10 + (*start - '0'), 4e9);
        value = negative ? std::max(-magnitude, -2147483648.0) : std::min(magnitude, 2147483647.0);
        return true;
    }
    char* end = nullptr;
    value = std::strtod(start, &end);
    if (end == start) value = 0;
    return std::isfinite(static_cast<float>(value));
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 + 1e-5 * std::max(std::fabs(a), std::fabs(b)); }

// Whether two texts of a field stand for the same value.
bool SameValue(const std::string& a, const std::string& b, const Target& field)
{
    double x = 0, y = 0;
    const bool whole = IsWholeNumberField(field);
    if (IsNumberField(field) && ReadNumber(a, whole, x) && ReadNumber(b, whole, y)) return Near(x, y);
    return a == b;
}

// The lines of `after` that `before` does not have, as many times as it
// has them fewer.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
{
    std::map<std::string, int> had;
    std::istringstream old(before);
    for (std::string line; std::getline(old, line);) ++had[line];
    std::vector<std::string> changed;
    std::istringstream now(after);
    for (std::string line; std::getline(now, line);)
        if (had[line]-- <= 0) changed.push_back(line);
    return changed;
}

// The lines of `after` an edit of `before` wrote, true at their places: the
// lines outside a longest common subsequence of the two, after their common
// start and end. A command may remove a line and write the same one
// elsewhere (a new item with the value an old one had), which counting the
// lines alike would not see.
std::vector<bool> WrittenLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> to = vxtest::SplitLines(after);
    std::vector<bool> written(to.size(), true);
    for (const int at : vxtest::KeptLines(vxtest::SplitLines(before), to))
        if (at >= 0) written[static_cast<size_t>(at)] = false;
    return written;
}

// Whether one of the lines holds the value the field shows: a number among
// the line's numbers, a text as the project writes it.
bool HoldValue(const std::vector<std::string>& lines, const std::string& shown, const Target& field)
{
    const bool number = IsNumberField(field);
    double value = 0;
    if (number && !ReadNumber(shown, IsWholeNumberField(field), value)) return true;
    for (const std::string& line : lines) {
        if (!number) {
            std::string written;
            for (const char c : shown) written += c == '\\' ? std::string("\\\\") : std::string(1, c);
            if (line.find(written) != std::string::npos) return true;
            continue;
        }
        for (size_t at = 0; at < line.size(); ++at) {
            const char c = line[at];
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) continue;
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '.')) continue;
            char* end = nullptr;
            const double found = std::strtod(line.c_str() + at, &end);
            if (end == line.c_str() + at) continue;
            if (Near(found, value)) return true;
            at = static_cast<size_t>(end - line.c_str()) - 1;
        }
    }
    return false;
}

std::string Excerpt(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 6; ++i) text += "\n    " + lines[i].substr(0, 160);
    if (lines.size() > 6) text += "\n    (" + std::to_string(lines.size() - 6) + " more lines)";
    return text;
}

// The files of the run's folder and their times (the user's home, with
// the toolkit's caches, aside).
std::map<fs::path, fs::file_time_type> FileTimes(const fs::path& folder)
{
    std::map<fs::path, fs::file_time_type> times;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == "home") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error)) times[it->path()] = it->last_write_time(error);
    }
    return times;
}

// Adds the time from its making to its end to a sum.
class CheckTime {
public:
    explicit CheckTime(double& sum) : sum_(sum), start_(Clock::now()) {}
    ~CheckTime() { sum_ += std::chrono::duration<double>(Clock::now() - start_).count(); }
    CheckTime(const CheckTime&) = delete;
    CheckTime& operator=(const CheckTime&) = delete;

private:
    double& sum_;
    Clock::time_point start_;
};

size_t LineCount(const fs::path& file)
{
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

} // namespace

bool RandomUser::Checkable(const Window& window, const Target& target, bool modal) const
{
    if (!options_.checkFields || modal || !IsProgramField(target)) return false;
    if (window.kind != "main" && window.kind != "window") return false;
    // A dialog takes its values with its OK button, not field by field
    // (and Return there is its OK).
    for (const Target& button : window.targets) {
        std::string label = button.name.substr(button.name.find(' ') + 1);
        // A stock button names its kind ("gtk-ok").
        if (StartsWith(label, "gtk-")) label = label.substr(4);
        for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (button.role == "button" && (label == "ok" || label == "cancel" || label == "apply")) return false;
    }
    return unsaved_.count(FieldKey(window, target)) == 0;
}

bool RandomUser::ChooseMenu(const std::vector<std::string>& path, std::string& chosen)
{
    Screen screen = Look("opening a menu");
    const Window* main = screen.Main();
    if (path.empty() || !main || screen.Holding(x_.Stacking()) || screen.RunHolds()) return false;
    const Target* title = nullptr;
    for (const Target& target : main->targets)
        if (target.role == "menutitle" && StartsWith(target.name, path[0])) title = &target;
    if (!title) return false;
    Focus(*main);
    chosen = path[0];
    x_.Click(title->MidX(), title->MidY());
    Answering("opening the " + path[0] + " menu");
    auto closeMenus = [this] {
        for (int i = 0; i < 4; ++i) {
            const Screen now = Look("closing the menu");
            if (std::none_of(now.windows.begin(), now.windows.end(), [](const Window& w) { return w.kind == "menu"; }))
                return;
            x_.Key("Escape");
            Answering("closing the menu");
        }
    };
    std::set<unsigned long> opened;
    // A submenu opens while the pointer rests on its item; a click, when
    // it does not, opens it too.
    std::pair<int, int> submenu{-1, -1};
    for (size_t step = 1; step < path.size(); ++step) {
        const bool last = step + 1 == path.size();
        std::vector<const Target*> items;
        const auto start = Clock::now();
        bool clicked = submenu.first < 0;
        while (items.empty() && Clock::now() < start + std::chrono::seconds(10)) {
            screen = Look("opening the menu " + chosen);
            const Window* menu = nullptr;
            for (const Window& window : screen.windows)
                if (window.kind == "menu" && !opened.count(window.id) && !window.targets.empty()) menu = &window;
            if (!menu) {
                if (!clicked && Clock::now() > start + std::chrono::milliseconds(1500)) {
                    clicked = true;
                    x_.Click(submenu.first, submenu.second);
                    Answering("opening the menu " + chosen);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            opened.insert(menu->id);
            // An item that cannot be chosen now is not listed.
            for (const Target& item : menu->targets) {
                if (item.role != (last ? "menuitem" : "submenu")) continue;
                if (path[step].empty() || item.name == path[step]) items.push_back(&item);
            }
            if (items.empty() && !path[step].empty())
                for (const Target& item : menu->targets)
                    if (item.role == (last ? "menuitem" : "submenu") && StartsWith(item.name, path[step]))
                        items.push_back(&item);
            if (items.empty()) break;
        }
        if (items.empty()) {
            closeMenus();
            return false;
        }
        const Target& item = *items[Below(static_cast<int>(items.size()))];
        chosen += " > " + item.name;
        if (last) {
            x_.Click(item.MidX(), item.MidY());
        } else {
            submenu = {item.MidX(), item.MidY()};
            x_.MoveTo(submenu.first, submenu.second);
        }
        Answering("choosing " + chosen);
    }
    return true;
}

bool RandomUser::SaveProject(std::string& text)
{
    const CheckTime timing(verdict_.checkSeconds);
    const std::map<fs::path, fs::file_time_type> before = FileTimes(setup_.folder);
    std::string chosen;
    if (!ChooseMenu({"File", "Save project"}, chosen)) return false;
    bool named = false;
    const auto by = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < by) {
        const Screen screen = Look("File > Save project");
        const Window* holding = screen.Holding(x_.Stacking());
        if (holding && holding->kind == "file-save" && !named) {
            // A project without a name asks for one: a file of the run's own.
            named = true;
            const std::string path = (setup_.folder / "out" / "checked.nbp").string();
            Note("names the project " + Quote(path) + " in the save dialog " + Quote(holding->title));
            Focus(*holding);
            PastePath(path, "a");
            Answering("naming the project");
            continue;
        }
        if (holding) {
            // A refusal or a question: the user reads it and lets it go.
            Note("(File > Save project showed " + holding->kind + " " + Quote(holding->title) +
                 "; Escape, and the save is not read)");
            Focus(*holding);
            x_.Key("Escape");
            Answering("answering the save");
            return false;
        }
        fs::path written;
        fs::file_time_type newest{};
        for (const auto& [path, time] : FileTimes(setup_.folder)) {
            const auto old = before.find(path);
            if ((old == before.end() || old->second != time) && (written.empty() || time > newest)) {
                std::ifstream file(path, std::ios::binary);
                std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                // A whole project ends so; a file the save is still writing does not.
                const size_t end = content.rfind("---END");
                if (end == std::string::npos || content.find_first_not_of("\r\n", end + 6) != std::string::npos) continue;
                written = path;
                newest = time;
                text = std::move(content);
            }
        }
        if (!written.empty()) return true;
        Settle(100, "File > Save project");
    }
    throw Failure{"File > Save project wrote no project file within 30 s and said nothing"};
}

void RandomUser::CheckField()
{
    const std::unique_ptr<FieldCheck> check = std::move(fieldCheck_);
    const std::string after = "checking " + check->where;
    const Screen screen = Look(after);
    const Window* window = nullptr;
    for (const Window& shown : screen.windows)
        if (shown.id == check->window) window = &shown;
    const bool menu =
        std::any_of(screen.windows.begin(), screen.windows.end(), [](const Window& w) { return w.kind == "menu"; });
    if (!window || menu || screen.Holding(x_.Stacking()) || screen.RunHolds()) {
        Note("(the field is not checked: another window holds the user)");
        return;
    }
    const Target* found = nullptr;
    for (const Target& target : window->targets)
        if (target.role == check->field.role && target.x == check->field.x && target.y == check->field.y &&
            target.w == check->field.w && target.h == check->field.h)
            found = &target;
    if (!found) {
        Note("(the field is not checked: it is not there any more)");
        return;
    }
    if (window->title != check->title) {
        Note("(the field is not checked: its window shows another item now, " + Quote(window->title) + ")");
        return;
    }
    const Target field = *found;
    const Window place = *window;
    const std::string key = FieldKey(place, field);
    const std::string typed = "after " + Quote(check->typed) + " was typed into " + check->where + " and left with " +
                              check->ending + ", the field shows " + Quote(field.text);
    const bool typedChange = !SameValue(check->typed, check->field.text, field);
    const bool fieldChanged = !SameValue(field.text, check->field.text, field);

    // A command that drops the text being typed puts the field back: the
    // same text typed with Return is taken (it was not refused). A command
    // that adds an item may move the field's window to it, whose value the
    // field then shows: the text typed again goes into lines the command
    // wrote, and says nothing of the item typed into first.
    if (check->command && !check->undo && typedChange && !fieldChanged) {
        std::string afterCommand;
        if (!SaveProject(afterCommand)) return;
        Note("types " + Quote(check->typed) + " and Return into the field again");
        Focus(place);
        TypeText(field, check->typed);
        x_.Key("Return");
        Answering(after);
        const Screen again = Look(after);
        bool takenAgain = false;
        std::string taken;
        for (const Window& shown : again.windows)
            for (const Target& target : shown.targets)
                if (shown.id == place.id && target.role == field.role && target.x == field.x && target.y == field.y &&
                    !SameValue(target.text, field.text, field)) {
                    takenAgain = true;
                    taken = target.text;
                }
        if (!takenAgain) return;
        std::string retyped;
        if (!SaveProject(retyped)) return;
        // The lines of the project after the command that the text typed
        // again replaced, and those the command wrote.
        const std::vector<bool> replaced = WrittenLines(retyped, afterCommand);
        const std::vector<bool> written = WrittenLines(check->before, afterCommand);
        bool intoWritten = false, intoOthers = false;
        for (size_t line = 0; line < replaced.size(); ++line)
            if (replaced[line]) (written[line] ? intoWritten : intoOthers) = true;
        if (intoWritten && !intoOthers) {
            Note("(the field is not checked: the text typed again went into lines " + check->ending +
                 " wrote; the field shows the item the command made)");
            return;
        }
        throw Failure{typed + " as before: the command dropped the text being typed (typed again with "
                      "Return, the field takes it and shows " +
                      Quote(taken) + "; the command wrote these lines of the project:" +
                      Excerpt(ChangedLines(check->before, afterCommand)) + "\n  and the text typed again these:" +
                      Excerpt(ChangedLines(afterCommand, retyped)) + ")"};
    }

    std::string saved;
    if (!SaveProject(saved)) return;
    ++verdict_.fieldsChecked;
    if (check->undo) {
        // Undo takes back the text being typed, not the edit before it.
        if (typedChange && saved != check->before)
            throw Failure{typed + "; the project saved before the typing and after the Undo differ, in these lines "
                                  "of the second:" +
                          Excerpt(ChangedLines(check->before, saved)) +
                          "\n  so the Undo took back an edit made before the typing, not the text typed"};
        Note("checks the saved project: " + std::string(typedChange ? "as before the typing" : "(nothing typed)"));
        return;
    }
    if (!fieldChanged) {
        Note("checks the saved project: the field shows " + Quote(field.text) + " as before");
        return;
    }
    const std::vector<std::string> changed = ChangedLines(check->before, saved);
    if (!changed.empty()) {
        if (HoldValue(changed, field.text, field)) {
            saved_.insert(key);
            Note("checks the saved project: it holds " + Quote(field.text));
        } else {
            Note("(the saved project changed, but none of its changed lines holds " + Quote(field.text) + ")");
        }
        return;
    }
    // Nothing changed: does the project keep this field's value at all?
    const std::string dropped = typed + " (it showed " + Quote(check->field.text) +
                                "), but the project File > Save project wrote is the one saved before the typing";
    if (saved_.count(key)) throw Failure{dropped + "; an earlier value of this field was saved"};
    double shownValue = 0, oldValue = 0;
    const bool whole = IsWholeNumberField(field);
    if (!IsNumberField(field) || !ReadNumber(field.text, whole, shownValue) ||
        !ReadNumber(check->field.text, whole, oldValue)) {
        Note("(the saved project did not change; the field is not checked further)");
        return;
    }
    double between = (shownValue + oldValue) / 2;
    if (whole) between = std::trunc(between);
    if (Near(between, shownValue) || Near(between, oldValue)) return;
    const std::string other = Format(between);
    Note("types " + Quote(other) + " and Return into the field, to see whether the project keeps its value");
    Focus(place);
    TypeText(field, other);
    x_.Key("Return");
    Answering(after);
    std::string again;
    if (!SaveProject(again)) return;
    if (again == saved) {
        unsaved_.insert(key);
        Note("(the project keeps no value of this field)");
        return;
    }
    throw Failure{dropped + "; the value " + Quote(other) +
                  " typed with Return into the same field is saved, in these lines:" +
                  Excerpt(ChangedLines(saved, again)) + "\n  so the field shows a value the program did not take"};
}

bool RandomUser::Rendering() const { return program_.ChildRuns("povray"); }

void RandomUser::CheckKeys(const Screen& first)
{
    auto quiet = [this](const Screen& screen) {
        const Window* main = screen.Main();
        return main && x_.Mapped(main->id) && !screen.Holding(x_.Stacking()) && !screen.RunHolds() &&
               std::none_of(screen.windows.begin(), screen.windows.end(),
                            [](const Window& w) { return w.kind == "menu"; });
    };
    if (!quiet(first)) return;
    Screen screen = first;
    if (Rendering()) {
        // The user watches the render the command started, and goes on
        // once it is done.
        Note("watches the render after " + keysAfter_);
        const auto by = Clock::now() + std::chrono::seconds(kRenderWatchSeconds);
        while (Rendering() && Clock::now() < by) Settle(100, "watching the render");
        if (Rendering()) return;
        screen = Look("the render's end");
        if (!quiet(screen)) return;
    }
    const CheckTime timing(verdict_.checkSeconds);
    const std::string command = keysAfter_;
    keysAfter_.clear();
    const Window& main = *screen.Main();
    const Target* help = nullptr;
    for (const Target& target : main.targets)
        if (target.role == "shortcut" && target.name == "Help") help = &target;
    if (!help) return;
    char key[64] = "";
    unsigned modifiers = 0;
    if (std::sscanf(help->extra.c_str(), "%63s %u", key, &modifiers) < 1) return;
    const fs::path opened = setup_.folder / "opened.txt";
    const size_t before = LineCount(opened);
    Note("presses " + std::string(key) + " (Help) in the main window after " + command);
    Focus(main);
    x_.Key(key, modifiers);
    const auto by = Clock::now() + std::chrono::seconds(kKeyEffectSeconds);
    while (LineCount(opened) <= before) {
        if (Clock::now() > by) {
            const Screen now = Look("the key of Help");
            throw Failure{"after " + command + ", the key " + key + " of Help, pressed in the main window (which " +
                          "holds the keyboard; its focus stands in " + now.focus + "), opened no help within " +
                          std::to_string(kKeyEffectSeconds) + " s: the window's keys do nothing until the user " +
                          "clicks into it"};
        }
        Settle(50, "the key of Help");
    }
    ++verdict_.keysChecked;
}

void RandomUser::CheckStatus(const Screen& screen)
{
    if (screen.RunHolds()) {
        if (!runHeld_) statusBefore_ = lastStatus_;
        runHeld_ = true;
        // What the run writes there to say it runs (and why a key or a
        // click waits).
        if (screen.status.find(" is running") != std::string::npos) runStatus_.insert(screen.status);
        return;
    }
    const bool menu =
        std::any_of(screen.windows.begin(), screen.windows.end(), [](const Window& w) { return w.kind == "menu"; });
    if (runHeld_ && !menu) {
        runHeld_ = false;
        ++verdict_.runsChecked;
        Note("(a run that held the windows has ended; the status line says " + Quote(screen.status) + ")");
    }
    // A menu shows its items' help there meanwhile.
    if (!menu && runStatus_.count(screen.status))
        throw Failure{"no run holds the windows, but the status line says " + Quote(screen.status) +
                      " (before the run it said " + Quote(statusBefore_) + ")"};
    if (!menu) lastStatus_ = screen.status;
}

void RandomUser::WalkForms(const Screen& first)
{
    walked_ = true;
    std::set<std::string> seen;
    std::set<std::string> visited;
    auto collect = [&](const Window& main) {
        for (const Target& field : main.targets) {
            if (!IsNumberField(field)) continue;
            const Target* page = PageOf(main, field);
            WalkField entry{page ? page->name : "", field};
            if (seen.insert(entry.tab + " " + FieldKey(main, field)).second) walk_.push_back(entry);
            // Each page with number fields is also typed into as a whole.
            if (page && seen.insert("page " + page->name).second) {
                WalkField whole{page->name, field};
                whole.wholePage = true;
                walk_.push_back(whole);
            }
        }
    };
    Screen screen = first;
    while (const Window* main = screen.Main()) {
        if (screen.Holding(x_.Stacking())) break;
        collect(*main);
        const Target* next = nullptr;
        for (const Target& target : main->targets)
            if (target.role == "tab" && !visited.count(target.name) && !next) next = &target;
        if (!next) break;
        visited.insert(next->name);
        Focus(*main);
        x_.Click(next->MidX(), next->MidY());
        Answering("opening the page " + Quote(next->name));
        screen = Look("opening the page " + Quote(next->name));
    }
    std::shuffle(walk_.begin(), walk_.end(), random_);
    std::string order;
    for (auto field = walk_.rbegin(); field != walk_.rend(); ++field)
        order += (order.empty() ? "" : ", ") + (field->tab.empty() ? "" : field->tab + ": ") +
                 (field->wholePage                 ? std::string("every field at once")
                  : field->field.label.empty() ? field->field.name
                                               : field->field.label);
    const auto pages = std::count_if(walk_.begin(), walk_.end(), [](const WalkField& f) { return f.wholePage; });
    Note("looks through the main window's pages (" + std::to_string(visited.size()) + " tabs): " +
         std::to_string(walk_.size() - pages) + " number fields and " + std::to_string(pages) +
         " pages, to be typed into in this order, each put back after: " + order);
}

bool RandomUser::TypeIntoNextField(const Screen& first)
{
    Screen screen = first;
    if (screen.Holding(x_.Stacking()) ||
        std::any_of(screen.windows.begin(), screen.windows.end(), [](const Window& w) { return w.kind == "menu"; }))
        return false;
    auto onPage = [](const Window& main, const std::string& tab) {
        return std::any_of(main.targets.begin(), main.targets.end(),
                           [&](const Target& t) { return t.role == "page" && t.name == tab; });
    };
    while (!walk_.empty()) {
        const WalkField next = walk_.back();
        walk_.pop_back();
        const Window* main = screen.Main();
        if (!main) return false;
        if (!next.tab.empty() && !onPage(*main, next.tab)) {
            const Target* tab = nullptr;
            for (const Target& target : main->targets)
                if (target.role == "tab" && target.name == next.tab) tab = &target;
            if (!tab) continue;
            Note("clicks " + Where(*main, *tab));
            Focus(*main);
            x_.Click(tab->MidX(), tab->MidY());
            Answering("opening the page " + Quote(next.tab));
            screen = Look("opening the page " + Quote(next.tab));
            main = screen.Main();
            if (!main || !onPage(*main, next.tab)) continue;
        }
        if (next.wholePage) {
            TypeIntoWholePage(*main, next);
            return true;
        }
        for (const Target& field : main->targets)
            if (field.role == next.field.role && field.x == next.field.x && field.y == next.field.y &&
                field.w == next.field.w && field.h == next.field.h) {
                Focus(*main);
                if (!next.putBack.empty()) {
                    Note("types " + Quote(next.putBack) + " back into " + Where(*main, field) + " and leaves it with Return");
                    TypeText(field, next.putBack);
                    x_.Key("Return");
                    return true;
                }
                TypeInto(*main, field, field.role == "spin", false);
                largeTyped_ = true;
                // The next action puts back what the field showed: each large
                // number meets the project as it was opened, not what the
                // numbers before it made of it (a box already too large to
                // draw, a volume reduced to nothing).
                if (!field.text.empty()) walk_.push_back({next.tab, field, field.text});
                return true;
            }
    }
    return false;
}

void RandomUser::TypeIntoWholePage(const Window& main, const WalkField& page)
{
    Focus(main);
    if (!page.pageBack.empty()) {
        // Typed back as fast as a user types: only the page as it was counts.
        Note("types back what every number field of the page " + Quote(page.tab) + " showed, each left with Return");
        for (const auto& [field, text] : page.pageBack) {
            TypeText(field, text);
            x_.Key("Return");
        }
        Answering("typing back into the page " + Quote(page.tab), options_.wholePageLimitMs);
        return;
    }
    // One number for all of them, large the way each field goes: a range
    // grows on every side, so the view stands inside what it draws, and
    // whatever scales with the product of the numbers meets all of them.
    // Each field's paint is waited for: the numbers between draw scenes the
    // last does not (a box grown on every side, not yet turned).
    static const char* const large[] = {"1000", "25000", "100000", "1000000"};
    const std::string number = large[Below(4)];
    WalkField back{page.tab, page.field};
    back.wholePage = true;
    for (const Target& field : main.targets) {
        const Target* on = PageOf(main, field);
        if (!IsNumberField(field) || !on || on->name != page.tab || field.text.empty()) continue;
        const std::string typed = StartsWith(field.text, "-") ? "-" + number : number;
        Note("types " + Quote(typed) + " into " + Where(main, field) + " and leaves it with Return");
        TypeText(field, typed);
        x_.Key("Return");
        back.pageBack.emplace_back(field, field.text);
        Answering("typing into the page " + Quote(page.tab), options_.wholePageLimitMs);
    }
    if (back.pageBack.empty()) return;
    // The paint the last number asks for comes with the toolkit's next
    // frame, after the loop answered; it is waited for here, not under the
    // hang limit of the next action.
    for (int look = 0; look < 3; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Answering("every field of the page " + Quote(page.tab) + " typed into", options_.wholePageLimitMs);
    }
    walk_.push_back(back);
}

} // namespace randomuse
