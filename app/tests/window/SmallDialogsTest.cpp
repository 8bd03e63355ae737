/*
 * Tests four small dialogs: go-to-page, speed, the loading notice and about. Each test shows a
 * dialog, drives its controls from inside runModal's callback with simulated clicks and
 * keystrokes, and then checks what the dialog displayed and what its getters return. The
 * CDialogTest fixture supplies the data manager m_dm and the helpers these tests call. Tests that
 * loop over cases build a fresh dialog for each case, so no state carries from one case to the
 * next. Messages the dialogs raise are captured either as an expected message box or through a
 * CLogRecorder.
 */
#include <string>

#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "DialogTestSupport.h"
#include "app/AboutDlg.h"
#include "app/GotoPageDlg.h"
#include "app/LoadingDlg.h"
#include "app/SpeedDlg.h"
#include "flashcore/TurboManager.h"
#include "velmodata/AppConstantsBase.h"

namespace {

wxSpinCtrl* spinOf(wxDialog& dialog)
{
    // Looks up the child with id 0, which these tests rely on being the dialog's spin control; the
    // pointer dynamic_cast yields null if that child is missing or of another type.
    return dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(0));
}

// ---- Go to page ---------------------------------------------------------------------

class GotoPageDlgTest : public CDialogTest {};

