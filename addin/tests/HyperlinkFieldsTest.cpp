#include <gtest/gtest.h>

#include <random>

#include <wx/regex.h>

#include "addin/HyperlinkFields.h"

namespace {
// The rewrite as the three patterns define it, through the toolkit's
// regular expressions: right, but slow on long texts (each replacement
// copies the rest), so only the reference for short ones.
wxString rewriteByPatterns(wxString str)
{
    wxRegEx mailField("HYPERLINK[[:space:]]+\"(mailto:([^\"]+))\"", wxRE_ADVANCED);
    wxRegEx mailRepeat("(<mailto:([^>]+)>)<\\2>", wxRE_ADVANCED);
    wxRegEx anyField("(HYPERLINK[[:space:]]+\"([^\"]+)\"(<\\2>)?)", wxRE_ADVANCED);
    mailField.Replace(&str, "<\\1>");
    mailRepeat.Replace(&str, "\\1");
    anyField.Replace(&str, "<\\2>");
    return str;
}
}  // namespace

TEST(HyperlinkFieldsTest, TheScanRewritesAsThePatternsDo)
{
    // Texts built from the pieces the patterns care about, many of them
    // broken fields.
    const std::vector<wxString> pieces = {"HYPERLINK", " ", "  ", "\t", "\n", "\"", "mailto:", "<", ">", "a",
                                          "b@c.d", "http://x.y/", "<mailto:", "\"mailto:a@b\"", "<a@b>", "H",
                                          "\"http://x.y/\"", "<http://x.y/>", "HYPERLINK \"", "é"};
    std::mt19937 random(20240131);
    std::uniform_int_distribution<size_t> pieceOf(0, pieces.size() - 1);
    std::uniform_int_distribution<int> lengthOf(1, 14);
    for (int n = 0; n < 20000; ++n) {
        wxString strText;
        for (int i = lengthOf(random); i > 0; --i)
            strText += pieces[pieceOf(random)];
        ASSERT_EQ(CHyperlinkFields::rewrite(strText), rewriteByPatterns(strText)) << strText;
    }
}

TEST(HyperlinkFieldsTest, LongTextsWithManyOrBrokenFields)
{
    // Each of these took the pattern replacement minutes; the scan reads
    // them once.
    wxString strFields, strExpected;
    for (int i = 0; i < 20000; ++i) {
        strFields += "See HYPERLINK \"http://example.org/p\"<http://example.org/p> or HYPERLINK \"mailto:x@y.z\"<x@y.z>.\n";
        strExpected += "See <http://example.org/p> or <mailto:x@y.z>.\n";
    }
    EXPECT_EQ(CHyperlinkFields::rewrite(strFields), strExpected);

    wxString strUnclosed;
    for (int i = 0; i < 80000; ++i)
        strUnclosed += "HYPERLINK \"";
    // Every field's target runs to the next quote, which opens the next field.
    wxString strUnclosedExpected;
    for (int i = 0; i < 40000; ++i)
        strUnclosedExpected += "<HYPERLINK >";
    EXPECT_EQ(CHyperlinkFields::rewrite(strUnclosed), strUnclosedExpected);

    wxString strNested;
    for (int i = 0; i < 40000; ++i)
        strNested += "<mailto:";
    strNested += "a><" + strNested + "a>";
    EXPECT_EQ(CHyperlinkFields::rewrite(strNested), strNested);
}
