// The turbo view's reading controls as a reader meets them: real keys and
// clicks on the display. The engine's manager handles the commands the
// view queues (its thread is not started, so each command only sets the
// state and node that the walk would follow); the words on screen come
// as the engine would send them.
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/uiaction.h>

#include "TurboViewFixture.h"
#include "app/TVToolBar.h"
#include "app/TurboWordCtrl.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmogui/VelmoCheckedButton.h"
#include "velmogui/VelmoStaticCtrl.h"

using guitest::runFor;
using guitest::waitFor;

namespace {

// No engine thread runs. Each command the view queues only changes the manager's state and node,
// and the tests play the engine's part by delivering the words.
class TurboViewReading : public CTurboViewFixture {
protected:
    // The frame is not shown here; each test appends its document first, and readAt then shows the
    // frame over it.
    void SetUp() override { CTurboViewFixture::SetUp(); }

    // Shows the frame and starts reading at the head; the engine shows
    // the word given.
    void readAt(const char* pszWord)
    {
        showFrame(false);
        startAt(m_pDataManager->getDataHeadNode());
        // The start must leave the engine running before the first word is delivered.
        ASSERT_EQ(m_pTurboManager->getState(), CTurboManager::eStateRunning);
        showWord(pszWord);
        pointAtView(m_sim);
        // Motion right after a start is ignored for a second; these tests
        // do not wait for it.
    }

    // Delivers the word with a fresh ticket. The display tests show that a word arriving while the
    // engine is not running is not drawn, so a state left behind by a navigation move is put back
    // to running first.
    void showWord(const char* pszWord)
    {
        // A repositioned walk runs on at its new node.
        if (m_pTurboManager->getState() == CTurboManager::eStateModifyDataInfoListPtr)
            m_pTurboManager->setState(CTurboManager::eStateRunning);
        wxCDataInfoListNode* pNode = word(pszWord);
        ASSERT_NE(pNode, nullptr) << pszWord;
        // Tickets count up from 1001, so each one is non-zero and is therefore an awaited event.
        deliver(EVT_TURBO_COMMAND_WORD_MSG, pszWord, -1, pNode, ++m_nTicket);
    }

    wxCDataInfoListNode* word(const char* pszWord, size_t nOccurrence = 1)
    {
        // nOccurrence picks among repeated words; 1 is the first.
        return CDocBuilder::findWordNode(*m_pDataManager, pszWord, nOccurrence);
    }

    void key(int nKey, int nModifiers = wxMOD_NONE) { pressKey(nKey, nModifiers); }

    // Clicks the middle of the word shown (the word control passes its
    // clicks on to the view), or of the view when no word is shown.
    void clickView()
    {
        CTurboWordCtrl* pWord = view()->getTurboWordCtrl();
        // The word control passes clicks on to the view, so clicking its middle counts as a click
        // on the view.
        if (pWord->IsShown())
            m_sim.MouseMove(pWord->ClientToScreen(wxPoint(pWord->GetSize().GetWidth() / 2, pWord->GetSize().GetHeight() / 2)));
        else
            m_sim.MouseMove(view()->ClientToScreen(wxPoint(30, view()->GetClientSize().GetHeight() / 2)));
        runFor(30);
        // The runs around the click let the pointer move register and the click be handled before
        // the checks.
        m_sim.MouseClick();
        runFor(80);
    }

    void engineStateIs(CTurboManager::eStateType eState)
    {
        // Waits up to two seconds; on failure, both the actual and the expected state are printed.
        ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getState() == eState; }, 2000))
            << "state " << m_pTurboManager->getState() << " instead of " << eState;
    }

    void engineNodeIs(wxCDataInfoListNode* pNode)
    {
        ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getDataInfoListNode() == pNode; }, 2000));
    }

    // One simulator keeps the pointer where the last move left it, so a later MouseDblClick lands
    // on the same spot.
    wxUIActionSimulator m_sim;
    uint64_t m_nTicket = 1000;
};

// Five sentences in the first paragraph and one in the second, so sentence moves and paragraph
// moves have distinct targets; each sentence starts with a number word.
const char kSentences[] = "One a. Two b. Three c. Four d. Five e.\nSix f.";

}  // namespace

