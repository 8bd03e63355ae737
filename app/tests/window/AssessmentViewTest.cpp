/*
 * Tests the assessment panel inside a real frame, with a recording host in place of the main frame
 * and a real turbo manager. Each test puts a quiz into the loaded document and delivers the
 * engine's assessment event carrying a ticket that the manager is awaiting. It then drives the
 * panel with button presses, answer selections and clicks, and checks the layout mode, page text,
 * visible buttons and host calls. SetUp must have initialized and placed the panel before any
 * event or click. awaitedEvent must arm a ticket before deliver, because deliver reads whether
 * handling released it.
 */
#include <wx/frame.h>

#include "DialogTestSupport.h"
#include "WindowPlacement.h"
#include "app/AssessmentViewPanel.h"
#include "examdata/examdata.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboManager.h"

namespace {

// Records what the panel asks of the main frame.
class CRecordingHost : public CAssessmentViewHost {
public:
    // Counts rebuilds; entering a review of missed questions should cause exactly one.
    void rebuildParaView() override { ++m_nRebuilds; }
    // Always reports success, so every start the panel asks for is counted and its node kept.
    bool startTurboReading(wxCDataInfoListNode* pNode) override
    {
        ++m_nStarts;
        m_pStartNode = pNode;
        return true;
    }
    int m_nRebuilds = 0;
    int m_nStarts = 0;
    // The node of the latest start request; stays NULL while nothing was started, which the
    // stale-event test relies on.
    wxCDataInfoListNode* m_pStartNode = NULL;
};

class AssessmentViewTest : public CDialogTest {
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        // The word "quiz" has words on both sides, so word("quiz") and the node after it both
        // exist for the events and the resume checks.
        loadText("before the quiz after it");
        m_pFrame = new wxFrame(NULL, wxID_ANY, "Quorvel6", wxDefaultPosition, wxSize(700, 500));
        m_pPanel = new CAssessmentViewPanel(m_pFrame, 4);
        // Initialized before Show, so the panel has its document, engine and host before it is
        // first painted.
        ASSERT_TRUE(m_pPanel->initialize(&m_dm, &m_turboManager, &m_host));
        m_pFrame->Show();
        // Waits until the panel is on screen and the frame has been placed, so simulated clicks
        // land at the intended coordinates.
        pumpUntil([this] { return m_pPanel->IsShownOnScreen(); });
        ASSERT_TRUE(waitUntilPlaced(m_pFrame));
    }
    void TearDown() override
    {
        m_pFrame->Destroy();
        // Destroy is deferred; pumping lets the frame really go before the base class tears down
        // the document.
        pumpEvents(20);
        CDialogTest::TearDown();
    }
    // An assessment "quiz" of nQuestions questions; answer 0 is right.
    void addAssessment(int nQuestions)
    {
        // Questions get ids 100, 101, … and a passage each; the passages are what a review later
        // renders under the missed questions.
        CAssessmentMgr assessment("quiz");
        assessment.getAttributes().setTitle("Chapter quiz");
        for (int i = 0; i < nQuestions; ++i) {
            CQuestionData question(100 + i, wxString::Format("Question %d?", i + 1),
                                   wxString::Format("Passage %d.", i + 1));
            question.addAnswer("Right", true);
            question.addAnswer("Wrong", false);
            ASSERT_TRUE(assessment.addQuestion(question));
        }
        ASSERT_TRUE(m_dm.getAssessmentsMgr()->addAssessment(assessment));
    }
    // The engine's event, awaited: the handshake waits for its ticket.
    CTurboCommandEvent awaitedEvent(wxEventType type, const wxString& strName = "quiz")
    {
        CTurboCommandEvent event(type);
        event.m_strVal = strName;
        // Every event points at the quiz word's node, which is where reading resumes after the
        // assessment.
        event.m_pDataInfoListNode = word("quiz");
        // Stamped with the current generation; a later initPerFileParams makes the event stale.
        event.m_nDocumentGeneration = m_dm.getDocumentGeneration();
        // Arms the handshake with the current interrupt serial; the manager then awaits this
        // ticket until the panel releases it.
        event.m_nRenderedTicket = m_turboManager.prepareGuiThreadRenderedMutex(m_turboManager.getInterruptSerial());
        return event;
    }
    // Delivers the event and tells whether the handshake was answered.
    bool deliver(CTurboCommandEvent event)
    {
        // Precondition: a ticket is armed, otherwise a zero after handling would prove nothing.
        EXPECT_NE(m_turboManager.getAwaitedRenderedTicket(), 0u);
        m_pPanel->ProcessWindowEvent(event);
        return m_turboManager.getAwaitedRenderedTicket() == 0;
    }
    bool buttonShown(int nId)
    {
        // Runs the update-UI pass first, so a button's visibility reflects the current layout
        // before IsShown reads it.
        m_pPanel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return m_pPanel->FindWindow(nId)->IsShown();
    }
    void press(int nId) { clickButton(m_pPanel->FindWindow(nId)); }
    void answer(int nIndex) { ASSERT_TRUE(m_pPanel->setButtonSelection(nIndex, true, true)); }
    void clickPage()
    {
        // A bare left-down sent straight to the panel's handlers at position (0,0), with no real
        // input involved.
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(m_pPanel);
        m_pPanel->ProcessWindowEvent(click);
    }

