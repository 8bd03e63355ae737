// E-mail XML import (bodies in text; the HTML bodies are in the window
// tests): mails, headers, quoted messages, attachments, the refusals that
// keep a mail's file from reaching outside its folder, and the clean-up of
// the add-in's export folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "XdgTestHome.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/EmailHtmlBody.h"
#include "docmodel_serializer/EmailXMLParser.h"
#include "docmodel_serializer/SerializerManager.h"

namespace {

// Wraps the given mail items in the mail_items root with a version element of "1.0", which the
// parser reports back through getVersion; TheRootMustBeMailItems shows that another root is
// refused.
std::string mailXml(const std::string& strMails)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mail_items><version>1.0</version>" + strMails +
           "</mail_items>\n";
}

// Sender, recipient and dates are fixed, so every rendered header reads "from: Pat Sender" with
// the received date (10:15, not the sent 10:14). Subject, body and HTML are spliced in unescaped,
// so callers can pass entities, elements or CDATA. An empty strAttachments gives no attachments
// element at all.
std::string mail(const std::string& strSubject, const std::string& strBody, const std::string& strAttachments = "",
                 const std::string& strHtml = "")
{
    return "<mail_item><outlook_version>11.0</outlook_version><outlook_internal_version>554</outlook_internal_version>"
           "<sender_name>Pat Sender</sender_name><to>Kim</to><cc/>"
           "<received_date_info><date>3/4/2024</date><time>10:15 AM</time></received_date_info>"
           "<sent_on_date_info><date>3/4/2024</date><time>10:14 AM</time></sent_on_date_info>"
           "<subject>" + strSubject + "</subject><text_body>" + strBody + "</text_body><html_body>" + strHtml +
           "</html_body>" + strAttachments + "</mail_item>";
}

// Each path goes in as UTF-8 with no escaping; a path may be absolute or, like "inside.txt",
// relative to the XML file's folder.
std::string attachments(const std::vector<wxString>& paths)
{
    std::string str = "<attachments>";
    for (const wxString& strPath : paths)
        str += "<attachment>" + strPath.utf8_string() + "</attachment>";
    return str + "</attachments>";
}

// Counts only the folder's own files, hidden ones included: without wxDIR_DIRS nothing below it is
// counted. A folder that no longer exists counts as 0, so a check for an emptied export folder
// holds whether or not the folder itself survives.
size_t filesIn(const wxString& strDir)
{
    wxArrayString arrFiles;
    if (wxDir::Exists(strDir))
        wxDir::GetAllFiles(strDir, &arrFiles, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return arrFiles.GetCount();
}

// m_home is declared before m_manager, so it is built before the manager and destroyed after it;
// the model m_dm comes from the base fixture and is built before both.
class CEmailXMLParserTest : public CImportTest {
protected:
    // The base SetUp runs first so that m_dm is initialised before the manager is tied to it. The
    // export folder is then created with its parents and mode 0700, because every test writes its
    // XML and attachment files there.
    void SetUp() override
    {
        CImportTest::SetUp();
        m_manager.initialize(&m_dm, NULL);
        m_strExportDir = CEmailXMLParser::getAddinExportDir();
        ASSERT_TRUE(wxFileName::Mkdir(m_strExportDir, 0700, wxPATH_MKDIR_FULL));
    }

    // EXPECT rather than ASSERT: a failed write is reported, but the path is still returned and
    // the test goes on.
    wxString exportFile(const wxString& strName, const std::string& bytes)
    {
        const wxString strPath = m_strExportDir + "/" + strName;
        EXPECT_TRUE(writeTestFile(strPath, bytes));
        return strPath;
    }

    // The parser is a local, so it is destroyed before this returns. Any clean-up it does on
    // destruction has therefore finished by the time the caller checks which files remain.
    bool import(const wxString& strPath)
    {
        CEmailXMLParser parser(&m_manager, &m_dm, strPath);
        return parser.load();
    }

    // The link items' targets, in order.
    std::vector<wxString> linkTargets() const
    {
        // Assumes that every link-reference item has a link-info node; the first argument of that
        // link is the target.
        std::vector<wxString> out;
        for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            if (pNode->GetData()->isOfType(eDITLinkInfoRef))
                out.push_back(static_cast<CDITLinkInfoRef*>(pNode->GetData())->getLinkInfoListNode()->GetData()->getArg1());
        }
        return out;
    }

    CXdgTestHome m_home;
    CSerializerManager m_manager;
    wxString m_strExportDir;
    CMessageRecorder m_messages;
};

}  // namespace

