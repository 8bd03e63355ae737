// HTML bodies of mails, laid out by the toolkit's HTML window (on the
// display that Xvfb gives), and the manager's clipboard parser.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filesys.h>

#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/ClipboardParser.h"
#include "docmodel_serializer/EmailHtmlBody.h"
#include "docmodel_serializer/EmailXMLParser.h"
#include "docmodel_serializer/SerializerManager.h"
#include "model/docmodel/tests/DocBuilder.h"

namespace {

// Records every address the toolkit's file system is asked to open under
// the "qvprobe:" scheme.
class CProbeHandler : public wxFileSystemHandler {
public:
    explicit CProbeHandler(std::vector<wxString>& requests) : m_requests(requests) {}
    // GetProtocol takes the part of the location before the colon, so only qvprobe: addresses
    // reach this handler.
    bool CanOpen(const wxString& strLocation) override { return GetProtocol(strLocation) == "qvprobe"; }
    wxFSFile* OpenFile(wxFileSystem&, const wxString& strLocation) override
    {
        // Records the address and returns no file, so the HTML window gets no content for it.
        m_requests.push_back(strLocation);
        return NULL;
    }

private:
    std::vector<wxString>& m_requests;
};

class CEmailHtmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dm.initialize("/opt/quorvel"));
        // The serializer manager is tied to the fixture's data manager; the second argument is
        // left NULL.
        m_manager.initialize(&m_dm, NULL);
    }

    // One mail whose body elements are given in order.
    bool importMail(const std::string& strBodies)
    {
        const wxString strPath = m_filesDir.file("mail.email_xml");
        // EXPECT lets the import go on, so a failed write shows up as a failed load as well.
        EXPECT_TRUE(writeTestFile(strPath, "<mail_items><version>1.0</version><mail_item><subject>S</subject>" +
                                               strBodies + "</mail_item></mail_items>"));
        CEmailXMLParser parser(&m_manager, &m_dm, strPath);
        return parser.load();
    }

    wxString text() const { return CDocBuilder::render(m_dm); }

    CTestTempDir m_filesDir;
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
    CSerializerManager m_manager;
};

}  // namespace

TEST_F(CEmailHtmlTest, HtmlBecomesText)
{
    wxString strText;
    ASSERT_TRUE(CEmailHtmlBody::convertToText(
        "<html><head><title>ignored title</title></head><body><p>Hello <b>bold</b> world &amp; more</p>"
        "<p>Second paragraph</p></body></html>",
        strText));
    // Find returns wxNOT_FOUND when the phrase is missing. Only the phrases are checked, not the
    // exact layout text; the entity &amp; must come out as a plain ampersand, and the head's title
    // is not looked for.
    EXPECT_NE(strText.Find("Hello bold world & more"), wxNOT_FOUND) << strText;
    EXPECT_NE(strText.Find("Second paragraph"), wxNOT_FOUND) << strText;
    // The first paragraph's text must come before the second's in the converted text.
    EXPECT_LT(strText.Find("Hello"), strText.Find("Second"));
}

TEST_F(CEmailHtmlTest, NothingAMailNamesIsOpened)
{
    std::vector<wxString> requests;
    // wxFileSystem takes the handler, so any attempt to load the background, the image or the link
    // target during layout ends up in requests.
    wxFileSystem::AddHandler(new CProbeHandler(requests));
    wxString strText;
    ASSERT_TRUE(CEmailHtmlBody::convertToText(
        "<html><body background=\"qvprobe:back.png\"><img src=\"qvprobe:pixel.png\" width=\"1\" height=\"1\">"
        "<p>Visible words</p><a href=\"qvprobe:link\">a link</a></body></html>",
        strText));
    EXPECT_NE(strText.Find("Visible words"), wxNOT_FOUND);
    EXPECT_TRUE(requests.empty()) << requests.front();
}