TEST_F(GotoPageDlgTest, OffersEveryPageAndGivesTheOneChosen)
{
    loadText(numberedWords(600));  // pages of 280, 280 and 40 words
    // ASSERT stops the test here, because every range check below assumes exactly three pages.
    ASSERT_EQ(m_dm.getPageManager()->getNumPages(), 3u);
    CGotoPageDlg dialog(NULL, wxID_ANY, "Goto Page");
    dialog.setDataManager(&m_dm);
    // The callback runs while the dialog is modal; runModal returns the code the dialog ended
    // with.
    const int nResult = runModal(dialog, [this](wxDialog& dlg) {
        wxSpinCtrl* pSpin = spinOf(dlg);
        EXPECT_EQ(pSpin->GetValue(), 1);
        EXPECT_EQ(pSpin->GetMin(), 1);
        EXPECT_EQ(pSpin->GetMax(), 3);
        EXPECT_EQ(dynamic_cast<wxStaticText*>(dlg.FindWindow(CGotoPageDlg::kPageCountLabelId))->GetLabel(), "3");
        pSpin->SetValue(2);
        saveScreenGrab(&dlg, "goto_page_dialog");
        simulateClick(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_EQ(dialog.getSelectedPageNum(), 2);
    // The page the frame then goes to starts where the model says.
    wxCDataInfoListNode* pStart = NULL;
    // The returned boolean says the model found a starting node for the chosen page, here page 2.
    EXPECT_TRUE(m_dm.getDataInfoListNodeForPage(dialog.getSelectedPageNum(), &pStart));
}

TEST_F(GotoPageDlgTest, APageOutsideTheDocumentIsRefusedWithItsRange)
{
    loadText(numberedWords(600));
    // Each value lies outside 1..3: one below, one above, and one negative; each gets its own
    // dialog.
    for (const char* pszTyped : {"0", "4", "-2"}) {
        CGotoPageDlg dialog(NULL);
        dialog.setDataManager(&m_dm);
        wxString strMessage;
        bool bStayedOpen = false;
        const int nResult = runModal(dialog, [&](wxDialog& dlg) {
            typeInto(spinOf(dlg), pszTyped);
            // The OK click runs while a message box is expected; that box is answered with OK and
            // its text is captured in strMessage.
            wxTEST_DIALOG(clickButton(dlg.FindWindow(wxID_OK)), expectMessageBox(wxID_OK, &strMessage));
            EXPECT_TRUE(pumpUntilQueuedEventsHandled());
            // If the dialog is still modal after the message, OK was refused; the Cancel click
            // that follows then ends the dialog, which is why nResult is wxID_CANCEL.
            bStayedOpen = dlg.IsModal();
            clickButton(dlg.FindWindow(wxID_CANCEL));
        });
        EXPECT_TRUE(bStayedOpen) << pszTyped;
        EXPECT_EQ(nResult, wxID_CANCEL);
        EXPECT_EQ(strMessage, "Invalid Input.  Page numbers must be in the range of 1 to 3.") << pszTyped;
    }
}

TEST_F(GotoPageDlgTest, ADocumentOfOnePageOffersOnlyThatPage)
{
    // A few words fill a single page, so the spin range collapses to 1..1 and OK returns page 1.
    loadText("just a few words");
    CGotoPageDlg dialog(NULL);
    dialog.setDataManager(&m_dm);
    const int nResult = runModal(dialog, [](wxDialog& dlg) {
        EXPECT_EQ(spinOf(dlg)->GetMax(), 1);
        clickButton(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_EQ(dialog.getSelectedPageNum(), 1);
}

// ---- Speed ----------------------------------------------------------------------------

// Where the pointer clicks the spin control's up (+) or down (-) button:
// GTK puts both at the right end of the field, up rightmost, each about
// as wide as the control is high.
wxPoint arrowButtonOffset(wxSpinCtrl* pSpin, bool bUp)
{
    const wxSize size = pSpin->GetSize();
    const int nButton = size.y;
    // Worked example: for a 120x30 control nButton is 30, so the up button is hit at (105, 15) and
    // the down button at (75, 15).
    return wxPoint(size.x - nButton / 2 - (bUp ? 0 : nButton), size.y / 2);
}

class SpeedDlgTest : public CDialogTest {
protected:
    void prepare(CSpeedDlg& dialog, unsigned uiSpeed)
    {
        // Limits and increment come from CTurboManager, and uiSpeed is the starting value; the
        // cases below imply 100 to 950 in steps of 25.
        dialog.setSpeedInfo(CTurboManager::kMinWpmSpeed, CTurboManager::kMaxWpmSpeed,
                            CTurboManager::kDefaultSpeedIncrement, uiSpeed);
    }
};

TEST_F(SpeedDlgTest, OKWithoutChangeGivesTheCurrentSpeed)
{
    CTurboManager turboManager;
    CSpeedDlg dialog(NULL, wxID_ANY, "Set Speed");
    prepare(dialog, turboManager.getTargetSpeed());
    const int nResult = runModal(dialog, [](wxDialog& dlg) {
        saveScreenGrab(&dlg, "speed_dialog");
        simulateClick(dlg.FindWindow(wxID_OK));
    });
    ASSERT_EQ(nResult, wxID_OK);
    turboManager.setTargetSpeed(dialog.getCurrentSpeed());
    // A fresh CTurboManager's target speed is 250, and OK without any edit must hand back that
    // same value.
    EXPECT_EQ(turboManager.getTargetSpeed(), 250);
}

TEST_F(SpeedDlgTest, AnArrowPressMovesOneIncrementAndNeverPastTheLimits)
{
    struct Case {
        unsigned uiStart;
        int nKey;
        unsigned uiExpected;
    };
    // Both plain moves go 25 either way; 950 up and 100 down stay at the limit, while 925 up and
    // 125 down land exactly on it.
    const Case cases[] = {
        {250, WXK_UP, 275}, {250, WXK_DOWN, 225}, {950, WXK_UP, 950},
        {100, WXK_DOWN, 100}, {925, WXK_UP, 950}, {125, WXK_DOWN, 100},
    };
    for (const Case& c : cases) {
        CSpeedDlg dialog(NULL);
        prepare(dialog, c.uiStart);
        const int nResult = runModal(dialog, [&c](wxDialog& dlg) {
            wxSpinCtrl* pSpin = spinOf(dlg);
            pSpin->SetFocus();
            // Key events reach only the focused window, so the keystroke is sent only after focus
            // has arrived, waiting at most 3000 ms.
            ASSERT_TRUE(pumpUntil([pSpin] { return pSpin->HasFocus(); }, 3000));
            wxUIActionSimulator simulator;
            simulator.Char(c.nKey);
            // The wait's result is ignored; the EXPECT on the next line reports a value that never
            // arrived.
            pumpUntil([pSpin, &c] { return pSpin->GetValue() == static_cast<int>(c.uiExpected); }, 1000);
            EXPECT_EQ(pSpin->GetValue(), static_cast<int>(c.uiExpected)) << c.uiStart << " key " << c.nKey;
            clickButton(dlg.FindWindow(wxID_OK));
        });
        EXPECT_EQ(nResult, wxID_OK);
        EXPECT_EQ(dialog.getCurrentSpeed(), c.uiExpected) << c.uiStart << " key " << c.nKey;
    }
}

// A typed number is committed by the control when the focus leaves it (Tab,
// a click on a button): it must stay as typed until OK judges it.
TEST_F(SpeedDlgTest, ATypedSpeedStaysAsTypedWhenTheFocusMovesOn)
{
    CLogRecorder log;
    CSpeedDlg dialog(NULL);
    prepare(dialog, 950);
    const int nResult = runModal(dialog, [](wxDialog& dlg) {
        wxSpinCtrl* pSpin = spinOf(dlg);
        // Twice: the second typing starts from the first one's value.
        for (int nTime = 1; nTime <= 2; ++nTime) {
            typeInto(pSpin, "250");
            ASSERT_TRUE(pumpUntil([pSpin] { return pSpin->HasFocus(); }, 3000));
            // Tab moves the focus out of the field, and leaving the field is the moment the
            // control commits typed text.
            wxUIActionSimulator().Char(WXK_TAB);
            // Waits until some other window holds the focus, not merely until the field has lost
            // it.
            ASSERT_TRUE(pumpUntil([pSpin] { return wxWindow::FindFocus() && !pSpin->HasFocus(); }, 3000));
            EXPECT_TRUE(pumpUntilQueuedEventsHandled());
            EXPECT_EQ(pSpin->GetTextValue().utf8_string(), "250") << "typing " << nTime;
            EXPECT_EQ(pSpin->GetValue(), 250) << "typing " << nTime;
        }
        simulateClick(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_EQ(dialog.getCurrentSpeed(), 250);
    // 250 is a multiple of 25, so no adjustment message may be logged; on failure the last message
    // is printed.
    EXPECT_TRUE(log.messages().empty()) << log.last().utf8_string();
}

// OK clicked with the pointer: the field loses the focus (and commits the
// typed number) before OK judges it.
TEST_F(SpeedDlgTest, ATypedSpeedIsJudgedAsTypedWhenOKIsClicked)
{
    struct Case {
        const char* pszTyped;
        int nAdjusted;
    };
    // Each typed value goes to the nearest multiple of 25: 340 is 10 below 350 but 15 above 325,
    // and 330 is 5 above 325.
    const Case cases[] = {{"340", 350}, {"330", 325}};
    for (const Case& c : cases) {
        CLogRecorder log;
        CSpeedDlg dialog(NULL);
        prepare(dialog, 250);
        bool bStayedOpen = false;
        std::string strShown;
        const int nResult = runModal(dialog, [&](wxDialog& dlg) {
            typeInto(spinOf(dlg), c.pszTyped);
            simulateClick(dlg.FindWindow(wxID_OK));
            // Waits for whichever comes first: the adjustment message being logged or the dialog
            // closing.
            pumpUntil([&log, &dlg] { return !log.messages().empty() || !dlg.IsModal(); }, 3000);
            EXPECT_TRUE(pumpUntilQueuedEventsHandled());
            bStayedOpen = dlg.IsModal();
            strShown = spinOf(dlg)->GetTextValue().utf8_string();
            if (bStayedOpen)
                simulateClick(dlg.FindWindow(wxID_OK));  // the adjusted value is acceptable
        });
        EXPECT_TRUE(bStayedOpen) << c.pszTyped;
        EXPECT_EQ(strShown, std::to_string(c.nAdjusted)) << c.pszTyped;
        EXPECT_EQ(nResult, wxID_OK) << c.pszTyped;
        EXPECT_EQ(dialog.getCurrentSpeed(), c.nAdjusted) << c.pszTyped;
        // Exactly one message: the commit caused by the focus change must not raise a second one.
        ASSERT_EQ(log.messages().size(), 1u) << c.pszTyped;
        EXPECT_EQ(log.messages().front(),
                  "The speed value must be divisible by 25. \n\nThe value has been adjusted to the closest \n"
                  "acceptable value.");
    }
}

// The spin control's own arrow buttons, clicked with the pointer, and the
// Up and Down keys step from the number shown, typed or not, by one
// increment within the limits.
TEST_F(SpeedDlgTest, AnArrowStepsOneIncrementFromTheNumberShown)
{
    enum EArrow { eClickUp, eClickDown, eKeyUp, eKeyDown };
    struct Case {
        unsigned uiStart;
        const char* pszTyped;  // typed before the arrow, or NULL
        EArrow eArrow;
        const char* pszExpected;
    };
    // Steps start from the shown text even when it is no multiple of 25: typed 330 goes up to 355
    // and down to 305. Typed 110 down would give 85, below the minimum, so it stops at 100.
    const Case cases[] = {
        {250, NULL, eClickUp, "275"},    {250, NULL, eClickDown, "225"}, {100, NULL, eClickDown, "100"},
        {950, NULL, eClickUp, "950"},    {950, "250", eClickUp, "275"},  {250, "330", eClickUp, "355"},
        {950, "250", eKeyUp, "275"},     {250, "330", eKeyDown, "305"},  {950, "110", eKeyDown, "100"},
    };
    for (const Case& c : cases) {
        // The press has been handled once its release has arrived (the
        // flag outlives the dialog whose control reports it).
        bool bReleased = false;
        CSpeedDlg dialog(NULL);
        prepare(dialog, c.uiStart);
        std::string strShown;
        // Every case ends with Cancel, so only the displayed text is judged and nResult is
        // wxID_CANCEL.
        const int nResult = runModal(dialog, [&](wxDialog& dlg) {
            wxSpinCtrl* pSpin = spinOf(dlg);
            if (c.pszTyped)
                typeInto(pSpin, c.pszTyped);
            // Skip lets the control still handle the release itself; without it the arrow might
            // not act at all.
            pSpin->Bind(wxEVT_LEFT_UP, [&bReleased](wxMouseEvent& event) {
                bReleased = true;
                event.Skip();
            });
            // Not the late release of a typed digit.
            pSpin->Bind(wxEVT_KEY_UP, [&bReleased](wxKeyEvent& event) {
                // Once set, the flag stays set; only the Up and Down keys can set it.
                bReleased = bReleased || event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN;
                event.Skip();
            });
            if (c.eArrow == eClickUp || c.eArrow == eClickDown) {
                // The click lands on the button computed by arrowButtonOffset, so it relies on
                // that GTK layout.
                simulateClick(pSpin, arrowButtonOffset(pSpin, c.eArrow == eClickUp));
            } else {
                pSpin->SetFocus();
                ASSERT_TRUE(pumpUntil([pSpin] { return pSpin->HasFocus(); }, 3000));
                wxUIActionSimulator().Char(c.eArrow == eKeyUp ? WXK_UP : WXK_DOWN);
            }
            EXPECT_TRUE(pumpUntil([&bReleased] { return bReleased; }, 3000));
            EXPECT_TRUE(pumpUntilQueuedEventsHandled());
            strShown = pSpin->GetTextValue().utf8_string();
            clickButton(dlg.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(nResult, wxID_CANCEL);
        EXPECT_EQ(strShown, c.pszExpected) << c.uiStart << " typed " << (c.pszTyped ? c.pszTyped : "nothing")
                                           << " arrow " << c.eArrow;
    }
}

TEST_F(SpeedDlgTest, ATypedSpeedThatIsNoMultipleIsAdjustedAndTheDialogStaysOpen)
{
    struct Case {
        const char* pszTyped;
        int nAdjusted;
    };
    // 99 is raised to the minimum 100, 2000 is lowered to the maximum 950, and 101 goes down to
    // the nearest multiple, 100.
    const Case cases[] = {{"340", 350}, {"330", 325}, {"99", 100}, {"2000", 950}, {"101", 100}};
    for (const Case& c : cases) {
        CLogRecorder log;
        CSpeedDlg dialog(NULL);
        prepare(dialog, 250);
        bool bStayedOpen = false;
        int nShown = 0;
        const int nResult = runModal(dialog, [&](wxDialog& dlg) {
            typeInto(spinOf(dlg), c.pszTyped);
            // The first OK only adjusts the value and reports it; the dialog must still be modal
            // afterwards.
            clickButton(dlg.FindWindow(wxID_OK));
            EXPECT_TRUE(pumpUntilQueuedEventsHandled());
            bStayedOpen = dlg.IsModal();
            nShown = spinOf(dlg)->GetValue();
            clickButton(dlg.FindWindow(wxID_OK));  // the adjusted value is acceptable
        });
        EXPECT_TRUE(bStayedOpen) << c.pszTyped;
        EXPECT_EQ(nShown, c.nAdjusted) << c.pszTyped;
        EXPECT_EQ(nResult, wxID_OK);
        EXPECT_EQ(dialog.getCurrentSpeed(), c.nAdjusted);
        // ASSERT keeps front() from being called on an empty list.
        ASSERT_FALSE(log.messages().empty());
        EXPECT_EQ(log.messages().front(),
                  "The speed value must be divisible by 25. \n\nThe value has been adjusted to the closest \n"
                  "acceptable value.");
    }
}

TEST_F(SpeedDlgTest, ASavedSpeedThatIsNoMultipleOpensAtTheNearestOne)
{
    CSpeedDlg dialog(NULL);
    // The dialog is never shown here: setSpeedInfo alone sets both the getter and the control. 262
    // is 12 above 250 and 13 below 275, so it opens at 250.
    prepare(dialog, 262);
    EXPECT_EQ(dialog.getCurrentSpeed(), 250);
    EXPECT_EQ(spinOf(dialog)->GetValue(), 250);
    // setSpeedInfo may be called again on the same dialog; 263 is 12 below 275 and 13 above 250,
    // so it opens at 275.
    prepare(dialog, 263);
    EXPECT_EQ(dialog.getCurrentSpeed(), 275);
}

// ---- Loading --------------------------------------------------------------------------

TEST_F(CDialogTest, LoadingNoticeShowsItsTextWithoutBeingModal)
{
    // Allocated with new because the notice is shown without being modal and is closed by Destroy
    // rather than by leaving scope.
    CLoadingDlg* pDialog = new CLoadingDlg(NULL, wxID_ANY, "Quorvel");
    pDialog->Centre();
    pDialog->Show();
    pDialog->Update();
    EXPECT_TRUE(pumpUntil([pDialog] { return pDialog->IsShownOnScreen(); }));
    EXPECT_FALSE(pDialog->IsModal());
    EXPECT_EQ(pDialog->GetTitle(), "Quorvel");
    EXPECT_TRUE(pDialog->HasFlag(wxSTAY_ON_TOP));
    wxWindow* pLabel = NULL;
    // Takes the last static text among the children as the notice's label.
    for (wxWindow* pChild : pDialog->GetChildren())
        if (dynamic_cast<wxStaticText*>(pChild))
            pLabel = pChild;
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->GetLabel(), "Loading Document ...");
    EXPECT_TRUE(pLabel->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    // The whole text fits.
    EXPECT_GE(pLabel->GetSize().x, pLabel->GetBestSize().x);
    saveScreenGrab(pDialog, "loading_dialog");
    // As the frame does after the load.
    pDialog->Hide();
    pDialog->Destroy();
    // wxWidgets deletes a destroyed top-level window later, during event processing; pumping lets
    // that deletion happen before the test ends.
    pumpEvents();
}

// ---- About ----------------------------------------------------------------------------

TEST_F(CDialogTest, AboutShowsTheIconNameVersionAndCopyright)
{
    const CAppConstantsBase constants("QV", "Quorvel", "Brindlewood", 4, "6", "2", "7", "0");
    CAboutDlg dialog(&m_dm, NULL, wxID_ANY, "About Quorvel");
    // The shown description and version text are built from the constants passed to initialize.
    ASSERT_TRUE(dialog.initialize(&constants));
    EXPECT_TRUE(dialog.hasIcon());
    EXPECT_EQ(dialog.getDescriptionText(), "Quorvel6");
    EXPECT_EQ(dialog.getVersionText(), "Version:  6.2.7.0");
    dialog.Centre(wxBOTH);
    const int nResult = runModal(dialog, [](wxDialog& dlg) {
        // Every label is shown whole.
        for (wxWindow* pChild : dlg.GetChildren()) {
            if (dynamic_cast<wxStaticText*>(pChild)) {
                EXPECT_GE(pChild->GetSize().x, pChild->GetBestSize().x) << pChild->GetLabel().utf8_string();
            }
        }
        saveScreenGrab(&dlg, "about_dialog");
        simulateClick(dlg.FindWindow(wxID_OK));
    });
    EXPECT_EQ(nResult, wxID_OK);
}

// A data manager set up on an empty application directory leaves the dialog without an icon.
// initialize(NULL) must still succeed, log nothing, and let the dialog open and close normally.
TEST_F(CDialogTest, AboutOpensWithoutItsIcon)
{
    CTestTempDir emptyAppDir;
    CDataManager dm(m_tmpDir.path());
    ASSERT_TRUE(dm.initialize(emptyAppDir.path()));
    CLogRecorder log;
    CAboutDlg dialog(&dm, NULL);
    ASSERT_TRUE(dialog.initialize(NULL));
    EXPECT_FALSE(dialog.hasIcon());
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(runModal(dialog, [](wxDialog& dlg) { clickButton(dlg.FindWindow(wxID_OK)); }), wxID_OK);
}

}  // namespace
