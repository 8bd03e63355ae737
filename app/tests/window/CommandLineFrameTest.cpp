// The frame's command line: the start-up's three steps and the command
// lines that a second start hands over (queued to the frame as the
// link's server queues them).
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include "MainFrameTestSupport.h"
#include "app/AppOsSpecific.h"
#include "app/CmdLineArgs.h"
#include "app/QVCommandEvent.h"

namespace {

// Counts the registrations of the document types.
class CRegisteringOs : public CAppOsSpecificBase {
public:
    wxString getAppDirPath() override { return "/opt/reader"; }
    bool setSystemOptions() override { return true; }
    bool registerShellFileTypes() override
    {
        ++m_nRegistered;
        return true;
    }
    bool moveToForeground() override { return true; }
    bool bringServerToForeground(wxConnectionBase*) override { return true; }
    int m_nRegistered = 0;
};

wxString clipboardText()
{
    wxClipboardLocker locker;
    wxTextDataObject data;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return wxString();
    return data.GetText();
}

void setClipboardText(const wxString& strText)
{
    wxClipboardLocker locker;
    if (!!locker)
        wxTheClipboard->SetData(new wxTextDataObject(strText));
}

class CommandLineFrameTest : public MainFrameTestBase {
protected:
    void makeFrameWithLink()
    {
        makeFrame();
        m_pFrame->enableCommandLineHandOver();
    }
    // A fresh frame as start-up builds it, whose registrations are counted.
    void makeFrameWithOs()
    {
        closeFrame();
        CMainFrame::CManagers withOs = managers();
        withOs.m_pAppOsSpecific = &m_os;
        m_pFrame = new CMainFrame(withOs, NULL, wxID_ANY, "Quorvel6", wxPoint(10, 10), wxSize(900, 700));
        auto pInteraction = std::make_unique<CRecordingInteraction>();
        m_pUser = pInteraction.get();
        m_pFrame->setInteraction(std::move(pInteraction));
        m_pFrame->setOsSpecific(std::make_unique<CRecordingFrameOs>(&m_screenSaverCalls));
        ASSERT_TRUE(m_pFrame->createViews() && m_pFrame->initPanelsAndSettings());
        m_pFrame->Show();
    }
    // A second start's command line, as the link's server queues it.
    void handOver(std::initializer_list<const char*> args)
    {
        CQVCommandEvent event;
        event.m_arrArgs.Add("/elsewhere/Quorvel6");
        for (const char* psz : args)
            event.m_arrArgs.Add(wxString::FromUTF8(psz));
        wxQueueEvent(m_pFrame, event.Clone());
        waitForQueuedEvents();
    }
    wxArrayString startLine(std::initializer_list<wxString> args)
    {
        wxArrayString arr;
        arr.Add("/opt/reader/Quorvel6");
        for (const wxString& str : args)
            arr.Add(str);
        return arr;
    }

    CRegisteringOs m_os;
};

}  // namespace

// At start-up: help and syntax errors stop at the parse (only the error
// is shown), the register switch registers and stops, and otherwise the
// named file, or an empty document, is opened.
TEST_F(CommandLineFrameTest, StartUpStepsStopWhereTheCommandLineSays)
{
    makeFrame();
    const wxString strStory = writeText("story.txt", "One two three. Four five six.\n");
    struct {
        wxArrayString m_arrArgs;
        bool m_bParsed;
        bool m_bRegisterGoesOn;
        wxString m_strTitle;
        size_t m_nMessages;
    } const kCases[] = {
        {startLine({"--help"}), false, true, "Quorvel6", 0},
        {startLine({"--bogus"}), false, true, "Quorvel6", 1},
        {startLine({"a.txt", "b.txt"}), false, true, "Quorvel6", 1},
        {startLine({"-a"}), true, false, "Quorvel6", 0},
        {startLine({strStory}), true, true, "Quorvel6 - [story.txt]", 0},
        {startLine({"-e"}), true, true, "Quorvel6 - [Untitled]", 0},
    };
    for (const auto& c : kCases) {
        const wxString strCase = wxJoin(c.m_arrArgs, ' ');
        ASSERT_NO_FATAL_FAILURE(makeFrameWithOs());
        m_os.m_nRegistered = 0;

        const bool bParsed = m_pFrame->parseCommandLine(c.m_arrArgs);
        EXPECT_EQ(bParsed, c.m_bParsed) << strCase;
        ASSERT_EQ(m_pUser->m_messages.size(), c.m_nMessages) << strCase;
        if (c.m_nMessages) {
            EXPECT_EQ(m_pUser->m_messages[0].m_strText, "Syntax error detected, aborting.");
        }
        if (!bParsed)
            continue;
        EXPECT_EQ(m_pFrame->handleRegisterSwitch(), c.m_bRegisterGoesOn) << strCase;
        EXPECT_EQ(m_os.m_nRegistered, c.m_bRegisterGoesOn ? 0 : 1) << strCase;
        if (!c.m_bRegisterGoesOn)
            continue;
        EXPECT_TRUE(m_pFrame->openFromCommandLine());
        waitForQueuedEvents();
        EXPECT_EQ(m_pFrame->GetTitle(), c.m_strTitle) << strCase;
        EXPECT_EQ(m_dm.getExternalAppFlag(), c.m_arrArgs.Index("-e") != wxNOT_FOUND) << strCase;
    }
}

