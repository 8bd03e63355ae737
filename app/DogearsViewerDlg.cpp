/*
 * Lists every dog-ear of the active list in document order, one row each, and lets the reader
 * remove the selected one. The constructor builds the controls. initialize then fills the list and
 * sets the buttons. fillList walks the data manager's nodes and adds a row through the base's
 * appendRow. onRemove deletes the node and rebuilds the whole list, marking the viewer modified.
 */
#include "app/DogearsViewerDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CDogearsViewerDlg, CMarkupViewerDlg)
    EVT_BUTTON(CDogearsViewerDlg::kRemoveButtonId, CDogearsViewerDlg::onRemove)
    EVT_BUTTON(CDogearsViewerDlg::kDoneButtonId, CDogearsViewerDlg::onDone)
wxEND_EVENT_TABLE()

CDogearsViewerDlg::CDogearsViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id,
                                     const wxString& strCaption, const wxPoint& pos, const wxSize& size,
                                     long lStyle)
    : CMarkupViewerDlg(pDataManager, pParent, id, strCaption, pos, size, lStyle)
{
    // The controls exist from construction on, so fillList and updateButtons may be called at any
    // time after.
    createControls();
}

void CDogearsViewerDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(new wxStaticText(this, wxID_ANY, "Select a dog-ear:"), 0, wxALL, 10);
    m_pListCtrl = new wxListCtrl(this, kListCtrlId, wxDefaultPosition, wxSize(400, 150),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    pTopSizer->Add(m_pListCtrl, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pRemoveButton = new wxButton(this, kRemoveButtonId, "&Remove");
    pButtonRow->Add(m_pRemoveButton, 0, wxALL, 5);
    m_pGotoButton = new wxButton(this, kGotoButtonId, "&Goto");
    pButtonRow->Add(m_pGotoButton, 0, wxALL, 5);
    pButtonRow->AddStretchSpacer(1);
    m_pDoneButton = new wxButton(this, kDoneButtonId, "&Done");
    pButtonRow->Add(m_pDoneButton, 0, wxALL, 5);
    pButtonRow->Add(15, 15, 0);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    pTopSizer->SetSizeHints(this);
    // Escape acts as Done: the viewer has no Cancel button.
    SetEscapeId(kDoneButtonId);

    // The widths come from the list's laid-out size, so the columns must be added after the sizer
    // has sized it; a 400-pixel list gives 60, 100 and 236.
    const int nWidth = m_pListCtrl->GetSize().x;
    m_pListCtrl->InsertColumn(0, "Number", wxLIST_FORMAT_LEFT, nWidth * 15 / 100);
    m_pListCtrl->InsertColumn(1, sectionColumnTitle(), wxLIST_FORMAT_LEFT, nWidth * 25 / 100);
    m_pListCtrl->InsertColumn(2, "Context Text", wxLIST_FORMAT_LEFT, nWidth * 59 / 100);
}

bool CDogearsViewerDlg::initialize()
{
    const bool bFilled = fillList();
    updateButtons();
    return bFilled;
}

wxString CDogearsViewerDlg::contextText(const CDataManager& dataManager, wxCDataInfoListNode* pNode)
{
    // The words before the node come first, then those after it, each side gathered up to
    // kContextWordsEachSide.
    return gatherWords(dataManager, pNode, CDataManager::eSearchBackward, kContextWordsEachSide) +
           gatherWords(dataManager, pNode, CDataManager::eSearchForward, kContextWordsEachSide);
}

bool CDogearsViewerDlg::fillList()
{
    // The old rows go even when there is no data manager, so a failed fill never leaves stale
    // rows.
    m_pListCtrl->DeleteAllItems();
    if (!m_pDataManager)
        return false;
    bool bFilled = true;
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() != eDITDogearRef)
            continue;
        // A failure here or in appendRow stops the walk: the rows already added stay, and false is
        // returned.
        wxUint32 uiSection = 0;
        if (!getSectionNumber(*m_pDataManager, pNode, uiSection)) {
            bFilled = false;
            break;
        }
        const int nDogear = static_cast<int>(static_cast<const CDITDogearRef*>(pNode->GetData())->getValue());
        wxArrayString arrColumns;
        arrColumns.Add(wxString::Format("%d", static_cast<int>(uiSection)));
        arrColumns.Add(contextText(*m_pDataManager, pNode));
        // The label pads the number to three digits: dog-ear 7 shows as Dog007, and 1234 as
        // Dog1234.
        if (!appendRow(wxString::Format("Dog%03d", nDogear), pNode, arrColumns)) {
            bFilled = false;
            break;
        }
    }
    updateButtons();
    return bFilled;
}

void CDogearsViewerDlg::updateButtons()
{
    // Remove and Goto act on the selected row only; with none selected both are disabled.
    const bool bSelected = getSelectedRow() >= 0;
    m_pRemoveButton->Enable(bSelected);
    m_pGotoButton->Enable(bSelected);
}

void CDogearsViewerDlg::onRemove(wxCommandEvent&)
{
    wxCDataInfoListNode* pNode = NULL;
    if (!getSelectedNode(&pNode))
        return;
    // The row goes first: its node is freed by the removal.
    m_pListCtrl->DeleteAllItems();
    m_pDataManager->removeDogearAt(pNode);
    m_bModified = true;
    // Refilling clears the list's selection, so the buttons are disabled again until another row
    // is chosen.
    fillList();
    updateButtons();
}
