/*
 * Builds and runs the note dialog. The constructor lays out the controls. A kind constructor then
 * calls bindKind to choose the store, colour, captions and the first reference carrying the note
 * number, and initialize colours the controls and fills them. Prev and Next search the document
 * list for the neighbouring reference of the same item type, storing the edited text before
 * loading the next note. Done stores the text and posts an OK click, while Escape closes without
 * storing. The notes font is static and is read only while controls are built, so a change reaches
 * only dialogs constructed afterwards.
 */
#include "app/NoteDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "notekeep/NotesManager.h"
#include "velmodata/VelmoColours.h"

// Statics start at the default face and size until setNotesFont or setNotesFontInfo changes them.
wxString CNoteDlg::ms_strNotesFontFaceName = CNoteDlg::kDefaultNotesFontFaceName;
int CNoteDlg::ms_nNotesFontPointSize = CNoteDlg::kDefaultNotesFontPointSize;

wxBEGIN_EVENT_TABLE(CNoteDlg, wxDialog)
    EVT_BUTTON(CNoteDlg::kPrevButtonId, CNoteDlg::onPrev)
    EVT_BUTTON(CNoteDlg::kNextButtonId, CNoteDlg::onNext)
    EVT_BUTTON(CNoteDlg::kDoneButtonId, CNoteDlg::onDone)
    EVT_UPDATE_UI(CNoteDlg::kPrevButtonId, CNoteDlg::onUpdatePrev)
    EVT_UPDATE_UI(CNoteDlg::kNextButtonId, CNoteDlg::onUpdateNext)
    EVT_CHAR_HOOK(CNoteDlg::onCharHook)
wxEND_EVENT_TABLE()

namespace {

const long kKindDialogStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

// Adapts each data manager getter to the one function-pointer type CNoteKind holds. The return
// converts TStore* to CNotesManager*, so the store type must convert to it.
template <class TStore, TStore* (CDataManager::*Getter)()>
CNotesManager* storeOf(CDataManager& dataManager)
{
    return (dataManager.*Getter)();
}

// The title format gets the letter and the number. For example, course note 7 gives "CourseNote
// N007".
const CNoteDlg::CNoteKind kCourseKind = {eDITCourseNoteRef,
                                         &storeOf<CCourseNotesManager, &CDataManager::getCourseNotesManager>,
                                         &CVelmoColours::kCourseNoteColour, "Course Note", "CourseNote %s%03lu"};
const CNoteDlg::CNoteKind kGlossaryKind = {eDITGlossaryNoteRef,
                                           &storeOf<CGlossaryNotesManager, &CDataManager::getGlossaryNotesManager>,
                                           &CVelmoColours::kGlossaryNoteColour, "Glossary Note",
                                           "GlossaryNote %s%03lu"};
const CNoteDlg::CNoteKind kQuorKind = {eDITQuorNoteRef,
                                       &storeOf<CQuorNotesManager, &CDataManager::getQuorNotesManager>,
                                       &CVelmoColours::kQuorNoteColour, "Quor Note", "QuorNote %s%03lu"};
const CNoteDlg::CNoteKind kUserKind = {eDITUserNoteRef,
                                       &storeOf<CUserNotesManager, &CDataManager::getUserNotesManager>,
                                       &CVelmoColours::kUserNoteColour, "User Note", "UserNote %s%03lu"};

// Every kind shows its notes as N and the number.
const char* const kNoteLetter = "N";

}  // namespace

CNoteDlg::CNoteDlg(CDataManager* pDataManager, eDataInfoType eNoteKind, wxWindow* pParent, wxWindowID id,
                   const wxString& strCaption, const wxPoint& pos, const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle), m_pDataManager(pDataManager), m_eNoteKind(eNoteKind)
{
    // Controls exist before any kind is bound. Colours, caption and text arrive later, in
    // initialize.
    createControls();
}

void CNoteDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pTitleRow = new wxBoxSizer(wxHORIZONTAL);
    m_pTitleField = new wxTextCtrl(this, kTitleFieldId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_READONLY);
    pTitleRow->Add(m_pTitleField, 1, wxEXPAND | wxRIGHT, 5);
    m_pIdField = new wxTextCtrl(this, kIdFieldId, wxEmptyString, wxDefaultPosition, wxSize(55, -1),
                                wxTE_READONLY | wxTE_CENTRE);
    pTitleRow->Add(m_pIdField, 0, wxEXPAND | wxLEFT, 5);
    pTopSizer->Add(pTitleRow, 0, wxEXPAND | wxALL, 10);

    // wxTE_RICH2 lets the default style carry the indents and the background colour. The text
    // stays read-only until initialize.
    m_pNoteText = new wxTextCtrl(this, kNoteTextId, wxEmptyString, wxDefaultPosition, wxSize(350, 200),
                                 wxTE_MULTILINE | wxTE_RICH2 | wxTE_READONLY);
    pTopSizer->Add(m_pNoteText, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pPrevButton = new wxButton(this, kPrevButtonId, "<<&Prev");
    pButtonRow->Add(m_pPrevButton, 0, wxALL, 5);
    m_pNextButton = new wxButton(this, kNextButtonId, ">>&Next");
    pButtonRow->Add(m_pNextButton, 0, wxALL, 5);
    pButtonRow->AddStretchSpacer(1);
    m_pDoneButton = new wxButton(this, kDoneButtonId, "&Done");
    pButtonRow->Add(m_pDoneButton, 0, wxALL, 5);
    pButtonRow->Add(15, 15, 0);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    pTopSizer->SetSizeHints(this);

    // The title keeps the default face whatever the notes font is.
    m_pTitleField->SetFont(wxFont(wxFontInfo(kDefaultNotesFontPointSize).FaceName(kDefaultNotesFontFaceName).Bold()));
    m_pIdField->SetFont(wxFont(wxFontInfo(kNoteIdFontPointSize).FaceName(kDefaultNotesFontFaceName)));
    // The notes font statics are read here only, so changing them does not restyle an open dialog.
    m_pNoteText->SetFont(wxFont(wxFontInfo(ms_nNotesFontPointSize).FaceName(ms_strNotesFontFaceName)));
    wxTextAttr style;
    style.SetLeftIndent(10, 0);
    style.SetRightIndent(10);
    m_pNoteText->SetDefaultStyle(style);
    // The id field must show "{N1000}" whole.
    const int nIdWidth = m_pIdField->GetSizeFromTextSize(m_pIdField->GetTextExtent("{N0000}").x).x;
    m_pIdField->SetMinSize(wxSize(std::max(55, nIdWidth), -1));
    // The size hints are computed again because the new fonts and the id field's minimum changed
    // the best sizes.
    pTopSizer->SetSizeHints(this);
    Layout();
}

void CNoteDlg::bindKind(const CNoteKind& kind, wxUint32 uiNoteNum)
{
    m_pKind = &kind;
    m_uiNoteNum = uiNoteNum;
    // Without a data manager the store stays NULL, and initialize then fails in
    // transferNoteToControls.
    m_pNotesManager = m_pDataManager ? kind.m_pfnStore(*m_pDataManager) : NULL;
    m_pCurrentRefNode = NULL;
    // The lookup's result is not checked. With no reference found, the note is shown by uiNoteNum
    // alone, and Prev and Next stay disabled.
    if (m_pDataManager)
        m_pDataManager->getDataInfoListNodeForNoteNum(kind.m_eRefType, uiNoteNum, &m_pCurrentRefNode);
}

bool CNoteDlg::initialize()
{
    // Only a kind constructor binds a kind, so a plain CNoteDlg fails here.
    if (!m_pKind)
        return false;
    const wxColour& colour = *m_pKind->m_pColour;
    m_pTitleField->SetBackgroundColour(colour);
    m_pIdField->SetBackgroundColour(colour);
    m_pNoteText->SetBackgroundColour(colour);
    // Made editable here, then transferNoteToControls makes it read-only again when the number has
    // no note.
    m_pNoteText->SetEditable(true);
    // Writing the background into the default style makes text added by WriteText carry the kind's
    // colour too.
    wxTextAttr style = m_pNoteText->GetDefaultStyle();
    style.SetBackgroundColour(colour);
    m_pNoteText->SetDefaultStyle(style);
    SetTitle(m_pKind->m_pszCaption);
    // The caret moves only when the transfer succeeded.
    return transferNoteToControls() && focusNoteText();
}

bool CNoteDlg::transferNoteToControls()
{
    if (!m_pKind || !m_pNotesManager)
        return false;
    // A reference node's value overrides the number, so the number follows the reference as Prev
    // and Next move.
    if (m_pCurrentRefNode)
        m_uiNoteNum = static_cast<const CDITSize_tRefBase*>(m_pCurrentRefNode->GetData())->getValue();
    const CNoteData* pNote = m_pNotesManager->getDataAtNum(m_uiNoteNum);
    const unsigned long ulNum = m_uiNoteNum;
    m_strTitle = wxString::Format(m_pKind->m_pszTitleFormat, kNoteLetter, ulNum);
    // %03lu pads to three digits and prints wider numbers in full: 42 gives "{N042}", 1000 gives
    // "{N1000}".
    m_strId = wxString::Format("{%s%03lu}", kNoteLetter, ulNum);
    m_strText = pNote ? pNote->getData() : wxString();
    // A number without a note has nothing to edit.
    m_pNoteText->SetEditable(pNote != NULL);

    // ChangeValue sets the text without a change event. Clear then WriteText lets the default
    // style (indents, colour) apply to the note text.
    m_pTitleField->ChangeValue(m_strTitle);
    m_pIdField->ChangeValue(m_strId);
    m_pNoteText->Clear();
    m_pNoteText->WriteText(m_strText);
    return true;
}

