/*
 * Checks the text form of a filter list: lists are written with ToText, read back through
 * ReadInto, and the new entries compared with the old. ReadInto returns the lines the list did not
 * take, so the tests also see what goes on to other readers. Several tests touch state shared by
 * the whole program: the registries of kinds, the filter globals with their load counter, and the
 * recorded messages. Global writers, row factories and slot globals set by a test are put back at
 * its end, since later tests write and read with the same ones.
 */
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "core/DF3SeqCtrl.h"
#include "core/RefusedLines.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "core/TextCodec.h"
#include "filters/BlurGauss.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/PovVolume.h"
#include "support/RecordingPresenter.h"

namespace {

using filtertest::ReadInto;

// Appends the blur, as index -1 asks. The default "NONE" counts as no name: such an entry is
// written under its full name, for example "Gauss Blur10" in list 1. The list owns the entry, so
// the reference is good only while it stays there.
BlurGauss_cls& AddBlur(FilterParamList_cls& list, const wxString& name = wxT("NONE"))
{
    BlurGaussData_cls settings;
    settings.SetName(name);
    return static_cast<BlurGauss_cls&>(*settings.CreateFilter(-1, list));
}

// The volume media's nine lines, which end every list's text and which no
// list takes.
std::vector<wxString> MediaLines()
{
    std::vector<wxString> lines;
    const wxString text = PovVolume_cls::WriteGlobalConfig();
    // The last newline is cut off first, or the split would add an empty line at the end. The '\0'
    // turns off wxSplit's escape character, so a backslash in the text stays as it is.
    for (const wxString& line : wxSplit(text.BeforeLast('\n'), '\n', '\0')) lines.push_back(line);
    return lines;
}

template <typename Entry> Entry& EntryAt(FilterParamList_cls& list, int32_t index)
{
    auto* entry = dynamic_cast<Entry*>(list.GetAt(index));
    if (!entry) throw std::runtime_error("entry of another kind");
    return *entry;
}

} // namespace

TEST(FilterListText, VolumeAndBlurReadBackIntoAnEmptyList)
{
    // List number 1 shows up as the first digit of the full names. The second counts entries of
    // one kind, not places: the blur stands at index 1 and is still "Gauss Blur10".
    FilterParamList_cls written(nullptr, 1);
    PovVolume_cls& volume = static_cast<PovVolume_cls&>(*written.AddVolume(-1, nullptr));
    volume.GetVolumeData().emission.value = 0.25f;
    volume.GetVolumeData().color.value = 12;
    volume.GetVolumeData().SetName(wxT("my volume"));
    BlurGauss_cls& blur = AddBlur(written);
    blur.GetBlurData().kernelType.value = 1;
    blur.GetBlurData().assymSize.values[2] = 3.5f;
    blur.GetBlurData().kernelSize.value = 2.0f;
    blur.GetBlurData().SetValid(false);

    const wxString text = written.ToText();
    EXPECT_EQ(written.ToText(), text); // writing twice gives the same text
    EXPECT_TRUE(text.StartsWith(wxT("--Volume\nFilterValid=1\nFilterName=my volume\n")));
    EXPECT_TRUE(text.EndsWith(wxT("--BlurGauss\nFilterValid=0\nFilterName=Gauss Blur10\nGaussBlurKernelType=1\n"
                                  "GaussBlurKernelSize=2.000000\nGaussBlurAssymSize=0.000000 0.000000 3.500000\n"
                                  "--END\n") +
                              PovVolume_cls::WriteGlobalConfig()));
    EXPECT_EQ(MediaLines().size(), 9u);

    FilterParamList_cls read(nullptr, 1);
    EXPECT_EQ(ReadInto(read, text), MediaLines());
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(0)->GetKind(), kKindVolume);
    EXPECT_EQ(read.GetAt(1)->GetKind(), kKindBlurGauss);
    EXPECT_EQ(read.GetAt(0)->GetFullName(), written.GetAt(0)->GetFullName());
    EXPECT_EQ(read.GetAt(1)->GetFullName(), written.GetAt(1)->GetFullName());
    EXPECT_EQ(read.ToText(), text);
    EXPECT_EQ(EntryAt<BlurGauss_cls>(read, 1).GetSignature(), blur.GetSignature());
    EXPECT_EQ(GetFilterGlobals().loadCounter, 0);
}

