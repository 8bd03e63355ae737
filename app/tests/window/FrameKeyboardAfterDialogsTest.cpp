// The keyboard after a dialog: every dialog and viewer the frame opens is
// really shown, closed with a real key press, and the view that had the
// keyboard before has it again, so the next key reaches it.
#include <gtest/gtest.h>

#include <wx/fdrepdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "MainFrameTestSupport.h"
#include "app/ParaViewScreenRep.h"
#include "app/TurboView.h"
#include "flashcore/TurboManager.h"
#include "app/ParaViewWindow.h"
#include "docmodel/DataInfo.h"

namespace {

using T = CMainFrameCommandTable;

// Shows the frame's dialogs as the program does; records the rest as the
// frame tests' recorder does.
class CShownDialogs : public CRecordingInteraction {
public:
    int showModal(wxDialog& dialog) override
    {
        m_modalTitles.push_back(dialog.GetTitle());
        return CMainFrameInteraction::showModal(dialog);
    }
};

// Whether a dialog is on the screen.
bool isDialogShown()
{
    for (wxWindow* pWindow : wxTopLevelWindows) {
        if (dynamic_cast<wxDialog*>(pWindow) && pWindow->IsShownOnScreen())
            return true;
    }
    return false;
}

// Presses Escape, as the user does, while a dialog is up; records that
// it saw one.
class CEscapePresser : public wxTimer {
public:
    CEscapePresser() { Start(150); }
    ~CEscapePresser() override { Stop(); }
    void Notify() override
    {
        if (!isDialogShown())
            return;
        m_bDialogSeen = true;
        if (++m_nPresses <= 10) {
            wxUIActionSimulator().Char(WXK_ESCAPE);
            return;
        }
        // The key did not reach the dialog: it is ended, and the test fails.
        m_bEnded = true;
        for (wxWindow* pWindow : wxTopLevelWindows) {
            auto* pDialog = dynamic_cast<wxDialog*>(pWindow);
            if (pDialog && pDialog->IsModal())
                pDialog->EndModal(wxID_CANCEL);
            else if (pDialog)
                pDialog->Close();
        }
    }
    bool m_bDialogSeen = false;
    bool m_bEnded = false;

private:
    int m_nPresses = 0;
};

// Enough words for several pages of 280 words.
std::string pagedText()
{
    std::string text;
    for (int n = 0; n < 120; ++n)
        text += "Sentence number " + std::to_string(n) + " has seven words here." + ((n % 5 == 4) ? "\n\n" : " ");
    return text;
}

wxCDataInfoListNode* firstWord(CDataManager& dm, const wxString& strWord)
{
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem && pItem->getDataInfoType() == eDITWord && static_cast<const CDITWord*>(pItem)->getWord() == strWord)
            return pNode;
    }
    return nullptr;
}

class FrameKeyboardAfterDialogsTest : public MainFrameTestBase {
protected:
    void SetUp() override
    {
        MainFrameTestBase::SetUp();
        makeFrame();
        auto pInteraction = std::make_unique<CShownDialogs>();
        m_pUser = pInteraction.get();
        m_pFrame->setInteraction(std::move(pInteraction));
        openThroughMenu(writeText("story.txt", pagedText()));
        ASSERT_TRUE(m_dm.doesDataExist());
        // A dog-ear and a highlight, so their viewers have rows.
        wxCDataInfoListNode* pWord = firstWord(m_dm, "has");
        ASSERT_NE(pWord, nullptr);
        clickWord(pWord);
        command(T::eCmdCreateDogear);
    }

    // A real click on the word selects it and gives the view the
    // keyboard, as the user does it.
    void clickWord(wxCDataInfoListNode* pNode)
    {
        CParaViewWindow* pView = m_pFrame->getParaViewWindow();
        CParaViewScreenRep::CRecordPos pos;
        ASSERT_TRUE(pView->getScreenRep().findRecordForNode(pNode, pos));
        const wxRect rect = pView->getScreenRep().recordAt(pos)->getRect();
        const wxPoint point = pView->CalcScrolledPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        const wxPoint screenPoint = pView->ClientToScreen(point);
        wxUIActionSimulator sim;
        sim.MouseMove(screenPoint);
        ASSERT_TRUE(waitFor([&screenPoint] { return wxGetMousePosition() == screenPoint; }));
        sim.MouseClick();
        ASSERT_TRUE(waitFor([pView, pNode, this] {
            return wxWindow::FindFocus() == pView && m_pFrame->getSelectedNode() == pNode;
        }));
        pumpEvents(50);
    }
};

// Which window has the keyboard, for a failure's message.
wxString focusName()
{
    wxWindow* pFocus = wxWindow::FindFocus();
    return pFocus ? wxString(pFocus->GetClassInfo()->GetClassName()) + " " + pFocus->GetName() +
                        (pFocus->IsShownOnScreen() ? " (shown)" : " (hidden)")
                  : wxString("no window");
}

