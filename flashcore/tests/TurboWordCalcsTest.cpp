/*
 * Checks the word-timing calculator against fixed millisecond values: the display time per word,
 * the pause after it, rests and sustains, and the timing row looked up or interpolated for a
 * speed. Inter-word results depend on a punctuation flag kept inside each calculator, so tests
 * that reuse one object rely on the order of their calls, while edge cases use a fresh one. The
 * timing table is static and shared by every calculator. CTestWordCalcs exposes the protected
 * steps and the row lookup. Any test that edits a row through liveRowOfSpeed250 first builds a
 * CTimingTableRestorer, so the table is put back when that test's scope ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "flashcore/TurboWordCalcs.h"
#include "velmodata/VelmoColours.h"

// Readable failure output for rows.
void PrintTo(const CTimingTableData& row, std::ostream* pStream)
{
    *pStream << "{";
    // Prints every field by index from 0 to kFieldCount - 1, so a failed row comparison shows the
    // whole row.
    for (int i = 0; i < CTimingTableData::kFieldCount; ++i) {
        *pStream << (i == 0 ? "" : ", ") << row.getField(static_cast<CTimingTableData::eField>(i));
    }
    *pStream << "}";
}

namespace {
// Values passed as the character after the word; kNul is the case where the word ends the text, as
// in TitleAtTheEndOfText.
constexpr char kSpace = CVelmoChars::kSpaceChar;
constexpr char kNewline = CVelmoChars::kNewlineChar;
constexpr char kNul = CVelmoChars::kNullByte;
// Written into every percentage field by the saturation test and expected back as the clamped
// result.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Opens the protected steps to the tests.
class CTestWordCalcs : public CTurboWordCalcs {
public:
    using CTurboWordCalcs::calcAllCapsDelayValue;
    using CTurboWordCalcs::calcAllNumsDelayValue;
    using CTurboWordCalcs::calcCommaDelayValue;
    using CTurboWordCalcs::calcInterWordBaseValue;
    using CTurboWordCalcs::calcLongerWordValue;
    using CTurboWordCalcs::calcNewlineDelayValue;
    using CTurboWordCalcs::calcPeriodDelayValue;
    using CTurboWordCalcs::calcWordDelayValue;
    using CTurboWordCalcs::isAllCaps;
    using CTurboWordCalcs::isAllNums;

    // Returns the row the calculator uses for nSpeed, filled in by the protected getTimingData, so
    // lookup and interpolation can be compared field by field.
    CTimingTableData rowAt(int nSpeed) const
    {
        CTimingTableData row;
        getTimingData(row, nSpeed);
        return row;
    }
};

// Tests that edit the shared table put it back afterwards.
class CTimingTableRestorer {
public:
    // Takes a snapshot of every row of the static table, so it must be built before the first
    // edit.
    CTimingTableRestorer()
    {
        for (int i = 0; i < CTurboWordCalcs::kTimingTableSize; ++i) {
            m_savedRows[i] = CTurboWordCalcs::kTimingTable[i];
        }
    }
    // Writes the snapshot back when the test's scope ends, also after a failed ASSERT returns
    // early, so later tests see the built-in table.
    ~CTimingTableRestorer()
    {
        for (int i = 0; i < CTurboWordCalcs::kTimingTableSize; ++i) {
            CTurboWordCalcs::kTimingTable[i] = m_savedRows[i];
        }
    }
    // Not copyable, so exactly one object restores a given snapshot.
    CTimingTableRestorer(const CTimingTableRestorer&) = delete;
    CTimingTableRestorer& operator=(const CTimingTableRestorer&) = delete;

private:
    CTimingTableData m_savedRows[CTurboWordCalcs::kTimingTableSize];
};

// Hands out the live row at index 2, which the ExactRow250 case shows is the 250 row. Writes
// through it reach every calculator at once, so call it only while a restorer is alive.
CTimingTableData& liveRowOfSpeed250()
{
    return CTurboWordCalcs::kTimingTable[2];
}

// ---------------------------------------------------------------------------
// Reading one sentence at 250 words per minute, the flag carried from word
// to word as the engine does it.

struct WordStep {
    const char* pszText;
    char cNext;
    int nDisplayMs;
    int nInterWordMs;
    bool bFlagAfter;
};

// One calculator runs through all steps, so each word sees the flag left by the word before. "Mr."
// and "Dr." have the same shape, yet "Mr." shows for 203 with the flag clear and "Dr." for 135
// after "decision." set it, which matches isAllCaps("Dr.") turning false once the flag is set.
// "budget" has a word delay of 134 at length 6, and the row's 110 percent gives 134 * 110 / 100 =
// 147.
TEST(TurboWordCalcsTest, WorkedSentenceAt250CarriesThePunctuationFlag)
{
    const WordStep steps[] = {
        {"The", kSpace, 203, 9, false},
        {"NASA", kSpace, 209, 9, false},
        {"budget", kSpace, 147, 9, false},
        {"1969", kSpace, 209, 9, false},
        {"Mr.", kSpace, 203, 9, false},
        {"Smith's,", kSpace, 262, 292, true},
        {"extraordinary", kSpace, 246, 9, false},
        {"decision.", kNewline, 179, 1017, true},
        {"Dr.", kSpace, 135, 9, false},
        {"e.g.", kSpace, 139, 576, true},
    };
    CTurboWordCalcs calcs;
    for (const WordStep& step : steps) {
        SCOPED_TRACE(step.pszText);
        EXPECT_EQ(calcs.calcWordDisplayTime(step.pszText, 250), step.nDisplayMs);
        EXPECT_EQ(calcs.calcInterWordDelayTime(step.pszText, step.cNext, 250), step.nInterWordMs);
        EXPECT_EQ(calcs.getPunctuationFlag(), step.bFlagAfter);
    }
}

// 300 falls between the 250 and 400 rows, so both results come from the interpolated row checked
// in Between250And400.
TEST(TurboWordCalcsTest, HelloAt300UsesTheInterpolatedRow)
{
    CTurboWordCalcs calcs;
    EXPECT_EQ(calcs.calcWordDisplayTime("hello", 300), 118);
    EXPECT_EQ(calcs.calcInterWordDelayTime("hello", kSpace, 300), 8);
}

// ---------------------------------------------------------------------------
// Row lookup and interpolation.

struct RowCase {
    const char* pszName;
    int nSpeed;
    CTimingTableData expected;
};

class TimingRowLookupTest : public ::testing::TestWithParam<RowCase> {};

// Compares whole rows, so a wrong field shows up through PrintTo.
TEST_P(TimingRowLookupTest, GivesTheRowInForce)
{
    EXPECT_EQ(CTestWordCalcs().rowAt(GetParam().nSpeed), GetParam().expected);
}

// Exact speeds return the stored row. Between two rows, each field moves from the lower row by the
// difference times (speed - lower) / (upper - lower), truncated toward zero, and the speed field
// becomes the requested speed. Outside the table, the nearest end row comes back unchanged and
// keeps its own speed of 25 or 950.
INSTANTIATE_TEST_SUITE_P(
    Speeds, TimingRowLookupTest,
    ::testing::Values(
        RowCase{"ExactRow250", 250, {250, 110, 112, 88, 100, 35, 43, 86, 120, 100, 100}},
        // 86 + trunc(-12 * (50/150)): the double product is exactly -4.
        RowCase{"Between250And400", 300, {300, 109, 112, 88, 100, 35, 43, 82, 119, 100, 100}},
        RowCase{"Between400And550", 475, {475, 112, 112, 99, 100, 35, 47, 75, 120, 100, 100}},
        // Negative differences truncate toward zero: 52 + trunc(-2.8125) = 50.
        RowCase{"Between550And950", 925, {925, 124, 127, 110, 100, 37, 50, 82, 134, 100, 100}},
        RowCase{"BelowTheTableKeepsFirstRowSpeed", 10, {25, 140, 100, 100, 100, 140, 100, 100, 100, 100, 100}},
        RowCase{"FirstRow", 25, {25, 140, 100, 100, 100, 140, 100, 100, 100, 100, 100}},
        RowCase{"LastRow", 950, {950, 125, 128, 110, 100, 38, 49, 83, 135, 100, 100}},
        RowCase{"AboveTheTable", 1000, {950, 125, 128, 110, 100, 38, 49, 83, 135, 100, 100}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.pszName); });

// Default rows are all zero, the eleven constructor arguments land in the getters in order, a copy
// changes independently of its source, and zeroInit brings a row back to the default.
TEST(TimingTableDataTest, IsAPlainValueInFieldOrder)
{
    const CTimingTableData zero;
    for (int i = 0; i < CTimingTableData::kFieldCount; ++i) {
        EXPECT_EQ(zero.getField(static_cast<CTimingTableData::eField>(i)), 0);
    }

    const CTimingTableData row(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    EXPECT_EQ(row.getSpeed(), 1);
    EXPECT_EQ(row.getWdBaseValueAdjPercentage(), 2);
    EXPECT_EQ(row.getWdLongerWordAdjPercentage(), 3);
    EXPECT_EQ(row.getWdAllCapsAdjPercentage(), 4);
    EXPECT_EQ(row.getWdAllNumsAdjPercentage(), 5);
    EXPECT_EQ(row.getIwdBaseValueAdjPercentage(), 6);
    EXPECT_EQ(row.getIwdCommaAdjPercentage(), 7);
    EXPECT_EQ(row.getIwdPeriodAdjPercentage(), 8);
    EXPECT_EQ(row.getIwdNewlineAdjPercentage(), 9);
    EXPECT_EQ(row.getRestDelayAdjPercentage(), 10);
    EXPECT_EQ(row.getSustainDelayAdjPercentage(), 11);

    CTimingTableData copy(row);
    copy.setIwdCommaAdjPercentage(70);
    EXPECT_EQ(row.getIwdCommaAdjPercentage(), 7);
    CTimingTableData assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    assigned.zeroInit();
    EXPECT_EQ(assigned, zero);
}

// Both rows have speed 100, so there is no span to scale by. The expected result is the lower row
// unchanged, speed included.
TEST(TimingTableDataTest, RowsOfEqualSpeedInterpolateToTheLowerRow)
{
    // Only a table edited while it is read can offer such a pair; the
    // result must still be a defined row.
    const CTimingTableData lower(100, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10);
    const CTimingTableData upper(100, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90);
    CTimingTableData row;
    row.interpolateMemberVars(100, lower, upper);
    EXPECT_EQ(row, lower);
}

// ---------------------------------------------------------------------------
// Base values.

struct SpeedValues {
    int nSpeed;
    int nInterWordBase;
    int nComma;
    int nNewline;
};

class SpeedOnlyBaseValueTest : public ::testing::TestWithParam<SpeedValues> {};

// These four values take only the speed; comma and period are expected to be equal at every speed.
TEST_P(SpeedOnlyBaseValueTest, MatchesTheTableSpeeds)
{
    const SpeedValues& v = GetParam();
    const CTestWordCalcs calcs;
    EXPECT_EQ(calcs.calcInterWordBaseValue(v.nSpeed), v.nInterWordBase);
    EXPECT_EQ(calcs.calcCommaDelayValue(v.nSpeed), v.nComma);
    EXPECT_EQ(calcs.calcPeriodDelayValue(v.nSpeed), v.nComma);
    EXPECT_EQ(calcs.calcNewlineDelayValue(v.nSpeed), v.nNewline);
}

// The expectations fit truncated quotients. Comma and period are 165000 / speed (165000 / 400 =
// 412.5 gives 412), newline is 210000 / speed (381 at 550), and the inter-word base is 7200 /
// speed (28.8 gives 28 at 250).
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedOnlyBaseValueTest,
                         ::testing::Values(SpeedValues{100, 72, 1650, 2100}, SpeedValues{250, 28, 660, 840},
                                           SpeedValues{400, 18, 412, 525}, SpeedValues{550, 13, 300, 381},
                                           SpeedValues{950, 7, 173, 221}),
                         [](const ::testing::TestParamInfo<SpeedValues>& info) {
                             return "At" + std::to_string(info.param.nSpeed);
                         });

// The word delay base at 250 rises from 112 at length 0 to 160 at length 13.
TEST(TurboWordCalcsTest, LengthBaseValuesAt250)
{
    const CTestWordCalcs calcs;
    const struct {
        int nLength;
        int nWordDelay;
    } cases[] = {{0, 112}, {3, 123}, {4, 127}, {5, 131}, {6, 134}, {8, 142}, {9, 145}, {13, 160}};
    for (const auto& c : cases) {
        EXPECT_EQ(calcs.calcWordDelayValue(250, c.nLength), c.nWordDelay) << "length " << c.nLength;
    }
    EXPECT_EQ(calcs.calcLongerWordValue(250, 8), 11);
    EXPECT_EQ(calcs.calcAllCapsDelayValue(250, 3), 78);
    // 20125 / 250 = 80.5 truncates.
    EXPECT_EQ(calcs.calcAllCapsDelayValue(250, 4), 80);
    // The all-nums expectation spells out integer arithmetic: (525 * 4 - 2600) * 4 = -2000, then
    // -2000 + 42675 = 40675, and 40675 / 250 truncates to 162.
    EXPECT_EQ(calcs.calcAllNumsDelayValue(250, 4), (((525 * 4 - 2600) * 4) + 42675) / 250);
}

// ---------------------------------------------------------------------------
// Display and inter-word edge cases, each on a fresh calculator.

struct DisplayCase {
    const char* pszText;
    int nDisplayMs;
};

// Each case builds a fresh calculator, so the flag is clear. "abcdef" matches "budget" at 147
// because both have length 6. The empty word has no small letters and so takes the all-caps path,
// as isAllCaps("") shows.
TEST(TurboWordCalcsTest, DisplayTimeEdgeCasesAt250)
{
    const DisplayCase cases[] = {
        {"", 197},  // no letters: all caps
        {"abcdef", 147},
        {"abcdefg", 155},  // longer than six: the longer-word term
    };
    for (const DisplayCase& c : cases) {
        EXPECT_EQ(CTurboWordCalcs().calcWordDisplayTime(c.pszText, 250), c.nDisplayMs) << '"' << c.pszText << '"';
    }
}

struct InterWordCase {
    const char* pszName;
    const char* pszText;
    char cNext;
    int nInterWordMs;
    bool bFlagAfter;
};

class InterWordDelayTest : public ::testing::TestWithParam<InterWordCase> {};

// A fresh calculator per case, so only this word sets the flag. At 250, a plain gap is 9, a comma
// or opening parenthesis gives 292, a sentence end gives 576, and a newline gives 1017. Short
// titles and single initials ending in a period get the plain gap with the flag clear, while
// "Sept." and "U.S." pause. A newline gives 1017 with or without a period, and the flag then
// reflects only the period.
TEST_P(InterWordDelayTest, At250)
{
    const InterWordCase& c = GetParam();
    CTurboWordCalcs calcs;
    EXPECT_EQ(calcs.calcInterWordDelayTime(c.pszText, c.cNext, 250), c.nInterWordMs);
    EXPECT_EQ(calcs.getPunctuationFlag(), c.bFlagAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Words, InterWordDelayTest,
    ::testing::Values(InterWordCase{"Empty", "", kSpace, 9, false},
                      InterWordCase{"DecimalKeepsThePeriod", "3.14", kSpace, 576, true},
                      InterWordCase{"Initial", "J.", kSpace, 9, false},
                      InterWordCase{"TwoLetterTitle", "Mr.", kSpace, 9, false},
                      InterWordCase{"TitleAtTheEndOfText", "Mr.", kNul, 9, false},
                      InterWordCase{"ThreeLetterTitle", "Mrs.", kSpace, 9, false},
                      InterWordCase{"FourLetterAbbreviationPauses", "Sept.", kSpace, 576, true},
                      InterWordCase{"LetterAfterPeriod", "U.S.", kSpace, 576, true},
                      InterWordCase{"SmallLetterWord", "end.", kSpace, 576, true},
                      InterWordCase{"CommaInMidWord", "a,b", kSpace, 292, true},
                      InterWordCase{"Parenthesis", "(see", kSpace, 292, true},
                      InterWordCase{"Question", "why?", kSpace, 576, true},
                      InterWordCase{"NewlineReplacesPeriodPause", "end.", kNewline, 1017, true},
                      InterWordCase{"NewlineWithoutMark", "end", kNewline, 1017, false}),
    [](const ::testing::TestParamInfo<InterWordCase>& info) { return std::string(info.param.pszName); });

// A word with no small letters counts as all caps, so "Dr.", digits and the empty word pass while
// the flag is clear. Once the flag is set, "Dr." fails while "NASA" and "U.S." still pass.
TEST(TurboWordCalcsTest, AllCapsDependsOnThePunctuationFlag)
{
    CTestWordCalcs calcs;
    EXPECT_TRUE(calcs.isAllCaps("Dr."));
    EXPECT_TRUE(calcs.isAllCaps("1969"));
    EXPECT_TRUE(calcs.isAllCaps(""));
    EXPECT_FALSE(calcs.isAllCaps("budget"));

    calcs.setPunctuationFlag(true);
    EXPECT_FALSE(calcs.isAllCaps("Dr."));
    EXPECT_TRUE(calcs.isAllCaps("NASA"));
    EXPECT_TRUE(calcs.isAllCaps("U.S."));
}

TEST(TurboWordCalcsTest, CharacterClassesAreAsciiOnly)
{
    CTestWordCalcs calcs;
    // Latin-1 "École": the first byte is no capital, so the small letters decide.
    EXPECT_FALSE(calcs.isAllCaps("\xC9" "cole"));
    // Bytes above 127 are no small letters either.
    EXPECT_TRUE(calcs.isAllCaps("\xE9\xE9"));

    // Digits with periods or parentheses still count as all numbers, and so does the empty word; a
    // letter or a space does not.
    EXPECT_TRUE(calcs.isAllNums("1969"));
    EXPECT_TRUE(calcs.isAllNums("3.14"));
    EXPECT_TRUE(calcs.isAllNums("(12)"));
    EXPECT_TRUE(calcs.isAllNums(""));
    EXPECT_FALSE(calcs.isAllNums("12a"));
    EXPECT_FALSE(calcs.isAllNums("1 2"));
    EXPECT_FALSE(calcs.isAllNums("\xB2"));  // Latin-1 superscript two is no digit
    EXPECT_FALSE(calcs.isAllNums("1\xB7"));  // nor is a byte above 127 punctuation
}

// ---------------------------------------------------------------------------
// Rests and sustains.

struct PauseItemCase {
    int nCount;
    int nSpeed;
    int nDelayMs;
};

// Both delays scale one base per speed by the count: 283 at 250, 1155 at 100 and 84 at 950. Two
// items give 566 and zero items give 0.
TEST(TurboWordCalcsTest, RestsAndSustainsWithTheBuiltInTable)
{
    // Built-in rest and sustain percentages are both 100.
    const PauseItemCase cases[] = {{1, 250, 283}, {2, 250, 566}, {1, 100, 1155}, {1, 950, 84}, {0, 250, 0}};
    const CTurboWordCalcs calcs;
    for (const PauseItemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.nCount << " at " << c.nSpeed);
        EXPECT_EQ(calcs.calcRestDelay(c.nCount, c.nSpeed), c.nDelayMs);
        EXPECT_EQ(calcs.calcSustainDelay(c.nCount, c.nSpeed), c.nDelayMs);
    }
}

TEST(TurboWordCalcsTest, RestAndSustainMultiplyFirstAndDivideOnce)
{
    CTimingTableRestorer restorer;
    liveRowOfSpeed250().setRestDelayAdjPercentage(33);
    liveRowOfSpeed250().setSustainDelayAdjPercentage(200);
    const CTurboWordCalcs calcs;
    // 283 * 33 * 3 / 100 = 280 (dividing before the count would give 279).
    EXPECT_EQ(calcs.calcRestDelay(3, 250), 280);
    // With the sustain percentage at 200: 283 * 200 / 100 = 566.
    EXPECT_EQ(calcs.calcSustainDelay(1, 250), 566);
}

// ---------------------------------------------------------------------------
// The shared table, the flag and hardening.

TEST(TurboWordCalcsTest, TableEditsTakeEffectAtOnce)
{
    // The calculator was made before the edit and still sees it, so rows are read from the shared
    // table on each call.
    CTimingTableRestorer restorer;
    const CTurboWordCalcs calcs;
    liveRowOfSpeed250().setWdBaseValueAdjPercentage(200);
    EXPECT_EQ(calcs.calcWordDisplayTime("budget", 250), 268);  // 200 * 134 / 100
    // The neighbouring interpolated speeds follow as well.
    EXPECT_EQ(CTestWordCalcs().rowAt(300).getWdBaseValueAdjPercentage(), 200 + (105 - 200) / 3);
}

// The flag is per-object state: copy and assignment carry it, and zeroInit clears it only in the
// object it is called on.
TEST(TurboWordCalcsTest, FlagIsClearedAndCopied)
{
    CTurboWordCalcs calcs;
    EXPECT_FALSE(calcs.getPunctuationFlag());
    calcs.calcInterWordDelayTime("end.", kSpace, 250);
    ASSERT_TRUE(calcs.getPunctuationFlag());

    const CTurboWordCalcs copy(calcs);
    EXPECT_TRUE(copy.getPunctuationFlag());
    CTurboWordCalcs assigned;
    assigned = calcs;
    EXPECT_TRUE(assigned.getPunctuationFlag());

    calcs.zeroInit();
    EXPECT_FALSE(calcs.getPunctuationFlag());
    EXPECT_TRUE(copy.getPunctuationFlag());
}

TEST(TurboWordCalcsTest, ExtremeTableValuesSaturateInsteadOfOverflowing)
{
    CTimingTableRestorer restorer;
    CTimingTableData& row = liveRowOfSpeed250();
    // The loop starts after the speed field, so the row keeps speed 250 and is still found; every
    // percentage at the int32 maximum forces products past the int32 range.
    for (int i = CTimingTableData::eSpeed + 1; i < CTimingTableData::kFieldCount; ++i) {
        row.setField(static_cast<CTimingTableData::eField>(i), kIntMax);
    }
    CTurboWordCalcs calcs;
    EXPECT_EQ(calcs.calcWordDisplayTime("extraordinary", 250), kIntMax);
    EXPECT_EQ(calcs.calcInterWordDelayTime("end.", kNewline, 250), kIntMax);
    EXPECT_EQ(calcs.calcRestDelay(kIntMax, 250), kIntMax);
    // A negative count saturates to the int32 minimum rather than wrapping.
    EXPECT_EQ(calcs.calcSustainDelay(-kIntMax, 250), std::numeric_limits<int32_t>::min());
}

TEST(TurboWordCalcsTest, DegenerateInputsStayDefined)
{
    // Speeds 0 and -5 are expected to give the same results as speed 1; nullptr text gives the
    // empty word's 197 and 9.
    CTurboWordCalcs calcs;
    // A speed below 1 would divide by zero: it times like the slowest speed.
    EXPECT_EQ(calcs.calcWordDisplayTime("The", 0), calcs.calcWordDisplayTime("The", 1));
    EXPECT_EQ(calcs.calcInterWordDelayTime("The", kSpace, -5), calcs.calcInterWordDelayTime("The", kSpace, 1));
    EXPECT_EQ(calcs.calcRestDelay(1, 0), calcs.calcRestDelay(1, 1));
    // No text times like an empty one.
    EXPECT_EQ(calcs.calcWordDisplayTime(nullptr, 250), 197);
    EXPECT_EQ(calcs.calcInterWordDelayTime(nullptr, kSpace, 250), 9);
}
}  // namespace
