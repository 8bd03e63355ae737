// PDF import: the info lines, the page tool (on poppler's real output and
// on hostile XHTML), and whole imports of PDFs made with groff (see
// fixtures/make_fixtures.sh), through the tools folder of the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "docmodel_serializer/PDFFileParser.h"
#include "docmodel_serializer/XpdfInfo.h"
#include "docmodel/PageManager.h"
#include "pdfpagetool/PdfPageTool.h"
#include "pdfpagetool/TextPdfWriter.h"
#include "velmodata/ProcessRunner.h"
#include "xmlload/XmlLoader.h"

#include <fribidi.h>

namespace {

wxString fixturePdf(const char* pszName)
{
    return testSourcePath(wxString("docmodel_serializer/tests/fixtures/pdf/") + pszName);
}

int fileMode(const wxString& strPath)
{
    struct stat st;
    return ::lstat(strPath.fn_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

size_t filesIn(const wxString& strDir)
{
    wxArrayString arrFiles;
    if (wxDir::Exists(strDir))
        wxDir::GetAllFiles(strDir, &arrFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return arrFiles.GetCount();
}

wxArrayString lines(std::initializer_list<const char*> list)
{
    wxArrayString arr;
    for (const char* psz : list)
        arr.Add(wxString::FromUTF8(psz));
    return arr;
}

}  // namespace

// ---- Info lines -------------------------------------------------------------

TEST(XpdfInfoParser, ReadsTheFieldsOfTheTable)
{
    CXpdfInfo info;
    CXpdfInfoParser parser(lines({"Title:           Annual Report: 2024", "Subject:  Money ", "Author: Pat",
                                  "Creator: groff", "Tagged:          yes", "Pages:           12",
                                  "Encrypted:       no", "File size:       11876 bytes", "PDF version:     1.4", ""}),
                           &info);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(info.m_strTitle, "Annual Report: 2024");
    EXPECT_EQ(info.m_strSubject, "Money");
    EXPECT_EQ(info.m_strAuthor, "Pat");
    EXPECT_EQ(info.m_uiPageCount, 12u);
    EXPECT_TRUE(info.m_bTagged);
    EXPECT_FALSE(info.m_bEncrypted);
    EXPECT_EQ(info.m_uiFileSize, 11876u);
    EXPECT_EQ(info.m_strPDFVersion, "1.4");
}

TEST(XpdfInfoParser, LinesAndValuesAsThePatternReadsThem)
{
    struct Case {
        const char* pszLine;
        bool bParses;
        const char* pszKey;
        const char* pszValue;
    };
    const Case cases[] = {
        {"Pages: 3", true, "Pages", "3"},
        {"Page size:       595 x 842 pts (A4)", true, "Page size", "595 x 842 pts (A4)"},
        {"Title:  ", true, "Title", ""},          // the blanks give one back to the value
        {"Title: costs $5 each", true, "Title", "costs"},  // the value ends before '$'
        {"Title:", false, "", ""},
        {"Title:x", false, "", ""},               // no blank after the colon
        {"a wrapped title line", false, "", ""},  // no colon
        {"Key-with-dash: 1", false, "", ""},
        {": value", false, "", ""},
    };
    for (const Case& c : cases) {
        wxString strKey;
        wxString strValue;
        EXPECT_EQ(CXpdfInfoParser::parseLine(c.pszLine, strKey, strValue), c.bParses) << c.pszLine;
        if (c.bParses) {
            EXPECT_EQ(strKey, c.pszKey) << c.pszLine;
            EXPECT_EQ(strValue, c.pszValue) << c.pszLine;
        }
    }
}

TEST(XpdfInfoParser, FlagsNumbersAndFailures)
{
    CXpdfInfo info;
    // Only exactly "yes" is true; numbers saturate; no Pages line is 0.
    CXpdfInfoParser parser(lines({"Encrypted: yes (print:yes copy:no)", "File size: 99999999999 bytes",
                                  "Tagged: Yes"}),
                           &info);
    ASSERT_TRUE(parser.load());
    EXPECT_FALSE(info.m_bEncrypted);
    EXPECT_FALSE(info.m_bTagged);
    EXPECT_EQ(info.m_uiFileSize, 0xFFFFFFFFu);
    EXPECT_EQ(info.m_uiPageCount, 0u);

    CXpdfInfoParser wrapped(lines({"Title: First line", "Second line", "Pages: 2"}), &info);
    EXPECT_FALSE(wrapped.load());
}

// ---- The page tool ------------------------------------------------------------

TEST(PdfPageTool, InfoLinesKeepTheKeyValueForm)
{
    const std::string strRaw =
        "Title:           First line\nSecond line: with a colon\n\n"
        "Subject:         \n"
        "Author:          Pat\r\n"
        "Pages:           99999\n"  // written into the title by a hostile producer
        "Keywords:        a\tb\n"
        "Pages:           2\n"
        "PDF version:     1.7\n";
    EXPECT_EQ(CPdfPageTool::normaliseInfo(strRaw),
              "Title: First line Second line: with a colon\n"
              "Author: Pat\n"
              "Pages: 99999\n"
              "Keywords: a b\n"
              "Pages: 2\n"
              "PDF version: 1.7\n");

    // The reader keeps the last value of a key: the real page count.
    CXpdfInfo info;
    wxArrayString arrLines =
        wxStringTokenize(wxString::FromUTF8(CPdfPageTool::normaliseInfo(strRaw)), "\n", wxTOKEN_RET_EMPTY_ALL);
    CXpdfInfoParser parser(arrLines, &info);
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(info.m_uiPageCount, 2u);
    EXPECT_EQ(info.m_strTitle, "First line Second line: with a colon");
}

TEST(PdfPageTool, WritesOnePageFilePerPage)
{
    CTestTempDir dir;
    const std::string strXhtml =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T &amp; C</title></head><body><doc>"
        "<page width=\"1\" height=\"1\"><flow><block><line><word>A&amp;B</word><word>&lt;c&gt;</word></line>"
        "<line></line></block></flow></page>"
        "<page width=\"1\" height=\"1\"></page></doc></body></html>";
    unsigned int uiWritten = 0;
    std::string strError;
    ASSERT_TRUE(CPdfPageTool::convertBboxLayout(strXhtml, 7, dir.path().utf8_string(), uiWritten, strError))
        << strError;
    EXPECT_EQ(uiWritten, 2u);
    EXPECT_EQ(readTestFile(dir.file("page_7.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pages><version>01.00</version><page number=\"7\">"
              "<flow><block><line>A&amp;B &lt;c&gt;</line><line></line></block></flow></page></pages>\n");
    EXPECT_EQ(fileMode(dir.file("page_8.xml")), 0600);
}

TEST(PdfPageTool, WordBoxesThatTouchAreOneWord)
{
    // A box as poppler writes it: x from xMin to xMax, y from yMin to yMax.
    auto box = [](const char* pszText, double dXMin, double dXMax, double dYMin = 0, double dYMax = 10) {
        return wxString::Format("<word xMin=\"%f\" yMin=\"%f\" xMax=\"%f\" yMax=\"%f\">%s</word>", dXMin, dYMin,
                                dXMax, dYMax, pszText)
            .utf8_string();
    };
    struct Case {
        const char* pszWhat;
        std::string strWords;
        const char* pszLine;
    };
    const Case cases[] = {
        {"code, then a comma in the body face", box("html.xml", 10, 50) + box(",", 50, 52) + box("then", 55, 70),
         "html.xml, then"},
        {"a bracket before code", box("call", 0, 20) + box("open", 23, 40) + box("(", 40, 42) + box("const", 42, 60),
         "call open(const"},
        {"below 2.5 % of the box's height the gap is no space, from there on it is",
         box("audio/x-midi", 0, 50) + box(".", 50.24, 52) + box("next", 52.25, 70), "audio/x-midi. next"},
        {"overlapping boxes", box("bold", 0, 20) + box("face", 19.5, 40), "boldface"},
        {"the line's first box gives the size",
         box("Big", 0, 20, 0, 40) + box("small", 20.8, 40, 30, 38) + box("x", 41, 45, 30, 38), "Bigsmall x"},
        {"a line of single characters keeps its blanks (pdftotext's gives \"123\")",
         box("1", 0, 5) + box("2", 7.5, 12.5) + box("3", 15, 20), "1 2 3"},
        {"a line read from top to bottom", box("ab", 0, 10, 0, 10) + box("cd", 0, 10, 10, 20) + box("ef", 0, 10, 25, 35),
         "abcd ef"},
        {"a line turned upside down", box("ab", 50, 60) + box("cd", 40, 50) + box("ef", 20, 35), "abcd ef"},
        {"a word without a box is set apart",
         box("html", 0, 20) + "<word>,</word>" + box("x", 20, 25), "html , x"},
        {"unreadable coordinates",
         box("one", 0, 20) + "<word xMin=\"20,0\" yMin=\"0\" xMax=\"30\" yMax=\"10\">two</word>" +
             "<word xMin=\"nan\" yMin=\"0\" xMax=\"40\" yMax=\"10\">three</word>",
         "one two three"},
        {"markup characters in touching words", box("a&amp;", 0, 20) + box("&lt;b&gt;", 20, 30), "a&amp;&lt;b&gt;"},
    };
    for (const Case& c : cases) {
        CTestTempDir dir;
        const std::string strXhtml =
            "<doc><page><flow><block><line>" + c.strWords + "</line></block></flow></page></doc>";
        unsigned int uiWritten = 0;
        std::string strError;
        ASSERT_TRUE(CPdfPageTool::convertBboxLayout(strXhtml, 1, dir.path().utf8_string(), uiWritten, strError))
            << c.pszWhat << ": " << strError;
        const std::string strPage = readTestFile(dir.file("page_1.xml"));
        const size_t nStart = strPage.find("<line>");
        const size_t nEnd = strPage.find("</line>");
        ASSERT_NE(nEnd, std::string::npos) << c.pszWhat;
        EXPECT_EQ(strPage.substr(nStart + 6, nEnd - nStart - 6), c.pszLine) << c.pszWhat;
    }
}

namespace {

// One word box of a page line that lies from left to right: its text and
// how far it reaches; y from 0 to 10.
struct CBox {
    const char* pszText;
    double dXMin;
    double dXMax;
};

std::string layoutPage(const std::vector<std::vector<CBox>>& lines)
{
    std::string strXhtml = "<doc><page><flow><block>";
    for (const std::vector<CBox>& line : lines) {
        strXhtml += "<line>";
        for (const CBox& box : line)
            strXhtml += wxString::Format("<word xMin=\"%f\" yMin=\"0\" xMax=\"%f\" yMax=\"10\">%s</word>", box.dXMin,
                                         box.dXMax, wxString::FromUTF8(box.pszText))
                            .utf8_string();
        strXhtml += "</line>";
    }
    return strXhtml + "</block></flow></page></doc>";
}

// The lines of the page file that the tool writes for one page.
std::vector<std::string> convertedLines(const std::string& strXhtml, const std::vector<CPdfPageWords>* pSpacing)
{
    CTestTempDir dir;
    unsigned int uiWritten = 0;
    std::string strError;
    std::vector<std::string> lines;
    if (!CPdfPageTool::convertBboxLayout(strXhtml, 1, dir.path().utf8_string(), uiWritten, strError, pSpacing))
        return {"(refused: " + strError + ")"};
    const std::string strPage = readTestFile(dir.file("page_1.xml"));
    for (size_t nStart = strPage.find("<line>"); nStart != std::string::npos;
         nStart = strPage.find("<line>", nStart + 1)) {
        const size_t nEnd = strPage.find("</line>", nStart);
        lines.push_back(strPage.substr(nStart + 6, nEnd - nStart - 6));
    }
    return lines;
}

}  // namespace

TEST(PdfPageTool, BlanksComeFromPopplersWordsWhereTheyAreTheLayoutsWords)
{
    // poppler's word list says where pdftotext writes a blank; the boxes
    // decide only where that list is not the page's words.
    struct Case {
        const char* pszWhat;
        std::vector<std::vector<CBox>> lines;
        CPdfPageWords words;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a period after a word in another face, boxes apart",
         {{{"t", 0, 10}, {".", 10.4, 12}, {"next", 15, 30}}},
         {{"t", false}, {".", true}, {"next", false}},
         {"t. next"}},
        {"a digit after a letter in another face", {{{"d", 0, 6}, {"1", 7, 12}}}, {{"d", false}, {"1", false}},
         {"d1"}},
        {"touching boxes that poppler sets apart", {{{"a", 0, 10}, {"b", 10, 20}}}, {{"a", true}, {"b", false}},
         {"a b"}},
        {"the blanks run on across the page's lines",
         {{{"one", 0, 20}, {"two", 20.1, 40}}, {{"three", 0, 30}, {"four", 35, 50}}},
         {{"one", true}, {"two", false}, {"three", false}, {"four", false}},
         {"one two", "threefour"}},
        {"other words: the boxes decide", {{{"t", 0, 10}, {".", 10.4, 12}}}, {{"t", false}, {"!", false}},
         {"t ."}},
        {"fewer words: the boxes decide", {{{"t", 0, 10}, {".", 10.4, 12}}}, {{"t", false}}, {"t ."}},
        {"more words: the boxes decide", {{{"t", 0, 10}, {".", 10.4, 12}}},
         {{"t", false}, {".", false}, {"x", false}}, {"t ."}},
    };
    for (const Case& c : cases) {
        const std::vector<CPdfPageWords> spacing{c.words};
        EXPECT_EQ(convertedLines(layoutPage(c.lines), &spacing), c.expected) << c.pszWhat;
    }
    // Without a word list the boxes decide.
    EXPECT_EQ(convertedLines(layoutPage(cases[0].lines), nullptr), std::vector<std::string>{"t . next"});
}

TEST(PdfPageTool, RightToLeftLinesAreWrittenInReadingOrder)
{
    // Lines as poppler lays them out, from left to right: a Hebrew or
    // Arabic word with its letters reversed, the words of a right-to-left
    // run in reverse order; numbers and Latin words as they are read.
    struct Case {
        const char* pszWhat;
        std::vector<std::vector<CBox>> lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"two Hebrew words", {{{"םלוע", 0, 30}, {"םולש", 34, 60}}}, {"שלום עולם"}},
        {"a number after a prefix, a period at the end",
         {{{".זוחא", 0, 27}, {"40", 31, 46}, {"־ב", 46, 58}, {"התלע", 62, 92}}},
         {"עלתה ב־40 אחוז."}},
        {"a Latin word and a number with a comma",
         {{{"איהו", 0, 22}, {",", 25, 29}, {"Debian", 29, 72}, {"12", 76, 91}, {"לעו", 95, 115}}},
         {"ועל Debian 12, והיא"}},
        {"Arabic", {{{".ملاعلاب", 0, 40}, {"ابحرم", 44, 70}}}, {"مرحبا بالعالم."}},
        {"a left-to-right page keeps its lines and turns its Hebrew ones",
         {{{"Latin", 0, 30}, {"text,", 34, 60}, {"(more)", 64, 90}}, {{"םולש", 0, 26}, {"hello", 30, 56}}},
         {"Latin text, (more)", "שלום hello"}},
        {"markup characters inside", {{{"ןושאר&gt;", 0, 40}, {"&amp;", 44, 50}, {"ינש", 54, 70}}},
         {"שני &amp; &gt;ראשון"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertedLines(layoutPage(c.lines), nullptr), c.expected) << c.pszWhat;
}

namespace {

// A page of lines given as poppler lays them out, from left to right: a
// box for each word between blanks, 4 points apart.
std::string layoutPageOfWords(const std::vector<std::string>& lines)
{
    std::string strXhtml = "<doc><page><flow><block>";
    for (const std::string& strLine : lines) {
        strXhtml += "<line>";
        double dX = 0;
        for (const wxString& strWord : wxSplit(wxString::FromUTF8(strLine), ' ', '\0')) {
            const double dWidth = 6.0 * static_cast<double>(strWord.length());
            strXhtml += wxString::Format("<word xMin=\"%f\" yMin=\"0\" xMax=\"%f\" yMax=\"10\">%s</word>", dX,
                                         dX + dWidth, strWord)
                            .utf8_string();
            dX += dWidth + 4;
        }
        strXhtml += "</line>";
    }
    return strXhtml + "</block></flow></page></doc>";
}

}  // namespace

TEST(PdfPageTool, EachLineReadsInTheDirectionOfMostOfItsOwnLetters)
{
    // Each line, as poppler lays it out, shares a page with a long Hebrew
    // line (the page reads from right to left) and then with a long English
    // one. A line without a right-to-left letter is never reordered; a
    // line with one reads in the direction of most of its strong letters,
    // and only a tie takes the page's.
    std::string strHebrewLine = "םולש";
    for (int n = 0; n < 19; ++n)
        strHebrewLine += " םולש";
    const std::string strEnglishLine = "Some English words that fill most of this line of the page with Latin letters.";
    struct Case {
        const char* pszWhat;
        const char* pszLaidOut;
        const char* pszOnRightToLeftPage;
        const char* pszOnLeftToRightPage;
    };
    const Case cases[] = {
        {"a date and a time", "12/03/2024, 10:30 AM", "12/03/2024, 10:30 AM", "12/03/2024, 10:30 AM"},
        {"a numbered heading", "1.2 Getting started", "1.2 Getting started", "1.2 Getting started"},
        {"digits only", "10 20 30", "10 20 30", "10 20 30"},
        {"an English sentence with one Hebrew word",
         "An English paragraph with a Hebrew word םולש inside it and the number 42.",
         "An English paragraph with a Hebrew word שלום inside it and the number 42.",
         "An English paragraph with a Hebrew word שלום inside it and the number 42."},
        {"a Hebrew line with a number and an English phrase", "םילקש 99 אוה Quick Read רפסה ריחמ",
         "מחיר הספר Quick Read הוא 99 שקלים", "מחיר הספר Quick Read הוא 99 שקלים"},
        {"an Arabic line", ".ملاعلاب ابحرم", "مرحبا بالعالم.", "مرحبا بالعالم."},
        {"as many Hebrew letters as Latin ones: the page decides", "םולש word", "word שלום", "שלום word"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convertedLines(layoutPageOfWords({strHebrewLine, c.pszLaidOut}), nullptr).at(1),
                  c.pszOnRightToLeftPage)
            << c.pszWhat << ", on a right-to-left page";
        EXPECT_EQ(convertedLines(layoutPageOfWords({c.pszLaidOut, strEnglishLine}), nullptr).at(0),
                  c.pszOnLeftToRightPage)
            << c.pszWhat << ", on a left-to-right page";
    }
}

TEST(PdfPageTool, ControlCharactersThatPdftotextCopiesAreBlanks)
{
    // XML allows none of them; pdftotext writes them as a PDF's text has them.
    CTestTempDir dir;
    const std::string strXhtml = "<doc><page><flow><block><line><word xMin=\"0\" yMin=\"0\" xMax=\"20\" "
                                 "yMax=\"10\">crc\x01</word><word>\x02\x1f</word><word>table</word></line>"
                                 "</block></flow></page>\x0b</doc>";
    unsigned int uiWritten = 0;
    std::string strError;
    ASSERT_TRUE(CPdfPageTool::convertBboxLayout(strXhtml, 1, dir.path().utf8_string(), uiWritten, strError))
        << strError;
    EXPECT_NE(readTestFile(dir.file("page_1.xml")).find("<line>crc     table</line>"), std::string::npos);
}

TEST(PdfPageTool, RefusesHostileLayoutOutput)
{
    struct Case {
        const char* pszWhat;
        std::string strXhtml;
    };
    std::string strDeep = "<doc><page>";
    for (int i = 0; i < 200; ++i)
        strDeep += "<x>";
    const Case cases[] = {
        {"external entity",
         "<!DOCTYPE doc [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><doc><page><flow><block><line><word>&e;</word>"
         "</line></block></flow></page></doc>"},
        {"internal entity",
         "<!DOCTYPE doc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><doc><page><flow><block><line>"
         "<word>&b;</word></line></block></flow></page></doc>"},
        {"deep nesting", strDeep},
        {"malformed", "<doc><page><flow></page></doc>"},
    };
    for (const Case& c : cases) {
        CTestTempDir dir;
        unsigned int uiWritten = 0;
        std::string strError;
        EXPECT_FALSE(CPdfPageTool::convertBboxLayout(c.strXhtml, 1, dir.path().utf8_string(), uiWritten, strError))
            << c.pszWhat;
        EXPECT_FALSE(strError.empty()) << c.pszWhat;
        EXPECT_EQ(uiWritten, 0u) << c.pszWhat;
        EXPECT_EQ(filesIn(dir.path()), 0u) << c.pszWhat;
    }
}

TEST(PdfPageTool, CommandLineIsChecked)
{
    std::string strOut;
    std::string strErr;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"--info"},
             {"--pages", "-f", "2", "-l", "1", "x.pdf", "/tmp"},
             {"--pages", "-f", "0", "-l", "1", "x.pdf", "/tmp"},
             {"--pages", "-f", "1", "-l", "1x", "x.pdf", "/tmp"},
             {"--pages", "-f", "1", "-l", "1", "x.pdf", ""},
         })
        EXPECT_EQ(CPdfPageTool::run(args, strOut, strErr), CPdfPageTool::kExitUsage);
}

// ---- Whole imports -----------------------------------------------------------

class CPdfImportTest : public CImportTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_dm.initialize(QV_APP_DIR)); }

    bool import(const wxString& strPath)
    {
        CXpdfFileParser parser(&m_dm, strPath);
        return parser.load();
    }

    wxString outputDir() const { return m_dm.getTmpDirPath() + CXpdfFileParser::kXpdfOutputDirName; }

    // A stand-in page tool (a shell script) in a tools folder of its own;
    // gives the program folder to hand to the data manager.
    wxString fakeToolsApp(const std::string& strScript)
    {
        wxLogNull noLog;  // the folders may be there from an earlier case
        const wxString strApp = m_filesDir.file("fakeapp");
        wxMkdir(strApp, 0700);
        wxMkdir(strApp + "/" + CXpdfFileParser::kRootDirName, 0700);
        const wxString strTool = strApp + "/" + CXpdfFileParser::kRootDirName + "/" + CXpdfFileParser::kPageToolName;
        EXPECT_TRUE(writeTestFile(strTool, "#!/bin/sh\n" + strScript));
        ::chmod(strTool.fn_str(), 0700);
        return strApp;
    }

    CMessageRecorder m_messages;
};

