// Every number a saved project holds, written back as what a damaged or
// hand-edited file can hold (a million either way, a huge number either
// way, zero, "nan", a word) and read again by File > Open project: the
// project opens and every view draws in time with bounded memory. The
// numbers are those the program itself writes for a scene with the kinds of
// the Filter menu, a light and a hot spot, so a setting or a kind added later
// is read back changed too. Each change covers a run of lines (a few blocks)
// at once, the large values alternating in sign so that a pair of bounds
// gets the widest range. Eight suites, each with an eighth of the kinds and
// an eighth of the rest of the file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "FormNumbersKit.h"
#include "core/CommandIds.h"
#include "filters/FilterParamList.h"

namespace {

using apptest::Flush;
using apptest::Name;

// One number of the project text: its line and where it stands in it.
struct TextNumber {
    size_t line = 0;
    size_t start = 0;
    size_t length = 0;
};

// The numbers of a line: its words (between blanks, "=" and ",") that read
// whole as a number in the C locale.
void FindNumbers(const std::string& line, size_t lineIndex, std::vector<TextNumber>& out)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '=' || line[i] == ',' ||
                                   line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != ',' &&
               line[i] != '\r')
            ++i;
        if (i == start) continue;
        const std::string word = line.substr(start, i - start);
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end == word.c_str() + word.size() && std::isfinite(value)) out.push_back({lineIndex, start, i - start});
    }
}

// The large values alternate in sign, one way and then the other, so that
// every number is read large both ways.
enum class Variant { Millions, MillionsOtherWay, Huge, HugeOtherWay, Zero, NotANumber, Text };
constexpr Variant kVariants[] = {Variant::Millions, Variant::MillionsOtherWay, Variant::Huge, Variant::HugeOtherWay,
                                 Variant::Zero,     Variant::NotANumber,       Variant::Text};

const char* VariantName(Variant variant)
{
    switch (variant) {
    case Variant::Millions: return "-1000000 and 1000000 in turn";
    case Variant::MillionsOtherWay: return "1000000 and -1000000 in turn";
    case Variant::Huge: return "-1e30 and 1e30 in turn";
    case Variant::HugeOtherWay: return "1e30 and -1e30 in turn";
    case Variant::Zero: return "0";
    case Variant::NotANumber: return "nan";
    case Variant::Text: return "text";
    }
    return "";
}

std::string VariantText(Variant variant, size_t index)
{
    const bool negative = index % 2 == 0;
    switch (variant) {
    case Variant::Millions: return negative ? "-1000000" : "1000000";
    case Variant::MillionsOtherWay: return negative ? "1000000" : "-1000000";
    case Variant::Huge: return negative ? "-1e30" : "1e30";
    case Variant::HugeOtherWay: return negative ? "1e30" : "-1e30";
    case Variant::Zero: return "0";
    case Variant::NotANumber: return "nan";
    case Variant::Text: return "text";
    }
    return "";
}

bool StartsBlock(const std::string& line)
{
    return line.rfind("--", 0) == 0 || line.rfind("Parameter_", 0) == 0 || line.rfind("ActiveDataSlot=", 0) == 0;
}

// Eight parts: each reads a 64-voxel series back some hundred times, and a
// ctest group of the window tests must end within its time on two cores.
constexpr int kParts = 8;
// Runs of the lines of a part's own entries, and of the rest of the file
// (dealt to the parts in turn).
constexpr size_t kEntryRuns = 3;
constexpr size_t kOtherRuns = 8;

class ProjectNumbers : public apptest::FormNumbersWindow {
protected:
    void SetUp() override
    {
        // A volume and a series where work that grows with a number read
        // shows: a count read unheld runs for minutes here.
        volumeSize[0] = volumeSize[1] = volumeSize[2] = 64;
        volumeFrames = 2;
        FormNumbersWindow::SetUp();
    }

    // Every number a form of the program shows, the rows of the entries
    // read and every settings window built, holds what its control takes:
    // a file holds numbers the user could not type.
    void ExpectHeldToControls(const std::string& after)
    {
        for (wxWindow* top : wxTopLevelWindows)
            for (const apptest::FoundForm& found : apptest::FormsIn(top))
                for (const std::string& beyond : apptest::ValuesBeyondControls(*found.form))
                    ADD_FAILURE() << "after " << after << ": in \"" << top->GetLabel().utf8_string() << "\" "
                                  << beyond;
    }

