/*
 * Tests the Outlook add-in's export of mails. Connecting prepares a private export folder under
 * the test home's data directory. A click on the button reads the active explorer's selection,
 * writes its mails as XML into a file in that folder and starts the registered reader on that
 * file. CConnectedOutlook builds a fake Outlook on a given host and connects the add-in after
 * start-up, so the button and its click sink exist before a test clicks. Failure cases inject a
 * fault into one named host call and check the messages told, that no export file is left and that
 * no reader is started.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/filename.h>

#include "AddinTestSupport.h"
#include "addin/OutlookCmdTarget.h"
#include "addin/ServerClasses.h"
#include "common/XmlTestReader.h"
#include "fakes/FakeOutlook.h"

using fake::EFault;

namespace {
class OutlookAddinTest : public CAddinTest {
protected:
    // Tests compare these exact paths, built under the test home's data directory.
    wxString exportDir() const { return m_home.dataHome() + "/Quorvel/Outlook"; }
    wxString exportFile() const { return exportDir() + "/outlook_mail_items.email_xml"; }

    // Outlook with the add-in connected and its button built.
    struct CConnectedOutlook {
        // With ext_cm_AfterStartup the band and its sink are built during OnConnection. Clearing
        // the calls afterwards leaves only those made by later clicks.
        explicit CConnectedOutlook(fake::CHost& host) : outlook(host)
        {
            pAddin = createAddinObject<IDTExtensibility2>(QuorvelCOMServer::CLSID_OutlookCmdTarget,
                                                          IID_IDTExtensibility2);
            EXPECT_EQ(pAddin->OnConnection(outlook.pApplication->dispatch(), ext_cm_AfterStartup, nullptr, nullptr),
                      S_OK);
            host.clearCalls();
        }
        HRESULT click()
        {
            bool bCancel = false;
            // The fake button delivers the click to the connected sink and reports the sink's
            // result. bCancel is not checked afterwards.
            return outlook.bars.pButton->click(&bCancel);
        }

        fake::COutlook outlook;
        CComPtr<IDTExtensibility2> pAddin;
    };
};

// Only the subject is set. Every other field keeps the default of fake::CMailData.
fake::CMailData mailWithSubject(const std::u16string& strSubject)
{
    fake::CMailData data;
    data.strSubject = strSubject;
    return data;
}

unsigned modeOf(const wxString& strPath)
{
    struct stat info;
    // Gives only the permission bits. If stat fails it gives 01000, which lies outside 0777, so it
    // never equals an expected mode such as 0700.
    return ::stat(strPath.fn_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 0777) : 01000;
}
}  // namespace

TEST_F(OutlookAddinTest, ConnectingPreparesAnEmptyPrivateExportFolder)
{
    // chmod to 0755 after Mkdir keeps the umask from deciding the starting mode, so 0700
    // afterwards can only come from connecting.
    ASSERT_TRUE(wxFileName::Mkdir(exportDir() + "/kept folder", 0755, wxPATH_MKDIR_FULL));
    ::chmod(exportDir().fn_str(), 0755);
    ASSERT_TRUE(writeTestFile(exportDir() + "/old.email_xml", "old"));
    ASSERT_TRUE(writeTestFile(exportDir() + "/kept folder/inner.txt", "inner"));
    // A link is removed, never what it points to.
    const wxString strOutside = m_home.file("outside.txt");
    ASSERT_TRUE(writeTestFile(strOutside, "outside"));
    // A link to a file outside the folder checks that clearing removes the link itself and leaves
    // its target untouched.
    ASSERT_EQ(::symlink(strOutside.fn_str(), (exportDir() + "/link").fn_str()), 0);

    fake::CHost host;
    CConnectedOutlook outlook(host);
    // Connecting sets the folder's mode to 0700 and removes plain files and links, but keeps the
    // subfolder and its contents.
    EXPECT_EQ(modeOf(exportDir()), 0700u);
    EXPECT_FALSE(testFileExists(exportDir() + "/old.email_xml"));
    EXPECT_FALSE(wxFileName::Exists(exportDir() + "/link", wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_EQ(readTestFile(strOutside), "outside");
    EXPECT_EQ(readTestFile(exportDir() + "/kept folder/inner.txt"), "inner");
    EXPECT_TRUE(messages().empty());
}

TEST_F(OutlookAddinTest, AClickExportsTheSelectedMailsAndStartsTheReaderOnTheFile)
{
    const wxString strProgram = registerReader();
    fake::CHost host;
    CConnectedOutlook outlook(host);
    // The non-mail item between the two mails is skipped: the file holds a version element and
    // then one mail_item per mail, in selection order.
    outlook.outlook.addMail(mailWithSubject(u"first"));
    outlook.outlook.addOtherItem();
    outlook.outlook.addMail(mailWithSubject(u"second"));

    EXPECT_EQ(outlook.click(), S_OK);
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(starts().size(), 1u);
    // The path is one argument, without quotes.
    EXPECT_EQ(starts()[0], argsOf({strProgram, "--external-app", exportFile()}));

    const CXmlTestDocument document = parseXmlForTest(readTestFile(exportFile()));
    ASSERT_TRUE(document.m_bOk) << document.m_strError;
    EXPECT_EQ(document.m_root.childNames(), (std::vector<std::string>{"version", "mail_item", "mail_item"}));
    EXPECT_EQ(document.m_root.m_children[1].child("subject")->m_strText, "first");
    EXPECT_EQ(document.m_root.m_children[2].child("subject")->m_strText, "second");
}

TEST_F(OutlookAddinTest, EveryFailedStepOfAClickStopsTheExport)
{
    struct Case {
        std::string strFaultCall;
        EFault eFault;
        std::vector<wxString> messages;
    };
    // Every failing step stops the export while the click still returns S_OK. Only a missing
    // active explorer and a failed attachment save are told, and the latter names the attachment's
    // file name.
    const std::vector<Case> cases = {
        {"Outlook.ActiveExplorer", EFault::eFail, {COutlookQVButtonEventSink::kNoActiveExplorerMessage}},
        {"Outlook.ActiveExplorer", EFault::eNull, {COutlookQVButtonEventSink::kNoActiveExplorerMessage}},
        {"Explorer.Selection", EFault::eFail, {}},
        {"Explorer.Selection", EFault::eNull, {}},
        {"Selection.Count", EFault::eFail, {}},
        {"Selection.Item", EFault::eFail, {}},
        {"Mail.SenderName", EFault::eFail, {}},
        {"Mail.Body", EFault::eFail, {}},
        {"Mail.OutlookInternalVersion", EFault::eFail, {}},
        {"Mail.SentOn", EFault::eFail, {}},
        {"Mail.Attachments", EFault::eFail, {}},
        {"Attachments.Count", EFault::eFail, {}},
        {"Attachments.Item", EFault::eFail, {}},
        {"Attachment.FileName", EFault::eFail, {}},
        {"Attachment.SaveAsFile", EFault::eFail, {"Failed to save attachment 'report.pdf' as file."}},
        {"Mail.Subject", EFault::eThrow, {}},
    };
    registerReader();
    for (const Case& c : cases) {
        fake::CHost host;
        CConnectedOutlook outlook(host);
        // Each mail has an attachment, so the attachment steps are reached and can fail.
        outlook.outlook.addMail()->addAttachment(u"report.pdf", "pdf");
        host.setFault(c.strFaultCall, c.eFault);
        m_messages.m_messages.clear();
        EXPECT_EQ(outlook.click(), S_OK) << c.strFaultCall;
        EXPECT_EQ(messages(), c.messages) << c.strFaultCall;
        EXPECT_FALSE(testFileExists(exportFile())) << c.strFaultCall;
        EXPECT_TRUE(starts().empty()) << c.strFaultCall;
    }

    // An empty selection does nothing at all.
    fake::CHost host;
    CConnectedOutlook outlook(host);
    EXPECT_EQ(outlook.click(), S_OK);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(testFileExists(exportFile()));
    EXPECT_TRUE(starts().empty());
}

TEST_F(OutlookAddinTest, ASelectionWithoutMailsStillStartsTheReader)
{
    registerReader();
    fake::CHost host;
    CConnectedOutlook outlook(host);
    // Unlike an empty selection, non-mail items still give a file holding only the version
    // element, and the reader is started on it.
    outlook.outlook.addOtherItem();
    EXPECT_EQ(outlook.click(), S_OK);
    const CXmlTestDocument document = parseXmlForTest(readTestFile(exportFile()));
    ASSERT_TRUE(document.m_bOk) << document.m_strError;
    EXPECT_EQ(document.m_root.childNames(), std::vector<std::string>{"version"});
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(OutlookAddinTest, OutlookWithoutAWindowGetsNoButtonAndNoMessage)
{
    fake::CHost host;
    fake::COutlook outlook(host);
    // A missing explorer during OnStartupComplete fails the build with E_FAIL but tells nothing,
    // unlike the same fault during a click.
    host.setFault("Outlook.ActiveExplorer", EFault::eNull);
    auto pAddin =
        createAddinObject<IDTExtensibility2>(QuorvelCOMServer::CLSID_OutlookCmdTarget, IID_IDTExtensibility2);
    ASSERT_EQ(pAddin->OnConnection(outlook.pApplication->dispatch(), ext_cm_Startup, nullptr, nullptr), S_OK);
    EXPECT_EQ(pAddin->OnStartupComplete(nullptr), E_FAIL);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(host.called("CommandBars.Add"));
}

TEST_F(OutlookAddinTest, AnExportFolderThatCannotBeMadeFailsTheExportQuietly)
{
    registerReader();
    // The folder's place is taken by a file.
    ASSERT_TRUE(wxFileName::Mkdir(m_home.dataHome(), 0700, wxPATH_MKDIR_FULL));
    // A plain file at the Quorvel path keeps the export folder from being made. The click still
    // returns S_OK, tells nothing, starts nothing and leaves that file unchanged.
    ASSERT_TRUE(writeTestFile(m_home.dataHome() + "/Quorvel", "a file"));
    fake::CHost host;
    CConnectedOutlook outlook(host);
    outlook.outlook.addMail();
    EXPECT_EQ(outlook.click(), S_OK);
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(readTestFile(m_home.dataHome() + "/Quorvel"), "a file");
}