TEST_F(CPdfImportTest, OnePageBecomesParagraphsWithHyphenatedWordsJoined)
{
    ASSERT_TRUE(import(fixturePdf("one_page.pdf")));
    EXPECT_EQ(rendered(),
              "{page1}A Test Title\n\n"
              "The quick brown fox jumps over the lazy dog. Extraordinarily long words such as "
              "internationalization and characterization make hyphenation happen at line ends quite often in "
              "justified paragraphs of typeset text.\n\n"
              "Second paragraph with more text that continues for a while so that several lines are needed for the "
              "paragraph to be finished properly.\n\n{/page1}");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), fixturePdf("one_page.pdf"));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CPdfImportTest, EachPdfPageIsOnePageAndThePageFilesGoWithTheParser)
{
    {
        CXpdfFileParser parser(&m_dm, fixturePdf("three_pages.pdf"));
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.getInfo().m_uiPageCount, 3u);
        for (unsigned int uiPage = 1; uiPage <= 3; ++uiPage) {
            EXPECT_TRUE(testFileExists(parser.getPageFilePath(uiPage)));
            EXPECT_EQ(fileMode(parser.getPageFilePath(uiPage)), 0600);
        }
        EXPECT_EQ(filesIn(outputDir()), 3u);
        EXPECT_EQ(fileMode(outputDir()), 0700);
    }
    EXPECT_EQ(filesIn(outputDir()), 0u);
    EXPECT_EQ(renderedText(), "Alpha page text stands alone on the first page.\n\n"
                              "Bravo page text stands alone on the second page.\n\n"
                              "Charlie page text stands alone on the third page.\n\n");
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 3u);
}