// The clipboard switches open the clipboard's text, empty the clipboard
// afterwards and mark the document as opened for another application.
TEST_F(CommandLineFrameTest, ClipboardSwitchesOpenTheTextEmptyTheClipboardAndMarkTheCaller)
{
    makeFrame();
    setClipboardText("Words copied in another program for the reader.");
    ASSERT_TRUE(m_pFrame->parseCommandLine(startLine({"-c", "--clear-clipboard", "--external-app"})));
    ASSERT_TRUE(m_pFrame->handleRegisterSwitch());
    ASSERT_TRUE(m_pFrame->openFromCommandLine());
    waitForQueuedEvents();
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Clipboard]");
    EXPECT_TRUE(m_dm.doesDataExist());
    EXPECT_TRUE(m_dm.getExternalAppFlag());
    EXPECT_EQ(clipboardText(), "");

    // Without the clear switch the clipboard keeps its text.
    setClipboardText("Kept words.");
    ASSERT_TRUE(m_pFrame->parseCommandLine(startLine({"--clipboard"})));
    ASSERT_TRUE(m_pFrame->openFromCommandLine());
    EXPECT_EQ(clipboardText(), "Kept words.");
    EXPECT_FALSE(m_dm.getExternalAppFlag());
}

// A handed-over command line acts as at start-up; help and syntax errors
// leave the running program as it was; one without a file closes the
// document; the register switch registers and then closes it too.
TEST_F(CommandLineFrameTest, HandedOverCommandLinesActAsAtStartUpButHelpAndErrorsChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(makeFrameWithOs());
    m_pFrame->enableCommandLineHandOver();
    const std::string strFirst(writeText("first.txt", "Alpha beta gamma.\n").utf8_str());
    const std::string strSecond(writeText("second.txt", "Delta epsilon.\n").utf8_str());

    handOver({strFirst.c_str()});
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [first.txt]");
    handOver({"--help"});
    handOver({"-x", strSecond.c_str()});
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [first.txt]");
    ASSERT_EQ(m_pUser->m_messages.size(), 1u);
    EXPECT_EQ(m_pUser->m_messages[0].m_strText, "Syntax error detected, aborting.");
    // The last good command line is still the record.
    EXPECT_EQ(m_pFrame->getCmdLineArgs().m_strInputFileName, wxString::FromUTF8(strFirst.c_str()));

    handOver({"-e", strSecond.c_str()});
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [second.txt]");
    EXPECT_TRUE(m_dm.getExternalAppFlag());
    handOver({});
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Untitled]");
    EXPECT_FALSE(m_dm.doesDataExist());

    handOver({strFirst.c_str()});
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [first.txt]");
    handOver({"--register-shell-file-types"});
    EXPECT_EQ(m_os.m_nRegistered, 1);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Untitled]");
    EXPECT_TRUE(m_pFrame->IsShown());
}

// A command line handed over while a modal dialog is open waits until
// the dialog is closed, then opens its file.
TEST_F(CommandLineFrameTest, AHandedOverCommandLineWaitsForTheOpenDialog)
{
    makeFrameWithLink();
    const std::string strPath(writeText("later.txt", "Read me later.\n").utf8_str());
    wxDialog dialog(m_pFrame, wxID_ANY, "Busy with something");
    bool bChecked = false;
    dialog.CallAfter([&] {
        waitFor([&] { return dialog.IsShownOnScreen(); });
        handOver({strPath.c_str()});
        EXPECT_TRUE(waitFor([this] { return m_pFrame->getPendingCommandLineCount() == 1u; })) << "kept for later";
        EXPECT_FALSE(m_pFrame->GetTitle().Contains("later.txt")) << "opened while the dialog was open";
        bChecked = true;
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    ASSERT_TRUE(bChecked);
    EXPECT_TRUE(waitFor([&] { return m_pFrame->GetTitle() == "Quorvel6 - [later.txt]"; }));
    EXPECT_EQ(m_pFrame->getPendingCommandLineCount(), 0u);
}