TEST_F(TurboViewReading, ShiftDoublesTheSpeedWhileHeldOnceAndHalvesOnRelease)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("One");
    struct SCase {
        unsigned m_uiSpeed;
        int m_nHeld;
        int m_nAfter;
    };
    // The held speed doubles but stops at 950, so 600 gives 950, not 1200. Release halves the held
    // speed, giving 475 rather than the 600 set before. 300 doubles to 600 and halves back to 300.
    for (const SCase& c : {SCase{600, 950, 475}, SCase{300, 600, 300}}) {
        m_pTurboManager->setTargetSpeed(c.m_uiSpeed);
        // Key down only: no character is sent for Shift, and the key stays held.
        pressKey(WXK_SHIFT, wxMOD_NONE, true, false);
        // The key's auto-repeat does not double again.
        pressKey(WXK_SHIFT, wxMOD_NONE, true, false);
        EXPECT_EQ(m_pTurboManager->getTargetSpeed(), c.m_nHeld);
        EXPECT_TRUE(view()->isSpeedDoubled());
        EXPECT_EQ(view()->getSpeedLabel()->GetLabel(), wxString::Format("%d WPM", c.m_nHeld));
        // Key up only, which is the release.
        pressKey(WXK_SHIFT, wxMOD_NONE, false, true);
        EXPECT_EQ(m_pTurboManager->getTargetSpeed(), c.m_nAfter);
        EXPECT_FALSE(view()->isSpeedDoubled());
    }
}

TEST_F(TurboViewReading, AClickPausesASecondContinuesAfterTheWordShownADoubleClickStops)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("Two");
    // The first click pauses the engine and shows the paused look: the toolbar with Continue in
    // place of Pause, the information without its hiding timer, and the paused prompt.
    clickView();
    engineStateIs(CTurboManager::eStatePaused);
    EXPECT_TRUE(view()->getToolBar()->IsShown());
    EXPECT_FALSE(view()->getToolBar()->getButton(CTVToolBarPanel::ePause)->IsShown());
    EXPECT_TRUE(view()->getToolBar()->getButton(CTVToolBarPanel::eContinue)->IsShown());
    EXPECT_TRUE(view()->getSpeedLabel()->IsShown());
    EXPECT_FALSE(view()->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
    EXPECT_EQ(view()->getPromptLabel()->GetLabel(), CTurboViewPanel::kPausedPrompt);
    // The paused screen shows the last word read, not the blank after it.
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "", -1, word("Two"), ++m_nTicket);
    // The blank that followed "Two" arrives while paused and does not replace it.
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Two");
    // A word the walk sent before it took the pause from its queue does not
    // replace the word the reader paused on, nor move the place to go on.
    m_pTurboManager->setState(CTurboManager::eStateRunning);
    // Running is set only for this delivery, to show that the view still keeps "Two"; paused is
    // restored before the next click.
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "Three", -1, word("Three"), ++m_nTicket);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Two");
    m_pTurboManager->setState(CTurboManager::eStatePaused);

    runFor(600);  // past the double-click time
    clickView();
    engineStateIs(CTurboManager::eStateRunning);
    // The expected node is the one after "Two", found with the data manager's own step.
    wxCDataInfoListNode* pAfter = word("Two");
    m_pDataManager->getNextNode(&pAfter, 1);
    engineNodeIs(pAfter);
    // Running again hides the toolbar and the information and sets the motion guard.
    EXPECT_FALSE(view()->getToolBar()->IsShown());
    EXPECT_FALSE(view()->getSpeedLabel()->IsShown());
    EXPECT_TRUE(view()->isMotionGuardSet());

    // A double click at the same spot stops reading. The stop carries the last word shown, "Two",
    // although the engine had moved on past it.
    m_sim.MouseDblClick();
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) == 1; }));
    EXPECT_EQ(m_pFrame->lastOf(EVT_TURBO_COMMAND_STOP_MSG)->m_pNode, word("Two"));
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateStopped);
    EXPECT_FALSE(view()->isReadingActive());
}