    CTurboManager m_turboManager;
    CRecordingHost m_host;
    wxFrame* m_pFrame = nullptr;
    CAssessmentViewPanel* m_pPanel = nullptr;
};

TEST_F(AssessmentViewTest, OneQuestionAnsweredRightEndsInCongratulationsAndReadsOn)
{
    addAssessment(1);
    ASSERT_TRUE(deliver(awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_MSG)));
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutQuestion);
    EXPECT_NE(m_pPanel->getPageText().Find("Question 1?"), wxNOT_FOUND);
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kPreviousButtonId));
    EXPECT_TRUE(buttonShown(CAssessmentViewPanelBase::kNextButtonId));
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kSubmitButtonId));
    saveScreenGrab(m_pFrame, "assessment_question");

    // A real click on the right answer, then Next.
    simulateClick(m_pPanel->FindWindow(CAssessmentViewPanelBase::kFirstAnswerButtonId), wxPoint(8, 8));
    EXPECT_TRUE(m_pPanel->answersWereSelected());
    press(CAssessmentViewPanelBase::kNextButtonId);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutSubmit);
    EXPECT_TRUE(buttonShown(CAssessmentViewPanelBase::kPreviousButtonId));
    EXPECT_TRUE(buttonShown(CAssessmentViewPanelBase::kSubmitButtonId));
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kNextButtonId));

    // Previous brings the question back with its answer selected.
    press(CAssessmentViewPanelBase::kPreviousButtonId);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutQuestion);
    wxArrayInt arrSelected;
    m_pPanel->getSelectedAnswerIndexes(arrSelected);
    ASSERT_EQ(arrSelected.GetCount(), 1u);
    EXPECT_EQ(arrSelected[0], 0);

    press(CAssessmentViewPanelBase::kNextButtonId);
    press(CAssessmentViewPanelBase::kSubmitButtonId);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutCongratulations);
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kPreviousButtonId));
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kSubmitButtonId));
    saveScreenGrab(m_pFrame, "assessment_congratulations");
    // Clicks 30 pixels below the top, at mid-width, on the congratulations page.
    simulateClick(m_pPanel, wxPoint(m_pPanel->GetSize().x / 2, 30));
    EXPECT_EQ(m_host.m_nStarts, 1);
    // Reading resumes at the node after the quiz word, in the master list rather than an exam
    // list.
    EXPECT_EQ(m_host.m_pStartNode, word("quiz")->GetNext());
    EXPECT_EQ(m_dm.getActiveDataInfoListID(), CDataManager::eMasterDataInfoList);
}

TEST_F(AssessmentViewTest, NextWithoutAnAnswerSaysSoAndStays)
{
    addAssessment(2);
    ASSERT_TRUE(deliver(awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_MSG)));
    CLogRecorder log;
    press(CAssessmentViewPanelBase::kNextButtonId);
    // The warning is read from the log recorder created just before the press.
    EXPECT_EQ(log.last(), "An answer must be selected before continuing.\nSelect an answer and click the 'Next' "
                          "button again.");
    EXPECT_EQ(m_pPanel->getQuestionIndex(), 0u);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutQuestion);
}

