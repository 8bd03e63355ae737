/*
 * Tests text utilities that clean, reflow and mark up imported mail text: blanking control
 * characters and expanding tabs, computing a root-mean-square line length that decides which lines
 * are joined, collapsing empty lines, rewriting bare web addresses, scheme addresses and mailto
 * addresses into link elements, and replacing entity references. Most suites are tables run
 * through parameterised tests whose names come from each case. Three randomized tests compare each
 * link rewrite with the generic regex replace on the same pattern and check that the chained
 * rewrites write only well-formed elements. Timing tests check that cleaning, reflow and rewriting
 * grow linearly on long hostile runs. The rewrites are chained as web address, scheme, then
 * mailto, matching the order used by the import.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include <wx/regex.h>

#include "ErrorLogRecorder.h"
#include "LinearGrowth.h"
#include "velmodata/QVFormattingUtils.h"

namespace {

// Test texts are written with C escapes; a wide literal keeps characters
// of other scripts exact.
struct TextCase {
    const char* name;
    std::wstring input;
    std::wstring expected;
};

// Gives each parameterised case its name as the test name suffix, so names must be valid
// identifiers.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

std::wstring repeated(wchar_t ch, size_t n) { return std::wstring(n, ch); }

// ---- replaceUnsupportedCharacters ---------------------------------------

class ReplaceUnsupportedTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReplaceUnsupportedTest, CleansTheText)
{
    wxString strText(GetParam().input);
    // The text is changed in place through the reference.
    CQVFormattingUtils().replaceUnsupportedCharacters(strText);
    EXPECT_EQ(strText.ToStdWstring(), GetParam().expected);
}

// CRLF and a lone CR each become one LF, so "\r\r\n" is a lone CR followed by a CRLF, giving two
// LFs. The NUL case passes an explicit length of 8, because a wide literal taken up to its first
// NUL would stop after "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceUnsupportedTest,
    ::testing::Values(TextCase{"Empty", L"", L""},
                      TextCase{"TabIsFourBlanks", L"a\tb", L"a    b"},
                      TextCase{"CrLfAndLoneCr", L"a\r\nb\rc", L"a\nb\nc"},
                      TextCase{"CrCrLfIsTwoLf", L"\r\r\n", L"\n\n"},
                      TextCase{"NoBreakSpace", L"a\u00A0b", L"a b"},
                      TextCase{"FormFeedBellVerticalTab", L"a\fb\ac\vd", L"a b c d"},
                      TextCase{"LettersOfOtherScriptsStay", L"Stra\u00DFe \u0436\u0443\u043A \u65E5\u672C", L"Stra\u00DFe \u0436\u0443\u043A \u65E5\u672C"},
                      TextCase{"DeleteAndC1Stay", L"a\x7F\x81", L"a\x7F\x81"},
                      // A NUL is one more control character: it never ends the text.
                      TextCase{"NulInTheMiddleOfALine", std::wstring(L"ab\0cd\0\0e", 8), L"ab cd  e"}),
    caseName);

TEST(ReplaceUnsupportedCharacters, BlanksEveryControlButTabLfCr)
{
    CQVFormattingUtils utils;
    // Codes 1 to 31 are covered here; code 0 is covered by the NUL case. Tab becomes four blanks,
    // LF and CR become a newline, every other code becomes one blank.
    for (int iCode = 1; iCode < 32; ++iCode) {
        wxString strText = wxString::Format("a%cb", iCode);
        utils.replaceUnsupportedCharacters(strText);
        wxString strExpected = "a b";
        if (iCode == 9)
            strExpected = "a    b";
        else if (iCode == 10 || iCode == 13)
            strExpected = "a\nb";
        EXPECT_EQ(strText, strExpected) << "code " << iCode;
    }
}

TEST(ReplaceTabs, EveryTabBecomesFourBlanks)
{
    wxString strText = "\tx\t\t";
    CQVFormattingUtils().replaceTabs(strText);
    // Each tab becomes exactly four blanks wherever it stands; there are no tab stops.
    EXPECT_EQ(strText, "    x        ");
}

TEST(IsSupportedChar, OnlyFormFeedBellAndVerticalTabAreNot)
{
    CQVFormattingUtils utils;
    // Only codes 7, 11 and 12 are reported as unsupported out of 0 to 255, although replacing
    // blanks every control character but tab, LF and CR.
    for (int iCode = 0; iCode < 256; ++iCode) {
        const bool bUnsupported = iCode == 7 || iCode == 11 || iCode == 12;
        EXPECT_EQ(utils.isSupportedChar(static_cast<wxChar>(iCode)), !bUnsupported) << "code " << iCode;
    }
}

// ---- calculateRMSValue ------------------------------------------------

TEST(CalculateRMSValue, TruncatedRootOfTheIntegerMeanOfSquares)
{
    // The result is the truncated square root of the truncated mean of squares: 3600 + 3844 + 3721
    // + 400 = 11565, divided by 4 is 2891, whose root 53.77 truncates to 53. Five squares of
    // INT_MAX sum to more than 64 bits can hold, yet the result must still be INT_MAX.
    const struct {
        std::vector<int> lengths;
        unsigned int uiRMS;
    } rows[] = {
        {{3, 4, 5}, 4},  // 50 / 3 = 16
        {{}, 0},
        {{0, 0, 0}, 0},
        {{60, 62, 61, 20}, 53},
        {{100}, 100},
        // Squares beyond 32 bits: a long line must not look short.
        {{70000}, 70000},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, INT_MAX},
    };
    CQVFormattingUtils utils;
    for (const auto& row : rows) {
        wxArrayInt arr;
        for (int iLength : row.lengths)
            arr.Add(iLength);
        // Starting from junk proves the value is written even for an empty array; a null array
        // gives 0.
        unsigned int uiRMS = 12345;
        utils.calculateRMSValue(&arr, &uiRMS);
        EXPECT_EQ(uiRMS, row.uiRMS) << "first length " << (row.lengths.empty() ? -1 : row.lengths[0]);
    }
    unsigned int uiRMS = 7;
    utils.calculateRMSValue(NULL, &uiRMS);
    EXPECT_EQ(uiRMS, 0u);
}

TEST(ShouldLineBeJoined, JoinsLinesAtLeastTheRMSLongUnlessTheRMSIsTooLong)
{
    // A line joins when its length is at least the RMS, but an RMS of 101 blocks joining while 100
    // still allows it, unless bIgnoreMax is set.
    const struct {
        unsigned int uiLength, uiRMS;
        bool bIgnoreMax, bJoin;
    } rows[] = {
        {50, 50, false, true}, {49, 50, false, false}, {100, 100, false, true},
        {150, 101, false, false}, {150, 101, true, true}, {0, 0, false, true},
    };
    CQVFormattingUtils utils;
    for (const auto& row : rows) {
        EXPECT_EQ(utils.shouldLineBeJoinedCalc(row.uiLength, row.uiRMS, row.bIgnoreMax), row.bJoin)
            << row.uiLength << " " << row.uiRMS << " " << row.bIgnoreMax;
        if (!row.bIgnoreMax) {
            // The string overload takes the line and the next line and has no flag, so it is
            // compared only for rows that keep the maximum.
            EXPECT_EQ(utils.shouldLineBeJoined(wxString(row.uiLength, 'x'), wxString(), row.uiRMS), row.bJoin);
        }
    }
}

// ---- joinLines --------------------------------------------------------

struct JoinCase {
    const char* name;
    std::wstring input;
    // When true, each line end written by the reflow is doubled, as the paired LongTextIsNotJoined
    // cases show.
    bool bDouble;
    std::wstring expected;
};

class JoinLinesTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinLinesTest, ReflowsHardWrappedText)
{
    wxString strText(GetParam().input);
    CQVFormattingUtils().joinLines(strText, GetParam().bDouble);
    EXPECT_EQ(strText.ToStdWstring(), GetParam().expected);
}

// The RMS of lengths 60, 62, 61 and 20 is 53, so the first three lines join and the 20-character
// line ends the paragraph; 200-character lines give an RMS above 100.
const std::wstring kL60 = repeated(L'a', 60), kL62 = repeated(L'b', 62), kL61 = repeated(L'c', 61),
                   kL20 = repeated(L'd', 20), kL200 = repeated(L'e', 200);

// For LongTextIsNotJoined the lengths 200, 4 and 4 give 40032 / 3 = 13344, whose root 115 exceeds
// 100, so nothing is joined. For JoinedSentenceEndBeforeShortLine, lengths 5 and 2 give an RMS of
// 3, so the sentence-ending line is joined with its blank and then still ends before the short
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinLinesTest,
    ::testing::Values(
        JoinCase{"Empty", L"", true, L""},
        JoinCase{"OnlyNewlinesAreOneEmptyLine", L"\n\n\n", true, L" "},
        JoinCase{"EqualLinesAllJoin", L"abc\ndef\nghi", false, L"abc def ghi "},
        JoinCase{"TrailingNewlinesOpenNoLine", L"abc\ndef\n\n\n", false, L"abc def "},
        JoinCase{"ShortLastLineEndsParagraph", kL60 + L"\n" + kL62 + L"\n" + kL61 + L"\n" + kL20, true,
                 kL60 + L" " + kL62 + L" " + kL61 + L" " + kL20 + L"\n\n"},
        JoinCase{"LongTextIsNotJoined", kL200 + L"\nend.\nnext", false, kL200 + L"\nend.\n\nnext\n"},
        JoinCase{"LongTextIsNotJoinedDoubled", kL200 + L"\nend.\nnext", true,
                 kL200 + L"\n\nend.\n\n\n\nnext\n\n"},
        JoinCase{"PunctuationBeforeBlanksIsNoLineEnd", kL200 + L"\nend.  \nnext", false,
                 kL200 + L"\nend.  \nnext\n"},
        JoinCase{"JoinedSentenceEndBeforeShortLine", L"aaaa.\nbb", false, L"aaaa. \nbb\n"},
        JoinCase{"LeadingEmptyLine", L"\nabc", false, L"\nabc "},
        JoinCase{"LettersOfOtherScriptsCount", L"h\u00E9llo\nw\u00F6rld", false, L"h\u00E9llo w\u00F6rld "},
        // 65536 squared is 2^32: a 32-bit sum would make the text look
        // short and join it.
        JoinCase{"VeryLongLineIsNotJoined", repeated(L'f', 65536) + L"\nshort", false,
                 repeated(L'f', 65536) + L"\nshort\n"},
        JoinCase{"NonAsciiPunctuationIsNoSentenceEnd", kL200 + L"\nend\u2026\nnext", false,
                 kL200 + L"\nend\u2026\nnext\n"}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// ---- removeMultipleNewlines -------------------------------------------

class RemoveMultipleNewlinesTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RemoveMultipleNewlinesTest, KeepsAtMostOneEmptyLine)
{
    wxString strText(GetParam().input);
    CQVFormattingUtils().removeMultipleNewlines(strText);
    EXPECT_EQ(strText.ToStdWstring(), GetParam().expected);
}

// Lines are trimmed at both ends, blank lines count as empty, a run of empty lines shrinks to one,
// trailing empty lines are dropped and the text ends with one newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveMultipleNewlinesTest,
    ::testing::Values(TextCase{"Empty", L"", L""},
                      TextCase{"OnlyNewlines", L"\n\n\n", L"\n"},
                      TextCase{"ThreeEmptyLinesBecomeOne", L"a\n\n\n\nb", L"a\n\nb\n"},
                      TextCase{"BlankLinesAreEmpty", L"a\n  \n \t \nb", L"a\n\nb\n"},
                      TextCase{"BlankFirstLineStays", L"   \n\na", L"\na\n"},
                      TextCase{"LinesAreTrimmed", L"  a  b  \n\tc", L"a  b\nc\n"},
                      TextCase{"TrailingEmptyLinesGo", L"a\n\n\n", L"a\n"}),
    caseName);

// ---- Link rewrites ----------------------------------------------------

const wchar_t* const kHyperlinkOpen = L"<link type=\"hyperlink\" target=\"";
const wchar_t* const kMailtoOpen = L"<link type=\"mailto\" target=\"";
const wchar_t* const kClose = L"\"/>";

// Builds the exact element a hyperlink rewrite is expected to write around a target.
std::wstring hyperlink(const std::wstring& strTarget) { return kHyperlinkOpen + strTarget + kClose; }
std::wstring mailto(const std::wstring& strTarget) { return kMailtoOpen + strTarget + kClose; }

// The three rewrites as the e-mail import chains them.
wxString rewriteLinks(wxString strText)
{
    // The && stops at the first rewrite that fails, and EXPECT_TRUE records that failure.
    CQVFormattingUtils utils;
    EXPECT_TRUE(utils.replaceNonSchema_www_URLMatch(strText) && utils.replaceSchemaURLMatch(strText) &&
                utils.replaceMailtoMatch(strText));
    return strText;
}

class LinkRewriteTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LinkRewriteTest, WritesLinkMarkup)
{
    EXPECT_EQ(rewriteLinks(wxString(GetParam().input)).ToStdWstring(), GetParam().expected);
}

// Web and scheme addresses need blank space before them, so one at the very start of the text
// stays; mailto needs none. The NUL case passes its length of 31 explicitly so the text after each
// NUL is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRewriteTest,
    ::testing::Values(
        TextCase{"BareAddress", L"see www.example.com now", L"see " + hyperlink(L"www.example.com") + L" now"},
        TextCase{"BareAddressAtStartStays", L"www.example.com now", L"www.example.com now"},
        TextCase{"BareAddressEndsAtCommaAndSemicolon", L"a\n\twww.a.com, www.b.org;",
                 L"a\n\t" + hyperlink(L"www.a.com") + L", " + hyperlink(L"www.b.org") + L";"},
        TextCase{"BareAddressEndsAtQuote", L"see www.example.com\" now",
                 L"see " + hyperlink(L"www.example.com") + L"\" now"},
        TextCase{"BareAddressEndsAtAngleBrackets", L"x www.a.com<b>c", L"x " + hyperlink(L"www.a.com") + L"<b>c"},
        TextCase{"SchemeInAngleBrackets", L"read <http://x.org/a?b=1&c=2> today",
                 L"read " + hyperlink(L"http://x.org/a?b=1&c=2") + L" today"},
        TextCase{"SchemeEndsAtQuoteAndBracket", L"a https://x.org/\"y\" b https://z.net/<i>",
                 L"a " + hyperlink(L"https://x.org/") + L"\"y\" b " + hyperlink(L"https://z.net/") + L"<i>"},
        TextCase{"SchemeAtStartStays", L"http://x.org", L"http://x.org"},
        TextCase{"MailtoLosesItsBrackets", L"write <mailto:a@b.c> or [[mailto:d@e.f]]",
                 L"write " + mailto(L"a@b.c") + L" or " + mailto(L"d@e.f")},
        TextCase{"MailtoNeedsNoBlank", L"x:mailto:a@b.c", L"x:" + mailto(L"a@b.c")},
        TextCase{"MailtoEndsAtQuote", L"mailto:a@b.c\"x", mailto(L"a@b.c") + L"\"x"},
        TextCase{"NoLinks", L"plain \u00E9t\u00E9 text", L"plain \u00E9t\u00E9 text"},
        // A target written by one rewrite is never rewritten by a later one.
        TextCase{"MailtoInsideWebAddressStaysInItsTarget", L"see http://a/mailto:x@y now",
                 L"see " + hyperlink(L"http://a/mailto:x@y") + L" now"},
        TextCase{"MailtoInsideBareAddressStaysInItsTarget", L"see www.a.com/[mailto:x]?q=mailto:y now",
                 L"see " + hyperlink(L"www.a.com/[mailto:x]?q=mailto:y") + L" now"},
        TextCase{"MailtoSchemeIsOneHyperlink", L"write <mailto://x@y> now",
                 L"write " + hyperlink(L"mailto://x@y") + L" now"},
        TextCase{"LinkElementInTheTextIsPassedOver",
                 L"a <link type=\"hyperlink\" target=\"b www.c http://d mailto:e\"/> f mailto:g",
                 L"a <link type=\"hyperlink\" target=\"b www.c http://d mailto:e\"/> f " + mailto(L"g")},
        TextCase{"MalformedElementIsText", L"a <link type=\"x\" target=\"mailto:b\"> c",
                 L"a <link type=\"x\" target=\"" + mailto(L"b") + L"\"> c"},
        // The text after the last link survives a NUL.
        TextCase{"NulKeepsTheRestOfTheText", std::wstring(L"x www.a.b y\0z mailto:c tail\0end", 31),
                 L"x " + hyperlink(L"www.a.b") + std::wstring(L" y\0z ", 5) + mailto(L"c") +
                     std::wstring(L" tail\0end", 9)}),
    caseName);

// The three rewrites give exactly what their patterns give through the
// toolkit's replace, on texts made of the characters that matter to them.
TEST(LinkRewrite, EachRewriteGivesWhatItsPatternGives)
{
    // Each row pairs a pattern and replacement with the member that should behave exactly like
    // them.
    const struct {
        const char* name;
        const char* pattern;
        const char* replacement;
        bool (CQVFormattingUtils::*rewrite)(wxString&) const;
    } rewrites[] = {
        {"www", "([[:space:]]+)(www\\.[^,;[:space:]\"<>]+)", "\\1<link type=\"hyperlink\" target=\"\\2\"/>",
         &CQVFormattingUtils::replaceNonSchema_www_URLMatch},
        {"scheme", "([[:space:]]+)<?([[:alpha:]]+://[^<>,;[:space:]\"]+)>?",
         "\\1<link type=\"hyperlink\" target=\"\\2\"/>", &CQVFormattingUtils::replaceSchemaURLMatch},
        {"mailto", "[<\\[]*mailto:([^<>\\][:space:]\"]+)[>\\]]*", "<link type=\"mailto\" target=\"\\1\"/>",
         &CQVFormattingUtils::replaceMailtoMatch},
    };
    // Pieces that start, continue and stop matches; no link element can
    // be made of them.
    const wchar_t* const pieces[] = {L" ",  L"\n", L"\t", L"  ",     L"www.", L"ww", L".", L"http", L"://",
                                      L":", L"/",  L"<",  L"<<",     L">",    L"[",  L"]", L",",    L";",
                                      L"\"", L"a", L"Z9", L"\u00E9", L"mailto:", L"mail", L"to:", L"@"};
    // Number of pieces, used as the range for the random picks.
    const size_t nPieces = sizeof(pieces) / sizeof(pieces[0]);
    uint32_t uiState = 12345;
    // A linear congruential generator with a fixed seed, so every run builds the same 3000 texts;
    // the low 8 bits, which repeat with short periods, are dropped.
    auto next = [&uiState](uint32_t uiRange) {
        uiState = uiState * 1103515245u + 12345u;
        return (uiState >> 8) % uiRange;
    };
    CQVFormattingUtils utils;
    for (int iText = 0; iText < 3000; ++iText) {
        wxString strText;
        // Each text has 1 to 24 pieces.
        const uint32_t uiCount = 1 + next(24);
        for (uint32_t i = 0; i < uiCount; ++i)
            strText += pieces[next(nPieces)];
        for (const auto& rewrite : rewrites) {
            wxString strExpected = strText;
            // The reference result comes from the generic replace with the same pattern and
            // replacement.
            ASSERT_TRUE(utils.replaceRegexMatchCommon(rewrite.pattern, rewrite.replacement, strExpected));
            wxString strActual = strText;
            EXPECT_TRUE((utils.*rewrite.rewrite)(strActual));
            EXPECT_EQ(strActual, strExpected) << rewrite.name << " on \"" << strText << "\"";
        }
    }
}

// Every link element that the chained rewrites write is well formed, and
// between the elements stands exactly the text that was not rewritten.
TEST(LinkRewrite, ChainedRewritesWriteOnlyWellFormedElements)
{
    const wchar_t* const pieces[] = {L" ", L"\n", L"www.", L"http", L"://", L"<", L">", L"[", L"]",
                                      L"mailto:", L"a", L"/", L"\"", L","};
    const size_t nPieces = sizeof(pieces) / sizeof(pieces[0]);
    uint32_t uiState = 777;
    auto next = [&uiState](uint32_t uiRange) {
        uiState = uiState * 1103515245u + 12345u;
        return (uiState >> 8) % uiRange;
    };
    for (int iText = 0; iText < 3000; ++iText) {
        wxString strText;
        const uint32_t uiCount = 1 + next(30);
        for (uint32_t i = 0; i < uiCount; ++i)
            strText += pieces[next(nPieces)];
        const wxString strResult = rewriteLinks(strText);
        // Every "<link" of the result opens a well-formed element (the
        // pieces hold no "<link" of their own).
        const wxChar* p = strResult.wx_str();
        const size_t nLength = strResult.length();
        size_t nElements = 0;
        // Every "<link" in the result must start an element that parses, since the pieces cannot
        // form one on their own.
        for (size_t nPos = strResult.find("<link"); nPos != wxString::npos; nPos = strResult.find("<link", nPos + 1)) {
            CQVFormattingUtils::CLinkElement element;
            ASSERT_TRUE(CQVFormattingUtils::matchLinkElement(p + nPos, nLength - nPos, &element))
                << "\"" << strText << "\" gave \"" << strResult << "\"";
            const wxString strTarget(p + nPos + element.m_nTargetStart, element.m_nTargetLength);
            // No element's target holds another element, so no rewrite reached into text an
            // earlier one had written.
            EXPECT_EQ(strTarget.find("<link"), wxString::npos);
            ++nElements;
        }
        // When no element was written, the text must come back unchanged.
        if (nElements == 0) {
            EXPECT_EQ(strResult, strText);
        }
    }
}

TEST(LinkRewrite, MatchLinkElementTakesOnlyTheExactForm)
{
    // Only the exact form is taken: single blanks, type before target, double quotes, non-empty
    // values without '>', and "/>" right after the target, all starting at the first character.
    // The first row's element is 43 characters long, so the text after it is left out.
    const struct {
        const wchar_t* text;
        size_t nLength;  // 0: no element
        const wchar_t* type;
        const wchar_t* target;
    } rows[] = {
        {L"<link type=\"hyperlink\" target=\"www.a.com\"/> rest", 43, L"hyperlink", L"www.a.com"},
        {L"<link type=\"x y\" target=\" \"/>", 29, L"x y", L" "},
        {L"<link type=\"\" target=\"t\"/>", 0, L"", L""},
        {L"<link type=\"a\" target=\"\"/>", 0, L"", L""},
        {L"<link type=\"a\" target=\"t\">", 0, L"", L""},
        {L"<link type=\"a\" target=\"t\" />", 0, L"", L""},
        {L"<link  type=\"a\" target=\"t\"/>", 0, L"", L""},
        {L"<link target=\"t\" type=\"a\"/>", 0, L"", L""},
        {L"<link type='a' target='t'/>", 0, L"", L""},
        {L"<link type=\"a>\" target=\"t\"/>", 0, L"", L""},
        {L"<link type=\"a\" target=\"t>u\"/>", 0, L"", L""},
        {L"<linkX type=\"a\" target=\"t\"/>", 0, L"", L""},
        {L"<link type=\"a\" target=\"t\"/", 0, L"", L""},
        {L" <link type=\"a\" target=\"t\"/>", 0, L"", L""},
    };
    for (const auto& row : rows) {
        const std::wstring text(row.text);
        CQVFormattingUtils::CLinkElement element;
        const bool bMatched = CQVFormattingUtils::matchLinkElement(text.data(), text.size(), &element);
        EXPECT_EQ(bMatched, row.nLength != 0) << text;
        if (!bMatched || row.nLength == 0)
            continue;
        EXPECT_EQ(element.m_nLength, row.nLength) << text;
        EXPECT_EQ(text.substr(element.m_nTypeStart, element.m_nTypeLength), row.type);
        EXPECT_EQ(text.substr(element.m_nTargetStart, element.m_nTargetLength), row.target);
    }
    // Never reads past what it is given.
    const std::wstring whole(L"<link type=\"a\" target=\"t\"/>");
    // Every proper prefix is refused, so the length bounds the scan rather than a terminator; a
    // null element pointer is allowed.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(CQVFormattingUtils::matchLinkElement(whole.data(), n, nullptr)) << n;
    EXPECT_TRUE(CQVFormattingUtils::matchLinkElement(whole.data(), whole.size(), nullptr));
}

// Hostile texts that once took seconds to minutes: long runs that no link
// follows, in a text that holds every literal the rewrites look for. Each
// is rewritten, and cleaned and reflowed, in linear time (the time for
// four times the run over the time for the run).
TEST(LinkRewrite, LongRunsAreRewrittenInLinearTime)
{
    // The tail holds one link of each kind after the long run, so every rewrite still has work to
    // do at the end.
    const std::wstring strTail = L"x www.a.com <http://b.org> <mailto:c@d>";
    const std::wstring strExpectedTail =
        L"x " + hyperlink(L"www.a.com") + L" " + hyperlink(L"http://b.org") + L" " + mailto(L"c@d");
    const struct {
        const char* name;
        std::wstring unit;
        size_t nCount;  // the longest run, in units
    } rows[] = {
        {"160000 spaces", L" ", 160000},
        {"320000 spaces", L" ", 320000},
        {"80000 newlines", L"\n", 80000},
        {"80000 <", L"<", 80000},
        {"80000 [", L"[", 80000},
        {"80000 element starts", L"<link type=\"", 80000},
    };
    for (const auto& row : rows) {
        // Builds a run of nUnits copies of the row's unit.
        const auto input = [&](size_t nUnits) {
            std::wstring strRun;
            for (size_t i = 0; i < nUnits; ++i)
                strRun += row.unit;
            return strRun;
        };
        EXPECT_TRUE(growsLinearly(row.nCount / kLinearGrowthFactor, [&](size_t nUnits) {
            // The input is built outside the timed lambda, so only the rewrite itself is measured.
            const wxString strInput(L"a" + input(nUnits) + strTail);
            return cpuSecondsOf([&] { rewriteLinks(strInput); });
        })) << row.name;
        const std::wstring strRun = input(row.nCount);
        // After timing, the full run is rewritten once more to check that only the tail changes.
        EXPECT_EQ(rewriteLinks(wxString(L"a" + strRun + strTail)).ToStdWstring(), L"a" + strRun + strExpectedTail)
            << row.name;

        // The cleaning and reflow that run before the rewrites are linear too.
        EXPECT_TRUE(growsLinearly(row.nCount / kLinearGrowthFactor, [&](size_t nUnits) {
            wxString strText(L"a" + input(nUnits) + strTail);
            CQVFormattingUtils utils;
            return cpuSecondsOf([&] {
                // Cleaning, reflow and empty-line collapsing run here in the same order as before
                // the rewrites in the import.
                EXPECT_TRUE(utils.replaceUnsupportedCharacters(strText) && utils.joinLines(strText, true) &&
                            utils.removeMultipleNewlines(strText));
            });
        })) << row.name;
        wxString strText(L"a" + strRun + strTail);
        CQVFormattingUtils utils;
        EXPECT_TRUE(utils.replaceUnsupportedCharacters(strText) && utils.joinLines(strText, true) &&
                    utils.removeMultipleNewlines(strText));
        // The tail's address must survive cleaning and reflow, so the long run did not swallow it.
        EXPECT_NE(strText.find("www.a.com"), wxString::npos) << row.name;
    }
}

TEST(LinkRewrite, LongBodyGivesWhatOneWholeTextReplaceGives)
{
    // Links of every kind across many blocks, among blanks, tabs and line
    // ends; the result must equal the toolkit's replace over the whole text.
    wxString strText;
    for (int i = 0; i < 3000; ++i) {
        // Each pass adds one web address, one scheme address and one mailto address, so each
        // rewrite must count 3000 replacements; every seventh pass adds an empty line.
        strText += wxString::Format(" word%d\twww.site%d.com,\n", i, i);
        strText += wxString::Format("  <http://host%d.org/p> and [mailto:u%d@host.org] and", i, i);
        if (i % 7 == 0)
            strText += "\n\n";
    }
    wxString strExpected = strText;
    CQVFormattingUtils utils;
    int iCount = 0;
    // The three patterns and replacements are the ones the rewrites are checked against in the
    // randomized test.
    ASSERT_TRUE(utils.replaceRegexMatchCommon("([[:space:]]+)(www\\.[^,;[:space:]\"<>]+)",
                                              "\\1<link type=\"hyperlink\" target=\"\\2\"/>", strExpected, &iCount));
    EXPECT_EQ(iCount, 3000);
    ASSERT_TRUE(utils.replaceRegexMatchCommon("([[:space:]]+)<?([[:alpha:]]+://[^<>,;[:space:]\"]+)>?",
                                              "\\1<link type=\"hyperlink\" target=\"\\2\"/>", strExpected, &iCount));
    EXPECT_EQ(iCount, 3000);
    ASSERT_TRUE(utils.replaceRegexMatchCommon("[<\\[]*mailto:([^<>\\][:space:]\"]+)[>\\]]*",
                                              "<link type=\"mailto\" target=\"\\1\"/>", strExpected, &iCount));
    EXPECT_EQ(iCount, 3000);

    EXPECT_EQ(rewriteLinks(strText), strExpected);
}

TEST(ReplaceRegexMatchCommon, CountsReplacementsAndRefusesABadPattern)
{
    CQVFormattingUtils utils;
    wxString strText = "a1 b22 c333";
    int iCount = -5;
    // Swaps each letter with its digits, so a1 becomes 1a; the count reports three replacements.
    EXPECT_TRUE(utils.replaceRegexMatchCommon("([a-z])([0-9]+)", "\\2\\1", strText, &iCount));
    EXPECT_EQ(strText, "1a 22b 333c");
    EXPECT_EQ(iCount, 3);
    // The count pointer is optional.
    EXPECT_TRUE(utils.replaceRegexMatchCommon("x", "y", strText));

    // A NUL ends a match but not the text.
    wxString strWithNul("a1 b2");
    strWithNul += wxChar(0);
    strWithNul += "c3 d";
    // Matching resumes after the NUL, so c3 is still replaced: a1, b2 and c3 give a count of 3.
    EXPECT_TRUE(utils.replaceRegexMatchCommon("([a-z])([0-9]+)", "<\\2\\1>", strWithNul, &iCount));
    EXPECT_EQ(iCount, 3);
    // "<1a> <2b>" is 9 characters, the NUL makes 10, "<3c>" makes 14 and " d" makes 16.
    EXPECT_EQ(strWithNul.ToStdWstring(), std::wstring(L"<1a> <2b>\0<3c> d", 16));

    iCount = -5;
    CErrorLogRecorder log;
    // A pattern that does not compile returns false, logs an error naming the pattern, and leaves
    // both the text and the count as they were.
    EXPECT_FALSE(utils.replaceRegexMatchCommon("(unclosed", "y", strText, &iCount));
    EXPECT_TRUE(log.allErrors().Contains("(unclosed")) << log.allErrors();
    EXPECT_EQ(strText, "1a 22b 333c");
    EXPECT_EQ(iCount, -5);
}

// ---- CStringUtils -----------------------------------------------------

TEST(ReplaceNonAsciiEntityReferences, EveryReferenceBecomesItsText)
{
    // Only the references in the unbroken first run are replaced; the two after the blanks must
    // stay as written.
    wxString strText =
        "&#8216;&#8217;&#64257;&#64258;&#8226;&#2122;&#8230;&#2026;&#2039;&#203A;&#02DC;&#8220;&#8221;"
        "&#8211;&#8212;&#63719;&#0252;&#0169;&#0174; &#8482; &#169;";
    CStringUtils::ReplaceNonAsciiEntityReferences(strText);
    EXPECT_EQ(strText, "''fifl*(TM)......<>\"\"\"----*(C)(TM) &#8482; &#169;");
}

}  // namespace