TEST(FilterListText, InvalidVolumeKeepsEveryOtherDefault)
{
    FilterParamList_cls list(nullptr, 0);
    ReadInto(list, wxT("--Volume\nFilterValid=0\n--END\n"));
    ASSERT_EQ(list.GetCount(), 1);
    PovVolume_cls& volume = EntryAt<PovVolume_cls>(list, 0);
    EXPECT_FALSE(volume.IsValid());
    PovVolumeData_cls defaults;
    defaults.SetValid(false);
    // The read entry's own name is the full name, as for a fresh one; every
    // setting line after the name is the default's.
    const wxString readItems = volume.ToText().AfterFirst('\n').AfterFirst('\n').AfterFirst('\n');
    // Each AfterFirst cuts off one line: the tag, FilterValid and FilterName. What is left starts
    // at the first setting.
    const wxString defaultItems = defaults.ToText(kKindVolume).AfterFirst('\n').AfterFirst('\n').AfterFirst('\n');
    EXPECT_EQ(readItems, defaultItems);
}

// A name is written behind "FilterName=", so its line is no whole tag and no FilterValid line even
// when the name alone would be one. The blanks around "--BlurGauss" must be kept too, although
// blanks around a real tag are ignored.
TEST(FilterListText, NamesThatLookLikeTagsOrKeysSurvive)
{
    for (const wxString name : {wxT("--END"), wxT("--Volume"), wxT("FilterValid=0"), wxT("  --BlurGauss  "),
                                wxT("back\\slash")}) {
        SCOPED_TRACE(name.utf8_string());
        FilterParamList_cls written(nullptr, 0);
        AddBlur(written, name);
        // A name taken for a tag would end the blur's block early and change the count or kinds
        // found below.
        written.AddVolume(-1, nullptr);
        FilterParamList_cls read(nullptr, 0);
        EXPECT_EQ(ReadInto(read, written.ToText()), MediaLines());
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.GetAt(0)->GetFilterName(), name);
        EXPECT_TRUE(read.GetAt(0)->IsValid());
        EXPECT_EQ(read.GetAt(1)->GetKind(), kKindVolume);
        EXPECT_TRUE(read.GetAt(1)->IsValid());
    }
}

// A name holding a line break or another control character is no name a user
// gave (a damaged file, garbage read as a block): the entry is read with its
// own default name, and the line is counted among those the file lost.
TEST(FilterListText, NamesWithControlCharactersGiveWayToTheDefaultName)
{
    for (const wxString name : {wxString(wxT("two\nlines")), wxString(wxT("tab\there")), wxString(wxT("\x01\x02")),
                                wxString(wxT("del\x7f"))}) {
        SCOPED_TRACE(name.utf8_string());
        FilterParamList_cls written(nullptr, 0);
        AddBlur(written, name);
        FilterParamList_cls read(nullptr, 0);
        // Made before the read, so that it counts the name line refused there.
        RefusedLineCount refused;
        ReadInto(read, written.ToText());
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_EQ(read.GetAt(0)->GetFilterName(), read.GetAt(0)->GetFullName());
        EXPECT_TRUE(read.GetAt(0)->GetFilterName().StartsWith(wxT("Gauss Blur")));
        EXPECT_EQ(refused.Lines(), 1);
    }
}

// A block without its --END still gives an entry with the settings read so far. The third text has
// its --END but puts blanks and carriage returns around the lines, which must neither hide the
// tags nor end up in the name "cut".
TEST(FilterListText, CutOffBlocksStillMakeTheirEntries)
{
    struct Case {
        const wchar_t* text;
        int32_t count;
    };
    for (const Case& c : {
             // The text ends inside the block.
             Case{L"--BlurGauss\nFilterName=cut\nGaussBlurKernelSize=2", 1},
             // Another tag line ends it and opens its own block.
             Case{L"--BlurGauss\nFilterName=cut\nGaussBlurKernelSize=2\n--Volume\nFilterValid=0\n--END\n", 2},
             Case{L"  --BlurGauss\r\nFilterName=cut\r\nGaussBlurKernelSize=2\r\n --END \r\n", 1},
         }) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        FilterParamList_cls list(nullptr, 0);
        ReadInto(list, c.text);
        ASSERT_EQ(list.GetCount(), c.count);
        BlurGauss_cls& blur = EntryAt<BlurGauss_cls>(list, 0);
        EXPECT_EQ(blur.GetFilterName(), wxT("cut"));
        EXPECT_FLOAT_EQ(blur.GetBlurData().kernelSize.value, 2.0f);
        if (c.count == 2) {
            EXPECT_FALSE(list.GetAt(1)->IsValid());
        }
    }
}

