/*
 * Shows one page of an assessment at a time in a wxPanel: a question with its answers, the submit
 * prompt, the review notice, congratulations, or a free notice. Each initializeFor method clears
 * the previous page, adds a banner, pictures and wrapped texts to the page sizer, and lays the
 * panel out again. Every window it adds is recorded so that the next page can destroy it. Answers
 * are check boxes with consecutive ids starting at kFirstAnswerButtonId, so each id maps back to
 * its answer index. The button, update and picture hooks here do nothing, hide the buttons or load
 * nothing, so the base panel shows no buttons and no pictures.
 */
#include "examgui/AssessmentViewPanelBase.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// Every check box on the panel reaches onAnswerToggled, which picks out the answer boxes by their
// id.
wxBEGIN_EVENT_TABLE(CAssessmentViewPanelBase, wxPanel)
    EVT_BUTTON(CAssessmentViewPanelBase::kPreviousButtonId, CAssessmentViewPanelBase::onPrevious)
    EVT_BUTTON(CAssessmentViewPanelBase::kNextButtonId, CAssessmentViewPanelBase::onNext)
    EVT_BUTTON(CAssessmentViewPanelBase::kSubmitButtonId, CAssessmentViewPanelBase::onSubmit)
    EVT_UPDATE_UI(CAssessmentViewPanelBase::kPreviousButtonId, CAssessmentViewPanelBase::onUpdatePreviousButton)
    EVT_UPDATE_UI(CAssessmentViewPanelBase::kNextButtonId, CAssessmentViewPanelBase::onUpdateNextButton)
    EVT_UPDATE_UI(CAssessmentViewPanelBase::kSubmitButtonId, CAssessmentViewPanelBase::onUpdateSubmitButton)
    EVT_CHECKBOX(wxID_ANY, CAssessmentViewPanelBase::onAnswerToggled)
wxEND_EVENT_TABLE()

namespace {

const char* const kSubmitText =
    "You have answered every question.\n\nPress Submit to have your answers checked, or Previous to look at "
    "them again.";
// The first %u takes the missed count and the second the total, so 2 and 3 give "2 of the 3
// questions".
const char* const kReviewFormat =
    "%u of the %u questions were not answered right.\n\nClick anywhere on this page to read the passages they "
    "refer to; then they are asked again.";
const char* const kCongratulationsText =
    "Congratulations! Every answer is right.\n\nClick anywhere on this page to go on reading.";
// Width in pixels at which page texts are wrapped.
const int kTextWrapWidth = 560;

}  // namespace

CAssessmentViewPanelBase::CAssessmentViewPanelBase(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long lStyle)
    : wxPanel(pParent, id, pos, size, lStyle)
{
    createControls();
}

CAssessmentViewPanelBase::~CAssessmentViewPanelBase() = default;

void CAssessmentViewPanelBase::createControls()
{
    // The page sizer takes all spare height (proportion 1), which leaves the button row at the
    // bottom. The stretch spacer keeps Previous at the left and Next and Submit at the right.
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    m_pPageSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(m_pPageSizer, 1, wxEXPAND | wxALL, 20);
    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pPreviousButton = new wxButton(this, kPreviousButtonId, "< &Previous");
    pButtonRow->Add(m_pPreviousButton, 0, wxALL, 5);
    pButtonRow->AddStretchSpacer(1);
    m_pNextButton = new wxButton(this, kNextButtonId, "&Next >");
    pButtonRow->Add(m_pNextButton, 0, wxALL, 5);
    m_pSubmitButton = new wxButton(this, kSubmitButtonId, "&Submit");
    pButtonRow->Add(m_pSubmitButton, 0, wxALL, 5);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 15);
    SetSizer(pTopSizer);
}

void CAssessmentViewPanelBase::clearPage()
{
    // Clear(false) only detaches the windows from the sizer. They are destroyed from m_pageWindows
    // below, which leaves the navigation buttons untouched because they are never recorded there.
    m_pPageSizer->Clear(false);
    for (wxWindow* pWindow : m_pageWindows)
        pWindow->Destroy();
    m_pageWindows.clear();
    // Answer boxes are also in m_pageWindows and have just been destroyed, so their pointers must
    // be dropped with them.
    m_answerButtons.clear();
    m_bMultipleAnswers = false;
}

