#include <gtest/gtest.h>

#include <climits>

#include <wx/regex.h>

#include "ErrorLogRecorder.h"
#include "velmodata/QVFormattingUtils.h"

namespace {

// Test texts are written with C escapes; a wide literal keeps characters
// of other scripts exact.
struct TextCase {
    const char* name;
    std::wstring input;
    std::wstring expected;
};

std::string caseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

std::wstring repeated(wchar_t ch, size_t n) { return std::wstring(n, ch); }

// ---- replaceUnsupportedCharacters ---------------------------------------

class ReplaceUnsupportedTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReplaceUnsupportedTest, CleansTheText)
{
    wxString strText(GetParam().input);
    CQVFormattingUtils().replaceUnsupportedCharacters(strText);
    EXPECT_EQ(strText.ToStdWstring(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceUnsupportedTest,
    ::testing::Values(TextCase{"Empty", L"", L""},
                      TextCase{"TabIsFourBlanks", L"a\tb", L"a    b"},
                      TextCase{"CrLfAndLoneCr", L"a\r\nb\rc", L"a\nb\nc"},
                      TextCase{"CrCrLfIsTwoLf", L"\r\r\n", L"\n\n"},
                      TextCase{"NoBreakSpace", L"a\u00A0b", L"a b"},
                      TextCase{"FormFeedBellVerticalTab", L"a\fb\ac\vd", L"a b c d"},
                      TextCase{"LettersOfOtherScriptsStay", L"Stra\u00DFe \u0436\u0443\u043A \u65E5\u672C", L"Stra\u00DFe \u0436\u0443\u043A \u65E5\u672C"},
                      TextCase{"DeleteAndC1Stay", L"a\x7F\x81", L"a\x7F\x81"}),
    caseName);

TEST(ReplaceUnsupportedCharacters, BlanksEveryControlButTabLfCr)
{
    CQVFormattingUtils utils;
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
    EXPECT_EQ(strText, "    x        ");
}

TEST(IsSupportedChar, OnlyFormFeedBellAndVerticalTabAreNot)
{
    CQVFormattingUtils utils;
    for (int iCode = 0; iCode < 256; ++iCode) {
        const bool bUnsupported = iCode == 7 || iCode == 11 || iCode == 12;
        EXPECT_EQ(utils.isSupportedChar(static_cast<wxChar>(iCode)), !bUnsupported) << "code " << iCode;
    }
}

// ---- calculateRMSValue ------------------------------------------------

TEST(CalculateRMSValue, TruncatedRootOfTheIntegerMeanOfSquares)
{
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
            EXPECT_EQ(utils.shouldLineBeJoined(wxString(row.uiLength, 'x'), wxString(), row.uiRMS), row.bJoin);
        }
    }
}

// ---- joinLines --------------------------------------------------------

struct JoinCase {
    const char* name;
    std::wstring input;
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

const std::wstring kL60 = repeated(L'a', 60), kL62 = repeated(L'b', 62), kL61 = repeated(L'c', 61),
                   kL20 = repeated(L'd', 20), kL200 = repeated(L'e', 200);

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

std::wstring hyperlink(const std::wstring& strTarget) { return kHyperlinkOpen + strTarget + kClose; }
std::wstring mailto(const std::wstring& strTarget) { return kMailtoOpen + strTarget + kClose; }

// The three rewrites as the e-mail import chains them.
wxString rewriteLinks(wxString strText)
{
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
        TextCase{"NoLinks", L"plain \u00E9t\u00E9 text", L"plain \u00E9t\u00E9 text"}),
    caseName);

TEST(LinkRewrite, LongBodyGivesWhatOneWholeTextReplaceGives)
{
    // Links of every kind across many blocks, among blanks, tabs and line
    // ends; the result must equal the toolkit's replace over the whole text.
    wxString strText;
    for (int i = 0; i < 3000; ++i) {
        strText += wxString::Format(" word%d\twww.site%d.com,\n", i, i);
        strText += wxString::Format("  <http://host%d.org/p> and [mailto:u%d@host.org] and", i, i);
        if (i % 7 == 0)
            strText += "\n\n";
    }
    wxString strExpected = strText;
    CQVFormattingUtils utils;
    int iCount = 0;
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
    EXPECT_TRUE(utils.replaceRegexMatchCommon("([a-z])([0-9]+)", "\\2\\1", strText, &iCount));
    EXPECT_EQ(strText, "1a 22b 333c");
    EXPECT_EQ(iCount, 3);
    EXPECT_TRUE(utils.replaceRegexMatchCommon("x", "y", strText));

    iCount = -5;
    CErrorLogRecorder log;
    EXPECT_FALSE(utils.replaceRegexMatchCommon("(unclosed", "y", strText, &iCount));
    EXPECT_TRUE(log.allErrors().Contains("(unclosed")) << log.allErrors();
    EXPECT_EQ(strText, "1a 22b 333c");
    EXPECT_EQ(iCount, -5);
}

// ---- CStringUtils -----------------------------------------------------

TEST(ReplaceNonAsciiEntityReferences, EveryReferenceBecomesItsText)
{
    wxString strText =
        "&#8216;&#8217;&#64257;&#64258;&#8226;&#2122;&#8230;&#2026;&#2039;&#203A;&#02DC;&#8220;&#8221;"
        "&#8211;&#8212;&#63719;&#0252;&#0169;&#0174; &#8482; &#169;";
    CStringUtils::ReplaceNonAsciiEntityReferences(strText);
    EXPECT_EQ(strText, "''fifl*(TM)......<>\"\"\"----*(C)(TM) &#8482; &#169;");
}

}  // namespace