TEST_F(TurboViewReading, LeftWhilePausedPreviewsTheWordBeforeWithoutRestarting)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    // The word shown is "b.", and the click pauses there.
    readAt("b.");
    clickView();
    engineStateIs(CTurboManager::eStatePaused);
    wxCDataInfoListNode* pEngineNode = m_pTurboManager->getDataInfoListNode();

    // Left while paused steps the display back word by word, from "b." to "Two" to "a."; Right
    // then steps forward to "Two". The view's node follows the display.
    key(WXK_LEFT);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Two");
    EXPECT_EQ(view()->getCurrentNode(), word("Two"));
    key(WXK_LEFT);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "a.");
    key(WXK_RIGHT);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Two");
    // After a short run the engine is still paused at the node it had, so the preview sent it no
    // command.
    runFor(50);
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStatePaused);
    EXPECT_EQ(m_pTurboManager->getDataInfoListNode(), pEngineNode);
}

TEST_F(TurboViewReading, LeftWhileRunningGoesBackBySentencesFromWhereTheFirstPressStarted)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("e.");
    // From "e.", the last word of "Five e.", Left goes to the start of that sentence, "Five", and
    // starts the anchor timer.
    key(WXK_LEFT);
    engineNodeIs(word("Five"));
    EXPECT_TRUE(view()->isTimerRunning(CTurboViewPanel::eNavigationAnchorTimerId));
    // The engine goes on showing words meanwhile; the next press still
    // counts from the anchor.
    showWord("Five");
    // One sentence back from the anchor, "Four", even though "Five" is the word shown.
    key(WXK_LEFT);
    engineNodeIs(word("Four"));
    showWord("Four");
    // Backspace moves back by a sentence just as Left does, and the anchor moves along to "Three".
    key(WXK_BACK);
    engineNodeIs(word("Three"));
    EXPECT_EQ(view()->getNavigationAnchor(), word("Three"));

    // Forward moves count from the word shown; Ctrl moves by paragraph.
    showWord("Three");
    // From "Three", the next sentence starts at "Four".
    key(WXK_RIGHT);
    {
        SCOPED_TRACE("forward sentence");
        engineNodeIs(word("Four"));
    }
    // The next paragraph begins at "Six", after the newline.
    key(WXK_RIGHT, wxMOD_CONTROL);
    {
        SCOPED_TRACE("forward paragraph");
        engineNodeIs(word("Six"));
    }
}

TEST_F(TurboViewReading, SectionMovesGoToPagesAndToTheEndsOfTheDocument)
{
    ASSERT_TRUE(m_pDataManager->appendStartPage());
    CDocBuilder::appendText(*m_pDataManager, "First page words.\n");
    ASSERT_TRUE(m_pDataManager->appendEndPage());
    ASSERT_TRUE(m_pDataManager->appendStartPage());
    // Right after appendStartPage, the tail is the second page's start node.
    wxCDataInfoListNode* pSecondPage = m_pDataManager->getDataTailNode();
    CDocBuilder::appendText(*m_pDataManager, "Second page words.");
    ASSERT_TRUE(m_pDataManager->appendEndPage());
    // "page" first occurs on the first page.
    readAt("page");

    // Ctrl+Alt+Right goes to the next page's start. With no page after the second, the following
    // press goes to the document's tail.
    key(WXK_RIGHT, wxMOD_CONTROL | wxMOD_ALT);
    engineNodeIs(pSecondPage);
    key(WXK_RIGHT, wxMOD_CONTROL | wxMOD_ALT);
    engineNodeIs(m_pDataManager->getDataTailNode());

    // Back from the first page: its start is the document's head.
    runFor(50);
    // The previous move left the engine at the tail, so reading is started again from the head.
    m_pFrame->startTurboReading(m_pDataManager->getDataHeadNode());
    runFor(80);
    showWord("First");
    key(WXK_LEFT, wxMOD_CONTROL | wxMOD_ALT);
    engineNodeIs(m_pDataManager->getDataHeadNode());

    // Paused, section moves do nothing.
    clickView();
    engineStateIs(CTurboManager::eStatePaused);
    key(WXK_RIGHT, wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStatePaused);
}