TEST_F(AssessmentViewTest, MissedQuestionsAreReviewedThenAskedAgain)
{
    addAssessment(3);
    ASSERT_TRUE(deliver(awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_MSG)));
    // Answer 0 is right, so answers 1, 0, 1 miss questions 1 and 3, giving "2 of the 3 questions"
    // on the review page.
    for (int nAnswer : {1, 0, 1}) {  // the first and the last wrong
        answer(nAnswer);
        press(CAssessmentViewPanelBase::kNextButtonId);
    }
    press(CAssessmentViewPanelBase::kSubmitButtonId);
    ASSERT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutReview);
    EXPECT_NE(m_pPanel->getPageText().Find("2 of the 3 questions"), wxNOT_FOUND);
    saveScreenGrab(m_pFrame, "assessment_review");

    // Clicking the review page switches to the exam list, holding only the missed questions and
    // their passages followed by a review marker, then rebuilds the paragraph view and starts
    // reading at that list's head.
    clickPage();
    EXPECT_EQ(m_dm.getActiveDataInfoListID(), CDataManager::eExamDataInfoList);
    EXPECT_EQ(CDocBuilder::render(m_dm),
              "{tag:QuestionTextColorBold}Question 1?\n{tag}Passage 1.\n"
              "{tag:QuestionTextColorBold}Question 3?\n{tag}Passage 3.\n{review}");
    EXPECT_EQ(m_host.m_nRebuilds, 1);
    EXPECT_EQ(m_host.m_pStartNode, m_dm.getExamDataHeadNode());

    // The engine reaches the end of the review.
    ASSERT_TRUE(deliver(awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, "")));
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutReviewQuestion);
    EXPECT_NE(m_pPanel->getPageText().Find("Question 1?"), wxNOT_FOUND);
    // Earlier selections are cleared, so each question asked again starts unanswered.
    EXPECT_FALSE(m_pPanel->answersWereSelected());
    answer(0);
    press(CAssessmentViewPanelBase::kNextButtonId);
    EXPECT_NE(m_pPanel->getPageText().Find("Question 3?"), wxNOT_FOUND);
    EXPECT_FALSE(m_pPanel->answersWereSelected());
    answer(0);
    press(CAssessmentViewPanelBase::kNextButtonId);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutSubmit);
    press(CAssessmentViewPanelBase::kSubmitButtonId);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutCongratulations);
    clickPage();
    EXPECT_EQ(m_dm.getActiveDataInfoListID(), CDataManager::eMasterDataInfoList);
    EXPECT_EQ(m_host.m_pStartNode, word("quiz")->GetNext());
}

TEST_F(AssessmentViewTest, ALinkToNoAssessmentShowsANoticeAndAClickReadsOn)
{
    // No assessment is named "missing"; the notice quotes the name, and with no Next button a
    // click simply resumes reading.
    ASSERT_TRUE(deliver(awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_MSG, "missing")));
    EXPECT_EQ(m_pPanel->getCurrentAssessment(), nullptr);
    EXPECT_NE(m_pPanel->getPageText().Find("\"missing\""), wxNOT_FOUND);
    EXPECT_FALSE(buttonShown(CAssessmentViewPanelBase::kNextButtonId));
    clickPage();
    EXPECT_EQ(m_host.m_nStarts, 1);
    EXPECT_EQ(m_host.m_pStartNode, word("quiz")->GetNext());
}

TEST_F(AssessmentViewTest, AStaleEventIsAnsweredButNotShown)
{
    addAssessment(1);
    CTurboCommandEvent event = awaitedEvent(EVT_TURBO_COMMAND_ASSESSMENT_MSG);
    // The document is replaced before the event is handled.
    ASSERT_TRUE(m_dm.initPerFileParams());
    EXPECT_TRUE(deliver(event));
    EXPECT_EQ(m_pPanel->getCurrentAssessment(), nullptr);
    EXPECT_EQ(m_pPanel->getAssessmentNode(), nullptr);
    // A click on whatever the panel shows starts nothing.
    clickPage();
    EXPECT_EQ(m_host.m_nStarts, 0);
}

TEST_F(AssessmentViewTest, AnEventThatIsNotAwaitedIsNotAnswered)
{
    addAssessment(1);
    // Another event is awaited meanwhile; the panel must not release it.
    const uint64_t nTicket = m_turboManager.prepareGuiThreadRenderedMutex(m_turboManager.getInterruptSerial());
    CTurboCommandEvent event(EVT_TURBO_COMMAND_ASSESSMENT_MSG);
    event.m_strVal = "quiz";
    event.m_pDataInfoListNode = word("quiz");
    event.m_nDocumentGeneration = m_dm.getDocumentGeneration();
    m_pPanel->ProcessWindowEvent(event);
    // The awaited ticket stays as it was, yet the question is still laid out: showing and
    // releasing are independent.
    EXPECT_EQ(m_turboManager.getAwaitedRenderedTicket(), nTicket);
    EXPECT_EQ(m_pPanel->getLayoutMode(), CAssessmentViewPanelBase::eLayoutQuestion);
}

TEST_F(AssessmentViewTest, ButtonIdsLieOutsideTheFramesCommandRanges)
{
    // One past the last answer id is included, so the whole answer-button range is checked against
    // the frame's command ids and the toolkit's reserved range.
    for (int nId : {CAssessmentViewPanelBase::kPreviousButtonId, CAssessmentViewPanelBase::kNextButtonId,
                    CAssessmentViewPanelBase::kSubmitButtonId, CAssessmentViewPanelBase::kFirstAnswerButtonId,
                    CAssessmentViewPanelBase::kFirstAnswerButtonId + CAssessmentViewPanelBase::kMaxAnswers}) {
        EXPECT_FALSE(nId >= 10 && nId <= 100) << nId;
        EXPECT_FALSE(nId >= 250 && nId <= 253) << nId;
        EXPECT_FALSE(nId >= wxID_LOWEST && nId <= wxID_HIGHEST) << nId;
    }
}

}  // namespace
