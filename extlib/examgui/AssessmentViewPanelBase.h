// The panel that lays out the pages of an assessment: a question with its
// answer buttons and pictures, the submit page, the review summary, the
// congratulations, and a notice. What the buttons do, which page comes
// next and where pictures come from is its owner's: the derived panel
// overrides the button, update and picture operations.
//
// The buttons' ids lie outside every range the reader's main frame uses
// for commands (10 to 100, 250 to 253, 5000 to 5999), so a click that no
// one handles here can never run a frame command.
//
// User-interface thread only.
#pragma once

#include <vector>

#include <wx/dynarray.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "examdata/ABAttributes.h"
#include "examdata/QuestionData.h"

class wxButton;
class wxCheckBox;
class wxBoxSizer;
class wxStaticText;

class CAssessmentViewPanelBase : public wxPanel {
public:
    enum eLayoutMode {
        eLayoutQuestion = 0,
        eLayoutReviewQuestion = 1,
        eLayoutSubmit = 2,
        eLayoutReview = 3,
        eLayoutCongratulations = 4,
        // A page of text only (an assessment that cannot be shown).
        eLayoutNotice = 5
    };

    static constexpr int kPreviousButtonId = 7101;
    static constexpr int kNextButtonId = 7102;
    static constexpr int kSubmitButtonId = 7103;
    static constexpr int kFirstAnswerButtonId = 7200;
    static constexpr int kMaxAnswers = 100;

    CAssessmentViewPanelBase(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long lStyle = wxTAB_TRAVERSAL);
    ~CAssessmentViewPanelBase() override;

    void setLayoutMode(eLayoutMode eMode) { m_eLayoutMode = eMode; }
    eLayoutMode getLayoutMode() const { return m_eLayoutMode; }

    // Lay out a page; false when it cannot be laid out (the panel then
    // shows what it showed before).
    bool initializeForQuestion(const CABAttributes& attributes, const CQuestionData& questionData);
    bool initializeForSubmit(const CABAttributes& attributes);
    bool initializeForReview(const CABAttributes& attributes, unsigned uiNumMissed, unsigned uiNumQuestions);
    bool initializeForCongratulations(const CABAttributes& attributes);
    bool initializeForNotice(const wxString& strText);

    // Whether at least one answer button of the page is selected.
    bool answersWereSelected() const;
    // The 0-based indexes of the selected answers, ascending.
    void getSelectedAnswerIndexes(wxArrayInt& arrIndexes) const;
    // Selects or clears an answer button; with bExclusive a selection on a
    // question of one right answer clears the others, as a click does.
    // False for an index the page does not have.
    bool setButtonSelection(int nIndex, bool bSelected, bool bExclusive);

    // What the page says (title, texts and answers, one per line) and how
    // many answer buttons it has; for tests and accessibility.
    wxString getPageText() const;
    int getAnswerCount() const { return static_cast<int>(m_answerButtons.size()); }

protected:
    // The buttons; the base does nothing.
    virtual void onPrevious(wxCommandEvent& event);
    virtual void onNext(wxCommandEvent& event);
    virtual void onSubmit(wxCommandEvent& event);
    // Show or hide the named button (event.Show); the base hides it.
    virtual void onUpdatePrevious(wxUpdateUIEvent& event);
    virtual void onUpdateNext(wxUpdateUIEvent& event);
    virtual void onUpdateSubmit(wxUpdateUIEvent& event);
    // Fills the picture of a page; true when there is none or it was
    // loaded, false when it could not be. The base has no pictures.
    virtual bool loadImage(const CABAttributes& attributes, CABImageSelections::imageID eImageID, wxImage& image);

private:
    void createControls();
    void clearPage();
    void addBanner(const CABAttributes& attributes);
    void addPicture(const CABAttributes& attributes, CABImageSelections::imageID eImageID);
    wxStaticText* addText(const wxString& strText, bool bBold = false);
    void finishPage();
    void forwardClicks(wxWindow* pWindow);
    void applyShown(wxWindow* pButton, wxUpdateUIEvent& event);

    void onUpdatePreviousButton(wxUpdateUIEvent& event);
    void onUpdateNextButton(wxUpdateUIEvent& event);
    void onUpdateSubmitButton(wxUpdateUIEvent& event);
    void onAnswerToggled(wxCommandEvent& event);

    eLayoutMode m_eLayoutMode = eLayoutQuestion;
    bool m_bMultipleAnswers = false;
    wxBoxSizer* m_pPageSizer = NULL;
    std::vector<wxWindow*> m_pageWindows;
    std::vector<wxCheckBox*> m_answerButtons;
    wxButton* m_pPreviousButton = NULL;
    wxButton* m_pNextButton = NULL;
    wxButton* m_pSubmitButton = NULL;

    wxDECLARE_EVENT_TABLE();
};