void CAssessmentViewPanelBase::forwardClicks(wxWindow* pWindow)
{
    // A click on the page's texts and pictures is a click on the panel.
    pWindow->Bind(wxEVT_LEFT_DOWN, [this, pWindow](wxMouseEvent& event) {
        wxMouseEvent forwarded(event);
        forwarded.SetEventObject(this);
        // Converts the position from the child's client coordinates to the panel's by way of the
        // screen: a click at (5, 5) in a text placed at (20, 40) arrives at (25, 45).
        forwarded.SetPosition(ScreenToClient(pWindow->ClientToScreen(event.GetPosition())));
        ProcessWindowEvent(forwarded);
    });
}

wxStaticText* CAssessmentViewPanelBase::addText(const wxString& strText, bool bBold)
{
    wxStaticText* pText = new wxStaticText(this, wxID_ANY, strText);
    if (bBold) {
        wxFont font = pText->GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        // A heading is bold and 3 points larger than the default font.
        font.SetPointSize(font.GetPointSize() + 3);
        pText->SetFont(font);
    }
    // Wrapped after the font is set, because line breaks are measured with the current font.
    pText->Wrap(kTextWrapWidth);
    forwardClicks(pText);
    m_pPageSizer->Add(pText, 0, wxBOTTOM, 12);
    m_pageWindows.push_back(pText);
    return pText;
}

void CAssessmentViewPanelBase::addPicture(const CABAttributes& attributes, CABImageSelections::imageID eImageID)
{
    wxImage image;
    // Having no selection for the id, a failed load or an unusable image each leave the page
    // without a picture.
    if (!attributes.getImageSelections().getImageSelectionsInfoFor(eImageID))
        return;
    if (!loadImage(attributes, eImageID, image) || !image.IsOk())
        return;
    wxStaticBitmap* pBitmap = new wxStaticBitmap(this, wxID_ANY, wxBitmap(image));
    forwardClicks(pBitmap);
    m_pPageSizer->Add(pBitmap, 0, wxBOTTOM, 12);
    m_pageWindows.push_back(pBitmap);
}

void CAssessmentViewPanelBase::addBanner(const CABAttributes& attributes)
{
    addPicture(attributes, CABImageSelections::eImageBanner);
    if (!attributes.getTitle().empty())
        addText(attributes.getTitle(), true);
}

void CAssessmentViewPanelBase::finishPage()
{
    // Positions the newly added windows, and Refresh repaints the page.
    Layout();
    Refresh();
}

bool CAssessmentViewPanelBase::initializeForQuestion(const CABAttributes& attributes,
                                                     const CQuestionData& questionData)
{
    // The question is refused before the page is cleared, so on false the previous page stays on
    // screen.
    if (questionData.getAnswerCount() == 0 || questionData.getAnswerCount() > kMaxAnswers)
        return false;
    clearPage();
    addBanner(attributes);
    addText(questionData.getQuestion());
    if (questionData.hasImage())
        addPicture(attributes, questionData.getImageID());
    // Set before the boxes exist, so setButtonSelection knows whether selections exclude each
    // other.
    m_bMultipleAnswers = questionData.isMultipleAnswer();
    if (m_bMultipleAnswers)
        addText("(Select every right answer.)");
    for (unsigned i = 0; i < questionData.getAnswerCount(); ++i) {
        // Ids are consecutive: answer 2 gets kFirstAnswerButtonId + 2, which onAnswerToggled turns
        // back into 2.
        wxCheckBox* pAnswer =
            new wxCheckBox(this, kFirstAnswerButtonId + static_cast<int>(i), questionData.getAnswerText(i));
        m_pPageSizer->Add(pAnswer, 0, wxBOTTOM, 8);
        m_pageWindows.push_back(pAnswer);
        m_answerButtons.push_back(pAnswer);
    }
    finishPage();
    return true;
}

bool CAssessmentViewPanelBase::initializeForSubmit(const CABAttributes& attributes)
{
    clearPage();
    addBanner(attributes);
    addPicture(attributes, CABImageSelections::eImageSubmit);
    addText(kSubmitText);
    finishPage();
    return true;
}

bool CAssessmentViewPanelBase::initializeForReview(const CABAttributes& attributes, unsigned uiNumMissed,
                                                   unsigned uiNumQuestions)
{
    clearPage();
    addBanner(attributes);
    addPicture(attributes, CABImageSelections::eImageReview);
    addText(wxString::Format(kReviewFormat, uiNumMissed, uiNumQuestions));
    finishPage();
    return true;
}

