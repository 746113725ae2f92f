// The box-copy record: its six items through the list's text and back, and
// what it tells the DF3 export about mirroring.
#include <gtest/gtest.h>

#include "filters/BoxCopy.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"

TEST(BoxCopy, TheSixItemsReadBackAndOnlyAnEntryThatIsOnMirrors)
{
    FilterParamList_cls list(nullptr, 0);
    BoxCopyData_cls settings;
    // Asked before the switches are set, so the answer comes from a freshly built record.
    EXPECT_FALSE(settings.MirrorsAxis(0)) << "the defaults mirror nothing";
    settings.mirror.flags[0] = true;
    settings.mirror.flags[2] = true;
    settings.copy.flags[1] = true;
    // The numbers are kept whatever the switches say: z gets -3 here although its copy switch
    // stays off, and the text must still carry it. Items that are not set show up in the text as
    // -1 for from and 1 for to.
    settings.from.values[1] = 2;
    settings.to.values[1] = 5;
    settings.from.values[2] = -3;
    auto* entry = dynamic_cast<BoxCopy_cls*>(settings.CreateFilter(-1, list));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->ModifiesVoxels());
    EXPECT_EQ(entry->GetSignature(), wxT("BoxCopy::"));
    EXPECT_EQ(entry->ToText(), wxT("--BoxCopy\nFilterValid=1\nFilterName=") + entry->GetFilterName() +
                                   wxT("\nCopyMirriring=1 0 1\nCopyCopying=0 1 0\nCopyFrom=-1 2 -3\nCopyTo=1 5 1\n"
                                       "--END\n"));

    const wxString text = list.ToText();
    FilterParamList_cls read(nullptr, 1);
    filtertest::ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<BoxCopy_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(read.ToText(), text);
    // This is a reference into the entry, so switching the entry off further down is seen through
    // it without fetching the record again.
    const BoxCopyData_cls& data = copy->GetCopyData();
    EXPECT_TRUE(data.MirrorsAxis(0));
    EXPECT_FALSE(data.MirrorsAxis(1));
    EXPECT_TRUE(data.MirrorsAxis(2));
    // There are switches for axes 0 to 2; an index past them is answered with false.
    EXPECT_FALSE(data.MirrorsAxis(3));
    EXPECT_EQ(data.to.values[1], 5);

    // Switched off, it mirrors nothing; assignment copies all six items.
    copy->GetData()->SetValid(false);
    EXPECT_FALSE(data.MirrorsAxis(0));
    BoxCopyData_cls assigned;
    assigned = data;
    EXPECT_FALSE(assigned.IsValid());
    EXPECT_TRUE(assigned.mirror.flags[2] && assigned.copy.flags[1]);
    EXPECT_EQ(assigned.from.values[2], -3);
    EXPECT_EQ(assigned.to.values[1], 5);
}