TEST_F(CPdfImportTest, TwoColumnsReadInOrderWithLineEndHyphensRejoined)
{
    ASSERT_TRUE(import(fixturePdf("two_columns.pdf")));
    std::vector<wxString> expected;
    for (int i = 1; i <= 120; ++i) {
        for (const wxString& strWord : {wxString("Column"), wxString("text"), wxString("sentence"),
                                        wxString("number"), wxString::Format("%d", i), wxString("runs"),
                                        wxString("on.")})
            expected.push_back(strWord);
    }
    EXPECT_EQ(words(), expected);
}

TEST_F(CPdfImportTest, AWordHyphenatedAtThePagesEndKeepsItsHyphen)
{
    ASSERT_TRUE(import(fixturePdf("page_end_hyphen.pdf")));
    EXPECT_EQ(rendered(), "{page1}The last line of this page ends with a word broken by a hyphen: inter-\n\n{/page1}"
                          "{page2}national trade goes on at the top of the next page.\n\n{/page2}");
}

TEST_F(CPdfImportTest, PageHeadersAndFootersKeepTheHyphenOfTheBlockBefore)
{
    // groff's page header "-2-" and footers with the page number; words
    // broken at a column's end (hyphenation on every line).
    ASSERT_TRUE(import(fixturePdf("headers_two_columns.pdf")));
    const std::vector<wxString> all = words();
    auto followedBy = [&all](const wxString& strFirst, const wxString& strSecond) {
        for (size_t n = 0; n + 1 < all.size(); ++n) {
            if (all[n] == strFirst && all[n + 1] == strSecond)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(followedBy("un-", "1"));             // above the first page's footer
    EXPECT_TRUE(followedBy("-2-", "derstanding"));  // the second page's header
    EXPECT_TRUE(followedBy("secu-", "2"));           // above the second page's footer
    for (const wxString& strWord : all)
        EXPECT_FALSE(strWord.StartsWith("-2") && strWord != "-2-") << strWord;
}

TEST_F(CPdfImportTest, ALongDocumentIsConvertedInRangesAndReadInOrder)
{
    // Long enough for the page tool to convert it as several ranges.
    const wxString strPdf = m_filesDir.file("long.pdf");
    ASSERT_TRUE(writeTextPdf(strPdf.utf8_string(), 60));
    ASSERT_TRUE(import(strPdf));
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 60u);
    std::vector<wxString> pageWords;
    for (const wxString& strWord : words()) {
        if (strWord.StartsWith("page"))
            pageWords.push_back(strWord);
    }
    std::vector<wxString> expected;
    for (int nPage = 1; nPage <= 60; ++nPage)
        expected.push_back(wxString::Format("page%d", nPage));
    EXPECT_EQ(pageWords, expected);
}

TEST_F(CPdfImportTest, ATitleOfTwoLinesDoesNotFailTheImport)
{
    CXpdfFileParser parser(&m_dm, fixturePdf("multiline_title.pdf"));
    ASSERT_TRUE(parser.load());
    EXPECT_EQ(parser.getInfo().m_strTitle, "First line Second line");
    EXPECT_EQ(parser.getInfo().m_strAuthor, "Pat Writer");
    EXPECT_EQ(renderedText(), "Body text under a two line title.\n\n");
}

TEST_F(CPdfImportTest, NamesThatLookLikeOptionsOrShellAreJustNames)
{
    const wxString strName = wxString::FromUTF8("-opw $(id) 'x' caf\xc3\xa9.pdf");
    const wxString strCopy = m_filesDir.file(strName);
    ASSERT_TRUE(wxCopyFile(fixturePdf("three_pages.pdf"), strCopy));
    // A relative name that starts with '-' too.
    const wxString strOldDir = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(m_filesDir.path()));
    const bool bImported = import(strName);
    wxSetWorkingDirectory(strOldDir);
    ASSERT_TRUE(bImported);
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 3u);
}

