// Page files of the PDF page tool, written by hand: the layout statistics
// and every line-end decision.
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "docmodel_serializer/XpdfPagesXMLParser.h"

namespace {

// A line of exactly nLength characters: words of five letters and blanks,
// starting with the tag.
std::string lineOf(size_t nLength, const std::string& strTag)
{
    // The tag fills the first positions, and the size count includes it. A blank goes at every
    // index i where i % 6 is 5, so lineOf(8, "A") gives "Awwww ww".
    std::string strLine = strTag;
    while (strLine.size() < nLength)
        strLine += strLine.size() % 6 == 5 ? ' ' : 'w';
    strLine.resize(nLength);
    // A line must not end in a blank: lineOf(6, "A") is first built as "Awwww " and becomes
    // "Awwwww". The length stays exactly nLength.
    if (strLine.back() == ' ')
        strLine.back() = 'w';
    return strLine;
}

std::string page(const std::string& strBody)
{
    // Wraps a page body in the root, version and page elements that the parser expects, with page
    // number 1.
    return "<pages><version>01.00</version><page number=\"1\">" + strBody + "</page></pages>";
}

class CXpdfPagesXMLParserTest : public CImportTest {
protected:
    bool load(const std::string& strXml)
    {
        // The file is always named page_1.xml, so each call to load replaces the one before.
        CXpdfPagesXMLParser parser(&m_dm, writeFile("page_1.xml", strXml));
        const bool bLoaded = parser.load();
        // The flows and the version are copied even when load fails, so tests can look at what a
        // refused file left behind.
        m_flows = parser.getFlows();
        m_strVersion = parser.getVersion();
        return bLoaded;
    }

    CFlowInfoArray m_flows;
    wxString m_strVersion;
};

}  // namespace

TEST_F(CXpdfPagesXMLParserTest, LongLinesOfABlockMakeOneParagraph)
{
    // 60, 62 and 20 characters: block and flow RMS 51, the limit 43.
    const std::string strA = lineOf(60, "A");
    const std::string strB = lineOf(62, "B");
    const std::string strC = lineOf(20, "C");
    ASSERT_TRUE(load(page("<flow><block><line>" + strA + "</line><line>" + strB + "</line><line>" + strC +
                          "</line></block></flow>")));
    EXPECT_EQ(m_strVersion, "01.00");
    ASSERT_EQ(m_flows.size(), 1u);
    ASSERT_EQ(m_flows[0].m_arrBlocks.size(), 1u);
    // 60² + 62² + 20² = 7844; divided by 3 that is about 2615, whose square root of about 51.1 is
    // stored as 51.
    EXPECT_EQ(m_flows[0].m_arrBlocks[0].m_uiRMS, 51u);
    EXPECT_EQ(m_flows[0].m_uiRMS, 51u);
    // The lines are joined with single blanks into one paragraph, which ends with two line breaks
    // inside the page-1 markers.
    EXPECT_EQ(rendered(), "{page1}" + strA + " " + strB + " " + strC + "\n\n{/page1}");
}

