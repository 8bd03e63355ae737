/*
 * Shows the glossary's alphabetic sections in a multi-select list box and, beside them, the notes
 * filed under the selected sections. Each row's item data holds the note number. Display, Enter or
 * a double-click opens that note's dialog through the base's showNoteDlg. After that dialog
 * closes, the list is rebuilt. Every change of section selection rebuilds the rows from the
 * glossary manager and re-evaluates the Display button.
 */
#include "app/GlossaryNotesViewerDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "app/NoteDlg.h"
#include "docmodel/DataManager.h"

wxBEGIN_EVENT_TABLE(CGlossaryNotesViewerDlg, wxDialog)
    EVT_BUTTON(CGlossaryNotesViewerDlg::kSelectAllButtonId, CGlossaryNotesViewerDlg::onSelectAll)
    EVT_LISTBOX(CGlossaryNotesViewerDlg::kSectionsListBoxId, CGlossaryNotesViewerDlg::onSectionsChanged)
    EVT_BUTTON(CGlossaryNotesViewerDlg::kDisplayButtonId, CGlossaryNotesViewerDlg::onDisplay)
    EVT_BUTTON(CGlossaryNotesViewerDlg::kDoneButtonId, CGlossaryNotesViewerDlg::onDone)
    EVT_LIST_ITEM_SELECTED(CGlossaryNotesViewerDlg::kListCtrlId, CGlossaryNotesViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_DESELECTED(CGlossaryNotesViewerDlg::kListCtrlId, CGlossaryNotesViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_ACTIVATED(CGlossaryNotesViewerDlg::kListCtrlId, CGlossaryNotesViewerDlg::onItemActivated)
wxEND_EVENT_TABLE()

CGlossaryNotesViewerDlg::CGlossaryNotesViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id,
                                                 const wxString& strCaption, const wxPoint& pos, const wxSize& size,
                                                 long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle)
{
    // Without a data manager, the glossary manager stays NULL: the section list box is then empty
    // and fillList adds no rows.
    m_pGlossaryNotesManager = pDataManager ? pDataManager->getGlossaryNotesManager() : NULL;
    initializeBase(pDataManager, eDITGlossaryNoteRef, m_pGlossaryNotesManager);
    createControls();
}

void CGlossaryNotesViewerDlg::createControls()
{
    wxArrayString arrSections;
    if (m_pGlossaryNotesManager)
        m_pGlossaryNotesManager->getAlphaSectionsArray(arrSections);

    wxBoxSizer* pLeftColumn = new wxBoxSizer(wxVERTICAL);
    m_pSelectAllButton = new wxButton(this, kSelectAllButtonId, "Select &All");
    pLeftColumn->Add(m_pSelectAllButton, 0, wxALL, 10);
    m_pSectionsListBox = new wxListBox(this, kSectionsListBoxId, wxDefaultPosition, wxSize(40, 200), arrSections,
                                       wxLB_EXTENDED);
    pLeftColumn->Add(m_pSectionsListBox, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pRightColumn = new wxBoxSizer(wxVERTICAL);
    m_pDisplayButton = new wxButton(this, kDisplayButtonId, "D&isplay");
    pRightColumn->Add(m_pDisplayButton, 0, wxALL, 10);
    m_pListCtrl = new wxListCtrl(this, kListCtrlId, wxDefaultPosition, wxSize(250, 200),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    pRightColumn->Add(m_pListCtrl, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pColumns = new wxBoxSizer(wxHORIZONTAL);
    pColumns->Add(pLeftColumn, 0, wxEXPAND, 0);
    pColumns->Add(pRightColumn, 1, wxEXPAND, 0);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    pButtonRow->AddStretchSpacer(1);
    m_pDoneButton = new wxButton(this, kDoneButtonId, "&Done");
    pButtonRow->Add(m_pDoneButton, 0, wxALL, 10);

    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(pColumns, 1, wxEXPAND, 0);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);
    SetSizerAndFit(pTopSizer);
    // Escape acts as Done: the viewer has no Cancel button.
    SetEscapeId(kDoneButtonId);

    // Column widths follow the fitted list width; a 250-pixel list gives 62 and 182.
    const int nWidth = m_pListCtrl->GetSize().x;
    m_pListCtrl->InsertColumn(0, "Number", wxLIST_FORMAT_LEFT, nWidth * 25 / 100);
    m_pListCtrl->InsertColumn(1, "Title", wxLIST_FORMAT_LEFT, nWidth * 73 / 100);
}

bool CGlossaryNotesViewerDlg::initialize()
{
    const bool bFilled = fillList();
    updateDisplayButton();
    return bFilled;
}

bool CGlossaryNotesViewerDlg::fillList()
{
    m_pListCtrl->DeleteAllItems();
    // Missing data is not a failure: the list is simply left empty and true is returned.
    if (!m_pGlossaryNotesManager || !m_pNoteDataArray)
        return true;
    wxArrayInt arrSelected;
    m_pSectionsListBox->GetSelections(arrSelected);
    // The list box gives its selection in no promised order.
    arrSelected.Sort([](int* pLeft, int* pRight) { return *pLeft - *pRight; });
    // Row numbers run across all selected sections, so the notes of the second section follow
    // those of the first.
    long lRow = 0;
    for (size_t i = 0; i < arrSelected.GetCount(); ++i) {
        wxArrayInt arrIndexes;
        m_pGlossaryNotesManager->getNoteIndexesForSection(m_pSectionsListBox->GetString(arrSelected[i]),
                                                          arrIndexes);
        for (size_t j = 0; j < arrIndexes.GetCount(); ++j) {
            const CNoteData* pNote = m_pGlossaryNotesManager->getDataAtIndex(arrIndexes[j]);
            // The first missing note or failed row ends the fill with false, leaving the rows
            // added so far.
            if (!pNote || !addListRow(*pNote, lRow++))
                return false;
        }
    }
    return true;
}

bool CGlossaryNotesViewerDlg::addListRow(const CNoteData& noteData, long lRow)
{
    const unsigned long ulNum = noteData.getNum();
    // Rows are appended: a row position past the end appends.
    const long lIndex = m_pListCtrl->InsertItem(std::min(lRow, static_cast<long>(m_pListCtrl->GetItemCount())),
                                                wxString::Format("G%03lu", ulNum));
    if (lIndex < 0)
        return false;
    // The note number is kept as item data; displaySelectedNote reads it back to open the note,
    // whatever the row's position.
    m_pListCtrl->SetItemData(lIndex, static_cast<wxUIntPtr>(noteData.getNum()));
    m_pListCtrl->SetItem(lIndex, 1, noteData.getTitle());
    return true;
}

void CGlossaryNotesViewerDlg::displayNote(wxUint32 uiNoteNum)
{
    CGlossaryNoteDlg noteDlg(m_pDataManager, uiNoteNum);
    showNoteDlg(noteDlg);
    // Rebuilding empties the list and its selection, so Display is disabled again afterwards.
    fillList();
    updateDisplayButton();
}

long CGlossaryNotesViewerDlg::getSelectedRow() const
{
    return m_pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void CGlossaryNotesViewerDlg::updateDisplayButton()
{
    m_pDisplayButton->Enable(getSelectedRow() >= 0);
}

void CGlossaryNotesViewerDlg::displaySelectedNote()
{
    const long lRow = getSelectedRow();
    if (lRow >= 0)
        displayNote(static_cast<wxUint32>(m_pListCtrl->GetItemData(lRow)));
}

void CGlossaryNotesViewerDlg::onSelectAll(wxCommandEvent&)
{
    // With an extended list box, SetSelection adds each item without dropping the others. It sends
    // no selection event, so the list is refilled here explicitly.
    for (unsigned int i = 0; i < m_pSectionsListBox->GetCount(); ++i)
        m_pSectionsListBox->SetSelection(static_cast<int>(i));
    fillList();
    updateDisplayButton();
}

void CGlossaryNotesViewerDlg::onSectionsChanged(wxCommandEvent&)
{
    fillList();
    updateDisplayButton();
}

void CGlossaryNotesViewerDlg::onDisplay(wxCommandEvent&)
{
    displaySelectedNote();
}

void CGlossaryNotesViewerDlg::onDone(wxCommandEvent&)
{
    // Done and Escape both end up here. The event is queued and handled after this handler
    // returns, by the dialog's usual OK handling, which closes it with the OK result.
    wxCommandEvent* pEvent = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
    pEvent->SetEventObject(this);
    QueueEvent(pEvent);
}

void CGlossaryNotesViewerDlg::onItemSelectionChanged(wxListEvent&)
{
    updateDisplayButton();
}

void CGlossaryNotesViewerDlg::onItemActivated(wxListEvent&)
{
    displaySelectedNote();
}
