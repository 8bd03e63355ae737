// The update-check dialog as the user meets it, under Xvfb: one layout
// per outcome, the server's message as plain text, real clicks on its
// buttons, and the whole Help-menu road from a local HTTP server to the
// dialog or the no-connection message.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "DialogTestSupport.h"
#include "MessageRecorder.h"
#include "TestFiles.h"
#include "UpdateTestServer.h"
#include "docmodel/DataManager.h"
#include "velmodata/AppConstantsBase.h"
#include "vetgui/QVUpdateCheckDlg.h"
#include "vetgui/VetguiUtils.h"
#include "vetstore/ServerMessageText.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/UpdateCheckSettings.h"
#include "vetstore/VerifyManager.h"

namespace {

// The style the Help menu passes; checkLayout expects it to have none of the resize, maximise or
// minimise flags.
const long kCallerStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

// Builds long messages, e.g. 20000 copies of "spam " for a 100000-character reply that the
// plain-text bounding must cut down.
wxString repeated(const wxString& strText, size_t nTimes)
{
    wxString strResult;
    for (size_t i = 0; i < nTimes; ++i)
        strResult += strText;
    return strResult;
}

// The dialog's first static-text child, which the tests take as the outcome label.
wxStaticText* outcomeTextOf(wxDialog* pDialog)
{
    for (wxWindow* pChild : pDialog->GetChildren()) {
        if (auto* pText = dynamic_cast<wxStaticText*>(pChild))
            return pText;
    }
    return nullptr;
}

// Each test gets a shown 1000x800 parent frame and a browser launcher that records addresses
// instead of opening them; TearDown restores the launcher that was in place before.
class UpdateCheckDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "Reader", wxPoint(0, 0), wxSize(1000, 800));
        m_pFrame->Show();
        // The replaced launcher is kept for TearDown; the lambda captures this, so it must be
        // swapped out before the fixture ends.
        m_previousLauncher = CQVUpdateCheckDlg::setBrowserLauncher([this](const wxString& strAddress) {
            m_openedAddresses.push_back(strAddress);
            return true;
        });
        // Lets the frame appear before any dialog is centred on it.
        pumpEvents(100);
    }
    void TearDown() override
    {
        CQVUpdateCheckDlg::setBrowserLauncher(m_previousLauncher);
        // Destroy on a top-level window defers deletion to idle time, so the events pumped
        // afterwards let it finish before the next test.
        m_pFrame->Destroy();
        pumpEvents(50);
    }

    // As the Help menu does it: the frame as parent, the caller's title
    // and style, initialised and centred.
    std::unique_ptr<CQVUpdateCheckDlg> makeDialog(CServerQVUpdateCheckInfo* pInfo, CVerifyManager* pVerify = nullptr)
    {
        auto pDialog = std::make_unique<CQVUpdateCheckDlg>(pInfo, pVerify, m_pFrame, wxID_ANY, "QV Update Check",
                                                           wxDefaultPosition, wxDefaultSize, kCallerStyle);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(pDialog->initialize());
        pDialog->CentreOnParent(wxBOTH);
        return pDialog;
    }

    // Shows the dialog, checks the layout of its outcome and saves a grab.
    void checkLayout(CQVUpdateCheckDlg* pDialog, bool bWithOpenBrowser, const wxString& strGrabName)
    {
        pDialog->Show();
        // Waits until the window is really mapped, then pumps a little longer so layout and
        // drawing settle before anything is measured.
        ASSERT_TRUE(waitFor([pDialog] { return pDialog->IsShownOnScreen(); }));
        pumpEvents(150);
        const wxSize client = pDialog->GetClientSize();
        // The client area equals the sizer's minimum, so the dialog was fitted to its contents
        // rather than given a default size.
        EXPECT_EQ(client, pDialog->GetSizer()->GetMinSize()) << "sized to its contents";
        EXPECT_FALSE(pDialog->GetWindowStyleFlag() & (wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX));
        EXPECT_LT(client.x, 700);
        EXPECT_LT(client.y, 700) << "a bounded message keeps the dialog on the screen";

        wxStaticText* pText = outcomeTextOf(pDialog);
        ASSERT_NE(pText, nullptr);
        // A 10-pixel border puts the text at (10,10) in client coordinates.
        EXPECT_EQ(pText->GetPosition(), wxPoint(10, 10));
        const wxRect text = pText->GetRect();

        auto* pOK = dynamic_cast<wxButton*>(pDialog->FindWindow(wxID_OK));
        ASSERT_NE(pOK, nullptr);
        EXPECT_EQ(pOK->GetLabel(), "OK");
        const wxRect ok = pOK->GetRect();
        // Worked: with a client width of 400, OK's right edge must end at 375, leaving 25 pixels
        // of spacer and borders on its right.
        EXPECT_EQ(ok.GetRight() + 1, client.x - 25) << "OK sits right: spacer 15, borders 5 and 5";
        // OK's bottom edge sits 10 pixels above the client area's bottom.
        EXPECT_EQ(ok.GetBottom() + 1, client.y - 10);

        auto* pOpen = dynamic_cast<wxButton*>(pDialog->FindWindow(CQVUpdateCheckDlg::kOpenBrowserButtonID));
        EXPECT_EQ(pOpen != nullptr, bWithOpenBrowser);
        if (pOpen) {
            EXPECT_EQ(pOpen->GetLabel(), "Open Browser");
            const wxRect open = pOpen->GetRect();
            // Open Browser's centre must lie within a pixel of the client centre; the 1.0
            // tolerance allows for halving odd widths.
            EXPECT_NEAR(open.x + open.width / 2.0, client.x / 2.0, 1.0) << "centred below the text";
            // The button starts exactly 20 pixels below the text's last row.
            EXPECT_EQ(open.y, text.GetBottom() + 1 + 20);
            EXPECT_EQ(ok.y - (open.GetBottom() + 1), 40) << "border 10, the 20-pixel gap, borders 5 and 5";
        } else {
            // Without the button, OK starts 20 pixels below the text.
            EXPECT_EQ(ok.y - (text.GetBottom() + 1), 20);
        }
        // The grab is written only when QV_SCREENSHOT_DIR is set.
        saveGrab(grabClientArea(pDialog), strGrabName);
    }

    wxFrame* m_pFrame = nullptr;
    std::vector<wxString> m_openedAddresses;
    CQVUpdateCheckDlg::CBrowserLauncher m_previousLauncher;
};

