/*
 * Drives the assessment page. The engine's events open an assessment or its review, the base's
 * buttons step through the questions, and clicks on the summary pages hand reading back to the
 * engine. Each handler first checks that the assessment it holds belongs to the current document
 * generation and forgets it otherwise, so a page left over from an earlier document does nothing.
 * The layout mode, chosen from the question or review index, decides which base initializer fills
 * the page and which buttons show. Answers are stored into the assessment's results before each
 * move, and awaited engine events are answered when their handler returns.
 */
#include "app/AssessmentViewPanel.h"

#include <memory>

#include <wx/log.h>

#include "docmodel_serializer/AssessmentReviewParser.h"
#include "examdata/examdata.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboManager.h"

wxBEGIN_EVENT_TABLE(CAssessmentViewPanel, CAssessmentViewPanelBase)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_ASSESSMENT_MSG, CAssessmentViewPanel::onTurboCommandAssessment)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, CAssessmentViewPanel::onTurboCommandAssessmentReview)
    EVT_LEFT_DOWN(CAssessmentViewPanel::onLeftDown)
    EVT_CHAR(CAssessmentViewPanel::onChar)
wxEND_EVENT_TABLE()

namespace {

// Answers the engine's wait for an awaited event when the handler ends,
// whichever way it ends; an event that is not awaited is not answered.
class CRenderedSignal {
public:
    // Holds a reference to the event, so it must not outlive the handler's argument; each handler
    // declares it first so it is destroyed last, after the page is built.
    CRenderedSignal(CTurboManager* pTurboManager, const CTurboCommandEvent& event)
        : m_pTurboManager(pTurboManager), m_event(event)
    {
    }
    ~CRenderedSignal()
    {
        if (m_pTurboManager && m_event.isAwaited())
            m_pTurboManager->signalGuiThreadRendered(m_event);
    }
    CRenderedSignal(const CRenderedSignal&) = delete;
    CRenderedSignal& operator=(const CRenderedSignal&) = delete;

private:
    CTurboManager* m_pTurboManager;
    const CTurboCommandEvent& m_event;
};

}  // namespace

CAssessmentViewPanel::CAssessmentViewPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long lStyle)
    : CAssessmentViewPanelBase(pParent, id, pos, size, lStyle)
{
}

bool CAssessmentViewPanel::initialize(CDataManager* pDataManager, CTurboManager* pTurboManager,
                                      CAssessmentViewHost* pHost)
{
    m_pDataManager = pDataManager;
    m_pTurboManager = pTurboManager;
    m_pHost = pHost;
    // A shortcut to the data manager's assessments manager; NULL when there is no data manager.
    m_pAssessmentsMgr = pDataManager ? pDataManager->getAssessmentsMgr() : NULL;
    return true;
}

void CAssessmentViewPanel::forgetAssessment()
{
    // The question and review indexes are left as they are; the two engine handlers set them
    // themselves.
    m_pAssessmentMgr = NULL;
    m_pAssessmentNode = NULL;
    m_nAssessmentGeneration = 0;
    m_bNoticeShown = false;
    m_bReview = false;
    m_arrMissedQuestions.Clear();
}

bool CAssessmentViewPanel::holdsCurrentAssessment()
{
    // Generation 0 stands for no assessment held, so it fails without asking the data manager; any
    // failure forgets the assessment as a side effect.
    if (m_nAssessmentGeneration != 0 && m_pDataManager &&
        m_pDataManager->isCurrentDocumentGeneration(m_nAssessmentGeneration))
        return true;
    forgetAssessment();
    return false;
}

// ---- Engine events -----------------------------------------------------------------

