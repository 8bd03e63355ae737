/*
 * Builds the notes list dialog and routes its buttons and list events to virtual methods that each
 * note kind overrides. fillList clears the list and asks addListRow for a row per note of the
 * store's array. Each row keeps its note number as item data, which Display, Goto and activation
 * read back from the selection. After a note dialog closes, the list is refilled so that edits
 * show at once. Goto asks the data manager for the node of the note's reference and ends the
 * dialog with kGotoResult, while the base New, Remove and Save To File do nothing and return
 * false.
 */
#include "app/NotesViewerDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ExportToTextFile.h"
#include "app/NoteDlg.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/NotesAsTextWriter.h"

wxBEGIN_EVENT_TABLE(CNotesViewerDlg, wxDialog)
    EVT_BUTTON(CNotesViewerDlg::kDisplayButtonId, CNotesViewerDlg::onDisplay)
    EVT_BUTTON(CNotesViewerDlg::kGotoButtonId, CNotesViewerDlg::onGoto)
    EVT_BUTTON(CNotesViewerDlg::kNewButtonId, CNotesViewerDlg::onNew)
    EVT_BUTTON(CNotesViewerDlg::kRemoveButtonId, CNotesViewerDlg::onRemove)
    EVT_BUTTON(CNotesViewerDlg::kSaveToFileButtonId, CNotesViewerDlg::onSaveToFile)
    EVT_BUTTON(CNotesViewerDlg::kDoneButtonId, CNotesViewerDlg::onDone)
    EVT_LIST_ITEM_SELECTED(CNotesViewerDlg::kListCtrlId, CNotesViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_DESELECTED(CNotesViewerDlg::kListCtrlId, CNotesViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_ACTIVATED(CNotesViewerDlg::kListCtrlId, CNotesViewerDlg::onItemActivated)
wxEND_EVENT_TABLE()

namespace {

// The dialog is resizable, so the list, added with proportion 1 and wxEXPAND, grows with it.
const long kViewerStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

// The note's text up to its first line end, followed by "..." when the
// text goes on.
wxString firstLineOf(const wxString& strText)
{
    // Example: "Buy milk\nand eggs" gives "Buy milk...", a text without a newline comes back
    // whole, and a text that starts with a newline gives just "...".
    const int nEnd = strText.Find('\n');
    return nEnd == wxNOT_FOUND ? strText : strText.Left(nEnd) + "...";
}

}  // namespace

CNotesViewerDlg::CNotesViewerDlg(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                                 const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle)
{
    // The controls exist from construction on, so setKindLayout and fillList, which initialize
    // calls later, can use them.
    createControls();
}

void CNotesViewerDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(new wxStaticText(this, wxID_ANY, "Select note to read:"), 0, wxALL, 10);
    // With single selection, the first selected row that getSelectedRow finds is the only one.
    m_pListCtrl = new wxListCtrl(this, kListCtrlId, wxDefaultPosition, wxSize(400, 150),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    pTopSizer->Add(m_pListCtrl, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pFirstRow = new wxBoxSizer(wxHORIZONTAL);
    m_pDisplayButton = new wxButton(this, kDisplayButtonId, "D&isplay");
    pFirstRow->Add(m_pDisplayButton, 0, wxALL, 5);
    m_pGotoButton = new wxButton(this, kGotoButtonId, "&Goto");
    pFirstRow->Add(m_pGotoButton, 0, wxALL, 5);
    pTopSizer->Add(pFirstRow, 0, wxEXPAND, 0);

    wxBoxSizer* pSecondRow = new wxBoxSizer(wxHORIZONTAL);
    m_pNewButton = new wxButton(this, kNewButtonId, "&New");
    pSecondRow->Add(m_pNewButton, 0, wxALL, 5);
    m_pRemoveButton = new wxButton(this, kRemoveButtonId, "&Remove");
    pSecondRow->Add(m_pRemoveButton, 0, wxALL, 5);
    m_pSaveToFileButton = new wxButton(this, kSaveToFileButtonId, "&Save To File");
    pSecondRow->Add(m_pSaveToFileButton, 0, wxALL, 5);
    // The stretch spacer pushes Done to the right end of its row, away from New, Remove and Save
    // To File.
    pSecondRow->AddStretchSpacer(1);
    m_pDoneButton = new wxButton(this, kDoneButtonId, "&Done");
    pSecondRow->Add(m_pDoneButton, 0, wxALL, 5);
    // A fixed 15 by 15 spacer keeps Done off the row's right edge.
    pSecondRow->Add(15, 15, 0);
    pTopSizer->Add(pSecondRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    // The dialog's minimum size becomes the size its controls need, so it cannot be shrunk below
    // that.
    pTopSizer->SetSizeHints(this);
    // Escape acts as Done: the viewer has no Cancel button.
    SetEscapeId(kDoneButtonId);

    // Widths from the list's width now; they stay when the dialog is
    // resized.
    const int nWidth = m_pListCtrl->GetSize().x;
    // The list already has its sized width here; for example, 400 pixels gives columns of 60 and
    // 336 pixels.
    m_pListCtrl->InsertColumn(0, "Number", wxLIST_FORMAT_LEFT, nWidth * 15 / 100);
    m_pListCtrl->InsertColumn(1, "Detail Info", wxLIST_FORMAT_LEFT, nWidth * 84 / 100);
}

void CNotesViewerDlg::setKindLayout(const wxString& strCaption, bool bUserNotes)
{
    SetTitle(strCaption);
    // Only user notes offer New, Remove and Save To File; Layout closes the room that hidden
    // buttons leave in their row.
    m_pNewButton->Show(bUserNotes);
    m_pRemoveButton->Show(bUserNotes);
    m_pSaveToFileButton->Show(bUserNotes);
    Layout();
}

bool CNotesViewerDlg::initialize()
{
    // Kinds set their caption and buttons before calling this, so the fill sees the final layout.
    return fillList();
}

bool CNotesViewerDlg::newNote()
{
    // Course and quick notes cannot be created here, so New reports failure.
    return false;
}

bool CNotesViewerDlg::saveToFile()
{
    return false;
}

bool CNotesViewerDlg::removeNote(long)
{
    return false;
}

bool CNotesViewerDlg::fillList()
{
    // Refilling drops the selection, so after a note dialog closes Display, Goto and Remove stay
    // disabled until a row is chosen again.
    m_pListCtrl->DeleteAllItems();
    bool bFilled = true;
    if (m_pNoteDataArray) {
        for (size_t i = 0; i < m_pNoteDataArray->GetCount(); ++i) {
            // Row i is note i of the store, so a row number is also a store position, which
            // removeNote passes on as such.
            if (!addListRow(m_pNoteDataArray->Item(i), static_cast<long>(i))) {
                // Rows added before the failure stay in the list, and the buttons are still
                // brought up to date.
                bFilled = false;
                break;
            }
        }
    }
    updateButtons();
    return bFilled;
}

bool CNotesViewerDlg::addNoteRow(const CNoteData& noteData, long lRow, const char* pszRowFormat)
{
    const unsigned long ulNum = noteData.getNum();
    // The format gets the note number: "N%03lu" with 7 gives "N007", and with 1234 gives "N1234".
    const long lIndex = m_pListCtrl->InsertItem(lRow, wxString::Format(pszRowFormat, ulNum));
    // InsertItem gives -1 when the row could not be inserted.
    if (lIndex < 0)
        return false;
    // The number is kept as item data, so the selection maps back to its note without parsing the
    // row's text.
    m_pListCtrl->SetItemData(lIndex, static_cast<wxUIntPtr>(noteData.getNum()));
    m_pListCtrl->SetItem(lIndex, 1, firstLineOf(noteData.getData()));
    return true;
}

bool CNotesViewerDlg::gotoNote(wxUint32 uiNoteNum)
{
    // The node is reset first, so with no data manager or a failed lookup getGotoNode gives NULL
    // rather than an earlier node.
    m_pGotoNode = NULL;
    if (m_pDataManager)
        m_pDataManager->getDataInfoListNodeForNoteNum(m_eNoteKind, uiNoteNum, &m_pGotoNode);
    // When shown modally, ShowModal returns kGotoResult; otherwise the code is only recorded for
    // the owner to read.
    if (IsModal())
        EndModal(kGotoResult);
    else
        SetReturnCode(kGotoResult);
    return true;
}

long CNotesViewerDlg::getSelectedRow() const
{
    // Searching from -1 finds the first selected row from the top, or -1 when none is selected.
    return m_pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool CNotesViewerDlg::getSelectedNoteNum(wxUint32& uiNoteNum) const
{
    const long lRow = getSelectedRow();
    if (lRow < 0)
        return false;
    // The item data was stored from the note number, so this cast gives that number back.
    uiNoteNum = static_cast<wxUint32>(m_pListCtrl->GetItemData(lRow));
    return true;
}

void CNotesViewerDlg::updateButtons()
{
    const bool bSelected = getSelectedRow() >= 0;
    m_pDisplayButton->Enable(bSelected);
    m_pGotoButton->Enable(bSelected);
    // Remove needs a selection, but Save To File needs only a row in the list.
    m_pRemoveButton->Enable(bSelected);
    m_pSaveToFileButton->Enable(m_pListCtrl->GetItemCount() > 0);
}

void CNotesViewerDlg::onDisplay(wxCommandEvent&)
{
    wxUint32 uiNoteNum = 0;
    if (getSelectedNoteNum(uiNoteNum))
        displayNote(uiNoteNum);
}

void CNotesViewerDlg::onGoto(wxCommandEvent&)
{
    wxUint32 uiNoteNum = 0;
    if (getSelectedNoteNum(uiNoteNum))
        gotoNote(uiNoteNum);
}

void CNotesViewerDlg::onNew(wxCommandEvent&)
{
    newNote();
}

void CNotesViewerDlg::onRemove(wxCommandEvent&)
{
    const long lRow = getSelectedRow();
    // Remove gets the row, not the note number, because user notes are removed by their store
    // position.
    if (lRow >= 0)
        removeNote(lRow);
}

void CNotesViewerDlg::onSaveToFile(wxCommandEvent&)
{
    saveToFile();
}

void CNotesViewerDlg::onDone(wxCommandEvent&)
{
    // The queued OK button event is handled after this handler returns, so the dialog ends the way
    // an OK button would end it.
    wxCommandEvent* pEvent = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
    pEvent->SetEventObject(this);
    QueueEvent(pEvent);
}

void CNotesViewerDlg::onItemSelectionChanged(wxListEvent&)
{
    // Both selection and deselection land here, so the buttons follow the selection both ways.
    updateButtons();
}

void CNotesViewerDlg::onItemActivated(wxListEvent&)
{
    wxUint32 uiNoteNum = 0;
    // Double-click or Enter on a row acts as Display.
    if (getSelectedNoteNum(uiNoteNum))
        displayNote(uiNoteNum);
}

// ---- Course notes ------------------------------------------------------------------------

CCourseNotesViewerDlg::CCourseNotesViewerDlg(CDataManager* pDataManager)
    : CNotesViewerDlg(NULL, wxID_ANY, "Notes Viewer", wxDefaultPosition, wxDefaultSize, kViewerStyle)
{
    // A NULL data manager leaves the viewer without a store, so its list stays empty.
    initializeBase(pDataManager, eDITCourseNoteRef, pDataManager ? pDataManager->getCourseNotesManager() : NULL);
}

bool CCourseNotesViewerDlg::initialize()
{
    setKindLayout("Course Notes Viewer", false);
    return CNotesViewerDlg::initialize();
}

void CCourseNotesViewerDlg::displayNote(wxUint32 uiNoteNum)
{
    CCourseNoteDlg noteDlg(m_pDataManager, uiNoteNum);
    // The list is refilled whether or not the note dialog could be prepared.
    showNoteDlg(noteDlg);
    fillList();
}

bool CCourseNotesViewerDlg::addListRow(const CNoteData& noteData, long lRow)
{
    // Course notes show as C followed by at least three digits.
    return addNoteRow(noteData, lRow, "C%03lu");
}

// ---- Quick notes -------------------------------------------------------------------------

CQuorNotesViewerDlg::CQuorNotesViewerDlg(CDataManager* pDataManager)
    : CNotesViewerDlg(NULL, wxID_ANY, "Notes Viewer", wxDefaultPosition, wxDefaultSize, kViewerStyle)
{
    initializeBase(pDataManager, eDITQuorNoteRef, pDataManager ? pDataManager->getQuorNotesManager() : NULL);
}

bool CQuorNotesViewerDlg::initialize()
{
    setKindLayout("Quor Notes Viewer", false);
    return CNotesViewerDlg::initialize();
}

void CQuorNotesViewerDlg::displayNote(wxUint32 uiNoteNum)
{
    CQuorNoteDlg noteDlg(m_pDataManager, uiNoteNum);
    showNoteDlg(noteDlg);
    fillList();
}

bool CQuorNotesViewerDlg::addListRow(const CNoteData& noteData, long lRow)
{
    // Quick notes show as Q followed by at least three digits.
    return addNoteRow(noteData, lRow, "Q%03lu");
}

// ---- User notes --------------------------------------------------------------------------

CUserNotesViewerDlg::CUserNotesViewerDlg(CDataManager* pDataManager, wxCDataInfoListNode* pInsertionNode)
    : CNotesViewerDlg(NULL, wxID_ANY, "Notes Viewer", wxDefaultPosition, wxDefaultSize, kViewerStyle),
      m_pInsertionNode(pInsertionNode)
{
    initializeBase(pDataManager, eDITUserNoteRef, pDataManager ? pDataManager->getUserNotesManager() : NULL);
}

bool CUserNotesViewerDlg::initialize()
{
    setKindLayout("User Notes Viewer", true);
    return CNotesViewerDlg::initialize();
}

void CUserNotesViewerDlg::displayNote(wxUint32 uiNoteNum)
{
    CUserNoteDlg noteDlg(m_pDataManager, uiNoteNum);
    showNoteDlg(noteDlg);
    fillList();
}

bool CUserNotesViewerDlg::addListRow(const CNoteData& noteData, long lRow)
{
    return addNoteRow(noteData, lRow, "N%03lu");
}

bool CUserNotesViewerDlg::newNote()
{
    // The flag is set before the insertion, so it stays set even when the insertion fails.
    setModifiedFlag(true);
    wxUint32 uiNoteNum = 0;
    // insertUserNote hands back the new note's number through uiNoteNum.
    if (!m_pDataManager || !m_pDataManager->insertUserNote(m_pInsertionNode, uiNoteNum, NULL))
        return false;
    // Opening the new note's dialog also refills the list, so the new row appears.
    displayNote(uiNoteNum);
    return true;
}

bool CUserNotesViewerDlg::removeNote(long lRow)
{
    setModifiedFlag(true);
    // A negative row, which means no selection, fails before any cast to unsigned.
    if (!m_pDataManager || lRow < 0 || !m_pDataManager->removeUserNote(static_cast<unsigned int>(lRow)))
        return false;
    // Removing shifts later store positions, so the rows are rebuilt to match.
    fillList();
    return true;
}

bool CUserNotesViewerDlg::saveToFile()
{
    // The writer is built from the path that exportToTextFile passes in, over the same note array
    // the list shows.
    return exportToTextFile(kDefaultExportFileName, [this](const wxString& strPath) {
        return new CUserNotesAsTextWriter(m_pDataManager, strPath, m_pNoteDataArray);
    });
}