TEST_F(UpdateCheckDlgTest, EachOutcomeHasItsTextAndLayout)
{
    const wxString strPage = CQVUpdateCheckDlg::kUpdateCheckURL;
    const wxString strUpdateText = "An update exists.\n\nFor more details and information, check the Quorvel\n"
                                   "website at: \n\n" + strPage +
                                   " \n\nClick the button below to view this page in your browser.\n";
    // The error layout: fixed lines, the server message (already plain text), then the same page
    // lines as the update text; an empty message leaves four newlines in a row between the fixed
    // lines.
    auto errorText = [&strPage](const wxString& strMessage) {
        return "Critical error occurred.\nInformation could not be retrieved.\n\n" + strMessage +
               "\n\nFor more details and information, check the Quorvel\nwebsite at: \n\n" + strPage +
               " \n\nClick the button below to view this page in your browser.\n";
    };
    // The dialog's constant and qv_update::kUpdatePageAddress must name the same page.
    EXPECT_EQ(strPage, wxString(qv_update::kUpdatePageAddress));
    EXPECT_TRUE(strPage.EndsWith("/update_check.html"));
    EXPECT_EQ(CQVUpdateCheckDlg::getUpdatePageAddress(), "http://" + strPage);

    // Code 100 gives the current text and 101 the update text, both ignoring the message; every
    // other code tried (200, 150, 0, the largest 32-bit value) gives the error text with the
    // message. The last case expects the message without wxUniChar(0x202E), \x01, \x1b and \r, run
    // through toPlainText, so the label must match the converter's wrapping and bounding exactly,
    // and its %s and %n must appear literally.
    struct {
        const char* m_pszName;
        wxUint32 m_nCode;
        wxString m_strMessage;
        bool m_bOpenBrowser;
        wxString m_strText;
    } const cases[] = {
        {"current", 100, "ignored", false, "No updates exist.  This version is current.\n\n"},
        {"update_exists", 101, "not shown either", true, strUpdateText},
        {"error_empty_message", 200, "", true, errorText("")},
        {"error_other_code", 150, "Server busy & retry", true, errorText("Server busy & retry")},
        {"error_no_return_code", 0, "", true, errorText("")},
        {"error_hostile_message", 4294967295u,
         wxString("%s%n&File ") + wxUniChar(0x202E) + "txt.exe\x01\x1b[2J\r\n" + repeated("spam ", 20000), true,
         errorText(CServerMessageText::toPlainText(wxString("%s%n&File txt.exe[2J\n") + repeated("spam ", 20000)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        // A fresh reply record per case, declared before the dialog, so it outlives the dialog
        // made from it.
        CServerQVUpdateCheckInfo info;
        info.setReturnCode(c.m_nCode);
        info.setErrorMessage(c.m_strMessage);
        auto pDialog = makeDialog(&info);
        EXPECT_EQ(pDialog->GetTitle(), "QV Update Check");
        EXPECT_EQ(pDialog->getInfo(), &info);
        wxStaticText* pText = outcomeTextOf(pDialog.get());
        ASSERT_NE(pText, nullptr);
        // GetLabelText undoes the mnemonic escaping, so it is compared with the unescaped text.
        EXPECT_EQ(pText->GetLabelText(), c.m_strText);
        // No server ampersand becomes a mnemonic.
        wxString strEscaped = c.m_strText;
        // Worked: "Server busy & retry" must appear as "Server busy && retry" in the raw label.
        strEscaped.Replace("&", "&&");
        EXPECT_EQ(pText->GetLabel(), strEscaped);
        checkLayout(pDialog.get(), c.m_bOpenBrowser, wxString("update_dialog_") + c.m_pszName);
    }
    // The launcher records every call, so an empty list shows that no dialog opened a page while
    // it was built or shown.
    EXPECT_TRUE(m_openedAddresses.empty()) << "nothing opens by itself";
}

// Real clicks in the modal dialog: Open Browser opens our page (however
// often it is pressed, whatever the reply named) and leaves the dialog
// open; OK ends it.
TEST_F(UpdateCheckDlgTest, OpenBrowserOpensOurPageAndOKEndsTheDialog)
{
    // Code 101 with a message that names other addresses; the clicks must still open only the
    // built-in page.
    CServerQVUpdateCheckInfo info;
    info.setReturnCode(101);
    info.setErrorMessage("Get it at http://evil.example/update.exe or file:///etc/passwd");
    CVerifyManager verify;
    auto pDialog = makeDialog(&info, &verify);
    EXPECT_EQ(pDialog->getVerifyManager(), &verify);

    bool bStillOpenAfterBrowser = false;
    // Moves and clicks the real pointer, so the dialog must be on screen and uncovered.
    wxUIActionSimulator sim;
    // A real click, then a wait for what it does.
    auto clickOn = [&sim](wxWindow* pWindow, const std::function<bool()>& done) {
        // Aims at the centre of the window, in screen coordinates.
        sim.MouseMove(pWindow->GetScreenRect().GetPosition() + pWindow->GetSize() / 2);
        pumpEvents(50);
        sim.MouseClick();
        return waitFor(done);
    };
    CQVUpdateCheckDlg* pRaw = pDialog.get();
    // ShowModal runs its own event loop and does not return until EndModal, so the clicks are
    // queued with CallAfter to run inside that loop.
    pDialog->CallAfter([&, pRaw] {
        waitFor([pRaw] { return pRaw->IsShownOnScreen(); });
        pumpEvents(200);
        wxWindow* pOpen = pRaw->FindWindow(CQVUpdateCheckDlg::kOpenBrowserButtonID);
        wxWindow* pOK = pRaw->FindWindow(wxID_OK);
        // With a button missing, the dialog is ended at once, so ShowModal returns and the
        // expectations below fail instead of hanging.
        if (!pOpen || !pOK) {
            pRaw->EndModal(wxID_CANCEL);
            return;
        }
        // Two clicks, each waited for in turn: each must add exactly one recorded address.
        EXPECT_TRUE(clickOn(pOpen, [this] { return m_openedAddresses.size() == 1; }));
        EXPECT_TRUE(clickOn(pOpen, [this] { return m_openedAddresses.size() == 2; }));
        // Read after both clicks: Open Browser must leave the dialog modal and shown.
        bStillOpenAfterBrowser = pRaw->IsModal() && pRaw->IsShown();
        saveGrab(grabClientArea(pRaw), "update_dialog_modal_update_exists");
        EXPECT_TRUE(clickOn(pOK, [pRaw] { return !pRaw->IsModal(); }));
        // A click that went astray must not hang the test.
        if (pRaw->IsModal())
            pRaw->CallAfter([pRaw] {
                // Checked again when the deferred call runs, since the OK click may have taken
                // effect in the meantime.
                if (pRaw->IsModal())
                    pRaw->EndModal(wxID_ABORT);
            });
    });
    // OK must end the dialog with wxID_OK; wxID_CANCEL or wxID_ABORT here means a button was
    // missing or the OK click missed.
    EXPECT_EQ(pDialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(bStillOpenAfterBrowser);
    EXPECT_EQ(m_openedAddresses,
              (std::vector<wxString>{"http://" + wxString(qv_update::kUpdatePageAddress),
                                     "http://" + wxString(qv_update::kUpdatePageAddress)}));
}

TEST_F(UpdateCheckDlgTest, TheConnectionMessageSaysConnectToTheInternet)
{
    // Exactly one message must be recorded, with this text, an empty caption and the OK | CENTRE
    // style.
    CMessageRecorder recorder;
    // Called through an instance, though the method is static.
    CVetguiUtils utils;
    utils.displayInternetConnectionMsg();
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.lastText(),
              "In order to proceed, you must be connected to the Internet.\n\nIf you are connected to the Internet "
              "and continue receiving\nthis error message, contact support for further assistance.");
    EXPECT_TRUE(recorder.messages()[0].m_strCaption.empty());
    EXPECT_EQ(recorder.messages()[0].m_lStyle, long(wxOK | wxCENTRE));
}

// The Help menu's road: check against the server, then the dialog for a
// reply or the connection message for a failure.
TEST_F(UpdateCheckDlgTest, FromTheServerToTheDialogOrTheConnectionMessage)
{
    // A local HTTP server whose reply each case sets; port 0 would mean it is not listening.
    CUpdateTestServer server;
    ASSERT_NE(server.port(), 0);
    CTestTempDir appDir, workParent;
    // The checker needs an initialised data manager with a work folder under a temporary parent.
    CDataManager dm(workParent.path() + "work");
    ASSERT_TRUE(dm.initialize(appDir.path()));
    const CAppConstantsBase constants("RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311");
    // An empty in-memory configuration, so only the host and port written below point the checker
    // at the local server.
    wxStringInputStream emptyStore{wxString()};
    wxFileConfig config(emptyStore);
    config.Write("UpdateCheckGroup/ServerHost", "127.0.0.1");
    config.Write("UpdateCheckGroup/ServerPort", long(server.port()));
    CVerifyManager verify;
    ASSERT_TRUE(verify.initialize(&dm, &constants));
    verify.setConfig(&config);
    // A one-second limit, scaled for slow machines, so that the silent server case fails quickly.
    verify.setTimeLimit(qvtest::scaled(std::chrono::milliseconds(1000)));

    // Wraps the reply's children in the update XML behind a 200 status line.
    auto xmlReply = [](const std::string& strChildren) {
        return httpReply("HTTP/1.0 200 OK", updateReplyXml(strChildren));
    };
    // Codes 100, 101, 200 and 7 reach the dialog, with 7 shown as an error; an HTML page, a 404
    // and a server that never answers make the check fail and give the connection message. The
    // entity &amp; must reach the label as a single ampersand.
    struct {
        const char* m_pszName;
        CUpdateTestServer::CReply m_reply;
        bool m_bDialog;
        bool m_bOpenBrowser;
        const char* m_pszTextStart;
    } const cases[] = {
        {"server_current", {CUpdateTestServer::kSendAndClose, xmlReply("<return_code>100</return_code>")}, true,
         false, "No updates exist."},
        {"server_update_exists",
         {CUpdateTestServer::kSendAndClose, xmlReply("<return_code>101</return_code><error_msg_str>6.3</error_msg_str>")},
         true, true, "An update exists."},
        {"server_error_base",
         {CUpdateTestServer::kSendAndClose,
          xmlReply("<return_code>200</return_code><error_msg_str>Maintenance &amp; backups until 14:00"
                   "</error_msg_str>")},
         true, true, "Critical error occurred.\nInformation could not be retrieved.\n\nMaintenance & backups"},
        {"server_other_code", {CUpdateTestServer::kSendAndClose, xmlReply("<return_code>7</return_code>")}, true,
         true, "Critical error occurred."},
        {"server_html_page",
         {CUpdateTestServer::kSendAndClose, httpReply("HTTP/1.0 200 OK", "<html><body>Log in</body></html>")},
         false, false, ""},
        {"server_404", {CUpdateTestServer::kSendAndClose, httpReply("HTTP/1.0 404 Not Found", "")}, false, false,
         ""},
        {"server_silent", {CUpdateTestServer::kNeverAnswer, ""}, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        server.setReply(c.m_reply);
        CMessageRecorder recorder;
        CServerQVUpdateCheckInfo info;
        // A failed check shows only the connection message; getLastError is printed if a case that
        // expected the dialog fails here.
        if (!verify.serverPerformUpdateCheck(&constants, &info)) {
            CVetguiUtils::displayInternetConnectionMsg();
            EXPECT_FALSE(c.m_bDialog) << verify.getLastError();
            ASSERT_EQ(recorder.messages().size(), 1u);
            EXPECT_EQ(recorder.lastText(), CVetguiUtils::kInternetConnectionMsg);
            continue;
        }
        // A successful check must not have shown any message before the dialog.
        ASSERT_TRUE(c.m_bDialog);
        EXPECT_TRUE(recorder.empty());
        auto pDialog = makeDialog(&info, &verify);
        wxStaticText* pText = outcomeTextOf(pDialog.get());
        ASSERT_NE(pText, nullptr);
        // Only the start of the text is compared; checkLayout still covers the buttons.
        EXPECT_TRUE(pText->GetLabelText().StartsWith(c.m_pszTextStart)) << pText->GetLabelText();
        checkLayout(pDialog.get(), c.m_bOpenBrowser, wxString("update_dialog_") + c.m_pszName);
    }

    // A refused connection is the connection message too.
    CRefusingPort refusing;
    // The same config object, already handed to the checker, now names the refusing port.
    config.Write("UpdateCheckGroup/ServerPort", long(refusing.port()));
    CServerQVUpdateCheckInfo info;
    EXPECT_FALSE(verify.serverPerformUpdateCheck(&constants, &info));
    EXPECT_EQ(verify.getLastError(), "the connection was refused");
}

}  // namespace
