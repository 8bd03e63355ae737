// The view that runs an assessment (quiz) of a course. The engine stops at
// an assessment link and sends its short name here; the panel walks the
// reader through the questions, keeps the answers, has them judged on
// Submit, and either congratulates the reader (a click then reads on after
// the link) or shows a review summary (a click reads the missed questions
// and their passages in the turbo view, after which they are asked again).
// The pages are drawn by the panel base of the assessment user-interface
// library.
//
// Engine events: both awaited events are answered through the turbo
// manager's rendered-handshake exactly once on every path, also when the
// event is stale (its document generation is no longer current) or the
// page cannot be shown. Whatever the panel holds of an assessment (the
// assessment, the link's node) belongs to one document generation; once
// the document has been replaced the panel forgets it before it is used.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include <wx/dynarray.h>

#include "docmodel/DataManager.h"
#include "examgui/AssessmentViewPanelBase.h"

class CAssessmentMgr;
class CAssessmentsMgr;
class CTurboCommandEvent;
class CTurboManager;

// What the panel needs of the main frame.
class CAssessmentViewHost {
public:
    virtual ~CAssessmentViewHost() = default;
    // The paragraph view is rebuilt for the list that is now active (its
    // marks reset, its lines recalculated).
    virtual void rebuildParaView() = 0;
    // Turbo reading starts at the node (NULL: the head of the active
    // list), as CMainFrame::startTurboReading does.
    virtual bool startTurboReading(wxCDataInfoListNode* pNode) = 0;
};

class CAssessmentViewPanel : public CAssessmentViewPanelBase {
public:
    CAssessmentViewPanel(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long lStyle = wxSUNKEN_BORDER | wxTAB_TRAVERSAL);

    // None is owned. The host (the main frame) may be NULL; a click then
    // builds the review but starts nothing. True.
    bool initialize(CDataManager* pDataManager, CTurboManager* pTurboManager, CAssessmentViewHost* pHost = NULL);

    void onTurboCommandAssessment(CTurboCommandEvent& event);
    void onTurboCommandAssessmentReview(CTurboCommandEvent& event);

    CAssessmentMgr* getCurrentAssessment() const { return m_pAssessmentMgr; }
    wxCDataInfoListNode* getAssessmentNode() const { return m_pAssessmentNode; }
    unsigned getQuestionIndex() const { return m_uiQuestionIndex; }
    bool isReview() const { return m_bReview; }
    unsigned getReviewIndex() const { return m_uiReviewIndex; }
    const wxArrayInt& getMissedQuestions() const { return m_arrMissedQuestions; }

protected:
    void onPrevious(wxCommandEvent& event) override;
    void onNext(wxCommandEvent& event) override;
    void onSubmit(wxCommandEvent& event) override;
    void onUpdatePrevious(wxUpdateUIEvent& event) override;
    void onUpdateNext(wxUpdateUIEvent& event) override;
    void onUpdateSubmit(wxUpdateUIEvent& event) override;
    bool loadImage(const CABAttributes& attributes, CABImageSelections::imageID eImageID, wxImage& image) override;

private:
    // Whether the assessment held belongs to the model's document still;
    // when not, it is forgotten.
    bool holdsCurrentAssessment();
    void forgetAssessment();
    // The question shown in a question mode; -1 in the others.
    int getShownQuestionIndex() const;
    void chooseLayoutMode();
    bool initializeBaseForLayoutMode();
    bool initializeBaseForQuestion(unsigned uiQuestionIndex);
    bool initializeBaseForSubmit();
    bool initializeBaseForReview();
    bool initializeBaseForCongratulations();
    void storeAnswers();
    void startReview();
    void continueAfterAssessment();

    void onLeftDown(wxMouseEvent& event);
    void onChar(wxKeyEvent& event);

    CDataManager* m_pDataManager = NULL;
    CTurboManager* m_pTurboManager = NULL;
    CAssessmentsMgr* m_pAssessmentsMgr = NULL;
    wxCDataInfoListNode* m_pAssessmentNode = NULL;
    CAssessmentMgr* m_pAssessmentMgr = NULL;
    unsigned m_uiQuestionIndex = 0;
    bool m_bReview = false;
    unsigned m_uiReviewIndex = 0;
    wxArrayInt m_arrMissedQuestions;
    CAssessmentViewHost* m_pHost = NULL;
    // The document generation the assessment and its node belong to; 0
    // while none is held.
    uint64_t m_nAssessmentGeneration = 0;
    // An assessment link that named no assessment: a click reads on.
    bool m_bNoticeShown = false;

    wxDECLARE_EVENT_TABLE();
};