bool CNoteDlg::transferControlsToNote()
{
    // The title is only read back; the note stores just the text.
    m_strTitle = m_pTitleField->GetValue();
    m_strText = m_pNoteText->GetValue();
    CNoteData* pNote = m_pNotesManager ? m_pNotesManager->getDataAtNum(m_uiNoteNum) : NULL;
    // With no store, or no note at the number, nothing is stored.
    if (!pNote)
        return false;
    // The store is marked modified only when the text really differs, so opening and closing a
    // note unchanged leaves it clean.
    if (pNote->getData() != m_strText) {
        pNote->setData(m_strText);
        m_pNotesManager->setModifiedFlag(true);
    }
    return true;
}

bool CNoteDlg::focusNoteText()
{
    m_pNoteText->SetFocus();
    m_pNoteText->SetInsertionPoint(0);
    return true;
}

void CNoteDlg::setNotesFont(const wxFont& font)
{
    // An invalid font is ignored and keeps the current settings.
    if (font.IsOk())
        setNotesFontInfo(font.GetPointSize(), font.GetFaceName());
}

void CNoteDlg::setNotesFontInfo(int nPointSize, const wxString& strFaceName)
{
    ms_nNotesFontPointSize = nPointSize;
    ms_strNotesFontFaceName = strFaceName;
}

void CNoteDlg::restoreDefaultNotesFont()
{
    setNotesFontInfo(kDefaultNotesFontPointSize, kDefaultNotesFontFaceName);
}

wxCDataInfoListNode* CNoteDlg::findReference(CDataManager::eSearchDirection eDirection) const
{
    if (!m_pDataManager || !m_pCurrentRefNode)
        return NULL;
    // The search starts one node past the current reference so that it is not found again. It
    // looks for m_eNoteKind, the type passed to the base constructor.
    wxCDataInfoListNode* pStart =
        eDirection == CDataManager::eSearchForward ? m_pCurrentRefNode->GetNext() : m_pCurrentRefNode->GetPrevious();
    wxCDataInfoListNode* pFound = NULL;
    if (!pStart || !m_pDataManager->getNodeOfDataInfoTypeCommon(eDirection, m_eNoteKind, pStart, &pFound))
        return NULL;
    return pFound;
}

bool CNoteDlg::hasPreviousReference() const
{
    return findReference(CDataManager::eSearchBackward) != NULL;
}

bool CNoteDlg::hasNextReference() const
{
    return findReference(CDataManager::eSearchForward) != NULL;
}

void CNoteDlg::stepTo(wxCDataInfoListNode* pRefNode)
{
    // The edited text is stored before moving. With a NULL target the current note is stored and
    // reloaded, and the results are not checked.
    transferControlsToNote();
    if (pRefNode)
        m_pCurrentRefNode = pRefNode;
    transferNoteToControls();
    focusNoteText();
}

void CNoteDlg::onPrev(wxCommandEvent&)
{
    stepTo(findReference(CDataManager::eSearchBackward));
}

void CNoteDlg::onNext(wxCommandEvent&)
{
    stepTo(findReference(CDataManager::eSearchForward));
}

void CNoteDlg::onDone(wxCommandEvent&)
{
    transferControlsToNote();
    // The text is stored first, then an OK click is queued so the dialog's standard OK handling
    // ends it.
    wxCommandEvent* pEvent = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
    pEvent->SetEventObject(this);
    QueueEvent(pEvent);
}

void CNoteDlg::onCharHook(wxKeyEvent& event)
{
    // Escape closes without storing, as the window's frame does; the
    // dialog has no Cancel button that the toolkit could press for it.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    event.Skip();
}

void CNoteDlg::onUpdatePrev(wxUpdateUIEvent& event)
{
    // Each UI update runs the search again, so the buttons follow the current reference.
    event.Enable(hasPreviousReference());
}

void CNoteDlg::onUpdateNext(wxUpdateUIEvent& event)
{
    event.Enable(hasNextReference());
}

// The type passed to CNoteDlg must equal the kind's reference type, so that bindKind and
// findReference work on the same items. The caption "Note" is replaced by the kind's caption in
// initialize.
CCourseNoteDlg::CCourseNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum)
    : CNoteDlg(pDataManager, eDITCourseNoteRef, NULL, wxID_ANY, "Note", wxDefaultPosition, wxDefaultSize,
               kKindDialogStyle)
{
    bindKind(kCourseKind, uiNoteNum);
}

CGlossaryNoteDlg::CGlossaryNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum)
    : CNoteDlg(pDataManager, eDITGlossaryNoteRef, NULL, wxID_ANY, "Note", wxDefaultPosition, wxDefaultSize,
               kKindDialogStyle)
{
    bindKind(kGlossaryKind, uiNoteNum);
}

CQuorNoteDlg::CQuorNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum)
    : CNoteDlg(pDataManager, eDITQuorNoteRef, NULL, wxID_ANY, "Note", wxDefaultPosition, wxDefaultSize,
               kKindDialogStyle)
{
    bindKind(kQuorKind, uiNoteNum);
}

CUserNoteDlg::CUserNoteDlg(CDataManager* pDataManager, wxUint32 uiNoteNum)
    : CNoteDlg(pDataManager, eDITUserNoteRef, NULL, wxID_ANY, "Note", wxDefaultPosition, wxDefaultSize,
               kKindDialogStyle)
{
    bindKind(kUserKind, uiNoteNum);
}