// Only a line that is a tag as a whole opens a block. "--Fog--Volume" ends in a known tag and
// "FilterName=--Volume" holds one as its value, yet neither counts, and the lines after them pass
// through one by one.
TEST(FilterListText, LinesThatAreNoWholeTagStartNoEntry)
{
    FilterParamList_cls list(nullptr, 0);
    const std::vector<wxString> left = ReadInto(list, wxT("--Foo\nFilterValid=0\n--END\n"
                                                          "--Fog--Volume\nFilterName=x\n--END\n"
                                                          "FilterName=--Volume\n"
                                                          "--Volume\n--END\n"
                                                          "VolumeGlobalLine=1\n"));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetAt(0)->IsValid());
    EXPECT_EQ(list.GetAt(0)->GetFilterName(), wxT("Volume00"));
    // Everything but the Volume block went on to the other readers.
    EXPECT_EQ(left, (std::vector<wxString>{wxT("--Foo"), wxT("FilterValid=0"), wxT("--END"), wxT("--Fog--Volume"),
                                           wxT("FilterName=x"), wxT("--END"), wxT("FilterName=--Volume"),
                                           wxT("VolumeGlobalLine=1")}));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

// A known kind without a reader differs from an unknown tag: its block is swallowed up to --END,
// makes no entry and is remembered for a message. While a load guard lives, the kinds are only
// gathered.
TEST(FilterListText, BlocksOfUnbuiltKindsAreDroppedAndNamedOnce)
{
    // The isosurface registers its reader from a higher layer; here it
    // stands for a kind without one.
    RegisterFilterBlockReader(kKindIsosurface, nullptr);
    FilterParamList_cls list(nullptr, 0);
    {
        FilterLoadGuard project; // the whole file: one message at its end
        const std::vector<wxString> left =
            ReadInto(list, wxT("--Isosurface\nFilterValid=0\nFilterName=iso\nParameter_Isosurface\n--END\n"
                               "--Volume\n--END\n"
                               "--PovThreeView\nFilterValid=0\n--END\n"
                               "--Isosurface\n--END\n"));
        EXPECT_TRUE(left.empty());
        EXPECT_TRUE(vxtest::Ui().Messages().empty());
    }
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.GetAt(0)->IsValid()); // the dropped "FilterValid=0" reached no other block
    // Two isosurface blocks and one three-view block make one message, with the kinds in order of
    // first appearance.
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(wxT("Isosurface, Three-view")), wxNOT_FOUND);
    EXPECT_EQ(GetFilterGlobals().loadCounter, 0);

    // Read outside any load, the block is reported at once.
    std::istringstream stream("--END\n");
    // ReadSection gets the tag line separately, so the stream starts at the line after it. True
    // means the block was taken, though no entry was made.
    EXPECT_TRUE(list.ReadSection(stream, wxT("--PovDiffObject")));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);
}

// The guards nest, so two of them bring the counter to 2. Leaving the try block by the exception
// destroys both before the handler runs.
TEST(FilterListText, LoadCounterIsBackAtZeroAfterAFailedRead)
{
    try {
        FilterLoadGuard outer;
        FilterLoadGuard inner;
        EXPECT_EQ(GetFilterGlobals().loadCounter, 2);
        throw std::runtime_error("unreadable");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetFilterGlobals().loadCounter, 0);
}

namespace {
// A time line on which only "Cam0" has a row, to stand for a name borne by something other than a
// filter. It makes no panels, so AddPanel returns null.
class NamedRows : public FilterTimeLine_cls {
public:
    ParametersPanel_cls* AddPanel(Parameter_cls&, const wxString&) override { return nullptr; }
    void RemovePanel(const wxString&) override {}
    void ConnectRowEvents() override {}
    bool HasRow(const wxString& label) override { return label == wxT("Cam0"); }
};
} // namespace

