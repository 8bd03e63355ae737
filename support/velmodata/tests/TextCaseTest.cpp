/*
 * Tests CTextCase's Unicode case folding and its case-blind comparison. Both are run under the "C"
 * character locale, where only A-Z would change if the C library did the folding. The fold cases
 * cover letters outside ASCII, full folding that lengthens text, both Greek sigmas, embedded NULs
 * and a lone surrogate.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ScopedCtypeLocale.h"
#include "velmodata/TextCase.h"

using namespace std::string_literals;

namespace {
// The name labels the test in gtest's output; text is folded and compared with expected.
struct FoldCase {
    const char* name;
    std::wstring text;
    std::wstring expected;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const FoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextCaseFoldTest : public ::testing::TestWithParam<FoldCase> {};

// The program's own character locale: only A-Z would change through it.
TEST_P(TextCaseFoldTest, FoldsByUnicodeInTheCLocale)
{
    CScopedCtypeLocale locale("C");
    ASSERT_TRUE(locale.isSet());
    const FoldCase& c = GetParam();
    // Builds the wxString from data and size so that embedded NULs are kept and not treated as the
    // end of the text.
    const wxString strText(c.text.data(), c.text.size());
    EXPECT_EQ(CTextCase::fold(strText).ToStdWstring(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextCaseFoldTest,
    ::testing::Values(FoldCase{"Empty", L"", L""},
                      FoldCase{"Ascii", L"LONG words, 42", L"long words, 42"},
                      FoldCase{"Czech", L"ČEŠTINA", L"čeština"},
                      FoldCase{"Russian", L"Русский", L"русский"},
                      FoldCase{"GreekWithAccent", L"ΕΛΛΗΝΙΚΆ", L"ελληνικά"},
                      FoldCase{"French", L"École", L"école"},
                      FoldCase{"Swedish", L"ÅSA", L"åsa"},
                      FoldCase{"AlreadyFolded", L"čeština-1.jpg", L"čeština-1.jpg"},
                      // Full folding: the text grows.
                      FoldCase{"SharpS", L"Straße", L"strasse"},
                      // Both Greek sigmas are one letter.
                      FoldCase{"FinalSigma", L"ΟΔΌΣ οδός", L"οδόσ οδόσ"},
                      FoldCase{"NulKeepsTheRest", L"Ä\0B\0"s, L"ä\0b\0"s},
                      FoldCase{"LoneSurrogate", L"\xD800Z"s, L"\uFFFDz"}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// sameIgnoringCase compares the folded texts, so "STRASSE" and "straße" match because both fold to
// "strasse".
TEST(TextCaseSameTest, EqualTextsOnceCaseIsIgnored)
{
    CScopedCtypeLocale locale("C");
    ASSERT_TRUE(locale.isSet());
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool bSame;
    } rows[] = {
        {L"Übung.jpg", L"übung.JPG", true},
        {L"STRASSE", L"straße", true},
        {L"ΕΛΛΗΝΙΚΆ", L"Ελληνικά", true},
        {L"intro.jpg", L"INTRO.JPG", true},
        // Accents are letters of their own, not case.
        {L"École", L"ecole", false},
        {L"Åsa", L"asa", false},
        {L"abc", L"abcd", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CTextCase::sameIgnoringCase(row.a, row.b), row.bSame) << wxString(row.a) << " / " << wxString(row.b);
}
}  // namespace