TEST_F(CPdfImportTest, FailuresAreReportedWithTheirMessages)
{
    // Not a PDF: the info tool fails.
    const wxString strText = writeFile("notes.pdf", "just text\n");
    EXPECT_FALSE(import(strText));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.lastText(), CXpdfFileParser::kInfoFailedMessage);
    EXPECT_EQ(m_messages.messages()[0].m_lStyle, wxOK | wxCENTRE);

    // A missing PDF fails before any tool runs (the stream does not open).
    EXPECT_FALSE(import(m_filesDir.file("missing.pdf")));
    EXPECT_FALSE(m_dm.doesDataExist());
}

TEST_F(CPdfImportTest, StandInToolsShowEachFailurePath)
{
    const wxString strPdf = writeFile("doc.pdf", "%PDF-1.4\n");
    const wxString strLog = m_filesDir.file("calls.log");
    struct Case {
        const char* pszWhat;
        std::string strScript;
        bool bLoads;
        std::vector<wxString> messages;
        const char* pszCalls;
    };
    const std::string strLogArg = "echo \"$1\" >> '" + strLog.utf8_string() + "'\n";
    const Case cases[] = {
        {"no Pages line: nothing to convert, empty document",
         strLogArg + "echo 'Title: Empty'\n", true, {}, "--info\n"},
        {"a line without a colon", strLogArg + "echo 'Title: a'; echo 'wrapped'\n", false,
         {CXpdfFileParser::kInfoFailedMessage}, "--info\n"},
        {"the info run fails", strLogArg + "exit 1\n", false, {CXpdfFileParser::kInfoFailedMessage}, "--info\n"},
        {"the page run fails", strLogArg + "[ \"$1\" = --info ] && echo 'Pages: 2' && exit 0\nexit 4\n", false,
         {CXpdfFileParser::kPagesFailedMessage}, "--info\n--pages\n"},
        {"a page file that does not load",
         strLogArg + "[ \"$1\" = --info ] && echo 'Pages: 1' && exit 0\necho '<pages><page>' > \"$7/page_1.xml\"\n",
         false, {}, "--info\n--pages\n"},
    };
    for (const Case& c : cases) {
        CTestTempDir tmpDir;
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize(fakeToolsApp(c.strScript)));
        if (testFileExists(strLog))
            wxRemoveFile(strLog);
        CMessageRecorder messages;
        {
            CXpdfFileParser parser(&dm, strPdf);
            EXPECT_EQ(parser.load(), c.bLoads) << c.pszWhat;
        }
        std::vector<wxString> shown;
        for (const CUserMessage& m : messages.messages())
            shown.push_back(m.m_strText);
        EXPECT_EQ(shown, c.messages) << c.pszWhat;
        EXPECT_EQ(readTestFile(strLog), c.pszCalls) << c.pszWhat;
        EXPECT_EQ(dm.getDataSize(), 0u) << c.pszWhat;
    }
}