TEST_F(TurboViewReading, AttachmentKeyReadsTheAttachmentOfThisMailOrGoesToTheNextMail)
{
    // The mail list type is selected before the mails are added.
    m_pDataManager->setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    wxCDataInfoListNode* pFirstMail = m_pDataManager->addData(new CDITEmailItem(0));
    CDocBuilder::appendText(*m_pDataManager, "Hello there.\n");
    wxCDataInfoListNode* pSecondMail = m_pDataManager->addData(new CDITEmailItem(1));
    CDocBuilder::appendText(*m_pDataManager, "Second mail.\n");
    unsigned int uiIndex = 0;
    // The attachment belongs to the second mail, and its reference node follows that mail's text.
    ASSERT_TRUE(m_pDataManager->getEmailItemAttachmentManager()->appendEmailItemAttachment(
        new CEmailItemAttachment(wxFileName("/tmp/a.txt"), pSecondMail), uiIndex));
    wxCDataInfoListNode* pReference = m_pDataManager->addData(new CDITEmailItemAttachmentInfoRef(uiIndex));
    CDocBuilder::appendText(*m_pDataManager, "Attached text.");
    readAt("Hello");

    // The next attachment belongs to a later mail: on to the next mail.
    key('A');
    SCOPED_TRACE("next mail");
    engineNodeIs(pSecondMail);
    // In the second mail it is this mail's own attachment.
    showWord("mail.");
    key('A');
    SCOPED_TRACE("attachment");
    engineNodeIs(pReference);
    // N: the next mail; there is none after the last, so the tail.
    showWord("mail.");
    key('N');
    engineNodeIs(m_pDataManager->getDataTailNode());
    // Only checks that adding the first mail produced a node.
    EXPECT_NE(pFirstMail, nullptr);
}

TEST_F(TurboViewReading, UpAndDownChangeTheSpeedByASteAndShowTheInformation)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("One");
    // The information is hidden first, so showing it can be seen to come from the key.
    view()->showInfoControls(false, false);
    // Each press changes the target speed by 25: 250 goes to 275, then two presses down give 225.
    key(WXK_UP);
    EXPECT_EQ(m_pTurboManager->getTargetSpeed(), 275);
    EXPECT_TRUE(view()->getSpeedLabel()->IsShown());
    EXPECT_EQ(view()->getSpeedLabel()->GetLabel(), "275 WPM");
    EXPECT_TRUE(view()->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
    key(WXK_DOWN);
    key(WXK_DOWN);
    EXPECT_EQ(m_pTurboManager->getTargetSpeed(), 225);
    m_pTurboManager->setTargetSpeed(940);
    // At 940, a step up would pass 950, so the speed stays at 940 rather than being set to 950.
    key(WXK_UP);
    EXPECT_EQ(m_pTurboManager->getTargetSpeed(), 940);

    // With the always-show setting the information does not hide.
    view()->setAlwaysShowInfoCtrls(true);
    // With always-show set, the information controls get no hiding timer.
    key(WXK_DOWN);
    EXPECT_FALSE(view()->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
}

TEST_F(TurboViewReading, CtrlDMakesADogearAtTheWordShownWithoutPausing)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("c.");
    // Ctrl+D inserts a dogear reference into the document, which the forward search from the head
    // then finds.
    key('D', wxMOD_CONTROL);
    wxCDataInfoListNode* pDogear = NULL;
    ASSERT_TRUE(m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchForward, eDITDogearRef,
                                                            m_pDataManager->getDataHeadNode(), &pDogear));
    // The first dogear is numbered 1, and the button remembers its node.
    EXPECT_EQ(view()->getMarkerLabel()->GetLabel(), "{Dog001}");
    EXPECT_TRUE(view()->getMarkerButton(CTurboViewPanel::eDogear)->IsShown());
    EXPECT_EQ(view()->getMarkerNode(CTurboViewPanel::eDogear), pDogear);
    runFor(50);
    // After a short run the engine is still running, so making the dogear does not pause.
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateRunning);
}

TEST_F(TurboViewReading, EscStopsAtTheWordShownAndALateDoneDoesNotStopTwice)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("Three");
    key(WXK_ESCAPE);
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) == 1; }));
    EXPECT_EQ(m_pFrame->lastOf(EVT_TURBO_COMMAND_STOP_MSG)->m_pNode, word("Three"));
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateStopped);
    // A DONE arriving after the stop adds no second stop event.
    deliver(EVT_TURBO_COMMAND_DONE_MSG);
    runFor(50);
    EXPECT_EQ(m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG), 1u);
}