// Traced: the text before the first separator gets an empty header. The "> " quote prefixes,
// including the doubled "> >", are stripped. Only the separator, From and Subject lines stay in
// the second header, which starts with a newline; Sent and To are dropped. The separator with
// blanks around it is trimmed, Date is kept and References dropped. Each text ends with a newline,
// even "First words." at the very end.
TEST(EmailXMLParser, QuotedMessagesAreSplitAndTheirHeadersReduced)
{
    const wxString strBody =
        "Thanks, see below.\n"
        "\n"
        "> -----Original Message-----\n"
        "> From: Kim\n"
        "> Sent: Monday\n"
        "> To: Pat\n"
        "> Subject: Plans\n"
        ">\n"
        "> >  The plan is ready.\n"
        "  ----- Original Message -----  \n"
        "Date: Sunday\n"
        "References: <x@y>\n"
        "\n"
        "First words.";
    CEmbeddedMessageArray messages;
    ASSERT_TRUE(CEmailXMLParser::parseEmbeddedMessages(strBody, messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].m_strHeader, "");
    EXPECT_EQ(messages[0].m_strText, "Thanks, see below.\n\n");
    EXPECT_EQ(messages[1].m_strHeader, "\n-----Original Message-----\nFrom: Kim\nSubject: Plans");
    EXPECT_EQ(messages[1].m_strText, "The plan is ready.\n");
    EXPECT_EQ(messages[2].m_strHeader, "\n----- Original Message -----\nDate: Sunday");
    EXPECT_EQ(messages[2].m_strText, "First words.\n");
}

// These tests run in a console application: the HTML body is refused
// without treating its application object as a windowing one.
TEST(EmailHtmlBody, AConsoleApplicationGivesNoText)
{
    // The output starts non-empty to show that a refusal also clears it.
    wxString strText = "left over";
    EXPECT_FALSE(CEmailHtmlBody::convertToText("<p>Hello</p>", strText));
    EXPECT_TRUE(strText.empty());
}

TEST(EmailXMLParser, OnlyTheExactMarkupIsNeutralised)
{
    // Case-sensitive: "<Link" is left alone, but "<linkage" is changed, so any "<link" prefix
    // qualifies. Only the "<" becomes U+2039; the rest of the text is kept byte for byte.
    wxString strText = "a <link type=\"hyperlink\" target=\"x\"/> b <Link c <linkage";
    CEmailXMLParser::neutraliseLinkMarkup(strText);
    EXPECT_EQ(strText, wxString::FromUTF8("a \u2039link type=\"hyperlink\" target=\"x\"/> b <Link c \u2039linkage"));
}

TEST_F(CEmailXMLParserTest, MailsBecomeItemsWithHeadersBodiesAndAttachments)
{
    const wxString strFirst = exportFile("notes.txt", "Attached note text.\n");
    const wxString strSecond = exportFile("more.txt", "More words.\n");
    const wxString strXml = exportFile(
        "outlook_mail_items.email_xml",
        mailXml(mail("Hello there", "Dear Kim,\nsee www.example.com today.", attachments({strFirst})) +
                mail("Again", "Second body.", attachments({strSecond}))));
    {
        // The parser lives in its own block so that its destruction, and the export clean-up that
        // goes with it, happens before the file count at the end.
        CEmailXMLParser parser(&m_manager, &m_dm, strXml);
        ASSERT_TRUE(parser.load());
        EXPECT_EQ(parser.getVersion(), "1.0");
    }
    // Each mail renders as a {mailN} marker, its header lines (one "attachment:" line per file)
    // and a "======" separator, then its body. Each attachment follows its own mail as
    // {announce}{skip}{attachmentN} with the file's text between separators.
    EXPECT_EQ(rendered().utf8_string(),
              "{mail0}from: Pat Sender\ndate: 3/4/2024 10:15 AM\nsubject: Hello there\nattachment: notes.txt\n"
              // The mail's own text has an empty header line; short lines
              // end paragraphs; blanks next to a link give no space.
              "======\n\nDear Kim,\n\nsee{link:hyperlink}today.\n\n\n"
              "{announce}{skip}{attachment0}\n======\nattachment: notes.txt\n\nAttached note text.\n\n======\n"
              "{mail1}from: Pat Sender\ndate: 3/4/2024 10:15 AM\nsubject: Again\nattachment: more.txt\n"
              "======\n\nSecond body.\n\n\n"
              "{announce}{skip}{attachment1}\n======\nattachment: more.txt\n\nMore words.\n\n======\n");
    EXPECT_EQ(linkTargets(), std::vector<wxString>{"www.example.com"});
    // Labels are bold, other words are not.
    const CDITWord* pFrom = static_cast<const CDITWord*>(CDocBuilder::findWordNode(m_dm, "from")->GetData());
    EXPECT_TRUE(pFrom->getStyleInfo().isOn(eStyleBold));
    const CDITWord* pKim = static_cast<const CDITWord*>(CDocBuilder::findWordNode(m_dm, "Kim,")->GetData());
    EXPECT_FALSE(pKim->getStyleInfo().isOn(eStyleBold));

    // Each attachment item points at its own mail's node: the first at the list head, the second
    // at the next mail node that a forward search from the head finds.
    CEmailItemAttachmentManager* pAttachments = m_dm.getEmailItemAttachmentManager();
    ASSERT_EQ(pAttachments->getNumEmailItemAttachments(), 2u);
    EXPECT_EQ(pAttachments->getEmailItemAttachmentAtIndex(0)->getEmailItemNode(), m_dm.getDataHeadNode());
    wxCDataInfoListNode* pSecondMail = NULL;
    ASSERT_TRUE(m_dm.getEmailItemNodeCommon(CDataManager::eSearchForward, m_dm.getDataHeadNode(), &pSecondMail));
    EXPECT_EQ(pAttachments->getEmailItemAttachmentAtIndex(1)->getEmailItemNode(), pSecondMail);
    EXPECT_EQ(pAttachments->getEmailItemAttachmentAtIndex(1)->getFileName().GetFullPath(), strSecond);

    // The document takes a fixed display name, not the XML file's path.
    EXPECT_EQ(m_dm.getActiveDataInfoListType(), CDataManager::eEmailDataInfoList);
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), "Outlook Email Items");
    // The export is gone with the parser.
    EXPECT_EQ(filesIn(m_strExportDir), 0u);
}