    // The scene: every `kParts`-th kind of the Filter menu from `part` on in
    // slot 0, a light and a hot spot more, saved as a project; its lines and
    // their numbers.
    void SaveProject(int part)
    {
        wxMenuBar* bar = frame->GetMenuBar();
        std::vector<wxMenuItem*> kinds;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenuLabelText(i).StartsWith(wxT("Filter"))) MenuCommands(bar->GetMenu(i), kinds);
        kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                                   [](wxMenuItem* item) { return item->GetId() == cmd::AdvancedFilterSetting; }),
                    kinds.end());
        for (size_t i = static_cast<size_t>(part); i < kinds.size(); i += kParts) {
            frame->GetDataController()->SetActiveSlotIndex(0);
            watch.Step("Filter > " + kinds[i]->GetItemLabelText().utf8_string());
            WidgetCommon_cls::PostCommandEvent(frame, kinds[i]->GetId());
            Flush();
        }
        for (int command : {cmd::AddLight, cmd::AddHotSpot}) {
            WidgetCommon_cls::PostCommandEvent(frame, command);
            Flush();
        }
        project = dir / "scene.nbp";
        ASSERT_TRUE(frame->SaveProject(Name(project), true));
        std::istringstream text(vxtest::ReadFileBytes(project));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        for (size_t i = 0; i < lines.size(); ++i) FindNumbers(lines[i], i, numbers);
        ASSERT_GT(numbers.size(), 200u) << "the project holds the scene's numbers";
    }

    size_t NumbersIn(size_t first, size_t end) const
    {
        size_t count = 0;
        for (const TextNumber& number : numbers) count += number.line >= first && number.line < end;
        return count;
    }
    // The lines [first, end) cut into about `count` runs, each starting at
    // a block and holding about its share of the numbers.
    std::vector<std::pair<size_t, size_t>> Runs(size_t first, size_t end, size_t count) const
    {
        const size_t share = NumbersIn(first, end) / count + 1;
        std::vector<std::pair<size_t, size_t>> runs;
        size_t start = first, held = 0;
        for (size_t line = first; line < end; ++line) {
            if (held >= share && StartsBlock(lines[line])) {
                runs.push_back({start, line});
                start = line;
                held = 0;
            }
            held += NumbersIn(line, line + 1);
        }
        if (start < end) runs.push_back({start, end});
        return runs;
    }

    // The project with every number of the run changed to the variant.
    std::string Changed(std::pair<size_t, size_t> run, Variant variant) const
    {
        std::vector<std::string> changed = lines;
        size_t index = 0;
        // From the last number of a line back, so that the places stay good.
        for (size_t n = numbers.size(); n-- > 0;) {
            const TextNumber& number = numbers[n];
            if (number.line < run.first || number.line >= run.second) continue;
            changed[number.line].replace(number.start, number.length, VariantText(variant, index++));
        }
        std::string text;
        for (const std::string& line : changed) text += line + "\n";
        return text;
    }

    // The part's runs: those of slot 0's entries (from its "ActiveDataSlot="
    // line to the next slot's), and its share of the rest of the file; each
    // read back in every variant.
    void ReadBackPart(int part)
    {
        SaveProject(part);
        size_t slotStart = lines.size(), slotEnd = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("ActiveDataSlot=", 0) != 0) continue;
            if (slotStart == lines.size()) {
                slotStart = i;
            } else {
                slotEnd = i;
                break;
            }
        }
        ASSERT_LT(slotStart, slotEnd) << "slot 0's entries";
        std::vector<std::pair<size_t, size_t>> runs = Runs(slotStart, slotEnd, kEntryRuns);
        std::vector<std::pair<size_t, size_t>> others = Runs(0, slotStart, kOtherRuns / 4);
        for (const auto& run : Runs(slotEnd, lines.size(), kOtherRuns - kOtherRuns / 4)) others.push_back(run);
        for (size_t r = static_cast<size_t>(part); r < others.size(); r += kParts) runs.push_back(others[r]);

        const std::filesystem::path changed = dir / "changed.nbp";
        for (const auto& run : runs) {
            const std::string where = "lines " + std::to_string(run.first + 1) + " to " + std::to_string(run.second) +
                                      " (from \"" + lines[run.first] + "\")";
            for (Variant variant : kVariants) {
                vxtest::WriteFileBytes(changed, Changed(run, variant));
                const std::string step = "File > Open project with the numbers of " + where + " written as " +
                                         VariantName(variant);
                watch.Step(step);
                fileAnswer = Name(changed);
                wxCommandEvent open(wxEVT_MENU, cmd::OpenProject);
                open.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(open);
                Flush();
                fileAnswer.clear();
                watch.Step(step + ": the views drawing");
                ExpectAnswers(step);
                ExpectHeldToControls(step);
            }
        }
        EXPECT_GE(runs.size(), kEntryRuns) << "runs read back";
        RecordProperty("numbers", static_cast<int>(numbers.size()));
        RecordProperty("runs", static_cast<int>(runs.size()));
    }

    std::filesystem::path project;
    std::vector<std::string> lines;
    std::vector<TextNumber> numbers;
};

class ProjectPart1 : public ProjectNumbers {};
class ProjectPart2 : public ProjectNumbers {};
class ProjectPart3 : public ProjectNumbers {};
class ProjectPart4 : public ProjectNumbers {};
class ProjectPart5 : public ProjectNumbers {};
class ProjectPart6 : public ProjectNumbers {};
class ProjectPart7 : public ProjectNumbers {};
class ProjectPart8 : public ProjectNumbers {};

TEST_F(ProjectPart1, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(0); }
TEST_F(ProjectPart2, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(1); }
TEST_F(ProjectPart3, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(2); }
TEST_F(ProjectPart4, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(3); }
TEST_F(ProjectPart5, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(4); }
TEST_F(ProjectPart6, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(5); }
TEST_F(ProjectPart7, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(6); }
TEST_F(ProjectPart8, EveryNumberReadBackChangedOpensAndDraws) { ReadBackPart(7); }

} // namespace
