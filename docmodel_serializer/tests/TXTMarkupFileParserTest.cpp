/*
 * Checks CTXTMarkupFileParser, which splits each line into words like the text parser, without
 * reflowing, and turns each well-formed <link type="..." target="..."/> element into a link item
 * backed by a link record in the model. Table-driven cases compare rendered text to show which
 * look-alike elements stay as text. Other tests check the records' type, keyword and target, the
 * recorded file name, mail bodies rewritten by CQVFormattingUtils, linear load time on long runs,
 * many links on one line, and calling handleParseLink and handleParseData directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/tokenzr.h>

#include "ImportTestSupport.h"
#include "LinearGrowth.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/TXTMarkupFileParser.h"
#include "velmodata/QVFormattingUtils.h"

namespace {

// Builds the only form the parser accepts, as HandleParseLinkTakesOnlyWellFormedElements shows:
// double quotes, type before target, and a closing "/>".
std::string hyperlink(const std::string& strTarget)
{
    return "<link type=\"hyperlink\" target=\"" + strTarget + "\"/>";
}
std::string mailto(const std::string& strTarget) { return "<link type=\"mailto\" target=\"" + strTarget + "\"/>"; }

struct MarkupCase {
    const char* name;
    std::string bytes;
    std::wstring rendered;  // page markers left out
};

class TXTMarkupFileParserTest : public CImportTest, public ::testing::WithParamInterface<MarkupCase> {};

// The .txt_markup name is not what picks this parser; other tests load files named .txt with it.
TEST_P(TXTMarkupFileParserTest, GivesWordsAndLinkItems)
{
    CTXTMarkupFileParser parser(&m_dm, writeFile("body.txt_markup", GetParam().bytes));
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(renderedText().ToStdWstring(), GetParam().rendered);
}

// Blanks next to a link give no space item. Only hyperlink and mailto add an item; an element of
// another type is taken out and adds nothing. Anything not matching the exact form stays as text,
// even when a real element follows on the line. When a well-formed element sits inside another's
// target, only the inner one is taken and the outer's text stays. A NUL separates words like a
// blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, TXTMarkupFileParserTest,
    ::testing::Values(
        // Not cleaned or reflowed: each line is split as it stands.
        MarkupCase{"NoLinkIsPlainSplitting", "  plain  words\there\n\nnext", L"plain words here\n\nnext\n"},
        MarkupCase{"BlanksNextToALinkGiveNoSpace", "see " + hyperlink("www.example.com") + " now\n",
                   L"see{link:hyperlink}now\n"},
        MarkupCase{"TwoLinksInOrder", "a " + hyperlink("http://x.org") + " b " + mailto("u@h.org") + " c\r\n",
                   L"a{link:hyperlink}b{link:mailto}c\n"},
        MarkupCase{"AdjacentLinksAtLineEnds", mailto("a@b") + mailto("c@d") + "\n" + hyperlink("www.e.f"),
                   L"{link:mailto}{link:mailto}\n{link:hyperlink}\n"},
        MarkupCase{"OtherTypeAddsNothing", "a <link type=\"video\" target=\"x.avi\"/> b\n", L"ab\n"},
        // Things that only look like an element stay text.
        MarkupCase{"WordInAngleBracketsStays", "the <linkage> word\n", L"the <linkage> word\n"},
        MarkupCase{"HtmlLinkElementStays", "see <link rel=\"stylesheet\" href=\"x.css\"> now\n",
                   L"see <link rel=\"stylesheet\" href=\"x.css\"> now\n"},
        MarkupCase{"EmptyElementStays", "a <link> b <link\n", L"a <link> b <link\n"},
        MarkupCase{"SingleQuotesStay", "a <link type='mailto' target='x@y'/> b\n",
                   L"a <link type='mailto' target='x@y'/> b\n"},
        MarkupCase{"TextElementThenLink", "<link rel=x> a " + mailto("m@x") + " b\n",
                   L"<link rel=x> a{link:mailto}b\n"},
        // Text that merely starts like an element before a real one stays.
        MarkupCase{"LookAlikeBeforeALinkStays",
                   "keep <linkX text <link type=\"hyperlink\" target=\"t\"/> tail\n",
                   L"keep <linkX text{link:hyperlink}tail\n"},
        MarkupCase{"OpenElementBeforeALinkStays", "a <link " + mailto("m@x") + " <link type=\"b\n",
                   L"a <link{link:mailto}<link type=\"b\n"},
        MarkupCase{"NestedElementKeepsItsText",
                   "<link type=\"hyperlink\" target=\"http://a/" + mailto("x@y") + "\"/>\n",
                   L"<link type=\"hyperlink\" target=\"http://a/{link:mailto}\"/>\n"},
        MarkupCase{"NulInTheMiddleOfALine", std::string("a b\0c ", 7) + mailto("m") + std::string(" d\0\0e\n", 6),
                   L"a b c{link:mailto}d e\n"},
        // Each line is UTF-8 when it can be, else Windows-1252.
        MarkupCase{"OtherScriptsAndEncodings",
                   "\xD0\xBC\xD0\xB8\xD1\x80 " + hyperlink("www.\xC3\xBC.de") + "\ncaf\xE9 " + mailto("\xE9@x") + "\n",
                   L"\u043C\u0438\u0440{link:hyperlink}\ncaf\u00E9{link:mailto}\n"}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

TEST_F(CImportTest, MarkupLinkRecordsCarryTypeKeywordAndTarget)
{
    const wxString strPath =
        writeFile("mail.txt", "see " + hyperlink("www.example.com/a?b=1") + " or " + mailto("me@example.org") + "\n");
    CTXTMarkupFileParser parser(&m_dm, strPath);
    ASSERT_TRUE(parser.load());

    const struct {
        wxInt32 iType;
        const char* keyword;
        const char* target;
    } expected[] = {{0x80, "hyperlink", "www.example.com/a?b=1"}, {0x100, "mailto", "me@example.org"}};
    // Exactly two records, one for each element, and the items below refer to them in file order.
    ASSERT_EQ(m_dm.getLinkInfo()->GetCount(), 2u);
    size_t nLink = 0;
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (!pNode->GetData()->isOfType(eDITLinkInfoRef))
            continue;
        ASSERT_LT(nLink, 2u);
        // Each link item reaches its record through a node of the model's link list.
        const CLinkInfo* pLink = static_cast<CDITLinkInfoRef*>(pNode->GetData())->getLinkInfoListNode()->GetData();
        EXPECT_EQ(pLink->getType(), expected[nLink].iType);
        EXPECT_EQ(pLink->getKeyword(), expected[nLink].keyword);
        EXPECT_EQ(pLink->getArg1(), expected[nLink].target);
        ++nLink;
    }
    EXPECT_EQ(nLink, 2u);
    // Link items stand between words; no word carries the link.
    const auto* pSee = static_cast<const CDITWord*>(CDocBuilder::findWordNode(m_dm, "see")->GetData());
    // The link is its own item, so the word before it gets no background link.
    EXPECT_EQ(pSee->getBackgroundLinkInfoNode(), nullptr);

    wxFileName expectedName(strPath);
    // The name is recorded with the txt_markup extension even though the file was written as
    // mail.txt.
    expectedName.SetExt("txt_markup");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), expectedName.GetFullPath());
    EXPECT_EQ(rendered(), "{page1}see{link:hyperlink}or{link:mailto}\n{/page1}");
}

// A mail body as the e-mail import prepares it: a quote after an address
// once made markup that failed the whole import.
TEST_F(CImportTest, RewrittenMailBodyLoads)
{
    wxString strBody = "see www.example.com\" now, mail <mailto:a@b.c> or visit <https://x.org/<b>>\n";
    CQVFormattingUtils utils;
    // && stops at the first rewrite that fails, so all three must succeed for the body to be
    // loaded.
    ASSERT_TRUE(utils.replaceNonSchema_www_URLMatch(strBody) && utils.replaceSchemaURLMatch(strBody) &&
                utils.replaceMailtoMatch(strBody));
    CTXTMarkupFileParser parser(&m_dm, writeFile("body.txt", std::string(strBody.utf8_str())));
    ASSERT_TRUE(parser.load());
    // The angle brackets around the two addresses are gone, while the quote after the www address
    // and the trailing "<b>>" stay as text.
    EXPECT_EQ(renderedText(), "see{link:hyperlink}\" now, mail{link:mailto}or visit{link:hyperlink}<b>>\n");
}

// A mailto inside a web address stays in the address's target.
TEST_F(CImportTest, RewrittenAddressWithAMailtoLoadsAsOneHyperlink)
{
    wxString strBody = "see http://a/mailto:x@y now\n";
    CQVFormattingUtils utils;
    ASSERT_TRUE(utils.replaceNonSchema_www_URLMatch(strBody) && utils.replaceSchemaURLMatch(strBody) &&
                utils.replaceMailtoMatch(strBody));
    CTXTMarkupFileParser parser(&m_dm, writeFile("body.txt", std::string(strBody.utf8_str())));
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(renderedText(), "see{link:hyperlink}now\n");
    ASSERT_EQ(m_dm.getLinkInfo()->GetCount(), 1u);
    // One record whose target keeps the whole address, its mailto part included.
    EXPECT_EQ(m_dm.getLinkInfo()->GetFirst()->GetData()->getArg1(), "http://a/mailto:x@y");
}

// Long runs on one line load in linear time (the time for four times the
// run over the time for the run).
TEST_F(CImportTest, HostileMarkupLoadsInLinearTime)
{
    const struct {
        const char* name;
        std::string unit;
        size_t nCount;  // the longest run, in units
    } rows[] = {
        {"320000 spaces", " ", 320000},
        {"80000 newlines", "\n", 80000},
        {"80000 <", "<", 80000},
        {"80000 element starts", "<link type=\"", 80000},
    };
    for (const auto& row : rows) {
        std::string run;
        std::unique_ptr<CDataManager> pLoaded;
        // The lambda is measured at growing sizes; each call rebuilds the run, loads into a fresh
        // model, and keeps that model in pLoaded.
        EXPECT_TRUE(growsLinearly(row.nCount / kLinearGrowthFactor, [&](size_t nUnits) {
            run.clear();
            for (size_t i = 0; i < nUnits; ++i)
                run += row.unit;
            auto pDm = std::make_unique<CDataManager>(m_tmpDir.path());
            EXPECT_TRUE(pDm->initialize("/opt/quorvel"));
            // The run sits between a word and a mailto link, so the link must still be found after
            // it.
            CTXTMarkupFileParser parser(pDm.get(), writeFile("hostile.txt_markup", "a " + run + " " + mailto("m") + " z\n"));
            const double dSeconds = cpuSecondsOf([&] { EXPECT_TRUE(parser.load()) << row.name; });
            // Moved out so the model of the last and longest load outlives the lambda.
            pLoaded = std::move(pDm);
            return dSeconds;
        })) << row.name;
        // The last load was of the longest run: every character of the run
        // that is not white space stays.
        ASSERT_TRUE(pLoaded);
        ASSERT_EQ(run.size(), row.nCount * row.unit.size()) << row.name;
        std::vector<wxString> expected{"a"};
        // wxTOKEN_STRTOK skips empty tokens, so runs of spaces or newlines give no words, a '<'
        // run gives one, and element starts split at each blank.
        wxStringTokenizer tokens(run, " \n", wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens())
            expected.push_back(tokens.GetNextToken());
        expected.push_back("z");
        std::vector<wxString> actual;
        for (wxCDataInfoListNode* pNode = pLoaded->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->isOfType(eDITWord))
                actual.push_back(CDocBuilder::wordAt(pNode));
        }
        EXPECT_EQ(actual, expected) << row.name;
        // Only the trailing mailto makes a record; none of the partial element starts does.
        EXPECT_EQ(pLoaded->getLinkInfo()->GetCount(), 1u) << row.name;
    }
}

TEST_F(CImportTest, ThousandsOfLinksOnOneLine)
{
    const int kLinks = 20000;
    std::string line;
    for (int i = 0; i < kLinks; ++i)
        line += "w" + std::to_string(i) + " " + hyperlink("www.site" + std::to_string(i) + ".com") + " <link x> ";
    CTXTMarkupFileParser parser(&m_dm, writeFile("many.txt", line + "\n"));
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(m_dm.getLinkInfo()->GetCount(), static_cast<size_t>(kLinks));
    EXPECT_EQ(words().size(), static_cast<size_t>(3 * kLinks));
    // The last record is for the last element written, so records keep file order.
    EXPECT_EQ(m_dm.getLinkInfo()->GetLast()->GetData()->getArg1(), wxString::Format("www.site%d.com", kLinks - 1));
}

TEST_F(CImportTest, HandleParseLinkTakesOnlyWellFormedElements)
{
    // Empty path: handleParseLink is called directly, with no load.
    CTXTMarkupFileParser parser(&m_dm, wxString());
    EXPECT_TRUE(parser.handleParseLink(mailto("x@y")));
    EXPECT_TRUE(parser.handleParseLink("<link type=\"sound\" target=\"a.wav\"/>"));
    // Wrong attribute order, or a missing "/>", makes the call return false and add nothing; the
    // "sound" element is accepted but, as the rendered text shows, adds no item.
    EXPECT_FALSE(parser.handleParseLink("<link target=\"x\" type=\"mailto\"/>"));
    EXPECT_FALSE(parser.handleParseLink("<link type=\"mailto\" target=\"x\">"));
    EXPECT_EQ(renderedText(), "{link:mailto}");
    // Text passed in directly is added after the earlier link item, and the look-alike "<linkage>"
    // stays a word.
    EXPECT_TRUE(parser.handleParseData("a <linkage> b\n"));
    EXPECT_EQ(renderedText(), "{link:mailto}a <linkage> b\n");
}

TEST_F(CImportTest, MissingMarkupFileFails)
{
    // A missing file fails the load and leaves the model empty.
    CTXTMarkupFileParser parser(&m_dm, m_filesDir.file("absent.txt_markup"));
    EXPECT_FALSE(parser.load());
    EXPECT_EQ(m_dm.getDataSize(), 0u);
}

}  // namespace
