// A load that fails tells the user where they can see it: the loading
// notice stays on top of every window, so it must be gone before any
// message of the load is shown.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "MainFrameTestSupport.h"
#include "WindowPlacement.h"
#include "app/LoadingDlg.h"
#include "velmodata/UserMessage.h"

namespace {

// Until the event loop deletes it, a destroyed notice is still listed.
bool loadingNoticeExists()
{
    for (wxWindow* pWindow : wxTopLevelWindows) {
        if (dynamic_cast<CLoadingDlg*>(pWindow))
            return true;
    }
    return false;
}

bool loadingNoticeShown()
{
    for (wxWindow* pWindow : wxTopLevelWindows) {
        if (dynamic_cast<CLoadingDlg*>(pWindow) && pWindow->IsShown())
            return true;
    }
    return false;
}

// Stands in for the message box the program shows: a real window on the
// screen, grabbed as the user would see it, and the notice looked for.
class CShownMessages : public wxLog {
public:
    explicit CShownMessages(const wxString& strCase) : m_strCase(strCase)
    {
        m_pPreviousLog = wxLog::SetActiveTarget(this);
        m_previousSink = CUserMessageSeam::setSink([this](const CUserMessage& message) { tell(message.m_strText); });
    }
    ~CShownMessages() override
    {
        Flush();
        CUserMessageSeam::setSink(m_previousSink);
        wxLog::SetActiveTarget(m_pPreviousLog);
    }

    std::vector<wxString> m_messages;
    std::vector<wxString> m_hidden;  // told while the notice was on screen

    // As the toolkit's log window does: messages logged are shown when the
    // log is flushed, which the event loop does when it is next idle.
    void Flush() override
    {
        std::vector<wxString> pending;
        pending.swap(m_pending);
        for (const wxString& strText : pending)
            tell(strText);
        wxLog::Flush();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& strMessage, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Message)
            m_pending.push_back(strMessage);
    }

private:
    void tell(const wxString& strText)
    {
        m_messages.push_back(strText);
        if (loadingNoticeShown())
            m_hidden.push_back(strText);
        auto* pBox = new wxDialog(NULL, wxID_ANY, "Quorvel6");
        auto* pSizer = new wxBoxSizer(wxVERTICAL);
        pSizer->Add(new wxStaticText(pBox, wxID_ANY, strText), 0, wxALL, 20);
        pBox->SetSizerAndFit(pSizer);
        pBox->CentreOnScreen();
        pBox->Show();
        waitUntilPlaced(pBox, 1500);
        const wxRect screen = wxDisplay(0u).GetGeometry();
        saveGrab(grabScreenRect(screen), wxString::Format("loading_failed_%s_%zu", m_strCase, m_messages.size()));
        pBox->Destroy();
    }

    wxString m_strCase;
    std::vector<wxString> m_pending;
    wxLog* m_pPreviousLog = nullptr;
    CUserMessageSeam::Sink m_previousSink;
};

class LoadingNoticeTest : public MainFrameTestBase {};

TEST_F(LoadingNoticeTest, MessagesOfAFailedLoadAreToldOnceTheNoticeHasGone)
{
    makeFrame();
    const struct {
        const char* pszCase;
        const char* pszName;
        std::string content;
    } cases[] = {
        {"pdf", "empty.pdf", ""},
        {"doc", "broken.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0')},
        {"course", "broken.obl", "PK\x03\x04 not a course"},
    };
    for (const auto& c : cases) {
        const wxString strPath = writeText(c.pszName, c.content);
        CShownMessages shown(c.pszCase);
        openThroughMenu(strPath);
        // The load runs inside the command; what it left to the event loop
        // ends with the notice's deletion.
        EXPECT_TRUE(waitFor([] { return !loadingNoticeExists(); })) << c.pszCase;
        waitForQueuedEvents();
        wxLog::FlushActive();  // as the event loop does when it is next idle
        EXPECT_FALSE(shown.m_messages.empty()) << c.pszCase << ": the failure is told";
        for (const wxString& strHidden : shown.m_hidden)
            ADD_FAILURE() << c.pszCase << ": told under the loading notice: " << strHidden.utf8_string();
        EXPECT_FALSE(loadingNoticeShown()) << c.pszCase;
        EXPECT_FALSE(m_dm.doesDataExist()) << c.pszCase;
    }
}

}  // namespace
