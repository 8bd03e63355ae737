/*
 * Checks CDataFileLocationInfo, a record of a name, an offset and a length: its default values,
 * setters and value copies. It also checks the two containers. The list holds pointers and deletes
 * them only after DeleteContents(true); the array stores copies of its own.
 */
#include <gtest/gtest.h>

#include "velmodata/DataFileLocationInfo.h"

TEST(DataFileLocationInfo, NewEntryIsEmpty)
{
    const CDataFileLocationInfo info;
    EXPECT_EQ(info.getName(), "");
    EXPECT_EQ(info.getOffset(), 0);
    EXPECT_EQ(info.getLength(), 0);
}

TEST(DataFileLocationInfo, FieldsAndCopies)
{
    CDataFileLocationInfo info("movie.avi", 1024, 77);
    CDataFileLocationInfo copy = info;
    info.setName("other");
    info.setOffset(1);
    info.setLength(2);
    EXPECT_EQ(info.getName(), "other");
    EXPECT_EQ(info.getOffset(), 1);
    EXPECT_EQ(info.getLength(), 2);
    EXPECT_EQ(copy.getName(), "movie.avi");
    EXPECT_EQ(copy.getOffset(), 1024);
    EXPECT_EQ(copy.getLength(), 77);
}

TEST(DataFileLocationInfo, ListOwnsEntriesOnlyWhenTold)
{
    CDataFileLocationInfo kept("a", 0, 1);
    {
        CDataFileLocationInfoList list;
        // Without DeleteContents, the list leaves this stack object alone when it goes out of
        // scope.
        list.Append(&kept);
    }
    EXPECT_EQ(kept.getName(), "a");

    CDataFileLocationInfoList owning;
    // Ownership is switched on before appending, so both heap entries are deleted with the list.
    owning.DeleteContents(true);
    owning.Append(new CDataFileLocationInfo("b", 10, 20));
    owning.Append(new CDataFileLocationInfo("c", 30, 40));
    ASSERT_EQ(owning.GetCount(), 2u);
    EXPECT_EQ(owning.GetLast()->GetData()->getOffset(), 30);
}

TEST(DataFileLocationInfo, ArrayHoldsCopies)
{
    CDataFileLocationInfo entry("x", 5, 6);
    CDataFileLocationInfoArray array;
    array.Add(entry);
    // Changing the original after Add does not reach the stored copy.
    entry.setName("changed");
    ASSERT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array[0].getName(), "x");
    EXPECT_EQ(array[0].getLength(), 6);
}