TEST_F(CPdfImportTest, APageToolThatCannotBeStartedIsNamed)
{
    // The tool removes itself during the info run.
    const wxString strApp = fakeToolsApp("rm -- \"$0\"\necho 'Pages: 1'\n");
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize(strApp));
    CXpdfFileParser parser(&dm, fixturePdf("one_page.pdf"));
    EXPECT_FALSE(parser.load());
    const wxString strTool = strApp + "/" + CXpdfFileParser::kRootDirName + "/" + CXpdfFileParser::kPageToolName;
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[0].m_strText, "Failed to parse PDF file \n'" + strTool + "'");
    EXPECT_EQ(m_messages.messages()[1].m_strText, CXpdfFileParser::kPagesFailedMessage);
}

TEST_F(CPdfImportTest, TheOutputFolderMustBeAPrivateFolderOfOurs)
{
    // A link in its place is refused, and nothing is written or deleted
    // through it, not even when the parser goes.
    CTestTempDir elsewhere;
    ASSERT_TRUE(writeTestFile(elsewhere.file("precious.txt"), "keep me"));
    ASSERT_EQ(::symlink(elsewhere.path().fn_str(), outputDir().fn_str()), 0);
    EXPECT_FALSE(import(fixturePdf("one_page.pdf")));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.lastText(), "ERROR: Failed to create temporary output directory: " + outputDir());
    EXPECT_EQ(filesIn(elsewhere.path()), 1u);
    EXPECT_EQ(readTestFile(elsewhere.file("precious.txt")), "keep me");

    // An existing folder with wider permissions is made private again.
    ASSERT_EQ(::unlink(outputDir().fn_str()), 0);
    ASSERT_TRUE(wxMkdir(outputDir(), 0755));
    ::chmod(outputDir().fn_str(), 0755);
    EXPECT_TRUE(import(fixturePdf("one_page.pdf")));
    EXPECT_EQ(fileMode(outputDir()), 0700);
}