void CAssessmentViewPanel::onTurboCommandAssessment(CTurboCommandEvent& event)
{
    CRenderedSignal signal(m_pTurboManager, event);
    // An event from an earlier document generation is dropped, but the signal still answers it.
    if (!m_pDataManager || !m_pDataManager->isCurrentDocumentGeneration(event.m_nDocumentGeneration))
        return;
    forgetAssessment();
    // Looked up by the short name carried in the event; NULL when there is no assessments manager
    // or no such assessment.
    m_pAssessmentMgr = m_pAssessmentsMgr ? m_pAssessmentsMgr->getAssessmentMgrFromShortName(event.m_strVal) : NULL;
    // The link's node, from which continueAfterAssessment later resumes reading.
    m_pAssessmentNode = event.m_pDataInfoListNode;
    m_nAssessmentGeneration = event.m_nDocumentGeneration;
    m_uiQuestionIndex = 0;
    m_bReview = false;
    if (!m_pAssessmentMgr) {
        // A link to an assessment the course does not have: say so, and let
        // a click read on after the link.
        m_bNoticeShown = true;
        setLayoutMode(eLayoutNotice);
        initializeForNotice(wxString::Format("The assessment \"%s\" is not part of this document.\n\n"
                                             "Click anywhere on this page to go on reading.",
                                             event.m_strVal));
        return;
    }
    // With zero questions, chooseLayoutMode goes straight to the submit page.
    chooseLayoutMode();
    initializeBaseForLayoutMode();
}

void CAssessmentViewPanel::onTurboCommandAssessmentReview(CTurboCommandEvent& event)
{
    CRenderedSignal signal(m_pTurboManager, event);
    if (!m_pDataManager || !m_pDataManager->isCurrentDocumentGeneration(event.m_nDocumentGeneration))
        return;
    if (!holdsCurrentAssessment() || !m_pAssessmentMgr)
        return;
    m_uiReviewIndex = 0;
    m_bReview = true;
    // Fills the array with the indexes of the missed questions; their results are then zeroed so
    // each is answered afresh in review.
    m_pAssessmentMgr->getMissedQuestionIndexes(m_arrMissedQuestions);
    for (size_t i = 0; i < m_arrMissedQuestions.GetCount(); ++i) {
        CAnswerResult* pResult = m_pAssessmentMgr->getAnswerResultAtIndex(m_arrMissedQuestions[i]);
        if (pResult)
            pResult->zeroInit();
    }
    chooseLayoutMode();
    initializeBaseForLayoutMode();
}

// ---- Pages -------------------------------------------------------------------------

void CAssessmentViewPanel::chooseLayoutMode()
{
    // E.g. in review with 3 missed questions, review indexes 0 to 2 show questions and 3 shows the
    // submit page.
    if (m_bReview)
        setLayoutMode(m_uiReviewIndex < m_arrMissedQuestions.GetCount() ? eLayoutReviewQuestion : eLayoutSubmit);
    else
        setLayoutMode(m_pAssessmentMgr && m_uiQuestionIndex < m_pAssessmentMgr->getDataCollectionCount()
                          ? eLayoutQuestion
                          : eLayoutSubmit);
}

int CAssessmentViewPanel::getShownQuestionIndex() const
{
    switch (getLayoutMode()) {
    case eLayoutQuestion:
        return static_cast<int>(m_uiQuestionIndex);
    case eLayoutReviewQuestion:
        // Maps the review position to the question's index in the assessment, e.g. missed [1, 4]
        // with review index 1 gives question 4.
        return m_uiReviewIndex < m_arrMissedQuestions.GetCount() ? m_arrMissedQuestions[m_uiReviewIndex] : -1;
    default:
        return -1;
    }
}

bool CAssessmentViewPanel::initializeBaseForLayoutMode()
{
    switch (getLayoutMode()) {
    case eLayoutQuestion:
    case eLayoutReviewQuestion: {
        const int nQuestion = getShownQuestionIndex();
        return nQuestion >= 0 && initializeBaseForQuestion(static_cast<unsigned>(nQuestion));
    }
    case eLayoutSubmit:
        return initializeBaseForSubmit();
    case eLayoutReview:
        return initializeBaseForReview();
    case eLayoutCongratulations:
        return initializeBaseForCongratulations();
    case eLayoutNotice:
        // The notice page was already filled by initializeForNotice.
        return true;
    }
    return false;
}