TEST_F(CEmailXMLParserTest, BodiesOnlyWhenTheyHoldText)
{
    // The body holds only blanks and newlines, so no separator or body follows the subject line.
    ASSERT_TRUE(import(exportFile("a.email_xml", mailXml(mail("Blank", "   \n  ")))));
    EXPECT_EQ(renderedText().utf8_string(), "{mail0}from: Pat Sender\ndate: 3/4/2024 10:15 AM\nsubject: Blank\n");
}

TEST_F(CEmailXMLParserTest, ASubjectIsTheTextAroundAnElementInsideIt)
{
    // No element belongs inside a subject: its text and CDATA are read in
    // order as one text, so a word that an element splits stays one word,
    // and the element's own text is not the subject's.
    const std::string strSubject =
        "Plans!!!!\"\"2\"\"<to>Kim</to>!!!! &amp; sender_name&gt; more<cc/><![CDATA[ <tail>]]>";
    ASSERT_TRUE(import(exportFile("a.email_xml", mailXml(mail(strSubject, "Body")))));
    // At least seven words from the label on: the label, its ":" and the five subject words. The
    // elements <to> and <cc/> vanish, so "Plans…" and "!!!!" join into one word. The entities
    // decode to "&" and ">", and the blank that opens the CDATA puts "<tail>" in a word of its
    // own.
    const std::vector<wxString> w = words();
    const auto itLabel = std::find(w.begin(), w.end(), wxString("subject"));
    ASSERT_GE(w.end() - itLabel, 7);
    // After the label and its ":".
    const std::vector<wxString> subject(itLabel + 2, itLabel + 7);
    EXPECT_EQ(subject, (std::vector<wxString>{"Plans!!!!\"\"2\"\"!!!!", "&", "sender_name>", "more", "<tail>"}));
}

TEST_F(CEmailXMLParserTest, AMailCannotForgeLinkMarkup)
{
    // The entities decode to a literal "<link .../>" in the body text. It must not become a link
    // item; it renders with U+2039 instead. The "mailto:" text does become a link, with its target
    // given without the scheme.
    const std::string strBody =
        "Click &lt;link type=\"hyperlink\" target=\"http://evil.example/\"/&gt; or mail me: mailto:pat@example.com";
    ASSERT_TRUE(import(exportFile("a.email_xml", mailXml(mail("Links", strBody)))));
    EXPECT_EQ(linkTargets(), std::vector<wxString>{"pat@example.com"});
    EXPECT_NE(renderedText().Find(wxString::FromUTF8("\u2039link")), wxNOT_FOUND);
}