TEST_F(CPdfImportTest, WithoutAWorkingFolderNoFolderOfTheCurrentOneIsEmptied)
{
    // A model that has no working folder would name the relative
    // "Xpdf_output": the one in the current folder belongs to someone else.
    CTestTempDir current;
    const wxString strTheirs = current.file(CXpdfFileParser::kXpdfOutputDirName);
    ASSERT_TRUE(wxMkdir(strTheirs, 0700));
    ASSERT_TRUE(writeTestFile(strTheirs + "/theirs.txt", "keep me"));
    CDataManager dm(wxEmptyString);
    ASSERT_TRUE(dm.getTmpDirPath().empty());
    const wxString strOldDir = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(current.path()));
    bool bLoaded;
    {
        CXpdfFileParser parser(&dm, fixturePdf("one_page.pdf"));
        bLoaded = parser.load();
        parser.emptyOutputRootDir();
    }
    wxSetWorkingDirectory(strOldDir);
    EXPECT_FALSE(bLoaded);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.lastText(), wxString("ERROR: Failed to create temporary output directory: ") +
                                         CXpdfFileParser::kXpdfOutputDirName);
    EXPECT_EQ(readTestFile(strTheirs + "/theirs.txt"), "keep me");
}

// ---- The words of each page, as pdftotext reads them ------------------------