TEST_F(CEmailHtmlTest, WhichBodiesAreRead)
{
    struct Case {
        const char* pszWhat;
        std::string strBodies;
        bool bTextRead;
        bool bHtmlRead;
    };
    const Case cases[] = {
        {"text first: the HTML body is not read",
         "<text_body>plainwords</text_body><html_body>&lt;p&gt;htmlwords&lt;/p&gt;</html_body>", true, false},
        {"HTML first: both are read",
         "<html_body>&lt;p&gt;htmlwords&lt;/p&gt;</html_body><text_body>plainwords</text_body>", true, true},
        {"a blank text body lets the HTML body be read",
         "<text_body>  \n </text_body><html_body>&lt;p&gt;htmlwords&lt;/p&gt;</html_body>", false, true},
        {"only the first HTML body",
         "<html_body>&lt;p&gt;htmlwords&lt;/p&gt;</html_body><html_body>&lt;p&gt;secondhtml&lt;/p&gt;</html_body>",
         false, true},
    };
    for (const Case& c : cases) {
        CTestTempDir tmpDir;
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/opt/quorvel"));
        CSerializerManager manager;
        manager.initialize(&dm, NULL);
        const wxString strPath = m_filesDir.file("mail.email_xml");
        // Unlike importMail, this file has no version element, so loading must work without one.
        ASSERT_TRUE(writeTestFile(strPath, "<mail_items><mail_item><subject>S</subject>" + c.strBodies +
                                               "</mail_item></mail_items>"));
        CEmailXMLParser parser(&manager, &dm, strPath);
        ASSERT_TRUE(parser.load()) << c.pszWhat;
        EXPECT_EQ(CDocBuilder::findWordNode(dm, "plainwords") != NULL, c.bTextRead) << c.pszWhat;
        EXPECT_EQ(CDocBuilder::findWordNode(dm, "htmlwords") != NULL, c.bHtmlRead) << c.pszWhat;
        // No case ever reads a second HTML body.
        EXPECT_EQ(CDocBuilder::findWordNode(dm, "secondhtml"), nullptr) << c.pszWhat;
    }
}

TEST_F(CEmailHtmlTest, HtmlBodiesGoThroughTheSameLinkRewrites)
{
    ASSERT_TRUE(importMail("<html_body>&lt;p&gt;Visit www.example.org or write to mailto:kim@example.org&lt;/p&gt;"
                           "</html_body>"));
    // HTML text gets the same rewrite as plain text: a bare web address and a mailto address each
    // become a link.
    EXPECT_NE(text().Find("{link:hyperlink}"), wxNOT_FOUND) << text();
    EXPECT_NE(text().Find("{link:mailto}"), wxNOT_FOUND) << text();
}

TEST_F(CEmailHtmlTest, TheManagerGivesAClipboardParserForText)
{
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        // The locker's scope closes here, so the clipboard is released before the manager and the
        // parser open it again.
        ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject("Clipped words here")));
    }
    wxDataFormat format;
    ASSERT_TRUE(m_manager.getClipboardSupportedDataFormat(format));
    EXPECT_EQ(format, wxDataFormat(wxDF_TEXT));
    CClipboardParser* pRaw = NULL;
    ASSERT_TRUE(m_manager.getBestFittingClipboardParser(&pRaw));
    // The manager returns a raw pointer that the caller owns; the unique_ptr deletes it at the end
    // of the test.
    std::unique_ptr<CClipboardParser> pParser(pRaw);
    // The dynamic_cast only succeeds when the parser is the plain-text clipboard parser.
    ASSERT_NE(dynamic_cast<CTXTClipboardParser*>(pParser.get()), nullptr);
    ASSERT_TRUE(pParser->load());
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), "Clipboard");
    EXPECT_NE(CDocBuilder::findWordNode(m_dm, "Clipped"), nullptr);

    {
        wxClipboardLocker locker;
        wxTheClipboard->Clear();
    }
    pRaw = NULL;
    // With the clipboard emptied, the manager finds no parser and returns false, leaving the
    // pointer NULL.
    EXPECT_FALSE(m_manager.getBestFittingClipboardParser(&pRaw));
    EXPECT_EQ(pRaw, nullptr);
}