TEST_F(TurboViewReading, TheEnginesDoneStopsReadingAtTheLastWordShown)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("f.");
    // DONE from the engine stops reading at the last word shown, "f.".
    deliver(EVT_TURBO_COMMAND_DONE_MSG);
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) == 1; }));
    EXPECT_EQ(m_pFrame->lastOf(EVT_TURBO_COMMAND_STOP_MSG)->m_pNode, word("f."));
}

TEST_F(TurboViewReading, ReturnToThePreviousProgramOnlyWhenAnotherProgramStartedUs)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("One");
    // Without the external-program flag, B sends nothing and reading goes on.
    key('B');
    EXPECT_EQ(m_pFrame->countOf(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG), 0u);
    EXPECT_TRUE(view()->isReadingActive());
    m_pDataManager->setExternalAppFlag(true);
    // With the flag set, B sends the return event with the word shown and stops the engine, but
    // sends no stop event.
    key('B');
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG) == 1; }));
    EXPECT_EQ(m_pFrame->lastOf(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG)->m_pNode, word("One"));
    EXPECT_EQ(m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG), 0u);
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateStopped);
}

TEST_F(TurboViewReading, ToolbarPauseAndContinueAreRealClicksAndEveryButtonActs)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("Four");
    // The toolbar is shown only while paused, so the click comes first.
    clickView();
    engineStateIs(CTurboManager::eStatePaused);
    CTVToolBarPanel* pBar = view()->getToolBar();
    // Clicks 8 pixels down, at the middle of the button's width.
    auto clickButton = [&](int nIndex) {
        CVelmoCheckedButton* pButton = pBar->getButton(nIndex);
        m_sim.MouseMove(pButton->ClientToScreen(wxPoint(pButton->GetSize().GetWidth() / 2, 8)));
        runFor(40);
        m_sim.MouseClick();
        runFor(80);
    };
    // Continue sits where Pause was.
    clickButton(CTVToolBarPanel::eContinue);
    // Continue is clicked where Pause was; running hides the toolbar again.
    engineStateIs(CTurboManager::eStateRunning);
    EXPECT_FALSE(pBar->IsShown());

    // The other buttons, paused, as their clicks reach the view.
    runFor(600);
    // This click comes after the double-click time has passed, so it pauses again.
    clickView();
    engineStateIs(CTurboManager::eStatePaused);
    // Back a sentence from "Four" shows "Three". Back a paragraph then counts from "Three" and
    // shows "One", and forward a paragraph shows "Six".
    clickButton(CTVToolBarPanel::eBackSentence);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Three");
    // Backward moves count on from where the last one went.
    clickButton(CTVToolBarPanel::eBackParagraph);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "One");
    clickButton(CTVToolBarPanel::eForwardParagraph);
    EXPECT_EQ(view()->getTurboWordCtrl()->GetLabel(), "Six");
    // The speed buttons step by 25, as the Up and Down keys do.
    clickButton(CTVToolBarPanel::eIncreaseSpeed);
    EXPECT_EQ(m_pTurboManager->getTargetSpeed(), 275);
    clickButton(CTVToolBarPanel::eDecreaseSpeed);
    EXPECT_EQ(m_pTurboManager->getTargetSpeed(), 250);
    // The frame is asked for a user note at the word shown, "Six".
    clickButton(CTVToolBarPanel::eCreateUserNote);
    ASSERT_EQ(m_pFrame->m_arrUserNoteNodes.size(), 1u);
    EXPECT_EQ(m_pFrame->m_arrUserNoteNodes[0], word("Six"));
    clickButton(CTVToolBarPanel::eCreateDogear);
    EXPECT_EQ(view()->getMarkerLabel()->GetLabel(), "{Dog001}");
    // A save that succeeds adds a message with its caption.
    clickButton(CTVToolBarPanel::eSaveToFile);
    EXPECT_EQ(m_pFrame->m_nSaves, 1);
    EXPECT_EQ(m_messages.lastText(), "File has successfully been saved.");
    EXPECT_EQ(m_messages.messages().back().m_strCaption, "File Saved");
    // A failed save is still counted by the frame but adds no message.
    m_pFrame->m_bSaveSucceeds = false;
    clickButton(CTVToolBarPanel::eSaveToFile);
    EXPECT_EQ(m_pFrame->m_nSaves, 2);
    EXPECT_EQ(m_messages.messages().size(), 1u);
    clickButton(CTVToolBarPanel::eHelp);
    EXPECT_EQ(m_pFrame->m_nHelps, 1);
    // None of the buttons clicked so far ends the pause.
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStatePaused);

    clickButton(CTVToolBarPanel::eHighlight);
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG) == 1; }));
    // Highlight stops reading before handing the frame the highlight event at "Six", so the
    // frame's events are the start, the stop and the highlight, in that order.
    ASSERT_EQ(m_pFrame->m_events.size(), 3u);  // start, stop, highlight
    EXPECT_EQ(m_pFrame->m_events[1].m_type, EVT_TURBO_COMMAND_STOP_MSG);
    EXPECT_EQ(m_pFrame->m_events[2].m_pNode, word("Six"));
}