TEST_F(FrameKeyboardAfterDialogsTest, TheViewHasTheKeyboardAgainAfterEveryDialogClosesWithEscape)
{
    const struct {
        const char* pszName;
        int nCommand;
    } cases[] = {
        {"user note", T::eCmdCreateUserNote},
        {"user notes viewer", T::eCmdUserNotesViewer},
        {"dog-ears viewer", T::eCmdDogearsViewer},
        {"highlights viewer", T::eCmdHighlightsViewer},
        {"go to page", T::eCmdGotoPage},
        {"speed", T::eCmdSpeed},
        {"find", T::eCmdFindWord},
        {"about", T::eCmdAbout},
    };
    CParaViewWindow* pView = m_pFrame->getParaViewWindow();
    // Two words in turn: two clicks on one word would be a double click,
    // which starts reading.
    const char* const apszWords[] = {"seven", "words"};
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        clickWord(firstWord(m_dm, apszWords[nCase++ % 2]));
        EXPECT_TRUE(enabled(c.nCommand));
        {
            CEscapePresser escape;
            command(c.nCommand);
            // The find dialog is not modal: it is closed while the loop runs.
            waitFor([&escape] { return escape.m_bDialogSeen && !isDialogShown(); });
            EXPECT_TRUE(escape.m_bDialogSeen);
            EXPECT_FALSE(escape.m_bEnded);
        }
        EXPECT_TRUE(waitFor([pView] { return wxWindow::FindFocus() == pView; })) << focusName();
        // The next key reaches the view: Right selects the next sentence.
        wxCDataInfoListNode* pBefore = m_pFrame->getSelectedNode();
        wxUIActionSimulator().Char(WXK_RIGHT);
        EXPECT_TRUE(waitFor([this, pBefore] { return m_pFrame->getSelectedNode() != pBefore; }, 1500));
        pumpEvents(100);
    }
}

// As the reader meets it: Space reads, Esc ends reading, a viewer comes
// and goes with Esc, and Space reads again, without a click in between.
TEST_F(FrameKeyboardAfterDialogsTest, SpaceReadsAgainAfterReadingAndAViewer)
{
    ASSERT_TRUE(m_tm.initialize(&m_dm, m_pFrame, m_pFrame->getTurboViewPanel(), m_pFrame->getAssessmentViewPanel()));
    m_tm.setTargetSpeed(100);
    clickWord(firstWord(m_dm, "seven"));
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        wxUIActionSimulator().Char(WXK_SPACE);
        ASSERT_TRUE(waitFor([this] { return m_pFrame->isReading() && m_pFrame->getShownView() == CMainFrame::eTurboView; }))
            << "the keyboard is at " << focusName();
        // Esc while words flash.
        CTurboViewPanel* pTurbo = m_pFrame->getTurboViewPanel();
        const uint64_t nShown = pTurbo->getRenderedSignalCount();
        ASSERT_TRUE(waitFor([pTurbo, nShown] { return pTurbo->getRenderedSignalCount() > nShown; }, 10000));
        wxUIActionSimulator().Char(WXK_ESCAPE);
        ASSERT_TRUE(waitFor([this] { return !m_pFrame->isReading() && m_pFrame->getShownView() == CMainFrame::eParaView; }, 5000));
        pumpEvents(200);
        CEscapePresser escape;
        command(T::eCmdDogearsViewer);
        waitFor([&escape] { return escape.m_bDialogSeen && !isDialogShown(); });
        EXPECT_TRUE(escape.m_bDialogSeen);
        EXPECT_FALSE(escape.m_bEnded);
        pumpEvents(200);
    }
    wxUIActionSimulator().Char(WXK_SPACE);
    EXPECT_TRUE(waitFor([this] { return m_pFrame->isReading(); }));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    waitFor([this] { return !m_pFrame->isReading(); }, 5000);
}

// The timers of the last reading ask the hidden turbo view to take the
// keyboard after the stop: it stays with the view the user sees.
TEST_F(FrameKeyboardAfterDialogsTest, AHiddenTurboViewTakesNoKeyboard)
{
    CParaViewWindow* pView = m_pFrame->getParaViewWindow();
    clickWord(firstWord(m_dm, "seven"));
    CTurboViewPanel* pTurbo = m_pFrame->getTurboViewPanel();
    ASSERT_FALSE(pTurbo->IsShownOnScreen());
    pTurbo->takeFocus();
    EXPECT_EQ(wxWindow::FindFocus(), pView) << focusName();
    wxTheApp->Yield(true);
    EXPECT_EQ(wxWindow::FindFocus(), pView) << focusName();
}

// A view the frame shows takes the keyboard from a hidden view that has
// it, so the next key reaches a view the user sees.
TEST_F(FrameKeyboardAfterDialogsTest, AShownViewTakesTheKeyboardFromAHiddenOne)
{
    CTurboViewPanel* pTurbo = m_pFrame->getTurboViewPanel();
    ASSERT_FALSE(pTurbo->IsShownOnScreen());
    pTurbo->SetCanFocus(true);
    pTurbo->SetFocusIgnoringChildren();
    ASSERT_EQ(wxWindow::FindFocus(), pTurbo) << focusName();
    m_pFrame->showParaView();
    EXPECT_EQ(wxWindow::FindFocus(), m_pFrame->getParaViewWindow()) << focusName();
    wxTheApp->Yield(true);
    EXPECT_EQ(wxWindow::FindFocus(), m_pFrame->getParaViewWindow()) << focusName();
}

}  // namespace