bool CAssessmentViewPanel::initializeBaseForQuestion(unsigned uiQuestionIndex)
{
    const CAssessmentMgrData* pEntry = m_pAssessmentMgr ? m_pAssessmentMgr->getDataAtIndex(uiQuestionIndex) : NULL;
    const CQuestionData* pQuestion =
        pEntry ? m_pAssessmentMgr->getQuestionDataMgr().getQuestionDataForID(pEntry->first) : NULL;
    if (!pQuestion || !initializeForQuestion(m_pAssessmentMgr->getAttributes(), *pQuestion)) {
        wxLogError("Failed to initialize AssessmentViewPanelBase.");
        return false;
    }
    wxArrayInt arrSelected;
    if (const CAnswerResult* pResult = m_pAssessmentMgr->getAnswerResultAtIndex(uiQuestionIndex))
        pResult->getSelectedAnswerIndexes(arrSelected);
    // Restores earlier selections, so stepping back shows the answers already given.
    for (size_t i = 0; i < arrSelected.GetCount(); ++i)
        setButtonSelection(arrSelected[i], true, true);
    return true;
}

bool CAssessmentViewPanel::initializeBaseForSubmit()
{
    if (m_pAssessmentMgr && initializeForSubmit(m_pAssessmentMgr->getAttributes()))
        return true;
    wxLogError("initializeBaseForSubmit failed.");
    return false;
}

bool CAssessmentViewPanel::initializeBaseForReview()
{
    if (m_pAssessmentMgr && initializeForReview(m_pAssessmentMgr->getAttributes(),
                                                m_pAssessmentMgr->getNumMissedQuestions(),
                                                m_pAssessmentMgr->getDataCollectionCount()))
        return true;
    wxLogError("initializeBaseForReview failed.");
    return false;
}

bool CAssessmentViewPanel::initializeBaseForCongratulations()
{
    if (m_pAssessmentMgr && initializeForCongratulations(m_pAssessmentMgr->getAttributes()))
        return true;
    wxLogError("initializeBaseForCongratulations failed.");
    return false;
}

void CAssessmentViewPanel::storeAnswers()
{
    // Nothing is stored on the submit or summary pages, where the shown index is -1.
    const int nQuestion = getShownQuestionIndex();
    if (nQuestion < 0 || !m_pAssessmentMgr)
        return;
    CAnswerResult* pResult = m_pAssessmentMgr->getAnswerResultAtIndex(static_cast<unsigned>(nQuestion));
    if (!pResult)
        return;
    wxArrayInt arrSelected;
    getSelectedAnswerIndexes(arrSelected);
    pResult->setSelectedAnswerIndexes(arrSelected);
}

// ---- Buttons of the base -----------------------------------------------------------

void CAssessmentViewPanel::onPrevious(wxCommandEvent&)
{
    if (!holdsCurrentAssessment() || !m_pAssessmentMgr)
        return;
    // Stored before the index moves, so the answers go to the question being left; e.g. from the
    // submit page of a 5-question assessment the index is 5, and Previous shows question 4.
    storeAnswers();
    if (m_bReview) {
        if (m_uiReviewIndex > 0)
            --m_uiReviewIndex;
    } else if (m_uiQuestionIndex > 0) {
        --m_uiQuestionIndex;
    }
    chooseLayoutMode();
    initializeBaseForLayoutMode();
}

void CAssessmentViewPanel::onNext(wxCommandEvent&)
{
    if (!holdsCurrentAssessment() || !m_pAssessmentMgr)
        return;
    // Next is refused until an answer is chosen, so a stored result never stays empty through
    // Next.
    if (!answersWereSelected()) {
        wxLogMessage("An answer must be selected before continuing.\nSelect an answer and click the 'Next' button "
                     "again.");
        return;
    }
    storeAnswers();
    // Only question pages advance; past the last question the index equals the count and
    // chooseLayoutMode picks the submit page.
    if (getLayoutMode() == eLayoutQuestion)
        ++m_uiQuestionIndex;
    else if (getLayoutMode() == eLayoutReviewQuestion)
        ++m_uiReviewIndex;
    chooseLayoutMode();
    initializeBaseForLayoutMode();
}

void CAssessmentViewPanel::onSubmit(wxCommandEvent&)
{
    if (!holdsCurrentAssessment() || !m_pAssessmentMgr)
        return;
    // Any missed question leads to the review summary, none to congratulations.
    setLayoutMode(m_pAssessmentMgr->getNumMissedQuestions() > 0 ? eLayoutReview : eLayoutCongratulations);
    initializeBaseForLayoutMode();
}

