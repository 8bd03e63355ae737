/*
 * Fixes the named colours and characters in CVelmoColours and CVelmoChars to exact values. It also
 * checks how the two colour containers behave: CColourInfoArray works as an index-based stack that
 * holds its own copies, and CColourInfoList holds pointers and frees its elements only after
 * DeleteContents(true).
 */
#include <gtest/gtest.h>

#include "velmodata/VelmoColours.h"

TEST(VelmoColours, AllNamedColours)
{
    // Keeps a reference, so each row checks the shared colour object itself; the name labels
    // failures through SCOPED_TRACE.
    struct Row {
        const wxColour& colour;
        const char* name;
        unsigned char red, green, blue;
    };
    const Row rows[] = {
        {CVelmoColours::kBlack, "kBlack", 0, 0, 0},
        {CVelmoColours::kBlue, "kBlue", 0, 0, 255},
        {CVelmoColours::kGreen, "kGreen", 0, 255, 0},
        {CVelmoColours::kCyan, "kCyan", 0, 255, 255},
        {CVelmoColours::kRed, "kRed", 255, 0, 0},
        {CVelmoColours::kMagenta, "kMagenta", 255, 0, 255},
        {CVelmoColours::kYellow, "kYellow", 255, 255, 0},
        {CVelmoColours::kWhite, "kWhite", 255, 255, 255},
        {CVelmoColours::kDarkBlue, "kDarkBlue", 0, 0, 128},
        {CVelmoColours::kDarkGreen, "kDarkGreen", 0, 128, 0},
        {CVelmoColours::kDarkCyan, "kDarkCyan", 0, 128, 128},
        {CVelmoColours::kDarkRed, "kDarkRed", 128, 0, 0},
        {CVelmoColours::kDarkMagenta, "kDarkMagenta", 128, 0, 128},
        {CVelmoColours::kDarkYellow, "kDarkYellow", 128, 128, 0},
        {CVelmoColours::kDarkGray, "kDarkGray", 128, 128, 128},
        {CVelmoColours::kLightGray, "kLightGray", 192, 192, 192},
        {CVelmoColours::kStarsColorWhite, "kStarsColorWhite", 252, 252, 252},
        {CVelmoColours::kStarsColorGray, "kStarsColorGray", 112, 112, 112},
        {CVelmoColours::kTurboWordTextColorYellow, "kTurboWordTextColorYellow", 192, 192, 96},
        {CVelmoColours::kGlossaryNoteColour, "kGlossaryNoteColour", 219, 244, 182},
        {CVelmoColours::kQuorNoteColour, "kQuorNoteColour", 239, 237, 198},
        {CVelmoColours::kUserNoteColour, "kUserNoteColour", 192, 192, 255},
        {CVelmoColours::kCourseNoteColour, "kCourseNoteColour", 242, 253, 133},
        {CVelmoColours::kDogearColour, "kDogearColour", 255, 195, 126},
        {CVelmoColours::kHighlightColour, "kHighlightColour", 0, 255, 0},
        {CVelmoColours::kBlueSelectionColour, "kBlueSelectionColour", 178, 180, 191},
        {CVelmoColours::kLastTurboWordBackgroundColour, "kLastTurboWordBackgroundColour", 64, 64, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT stops the test before reading the components of a colour that is not valid.
        ASSERT_TRUE(row.colour.IsOk());
        EXPECT_EQ(row.colour.Red(), row.red);
        EXPECT_EQ(row.colour.Green(), row.green);
        EXPECT_EQ(row.colour.Blue(), row.blue);
    }
    // Beyond what the table states, these lines fix which near-identical pairs must be equal and
    // which must differ.
    EXPECT_EQ(CVelmoColours::kHighlightColour, CVelmoColours::kGreen);
    EXPECT_NE(CVelmoColours::kStarsColorWhite, CVelmoColours::kWhite);
    EXPECT_NE(CVelmoColours::kTurboWordTextColorYellow, CVelmoColours::kYellow);
}

TEST(VelmoColours, NamedCharacters)
{
    EXPECT_EQ(CVelmoChars::kCarriageReturnChar, '\r');
    EXPECT_EQ(CVelmoChars::kNewlineChar, '\n');
    EXPECT_EQ(CVelmoChars::kNullByte, '\0');
    EXPECT_EQ(CVelmoChars::kSpaceChar, ' ');
    EXPECT_EQ(CVelmoChars::kTabChar, '\t');
    EXPECT_EQ(CVelmoChars::kFormFeedChar, '\f');
    EXPECT_EQ(CVelmoChars::kBellAlertChar, '\a');
    EXPECT_EQ(CVelmoChars::kBackspaceChar, '\b');
    EXPECT_EQ(CVelmoChars::kVerticalTabChar, '\v');
    EXPECT_EQ(CVelmoChars::kHyphenChar, '-');
}

TEST(VelmoColours, ColourArrayServesAsAStack)
{
    CColourInfoArray stack;
    // Index 0 is the top, so inserting there pushes: after red then blue, blue sits at 0 and red
    // at 1.
    stack.Insert(CVelmoColours::kRed, 0);
    stack.Insert(CVelmoColours::kBlue, 0);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], CVelmoColours::kBlue);

    CColourInfoArray copy(stack);  // owns copies of its own
    // Popping the original must leave the copy's two entries untouched.
    stack.RemoveAt(0);
    EXPECT_EQ(stack[0], CVelmoColours::kRed);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0], CVelmoColours::kBlue);

    // Insert(item, index, count) puts three greens at index 1, giving blue, green, green, green,
    // red: size 5 with red last.
    copy.Insert(CVelmoColours::kGreen, 1, 3);
    EXPECT_EQ(copy.size(), 5u);
    EXPECT_EQ(copy.Last(), CVelmoColours::kRed);
    // RemoveAt(1, 3) takes the three greens out again, leaving blue and red.
    copy.RemoveAt(1, 3);
    EXPECT_EQ(copy.size(), 2u);
    stack.Clear();
    EXPECT_TRUE(stack.empty());
}

TEST(VelmoColours, ColourListDeletesOnlyWhenTold)
{
    // A non-owning list must leave this stack object alone when the list is destroyed.
    wxColour kept(1, 2, 3);
    {
        CColourInfoList list;
        list.Append(&kept);
        EXPECT_EQ(list.GetCount(), 1u);
    }
    EXPECT_EQ(kept, wxColour(1, 2, 3));

    CColourInfoList owning;
    // With DeleteContents(true) the list deletes the heap colour when the list is destroyed.
    owning.DeleteContents(true);
    owning.Append(new wxColour(CVelmoColours::kDogearColour));
    EXPECT_EQ(*owning.GetFirst()->GetData(), CVelmoColours::kDogearColour);
}