TEST_F(TurboViewReading, ToolbarPauseAndStop)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("Four");
    // The toolbar is shown only while paused; its Pause acts like a click.
    view()->getToolBar()->Show();
    // The toolbar was shown by hand above, so Pause can be clicked while the engine is running.
    CVelmoCheckedButton* pPause = view()->getToolBar()->getButton(CTVToolBarPanel::ePause);
    m_sim.MouseMove(pPause->ClientToScreen(wxPoint(10, 10)));
    runFor(40);
    // Pause acts as a click on the view: the engine pauses and Continue is shown.
    m_sim.MouseClick();
    engineStateIs(CTurboManager::eStatePaused);
    EXPECT_TRUE(view()->getToolBar()->getButton(CTVToolBarPanel::eContinue)->IsShown());
    CVelmoCheckedButton* pStop = view()->getToolBar()->getButton(CTVToolBarPanel::eStop);
    m_sim.MouseMove(pStop->ClientToScreen(wxPoint(10, 10)));
    runFor(40);
    // Stop sends the frame its stop event.
    m_sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) == 1; }));
}

TEST_F(TurboViewReading, AMarkerButtonOpensItsNoteAndPauses)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    // A course note reference numbered 3 is inserted after "Two", and the delivered event then
    // carries that node.
    wxCDataInfoListNode* pNoteRef = m_pDataManager->insertDataInfoAfterNode(
        CDocBuilder::findWordNode(*m_pDataManager, "Two"), new CDITCourseNoteRef(3));
    readAt("Two");
    deliver(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, "", 3, pNoteRef);
    wxBitmapButton* pButton = view()->getMarkerButton(CTurboViewPanel::eCourseNote);
    ASSERT_TRUE(pButton->IsShown());
    m_sim.MouseMove(pButton->ClientToScreen(wxPoint(pButton->GetSize().GetWidth() / 2, pButton->GetSize().GetHeight() / 2)));
    runFor(40);
    // Clicking the note's button hands the note reference to the frame, pauses the engine and
    // leaves the focus with the view.
    m_sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return m_pFrame->m_arrNoteRefs.size() == 1; }));
    EXPECT_EQ(m_pFrame->m_arrNoteRefs[0], pNoteRef);
    engineStateIs(CTurboManager::eStatePaused);
    EXPECT_TRUE(view()->HasFocus());
}

TEST_F(TurboViewReading, MotionShowsTheInformationAndThePointerOnlyAfterTheGuard)
{
    CDocBuilder::appendText(*m_pDataManager, kSentences);
    readAt("One");
    // The information is hidden first, so only motion can show it.
    view()->showInfoControls(false, false);
    // While the guard set at the start holds, motion does not show the information.
    m_sim.MouseMove(view()->ClientToScreen(wxPoint(200, 200)));
    runFor(60);
    EXPECT_FALSE(view()->getSpeedLabel()->IsShown());
    // Waits up to 3 seconds for the guard to clear. Motion after that shows the information and
    // starts the pointer and information timers.
    ASSERT_TRUE(waitFor([&] { return !view()->isMotionGuardSet(); }, 3000));
    m_sim.MouseMove(view()->ClientToScreen(wxPoint(220, 210)));
    ASSERT_TRUE(waitFor([&] { return view()->getSpeedLabel()->IsShown(); }, 2000));
    EXPECT_TRUE(view()->isTimerRunning(CTurboViewPanel::eCursorTimerId));
    EXPECT_TRUE(view()->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
}