bool CAssessmentViewPanelBase::initializeForCongratulations(const CABAttributes& attributes)
{
    clearPage();
    addBanner(attributes);
    addPicture(attributes, CABImageSelections::eImageCongratulations);
    addText(kCongratulationsText);
    finishPage();
    return true;
}

// A notice has no banner and no picture, only its text.
bool CAssessmentViewPanelBase::initializeForNotice(const wxString& strText)
{
    clearPage();
    addText(strText);
    finishPage();
    return true;
}

bool CAssessmentViewPanelBase::answersWereSelected() const
{
    for (const wxCheckBox* pAnswer : m_answerButtons)
        if (pAnswer->GetValue())
            return true;
    return false;
}

// The array is cleared first, then filled in ascending answer order.
void CAssessmentViewPanelBase::getSelectedAnswerIndexes(wxArrayInt& arrIndexes) const
{
    arrIndexes.Clear();
    for (size_t i = 0; i < m_answerButtons.size(); ++i)
        if (m_answerButtons[i]->GetValue())
            arrIndexes.Add(static_cast<int>(i));
}

// Returns false for an index outside the answers. Only selecting in a single-answer question with
// bExclusive clears the other boxes first; deselecting touches just the one box.
bool CAssessmentViewPanelBase::setButtonSelection(int nIndex, bool bSelected, bool bExclusive)
{
    if (nIndex < 0 || nIndex >= getAnswerCount())
        return false;
    if (bSelected && bExclusive && !m_bMultipleAnswers)
        for (wxCheckBox* pAnswer : m_answerButtons)
            pAnswer->SetValue(false);
    m_answerButtons[nIndex]->SetValue(bSelected);
    return true;
}

// Joins the non-empty labels of the page's windows in page order, each followed by a newline;
// check box labels are included.
wxString CAssessmentViewPanelBase::getPageText() const
{
    wxString strText;
    for (const wxWindow* pWindow : m_pageWindows) {
        if (!pWindow->GetLabel().empty())
            strText += pWindow->GetLabel() + "\n";
    }
    return strText;
}

// The base panel ignores the navigation buttons.
void CAssessmentViewPanelBase::onPrevious(wxCommandEvent&) {}
void CAssessmentViewPanelBase::onNext(wxCommandEvent&) {}
void CAssessmentViewPanelBase::onSubmit(wxCommandEvent&) {}

// The base panel hides all three buttons.
void CAssessmentViewPanelBase::onUpdatePrevious(wxUpdateUIEvent& event)
{
    event.Show(false);
}

void CAssessmentViewPanelBase::onUpdateNext(wxUpdateUIEvent& event)
{
    event.Show(false);
}

void CAssessmentViewPanelBase::onUpdateSubmit(wxUpdateUIEvent& event)
{
    event.Show(false);
}

// Leaves the image untouched and reports success, so addPicture finds it not OK and adds nothing.
bool CAssessmentViewPanelBase::loadImage(const CABAttributes&, CABImageSelections::imageID, wxImage&)
{
    return true;
}

void CAssessmentViewPanelBase::applyShown(wxWindow* pButton, wxUpdateUIEvent& event)
{
    // Shown or hidden here, with the row laid out again, rather than by the
    // toolkit after the handler, which would leave a gap or an overlap.
    if (event.GetSetShown() && pButton->IsShown() != event.GetShown()) {
        pButton->Show(event.GetShown());
        Layout();
    }
}

void CAssessmentViewPanelBase::onUpdatePreviousButton(wxUpdateUIEvent& event)
{
    // The hook decides first, and its decision is then applied to the button.
    onUpdatePrevious(event);
    applyShown(m_pPreviousButton, event);
}

void CAssessmentViewPanelBase::onUpdateNextButton(wxUpdateUIEvent& event)
{
    onUpdateNext(event);
    applyShown(m_pNextButton, event);
}

void CAssessmentViewPanelBase::onUpdateSubmitButton(wxUpdateUIEvent& event)
{
    onUpdateSubmit(event);
    applyShown(m_pSubmitButton, event);
}

void CAssessmentViewPanelBase::onAnswerToggled(wxCommandEvent& event)
{
    // Maps the box id back to an answer index. Events from check boxes outside the answer range
    // are passed on with Skip.
    const int nIndex = event.GetId() - kFirstAnswerButtonId;
    if (nIndex < 0 || nIndex >= getAnswerCount()) {
        event.Skip();
        return;
    }
    // One right answer: the answers behave as a group of which at most one
    // is selected, and a selection can still be taken back.
    if (event.IsChecked())
        setButtonSelection(nIndex, true, true);
}
