/*
 * Unit tests for the document model's item classes and their style and attribute records. A table
 * of item kinds drives one parameterized test. It builds each item through the row's factory and
 * checks the item's type bit, its bit-mask matching, and the class name the toolkit's runtime
 * class information reports. Kinds built on the numeric reference base also have their stored
 * value read back. The other tests pin the view-name and command-name lookups, the defaults of a
 * word built from nulls, the style bits with their toggle and equality rules, and how attribute
 * records copy. Every test builds its own objects, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TestColours.h"
#include "docmodel/DataInfo.h"

namespace {

// One row per item kind. It holds the name given to the generated test, a factory whose new item
// the test takes ownership of, the single bit getDataInfoType must return, and the class name the
// class information must report.
struct CItemRow {
    const char* pszName;
    std::function<CDataInfo*()> create;
    wxUint32 uiType;
    const char* pszClassInfoName;  // what the toolkit's class information says
};

// The type bits double row by row from 0x1 to 0x80000, so the twenty bits together fill the mask
// 0xFFFFF used in the negative check. Every row expecting CDITSize_tRefBase is built with 3, so
// the test can read that value back.
const CItemRow kItemRows[] = {
    {"Word", [] { return new CDITWord("w"); }, 0x1, "CDataInfo"},
    {"Space", [] { return new CDITSpace; }, 0x2, "CDataInfo"},
    {"Newline", [] { return new CDITNewline; }, 0x4, "CDataInfo"},
    {"LinkInfoRef", [] { return new CDITLinkInfoRef(NULL); }, 0x8, "CDataInfo"},
    {"Rest", [] { return new CDITRest(3); }, 0x10, "CDITSize_tRefBase"},
    {"Sustain", [] { return new CDITSustain(3); }, 0x20, "CDITSize_tRefBase"},
    {"TagInfoRef", [] { return new CDITTagInfoRef(NULL); }, 0x40, "CDataInfo"},
    {"CourseNoteRef", [] { return new CDITCourseNoteRef(3); }, 0x80, "CDITSize_tRefBase"},
    {"GlossaryNoteRef", [] { return new CDITGlossaryNoteRef(3); }, 0x100, "CDITSize_tRefBase"},
    {"QuorNoteRef", [] { return new CDITQuorNoteRef(3); }, 0x200, "CDITSize_tRefBase"},
    {"UserNoteRef", [] { return new CDITUserNoteRef(3); }, 0x400, "CDITSize_tRefBase"},
    {"DogearRef", [] { return new CDITDogearRef(3); }, 0x800, "CDITSize_tRefBase"},
    {"PageInfoRef", [] { return new CDITPageInfoRef(NULL); }, 0x1000, "CDataInfo"},
    {"AssessmentReview", [] { return new CDITAssessmentReview; }, 0x2000, "CDataInfo"},
    {"EmailItem", [] { return new CDITEmailItem(3); }, 0x4000, "CDITSize_tRefBase"},
    {"AttachmentAnnounce", [] { return new CDITEmailItemAttachmentAnnounce; }, 0x8000, "CDataInfo"},
    {"AttachmentSkip", [] { return new CDITEmailItemAttachmentSkip; }, 0x10000, "CDataInfo"},
    {"AttachmentInfoRef", [] { return new CDITEmailItemAttachmentInfoRef(3); }, 0x20000, "CDITSize_tRefBase"},
    {"ChangeView", [] { return new CDITChangeView("turbo_view"); }, 0x40000, "CDataInfo"},
    {"TurboCommand", [] { return new CDITTurboCommand("play"); }, 0x80000, "CDataInfo"},
};

class ItemTypeTest : public ::testing::TestWithParam<CItemRow> {};

// Runs once per row of kItemRows, using the row handed in by the instantiation below.
TEST_P(ItemTypeTest, CarriesItsOwnBitAndItsBasesClassInformation)
{
    const CItemRow& row = GetParam();
    std::unique_ptr<CDataInfo> pItem(row.create());
    EXPECT_EQ(static_cast<wxUint32>(pItem->getDataInfoType()), row.uiType);
    // Adding the space bit shows isOfType matches when any bit of the mask overlaps. For the Space
    // row the mask is just its own 0x2.
    EXPECT_TRUE(pItem->isOfType(row.uiType | eDITSpace));
    // The complement within twenty bits holds every other kind's bit but not the item's own. For
    // Word (0x1) the mask is 0xFFFFE, so a false result shows other kinds' bits never match.
    EXPECT_FALSE(pItem->isOfType(~row.uiType & 0xFFFFF));
    // The expected names are base class names, not the concrete class, so each concrete kind
    // reports its base's class information.
    EXPECT_EQ(wxString(pItem->GetClassInfo()->GetClassName()), row.pszClassInfoName);
    if (wxString(row.pszClassInfoName) == "CDITSize_tRefBase") {
        // The downcast is chosen by the row's expected class name. Every such row was built with
        // 3.
        EXPECT_EQ(static_cast<CDITSize_tRefBase*>(pItem.get())->getValue(), 3u);
    }
}

// The fourth argument names each generated test after the row, for example
// AllItems/ItemTypeTest.CarriesItsOwnBitAndItsBasesClassInformation/Word.
INSTANTIATE_TEST_SUITE_P(AllItems, ItemTypeTest, ::testing::ValuesIn(kItemRows),
                         [](const ::testing::TestParamInfo<CItemRow>& info) { return info.param.pszName; });

TEST(ItemTypeTest, RefBaseDerivesFromDataInfoInTheClassInformation)
{
    EXPECT_TRUE(wxCLASSINFO(CDITSize_tRefBase)->IsKindOf(wxCLASSINFO(CDataInfo)));
    EXPECT_TRUE(wxCLASSINFO(CDataInfo)->IsKindOf(wxCLASSINFO(wxObject)));
    // No default creator: the classes are not made by name.
    EXPECT_EQ(wxCreateDynamicObject("CDataInfo"), nullptr);
}

TEST(ItemTypeTest, ItemsStaySmall)
{
    // The size of a million items matters; the base holds only its type.
    EXPECT_LE(sizeof(CDataInfo), sizeof(wxObject) + sizeof(wxUint64));
    // Space and DogearRef add no bytes to the base. The dogear's value, read back as 3 above,
    // therefore lives inside the base's footprint.
    EXPECT_EQ(sizeof(CDITSpace), sizeof(CDataInfo));
    EXPECT_EQ(sizeof(CDITDogearRef), sizeof(CDataInfo));
    // The style record keeps its bits and its colour together within 8 bytes.
    EXPECT_LE(sizeof(CStyleInfo), 8u);
}

struct CNameRow {
    const char* pszName;
    int iNumber;
};

// Only exact lowercase names match. Upper case, a trailing space, the empty string and unknown
// names all fall back to 1, the paragraph view.
TEST(ChangeViewTest, NamesGiveNumbersAndOthersGiveTheParagraphView)
{
    const CNameRow rows[] = {
        {"paragraph_view", 1}, {"turbo_view", 2}, {"toc_view", 3}, {"assessment_view", 4},
        {"TOC_VIEW", 1},       {"toc_view ", 1},  {"", 1},         {"unknown", 1},
    };
    for (const CNameRow& row : rows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(CDITChangeView::GetViewType(row.pszName), row.iNumber);
        EXPECT_EQ(CDITChangeView(row.pszName).getViewType(), row.iNumber);
    }
    // Building from the enum gives the same number as building from the name.
    EXPECT_EQ(CDITChangeView(CDITChangeView::eAssessmentView).getViewType(), 4);
}

TEST(ChangeViewTest, NumbersGiveNamesInTableOrder)
{
    const char* names[] = {"paragraph_view", "turbo_view", "toc_view", "assessment_view"};
    for (int i = 0; i < CDITChangeView::kNumViewTypes; ++i) {
        // The table is in order and numbered from 1, so entry i holds view number i + 1.
        EXPECT_EQ(CDITChangeView::kArrViewTypeInfo[i].m_eViewType, i + 1);
        EXPECT_EQ(CDITChangeView::GetViewName(i + 1), names[i]);
    }
    // Number 0 is not in the table and gives an empty name.
    EXPECT_EQ(CDITChangeView::GetViewName(0), "");
}

TEST(TurboCommandTest, NamesGiveNumbersAndOthersGiveStop)
{
    // Matching is case-sensitive. "Play" and "PLAY" fall back to 0, the same as stop and the empty
    // string.
    const CNameRow rows[] = {{"stop", 0}, {"pause", 1}, {"play", 2}, {"Play", 0}, {"PLAY", 0}, {"", 0}};
    for (const CNameRow& row : rows) {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(CDITTurboCommand::GetType(row.pszName), row.iNumber);
        EXPECT_EQ(CDITTurboCommand(row.pszName).getType(), row.iNumber);
    }
    EXPECT_EQ(CDITTurboCommand::GetAction(0), "stop");
    EXPECT_EQ(CDITTurboCommand::GetAction(1), "pause");
    EXPECT_EQ(CDITTurboCommand::GetAction(2), "play");
    EXPECT_EQ(CDITTurboCommand(CDITTurboCommand::ePauseCommand).getType(), 1);
}

TEST(WordTest, NullTextAndStyleGiveTheDefaults)
{
    // The cast picks the constructor overload that takes a narrow string. All four arguments are
    // null.
    CDITWord word(static_cast<const char*>(NULL), NULL, NULL, NULL);
    EXPECT_EQ(word.getWord(), "");
    EXPECT_EQ(word.getStyleInfo().getStyleFlags(), 0u);
    EXPECT_EQ(word.getStyleInfo().getColour(), kBlack);
    // A word that has not been numbered carries the all-ones index.
    EXPECT_EQ(word.getWordIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(word.getBackgroundLinkInfoNode(), nullptr);
    EXPECT_EQ(word.getFontColourTagInfoListNode(), nullptr);
}

TEST(WordTest, CopiesTheStyleItIsGivenAndReadsUtf8)
{
    CStyleInfo style;
    style.setFlag(eStyleBold, true);
    style.setColour(kRed, true);
    // The constructor decodes the bytes as UTF-8, so the word compares equal to FromUTF8 of the
    // same bytes.
    CDITWord word("caf\xC3\xA9", &style);
    // Clearing the source after construction shows the word keeps its own copy of the style.
    style.zeroInit();
    EXPECT_EQ(word.getWord(), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_TRUE(word.getStyleInfo().isOn(eStyleBold | eStyleColour));
    EXPECT_EQ(word.getStyleInfo().getColour(), kRed);

    // getStyleInfo returns the word's record by reference: the change below persists in the word.
    word.getStyleInfo().setFlag(eStyleHighlight, true);
    EXPECT_TRUE(word.getStyleInfo().isOn(eStyleHighlight));
    word.setWord("other");
    word.setWordIndex(7);
    EXPECT_EQ(word.getWord(), "other");
    EXPECT_EQ(word.getWordIndex(), 7u);
}

TEST(StyleInfoTest, NewAndResetRecordsHaveNoBitsAndBlack)
{
    CStyleInfo style;
    EXPECT_EQ(style.getStyleFlags(), 0u);
    EXPECT_EQ(style.getColour(), kBlack);
    style.setFlag(eStyleItalic | eStyleUnderline, true);
    style.setColour(kBlue, true);
    style.zeroInit();
    EXPECT_EQ(style.getStyleFlags(), 0u);
    EXPECT_EQ(style.getColour(), kBlack);
}

TEST(StyleInfoTest, BitValues)
{
    EXPECT_EQ(eStyleBold, 0x1u);
    EXPECT_EQ(eStyleItalic, 0x2u);
    EXPECT_EQ(eStyleHighlight, 0x4u);
    EXPECT_EQ(eStyleColour, 0x8u);
    EXPECT_EQ(eStyleUnderline, 0x10u);
}

struct CToggleRow {
    wxUint32 uiBefore;
    wxUint32 uiMask;
    wxUint32 uiAfter;
};

// toggleFlag clears the whole mask if any of its bits is set, and sets the whole mask otherwise.
// Row one: bold set, mask bold|italic gives 0. Row five: bold set, mask highlight only adds
// highlight and leaves bold alone.
TEST(StyleInfoTest, ToggleClearsTheMaskWhenAnyBitIsSetAndSetsItOtherwise)
{
    const CToggleRow rows[] = {
        {eStyleBold, eStyleBold | eStyleItalic, 0},
        {0, eStyleBold | eStyleItalic, eStyleBold | eStyleItalic},
        {eStyleBold | eStyleItalic, eStyleBold | eStyleItalic, 0},
        {eStyleHighlight, eStyleHighlight, 0},
        {eStyleBold, eStyleHighlight, eStyleBold | eStyleHighlight},
    };
    for (const CToggleRow& row : rows) {
        CStyleInfo style;
        style.setFlag(row.uiBefore, true);
        style.toggleFlag(row.uiMask);
        EXPECT_EQ(style.getStyleFlags(), row.uiAfter) << row.uiBefore << " toggled by " << row.uiMask;
    }
}

TEST(StyleInfoTest, EqualityComparesBitsOnly)
{
    CStyleInfo a, b;
    a.setFlag(eStyleHighlight, true);
    b.setFlag(eStyleHighlight, true);
    // Both colours are stored with their bit clear. Only the bits decide equality, so red and
    // green compare equal.
    a.setColour(kRed, false);
    b.setColour(kGreen, false);
    EXPECT_TRUE(a.isEqual(b));

    CStyleInfo boldHighlight, bold;
    boldHighlight.setFlag(eStyleBold | eStyleHighlight, true);
    bold.setFlag(eStyleBold, true);
    EXPECT_FALSE(boldHighlight.isEqual(bold));
    // The changed mask is the bits that differ: 0x1|0x4 against 0x1 gives 0x4.
    EXPECT_EQ(boldHighlight.getChangedStylesMask(bold), static_cast<wxUint32>(eStyleHighlight));
}

TEST(StyleInfoTest, ColourIsStoredEvenWhenItsBitIsClear)
{
    CStyleInfo style;
    // The second argument only sets or clears the colour bit. The colour itself is stored either
    // way.
    style.setColour(kRed, false);
    EXPECT_FALSE(style.isOn(eStyleColour));
    EXPECT_EQ(style.getColour(), kRed);
    style.setColour(wxColour(10, 20, 30, 40), true);
    EXPECT_TRUE(style.isOn(eStyleColour));
    EXPECT_EQ(style.getColour(), wxColour(10, 20, 30, 40));
    // A default-built wxColour is not valid and reads back as black.
    style.setColour(wxColour(), true);
    EXPECT_EQ(style.getColour(), kBlack);
}

TEST(StyleInfoTest, CopiesCarryBitsAndColour)
{
    CStyleInfo style;
    style.setFlag(eStyleUnderline, true);
    style.setColour(kGreen, true);
    CStyleInfo copy(style);
    CStyleInfo assigned;
    assigned = style;
    for (const CStyleInfo* p : {&copy, &assigned}) {
        EXPECT_EQ(p->getStyleFlags(), style.getStyleFlags());
        EXPECT_EQ(p->getColour(), kGreen);
    }
}

TEST(AttribInfoTest, StartsAtZeroAndCopiesAllMembers)
{
    CAttribInfo attrib;
    for (int i = 0; i < CAttribInfo::kNumAttribs; ++i)
        EXPECT_EQ(attrib.getAttrib(i), 0u);
    EXPECT_EQ(attrib.getStyleInfo().getStyleFlags(), 0u);
    attrib.getStyleInfo().setFlag(eStyleBold, true);
    attrib.setAttrib(3, 9);
    // Index 4 is outside the record, so the write is dropped, and reading index 4 gives 0 instead
    // of failing.
    attrib.setAttrib(4, 9);  // outside: ignored
    CAttribInfo copy(attrib);
    EXPECT_TRUE(copy.getStyleInfo().isOn(eStyleBold));
    EXPECT_EQ(copy.getAttrib(3), 9u);
    EXPECT_EQ(copy.getAttrib(4), 0u);
}

}  // namespace