namespace {

using CPageWords = std::vector<std::vector<wxString>>;

// Split at white space, as pdftotext's text output separates words.
std::vector<wxString> wordsOf(const wxString& strText)
{
    std::vector<wxString> words;
    wxString strWord;
    for (wxUniChar ch : strText) {
        if (ch == ' ' || (ch >= 9 && ch <= 13)) {
            if (!strWord.empty())
                words.push_back(strWord);
            strWord.clear();
        } else {
            strWord += ch;
        }
    }
    if (!strWord.empty())
        words.push_back(strWord);
    return words;
}

// pdftotext in its default reading order; each page ends with a form feed.
bool pdftotextPageWords(const wxString& strPdf, CPageWords& pages)
{
    CTestTempDir dir;
    const wxString strText = dir.file("text.txt");
    if (!CProcessRunner::run({"pdftotext", "-q", "-enc", "UTF-8", strPdf, strText}, 120 * 1000).succeeded())
        return false;
    const wxString strAll = wxString::FromUTF8(readTestFile(strText));
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = strAll.find('\f', nStart)) != wxString::npos; nStart = nEnd + 1)
        pages.push_back(wordsOf(strAll.substr(nStart, nEnd - nStart)));
    return true;
}

bool endsWithHyphen(const wxString& str) { return str.length() > 1 && str.Last() == '-'; }

// A word hyphenated at a line's end comes whole from one side and as its
// two halves from the other: pdftotext joins a line that ends in a hyphen
// with whatever follows in its flow, the reader only with the next line of
// the same block, and never a dash that stands alone. Gives the first
// words that differ, or nothing.
wxString firstDifference(const std::vector<wxString>& ours, const std::vector<wxString>& theirs)
{
    auto joined = [](const wxString& strFirst, const wxString& strSecond) {
        return strFirst.substr(0, strFirst.length() - 1) + strSecond;
    };
    size_t i = 0;
    size_t j = 0;
    while (i < ours.size() && j < theirs.size()) {
        if (ours[i] == theirs[j]) {
            ++i;
            ++j;
        } else if (endsWithHyphen(ours[i]) && i + 1 < ours.size() && joined(ours[i], ours[i + 1]) == theirs[j]) {
            i += 2;
            ++j;
        } else if (endsWithHyphen(theirs[j]) && j + 1 < theirs.size() &&
                   joined(theirs[j], theirs[j + 1]) == ours[i]) {
            ++i;
            j += 2;
        } else if (ours[i] == "-" && i + 1 < ours.size() && ours[i + 1] == theirs[j]) {
            // pdftotext drops a dash that ends a line even where it stands
            // alone ("-" / "O1" of an option -O1); the reader keeps it.
            ++i;
        } else {
            break;
        }
    }
    if (i == ours.size() && j == theirs.size())
        return wxEmptyString;
    auto some = [](const std::vector<wxString>& words, size_t nFrom) {
        wxString str;
        for (size_t n = nFrom; n < words.size() && n < nFrom + 4; ++n)
            str += "[" + words[n] + "]";
        return str.empty() ? wxString("(end)") : str;
    };
    return "reader " + some(ours, i) + ", pdftotext " + some(theirs, j);
}

// The words of each page of the PDF as the reader imports it.
bool importedPageWords(const wxString& strPdf, CPageWords& pages)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    if (!dm.initialize(QV_APP_DIR))
        return false;
    {
        CXpdfFileParser parser(&dm, strPdf);
        if (!parser.load())
            return false;
    }
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem->isOfType(eDITPageInfoRef)) {
            const wxCPageInfoListNode* pPage = static_cast<const CDITPageInfoRef*>(pItem)->getPageInfoListNode();
            if (pPage && pPage->GetData()->isStartPage())
                pages.emplace_back();
        } else if (pItem->isOfType(eDITWord) && !pages.empty()) {
            pages.back().push_back(CDocBuilder::wordAt(pNode));
        }
    }
    return true;
}

// The runs of letters (with their combining marks) and the runs of digits
// of the words, in order: what stays of a line whatever side its blanks
// and punctuation fall on. pdftotext's bidi control marks part runs.
std::vector<wxString> letterAndDigitRuns(const std::vector<wxString>& words)
{
    enum eKind { eOther, eLetter, eDigit };
    auto kindOf = [](wxUniChar ch) {
        switch (fribidi_get_bidi_type(static_cast<FriBidiChar>(ch.GetValue()))) {
            case FRIBIDI_TYPE_LTR:
            case FRIBIDI_TYPE_RTL:
            case FRIBIDI_TYPE_AL:
            case FRIBIDI_TYPE_NSM: return eLetter;
            case FRIBIDI_TYPE_EN:
            case FRIBIDI_TYPE_AN: return eDigit;
            default: return eOther;
        }
    };
    std::vector<wxString> runs;
    for (const wxString& strWord : words) {
        wxString strRun;
        eKind eRun = eOther;
        for (wxUniChar ch : strWord) {
            const eKind eChar = kindOf(ch);
            if (eChar != eRun && !strRun.empty()) {
                runs.push_back(strRun);
                strRun.clear();
            }
            if (eChar != eOther)
                strRun += ch;
            eRun = eChar;
        }
        if (!strRun.empty())
            runs.push_back(strRun);
    }
    return runs;
}

// The words of a LibreOffice flat document's paragraphs, in order.
bool sourceWords(const wxString& strFodt, std::vector<wxString>& words)
{
    CXmlLoader loader;
    wxXmlDocument doc;
    if (!loader.loadFile(strFodt, doc))
        return false;
    std::function<void(const wxXmlNode*, wxString&)> gatherText = [&](const wxXmlNode* pNode, wxString& strText) {
        for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
            if (pChild->GetType() == wxXML_TEXT_NODE)
                strText += pChild->GetContent();
            else
                gatherText(pChild, strText);
        }
    };
    std::function<void(const wxXmlNode*)> findParagraphs = [&](const wxXmlNode* pNode) {
        for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
            if (pChild->GetName() == "text:p") {
                wxString strText;
                gatherText(pChild, strText);
                const std::vector<wxString> more = wordsOf(strText);
                words.insert(words.end(), more.begin(), more.end());
            } else {
                findParagraphs(pChild);
            }
        }
    };
    findParagraphs(doc.GetRoot());
    return true;
}

}  // namespace