// A name read into a slot gives way to names already borne in the slots or on the time line, with
// one "@" for each clash. The second "soft" meets the one in slot 1 and then the "soft@" just
// read, so it becomes "soft@@". Full names count as borne too, as "Volume10" shows.
TEST(FilterListText, NamesBorneElsewhereReadBackWithAnAt)
{
    SceneTime_cls sceneTime;
    DF3SeqCtrl_cls controller(nullptr, nullptr, &sceneTime);
    InitFilterGlobals(nullptr, &controller, nullptr, nullptr, nullptr);
    NamedRows rows;
    SetFilterTimeLine(&rows);
    auto& slot0 = dynamic_cast<FilterParamList_cls&>(controller.GetSlotParams(0));
    auto& slot1 = dynamic_cast<FilterParamList_cls&>(controller.GetSlotParams(1));
    AddBlur(slot1, wxT("soft"));
    slot1.AddVolume(-1, nullptr); // full name "Volume10"

    ReadInto(slot0, wxT("--BlurGauss\nFilterName=soft\n--END\n"
                        "--BlurGauss\nFilterName=soft\n--END\n"
                        "--Volume\nFilterName=Volume10\n--END\n"
                        "--Volume\nFilterName=Cam0\n--END\n"
                        "--BlurGauss\nFilterName=own\n--END\n"));
    ASSERT_EQ(slot0.GetCount(), 5);
    EXPECT_EQ(slot0.GetAt(0)->GetFilterName(), wxT("soft@"));
    EXPECT_EQ(slot0.GetAt(1)->GetFilterName(), wxT("soft@@"));
    EXPECT_EQ(slot0.GetAt(2)->GetFilterName(), wxT("Volume10@"));
    EXPECT_EQ(slot0.GetAt(3)->GetFilterName(), wxT("Cam0@"));
    EXPECT_EQ(slot0.GetAt(4)->GetFilterName(), wxT("own"));
    EXPECT_EQ(slot1.GetAt(0)->GetFilterName(), wxT("soft"));

    // The globals were given the addresses of the controller and the rows, both local to this
    // test. They are reset before the two go out of scope, and the lists are emptied while both
    // still exist.
    slot0.RemoveAll();
    slot1.RemoveAll();
    SetSlotFilterListFactory({});
    GetFilterGlobals() = FilterGlobals();
}

namespace {
class MarkerRow : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
};
} // namespace

// Global lines come from writers registered per kind and do not depend on the entries, so even an
// empty list writes them. Their order is not that of registering: the volume's line, registered
// first here, is written last.
TEST(FilterListText, KindsAddGlobalLinesAndRows)
{
    RegisterFilterGlobalWriter(kKindVolume, [] { return wxString(wxT("VolumeMediaLine=2\n")); });
    RegisterFilterGlobalWriter(kKindIsosurface, [] { return wxString(wxT("IsoGlobalLine=1\n")); });
    RegisterFilterRowFactory(kKindBlurGauss,
                             [](FilterBase_cls& entry) { return std::make_unique<MarkerRow>(&entry); });

    FilterParamList_cls empty(nullptr, 0);
    EXPECT_EQ(empty.ToText(), wxT("IsoGlobalLine=1\nVolumeMediaLine=2\n"));
    FilterParamList_cls list(nullptr, 0);
    BlurGauss_cls& blur = AddBlur(list);
    ASSERT_NE(blur.GetRow(), nullptr);
    EXPECT_EQ(blur.GetRow()->GetKind(), kKindBlurGauss);
    EXPECT_TRUE(list.ToText().EndsWith(wxT("--END\nIsoGlobalLine=1\nVolumeMediaLine=2\n")));

    FilterParamList_cls read(nullptr, 0);
    ReadInto(read, list.ToText());
    EXPECT_EQ(read.GetCount(), 1); // global lines make no entry

    // The volume media's own lines come back for the other tests.
    RegisterFilterGlobalWriter(kKindVolume, [] { return PovVolume_cls::WriteGlobalConfig(); });
    // An empty function takes a registration away again: the blur added last gets no row.
    RegisterFilterGlobalWriter(kKindIsosurface, {});
    RegisterFilterRowFactory(kKindBlurGauss, {});
    EXPECT_EQ(AddBlur(list).GetRow(), nullptr);
}