void CAssessmentViewPanel::onUpdatePrevious(wxUpdateUIEvent& event)
{
    switch (getLayoutMode()) {
    case eLayoutQuestion:
        event.Show(m_uiQuestionIndex > 0);
        break;
    case eLayoutReviewQuestion:
        event.Show(m_uiReviewIndex > 0);
        break;
    case eLayoutSubmit:
        // Shown on the submit page so the user can return to the last question.
        event.Show(true);
        break;
    default:
        event.Show(false);
        break;
    }
}

void CAssessmentViewPanel::onUpdateNext(wxUpdateUIEvent& event)
{
    event.Show(getLayoutMode() == eLayoutQuestion || getLayoutMode() == eLayoutReviewQuestion);
}

void CAssessmentViewPanel::onUpdateSubmit(wxUpdateUIEvent& event)
{
    event.Show(getLayoutMode() == eLayoutSubmit);
}

bool CAssessmentViewPanel::loadImage(const CABAttributes& attributes, CABImageSelections::imageID eImageID,
                                     wxImage& image)
{
    const CImageSelectionsInfo* pEntry = attributes.getImageSelections().getImageSelectionsInfoFor(eImageID);
    // No picture configured for this ID is not a failure: the image stays empty and true is
    // returned.
    if (!pEntry)
        return true;
    wxString strPath;
    if (!m_pDataManager || !m_pDataManager->getLinkFileDataStoreAsFile(CDataManager::eAssessmentLinkFileData,
                                                                      pEntry->getAbsolutePath(), strPath))
        return false;
    // A damaged picture leaves the page without it, not with a message box.
    wxLogNull noLog;
    return image.LoadFile(strPath, wxBITMAP_TYPE_ANY, 0) && image.IsOk();
}

// ---- Clicks and keys ---------------------------------------------------------------

void CAssessmentViewPanel::startReview()
{
    // Building the review resets the assessment list: the engine first
    // lets go of every node.
    if (m_pTurboManager)
        m_pTurboManager->stopAndWait();
    std::unique_ptr<CAssessmentReviewParser> pParser(new CAssessmentReviewParser(m_pDataManager, m_pAssessmentMgr));
    const bool bBuilt = pParser->load();
    pParser.reset();
    // Only the assessment list was reset: the assessment and the link's
    // node still stand in the new generation.
    m_nAssessmentGeneration = m_pDataManager->getDocumentGeneration();
    if (!bBuilt) {
        // The summary stays; the document stays the list in view.
        m_pDataManager->setActiveDataInfoListID(CDataManager::eMasterDataInfoList);
        return;
    }
    // The exam list becomes active before the host rebuilds the paragraph view and starts reading
    // at its head.
    m_pDataManager->setActiveDataInfoListID(CDataManager::eExamDataInfoList);
    if (m_pHost) {
        m_pHost->rebuildParaView();
        m_pHost->startTurboReading(m_pDataManager->getExamDataHeadNode());
    }
}

void CAssessmentViewPanel::continueAfterAssessment()
{
    if (m_pTurboManager)
        m_pTurboManager->stopAndWait();
    m_pDataManager->setActiveDataInfoListID(CDataManager::eMasterDataInfoList);
    // A copy, so the stored link node stays put while getNextNode steps one node past the link,
    // where reading resumes.
    wxCDataInfoListNode* pNode = m_pAssessmentNode;
    m_pDataManager->getNextNode(&pNode, 1);
    if (m_pHost) {
        m_pHost->rebuildParaView();
        m_pHost->startTurboReading(pNode);
    }
}

void CAssessmentViewPanel::onLeftDown(wxMouseEvent& event)
{
    // Skipped first so the click still reaches other handlers whatever the panel does with it.
    event.Skip();
    if (!holdsCurrentAssessment())
        return;
    switch (getLayoutMode()) {
    case eLayoutReview:
        if (m_pAssessmentMgr)
            startReview();
        break;
    case eLayoutCongratulations:
        continueAfterAssessment();
        break;
    case eLayoutNotice:
        // Only a notice shown by onTurboCommandAssessment for a missing assessment leads on.
        if (m_bNoticeShown)
            continueAfterAssessment();
        break;
    default:
        break;
    }
}

// Since Skip is not called, processing of the key ends here.
void CAssessmentViewPanel::onChar(wxKeyEvent&)
{
    // Keys that reach the panel itself do nothing.
}