TEST_F(CXpdfPagesXMLParserTest, LineEndDecisions)
{
    struct Case {
        const char* pszWhat;
        std::string strBody;
        std::string strExpected;
    };
    const std::string strA = lineOf(60, "A");
    const std::string strB = lineOf(62, "B");
    // At 30 characters this line is well below the other lines, so the line break after it is
    // kept.
    const std::string strShort = lineOf(30, "S");
    const Case cases[] = {
        {"a short line inside a block keeps its break",
         "<flow><block><line>" + strA + "</line><line>" + strShort + "</line><line>" + strB + "</line><line>" +
             strA + "</line></block></flow>",
         strA + " " + strShort + "\n" + strB + " " + strA + "\n\n"},
        {"a hyphenated word is joined with its continuation",
         "<flow><block><line>" + lineOf(50, "A") + " inter-</line><line>national " + lineOf(48, "B") +
             "</line><line>" + lineOf(57, "C") + "</line></block></flow>",
         lineOf(50, "A") + " international " + lineOf(48, "B") + " " + lineOf(57, "C") + "\n\n"},
        {"a hyphenated word at the page's last line keeps its hyphen",
         "<flow><block><line>" + lineOf(50, "A") + " inter-</line></block></flow>",
         lineOf(50, "A") + " inter-\n\n"},
        {"inline elements are read, unknown ones left out",
         "<flow><block><line><font face=\"Times\">Hello</font> <b>bold</b> <i>it</i><u>u</u><a>link</a>"
         "<note>hidden words</note></line></block></flow>",
         // Every text node but the line's last is followed by a space.
         "Hello  bold  it u link\n\n"},
        {"text outside a line is a line of its own", "loose words<flow><block><line>inside</line></block></flow>",
         "loose words\ninside\n\n"},
        {"blocks are paragraphs, flows follow each other",
         "<flow><block><line>one</line></block><block><line>two</line></block></flow><flow><block><line>three"
         "</line></block></flow>",
         "one\n\ntwo\n\nthree\n\n"},
        {"an empty page", "", ""},
        {"empty flows and blocks add only their block ends", "<flow></flow><flow><block></block></flow>", "\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own temporary directory and data manager, so no case sees text that
        // another case added.
        CTestTempDir tmpDir;
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        CXpdfPagesXMLParser parser(&dm, writeFile("page_1.xml", page(c.strBody)));
        // The case's description is streamed into the message, so a failure names the case it
        // belongs to.
        EXPECT_TRUE(parser.load()) << c.pszWhat;
        EXPECT_EQ(CDocBuilder::render(dm), "{page1}" + c.strExpected + "{/page1}") << c.pszWhat;
    }
}

TEST_F(CXpdfPagesXMLParserTest, AHyphenatedWordGoesOnOnlyInTheNextLineOfItsBlock)
{
    struct Case {
        const char* pszWhat;
        std::string strBody;
        std::string strExpected;
    };
    const std::string strA = lineOf(50, "A");
    const std::string strB = lineOf(50, "B");
    const Case cases[] = {
        {"a page header that ends in a dash, then the body",
         "<flow><block><line>-2-</line></block></flow><flow><block><line>although " + strA + "</line><line>" + strB +
             "</line></block></flow>",
         "-2-\n\nalthough " + strA + " " + strB + "\n\n"},
        {"a word broken at a block's end, above a page-number footer",
         "<flow><block><line>" + strA + "</line><line>" + strB + " secu-</line></block><block><line>174</line>"
             "</block></flow>",
         strA + " " + strB + " secu-\n\n174\n\n"},
        {"a word broken inside a block is joined",
         "<flow><block><line>" + strA + " exam-</line><line>ple " + strB + "</line></block></flow>",
         strA + " example " + strB + "\n\n"},
        {"a dash standing alone at a line's end stays a word",
         "<flow><block><line>" + strA + " -</line><line>" + strB + "</line></block></flow>",
         strA + " - " + strB + "\n\n"},
        {"the block's next line has no text",
         "<flow><block><line>" + strA + " exam-</line><line></line></block><block><line>ple</line></block></flow>",
         strA + " exam- \nple\n\n"},
        {"a hyphen inside a line's text is not a line end",
         "<flow><block><line><b>" + strA + " exam-</b>" + "<i>ple</i></line><line>" + strB + "</line></block></flow>",
         strA + " exam- ple " + strB + "\n\n"},
    };
    for (const Case& c : cases) {
        CTestTempDir tmpDir;
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        CXpdfPagesXMLParser parser(&dm, writeFile("page_1.xml", page(c.strBody)));
        EXPECT_TRUE(parser.load()) << c.pszWhat;
        // utf8_string turns the rendered wxString into a std::string, so it can be compared with
        // the expected text.
        EXPECT_EQ(CDocBuilder::render(dm).utf8_string(), "{page1}" + c.strExpected + "{/page1}") << c.pszWhat;
    }
}

TEST_F(CXpdfPagesXMLParserTest, InlineTextCountsTowardsItsLine)
{
    // Two text nodes in one line: a space between them, the line's end
    // decided after the second.
    ASSERT_TRUE(load(page("<flow><block><line><b>first</b><i>second</i></line><line>third</line></block></flow>")));
    ASSERT_EQ(m_flows.size(), 1u);
    const wxArrayInt& lengths = m_flows[0].m_arrBlocks[0].m_arrLineLengths;
    ASSERT_EQ(lengths.GetCount(), 2u);
    // 11 is 5 + 6, the letters of "first" and "second"; the blank put between the two text nodes
    // does not count toward the length.
    EXPECT_EQ(lengths[0], 11);
    EXPECT_EQ(lengths[1], 5);
    EXPECT_EQ(renderedText(), "first second third\n\n");
}

TEST_F(CXpdfPagesXMLParserTest, RefusesFilesThatAreNotPageFiles)
{
    struct Case {
        const char* pszWhat;
        std::string strXml;
    };
    // 300 flow elements are opened and none are closed, and the page and root are never closed
    // either.
    std::string strDeep = "<pages><page>";
    for (int i = 0; i < 300; ++i)
        strDeep += "<flow>";
    const Case cases[] = {
        {"another root", "<doc><page/></doc>"},
        {"malformed", "<pages><page><flow></pages>"},
        {"nested beyond the loader's limit", strDeep},
        {"an external entity",
         "<!DOCTYPE pages [<!ENTITY e SYSTEM \"/etc/passwd\">]><pages><page><flow><block><line>&e;</line>"
         "</block></flow></page></pages>"},
    };
    for (const Case& c : cases) {
        // load is the fixture's helper, so the version and flows of each refused file are read as
        // well.
        EXPECT_FALSE(load(c.strXml)) << c.pszWhat;
        // A refused file must leave the document with no data items at all, not a part of the
        // page.
        EXPECT_EQ(m_dm.getDataSize(), 0u) << c.pszWhat;
    }
}