TEST_F(CEmailXMLParserTest, AttachmentsAreReadOnlyFromTheFilesOwnFolder)
{
    // Five attachments are named: an absolute path outside the folder, a path that climbs out
    // through "..", a symbolic link in the folder pointing outside, another .email_xml file in the
    // folder, and a plain relative name. Only the last is read. The refusals do not fail the
    // import.
    CTestTempDir elsewhere;
    const wxString strOutside = elsewhere.file("secret.txt");
    ASSERT_TRUE(writeTestFile(strOutside, "outside words\n"));
    const wxString strLink = m_strExportDir + "/link.txt";
    // POSIX symlink: the test needs a file system that allows symbolic links in the export folder.
    ASSERT_EQ(::symlink(strOutside.fn_str(), strLink.fn_str()), 0);
    const wxString strNested = exportFile("nested.email_xml", mailXml(mail("Inner", "inner words")));
    const wxString strInside = exportFile("inside.txt", "inside words\n");
    const wxString strXml = exportFile(
        "outlook_mail_items.email_xml",
        mailXml(mail("S", "Body.",
                     attachments({strOutside, m_strExportDir + "/../Outlook/../../secret.txt", strLink, strNested,
                                  "inside.txt"}))));
    ASSERT_TRUE(import(strXml));
    const wxString strText = renderedText();
    EXPECT_EQ(strText.Find("outside"), wxNOT_FOUND);
    EXPECT_EQ(strText.Find("inner"), wxNOT_FOUND);
    EXPECT_NE(strText.Find("inside words"), wxNOT_FOUND);
    EXPECT_EQ(m_dm.getEmailItemAttachmentManager()->getNumEmailItemAttachments(), 1u);
    EXPECT_EQ(m_dm.getEmailItemAttachmentManager()->getEmailItemAttachmentAtIndex(0)->getFileName().GetFullPath(),
              strInside);
    // The clean-up removed the link itself, never what it points to.
    EXPECT_TRUE(testFileExists(strOutside));
    // NO_FOLLOW tests the link itself, so the check fails if the link survives even though its
    // target still exists.
    EXPECT_FALSE(wxFileName::Exists(strLink, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
}

TEST_F(CEmailXMLParserTest, AttachmentsWithoutAParser)
{
    // A file with no extension and a .zip file both have no parser. Their names still appear as
    // header lines, and one message box is shown for both files, not one per file.
    const wxString strNoExt = exportFile("README", "x\n");
    const wxString strZip = exportFile("archive.zip", "PK");
    ASSERT_TRUE(import(exportFile("a.email_xml", mailXml(mail("S", "Body.", attachments({strNoExt, strZip}))))));
    EXPECT_EQ(m_dm.getEmailItemAttachmentManager()->getNumEmailItemAttachments(), 0u);
    // The name lines of the subject stay; no attachment items.
    EXPECT_EQ(renderedText().utf8_string(), "{mail0}from: Pat Sender\ndate: 3/4/2024 10:15 AM\nsubject: S\nattachment: README\n"
                              "attachment: archive.zip\n======\n\nBody.\n\n\n");
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].m_strCaption, "Invalid File Extension");
}

TEST_F(CEmailXMLParserTest, AFailingAttachmentFailsTheDocument)
{
    // Named but never written, so reading the attachment fails and so does the whole load.
    const wxString strMissing = m_strExportDir + "/missing.txt";
    EXPECT_FALSE(import(exportFile("a.email_xml", mailXml(mail("S", "Body.", attachments({strMissing}))))));
}

TEST_F(CEmailXMLParserTest, OnlyTheExportFolderIsEmptiedAndOnlyOfTheNamedFiles)
{
    // Clean-up removes the XML file and the attachments it names, but leaves a file in the same
    // folder that it does not name.
    const wxString strNamed = exportFile("named.txt", "named\n");
    const wxString strOther = exportFile("other.txt", "not named\n");
    const wxString strXml =
        exportFile("outlook_mail_items.email_xml", mailXml(mail("S", "Body.", attachments({strNamed}))));
    ASSERT_TRUE(import(strXml));
    EXPECT_FALSE(testFileExists(strXml));
    EXPECT_FALSE(testFileExists(strNamed));
    EXPECT_TRUE(testFileExists(strOther));

    // Opened from anywhere else, nothing is deleted: not the file, not its
    // attachments, not a file of the export folder that it names.
    const wxString strKept = exportFile("kept.txt", "kept\n");
    const wxString strAttachment = m_filesDir.file("att.txt");
    ASSERT_TRUE(writeTestFile(strAttachment, "words\n"));
    const wxString strElsewhere = m_filesDir.file("saved.email_xml");
    ASSERT_TRUE(writeTestFile(strElsewhere, mailXml(mail("S", "Body.", attachments({strAttachment, strKept})))));
    ASSERT_TRUE(import(strElsewhere));
    EXPECT_TRUE(testFileExists(strElsewhere));
    EXPECT_TRUE(testFileExists(strAttachment));
    EXPECT_TRUE(testFileExists(strKept));

    // A file in the export folder that does not load still goes.
    const wxString strBroken = exportFile("broken.email_xml", "<mail_items><mail_item>");
    EXPECT_FALSE(import(strBroken));
    EXPECT_FALSE(testFileExists(strBroken));
}

TEST_F(CEmailXMLParserTest, TheRootMustBeMailItems)
{
    // A wrong root makes load fail before any item is added to the model.
    EXPECT_FALSE(import(exportFile("a.email_xml", "<mails><mail_item/></mails>")));
    EXPECT_FALSE(m_dm.doesDataExist());
}