TEST_F(CPdfImportTest, TheWordsOfEveryPageAreThoseOfPdftotext)
{
    // groff and LibreOffice files whose words change face inside a word and
    // before punctuation, a two-column file with page headers and footers,
    // and a manual that a Debian package ships (shared-mime-info's, taken
    // from the package into the build tree): no page may differ.
    const wxString pdfs[] = {
        fixturePdf("mixed_faces.pdf"),
        fixturePdf("mixed_faces_writer.pdf"),
        fixturePdf("headers_two_columns.pdf"),
        fixturePdf("one_page.pdf"),
        fixturePdf("two_columns.pdf"),
        fixturePdf("page_end_hyphen.pdf"),
        QV_SHARED_MIME_MANUAL,
    };
    for (const wxString& strPdf : pdfs) {
        ASSERT_TRUE(testFileExists(strPdf))
            << strPdf << " is missing (the build unpacks the manual from the Debian package shared-mime-info: "
            << "see its output for why it could not)";
        CPageWords expected;
        ASSERT_TRUE(pdftotextPageWords(strPdf, expected)) << strPdf;
        CPageWords pages;
        ASSERT_TRUE(importedPageWords(strPdf, pages)) << strPdf;

        EXPECT_EQ(pages.size(), expected.size()) << strPdf;
        wxString strDiffering;
        for (size_t n = 0; n < pages.size() && n < expected.size(); ++n) {
            const wxString strDifference = firstDifference(pages[n], expected[n]);
            if (!strDifference.empty())
                strDiffering += wxString::Format("\n  page %zu: ", n + 1) + strDifference;
        }
        EXPECT_EQ(strDiffering.utf8_string(), "") << strPdf << ": pages whose words differ from pdftotext's";
    }
}

TEST_F(CPdfImportTest, RightToLeftPagesHaveTheLettersAndNumbersOfPdftotext)
{
    // LibreOffice's Hebrew and Arabic paragraphs, which poppler lays out
    // from left to right (each word's letters reversed). pdftotext puts a
    // blank or a period on the wrong side of a number or a Latin run inside
    // them ("2023קראו", "++C"), so the runs of letters and digits are what
    // is compared: their letters, their order and the numbers and Latin
    // words between them.
    for (const char* pszName : {"rtl_hebrew_writer.pdf", "rtl_arabic_writer.pdf"}) {
        const wxString strPdf = fixturePdf(pszName);
        CPageWords expected;
        ASSERT_TRUE(pdftotextPageWords(strPdf, expected)) << pszName;
        CPageWords pages;
        ASSERT_TRUE(importedPageWords(strPdf, pages)) << pszName;
        ASSERT_EQ(pages.size(), expected.size()) << pszName;
        for (size_t n = 0; n < pages.size(); ++n) {
            const std::vector<wxString> ours = letterAndDigitRuns(pages[n]);
            EXPECT_GT(ours.size(), 50u) << pszName;
            EXPECT_EQ(ours, letterAndDigitRuns(expected[n])) << pszName << ", page " << n + 1;
        }
    }
}

TEST_F(CPdfImportTest, RightToLeftPagesReadAsTheirSourceIsWritten)
{
    // The reader's words, blanks and punctuation as well, are those of the
    // document LibreOffice made the PDF from: Hebrew paragraphs, and on a
    // page of Hebrew and Arabic paragraphs also left-to-right ones (a date,
    // a numbered heading, an English sentence with one Hebrew word), which
    // pdftotext reorders. (The Arabic-only file is left out: its PDF maps
    // the lam-alef ligature to its two letters in the order they are read,
    // which the page's left-to-right order then turns round, for pdftotext
    // too.)
    struct Case {
        const char* pszName;
        // Source words that the page gives otherwise, and how.
        std::vector<std::pair<const char*, const char*>> laidOut;
    };
    const Case cases[] = {
        // A Hebrew paragraph's last line "open source guide." holds no
        // right-to-left letter: it stays as poppler lays it out, its period
        // on the left, as pdftotext keeps it.
        {"rtl_hebrew_writer", {{"open", ".open"}, {"guide.", "guide"}}},
        {"rtl_mixed_writer", {}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> expected;
        ASSERT_TRUE(sourceWords(
            testSourcePath(wxString("docmodel_serializer/tests/fixtures/src/") + c.pszName + ".fodt"), expected))
            << c.pszName;
        for (const auto& change : c.laidOut)
            std::replace(expected.begin(), expected.end(), wxString::FromUTF8(change.first),
                         wxString::FromUTF8(change.second));
        CPageWords pages;
        ASSERT_TRUE(importedPageWords(fixturePdf((std::string(c.pszName) + ".pdf").c_str()), pages)) << c.pszName;
        ASSERT_EQ(pages.size(), 1u) << c.pszName;
        EXPECT_EQ(pages[0], expected) << c.pszName;
    }
}

TEST(XpdfFileParser, FindsTheToolsFolderInTheBuildAndTheInstalledTree)
{
    CTestTempDir root;
    const wxString strBin = root.file("bin");
    ASSERT_TRUE(wxFileName::Mkdir(strBin, 0700, wxPATH_MKDIR_FULL));
    // Neither holds the tool: the build-tree place is named.
    EXPECT_EQ(CXpdfFileParser::findToolsDir(strBin).GetPath(), strBin + "/Xpdf_tools");

    const wxString strInstalled = root.file("lib/quorvel6/Xpdf_tools");
    ASSERT_TRUE(wxFileName::Mkdir(strInstalled, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(writeTestFile(strInstalled + "/pdftoxml", "#!/bin/sh\n"));
    ::chmod((strInstalled + "/pdftoxml").fn_str(), 0700);
    EXPECT_EQ(CXpdfFileParser::findToolsDir(strBin).GetPath(), strInstalled);

    EXPECT_EQ(CXpdfFileParser::findToolsDir(QV_APP_DIR).GetPath(), wxString(QV_APP_DIR) + "/Xpdf_tools");
}
