/*
 * Implements the behaviour both markup viewers share, built on a wxListCtrl that a derived dialog
 * must create before any of these methods run. Each row keeps its document node as item data, so
 * selecting a node and reading the selection both compare raw node pointers. A selection change
 * calls the derived updateButtons. Goto and row activation end the dialog with kGotoResult, and
 * Done posts an OK click. The static helpers read a node's page or e-mail number and its nearby
 * words from the data manager for the row texts.
 */
#include "app/MarkupViewerDlg.h"

#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>

// Deselecting also refreshes the buttons. Activating a row, by double-click or Enter, goes through
// the same Goto path as the button.
wxBEGIN_EVENT_TABLE(CMarkupViewerDlg, wxDialog)
    EVT_BUTTON(CMarkupViewerDlg::kGotoButtonId, CMarkupViewerDlg::onGoto)
    EVT_LIST_ITEM_SELECTED(CMarkupViewerDlg::kListCtrlId, CMarkupViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_DESELECTED(CMarkupViewerDlg::kListCtrlId, CMarkupViewerDlg::onItemSelectionChanged)
    EVT_LIST_ITEM_ACTIVATED(CMarkupViewerDlg::kListCtrlId, CMarkupViewerDlg::onItemActivated)
wxEND_EVENT_TABLE()

CMarkupViewerDlg::CMarkupViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id,
                                   const wxString& strCaption, const wxPoint& pos, const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle), m_pDataManager(pDataManager)
{
}

bool CMarkupViewerDlg::selectRowOfNode(wxCDataInfoListNode* pNode)
{
    if (!pNode)
        return false;
    // Linear scan comparing item-data pointers; the first matching row is selected, focused and
    // scrolled into view. The method returns true even when no row matched, and updateButtons runs
    // either way.
    for (long lRow = 0; lRow < m_pListCtrl->GetItemCount(); ++lRow) {
        if (reinterpret_cast<wxCDataInfoListNode*>(m_pListCtrl->GetItemData(lRow)) == pNode) {
            m_pListCtrl->SetItemState(lRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_pListCtrl->EnsureVisible(lRow);
            break;
        }
    }
    updateButtons();
    return true;
}

long CMarkupViewerDlg::getSelectedRow() const
{
    // Starting from -1 gives the first selected row, or -1 when none is selected.
    return m_pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

bool CMarkupViewerDlg::getSelectedNode(wxCDataInfoListNode** ppNode) const
{
    const long lRow = getSelectedRow();
    // On false, *ppNode is left unchanged.
    if (lRow < 0 || !ppNode)
        return false;
    *ppNode = reinterpret_cast<wxCDataInfoListNode*>(m_pListCtrl->GetItemData(lRow));
    return true;
}

bool CMarkupViewerDlg::getSectionNumber(const CDataManager& dataManager, wxCDataInfoListNode* pNode,
                                        wxUint32& uiNumber)
{
    switch (dataManager.getActiveDataInfoListType()) {
    case CDataManager::eNormalDataInfoList:
        return dataManager.getPageNum(pNode, uiNumber);
    case CDataManager::eEmailDataInfoList: {
        wxUint32 uiMailNumber = 0;
        if (!dataManager.getEmailItemNumber(pNode, uiMailNumber))
            return false;
        // E-mail items count from 0 in the data manager, so item 0 is shown as 1.
        uiNumber = uiMailNumber + 1;
        return true;
    }
    }
    // Any other list type gives 0 and still succeeds.
    uiNumber = 0;
    return true;
}

wxString CMarkupViewerDlg::gatherWords(const CDataManager& dataManager, wxCDataInfoListNode* pNode,
                                       CDataManager::eSearchDirection eDirection, int nCount)
{
    std::vector<wxString> words;
    // Each pass asks for the next word node from pNode and then continues just beyond that word.
    // Empty words are skipped and do not count toward nCount. The loop stops early when no word is
    // found.
    while (pNode && static_cast<int>(words.size()) < nCount) {
        wxCDataInfoListNode* pWord = NULL;
        if (!dataManager.getWordNodeCommon(eDirection, pNode, true, &pWord))
            break;
        const wxString& strWord = static_cast<const CDITWord*>(pWord->GetData())->getWord();
        if (!strWord.empty())
            words.push_back(strWord);
        pNode = eDirection == CDataManager::eSearchForward ? pWord->GetNext() : pWord->GetPrevious();
    }
    wxString strText;
    // Backward words are collected nearest first, so they are reversed. For example, backward from
    // a node after "the quick fox" with nCount 2 collects "fox", "quick" and gives "quick fox ".
    if (eDirection == CDataManager::eSearchBackward) {
        for (auto it = words.rbegin(); it != words.rend(); ++it)
            strText += *it + " ";
    } else {
        for (const wxString& strWord : words)
            strText += strWord + " ";
    }
    return strText;
}

bool CMarkupViewerDlg::appendRow(const wxString& strText, wxCDataInfoListNode* pNode,
                                 const wxArrayString& arrColumns)
{
    // Rows are always appended at the end. Entry i of arrColumns goes to list column i+1, because
    // column 0 holds strText.
    const long lRow = m_pListCtrl->InsertItem(m_pListCtrl->GetItemCount(), strText);
    if (lRow < 0)
        return false;
    m_pListCtrl->SetItemPtrData(lRow, reinterpret_cast<wxUIntPtr>(pNode));
    for (size_t i = 0; i < arrColumns.GetCount(); ++i)
        m_pListCtrl->SetItem(lRow, static_cast<int>(i) + 1, arrColumns[i]);
    return true;
}

wxString CMarkupViewerDlg::sectionColumnTitle() const
{
    // Without a data manager the title is "Page Number".
    return m_pDataManager && m_pDataManager->getActiveDataInfoListType() == CDataManager::eEmailDataInfoList
               ? "Email Number"
               : "Page Number";
}

void CMarkupViewerDlg::endWithGoto()
{
    // A modeless dialog only records the code and stays open.
    if (IsModal())
        EndModal(kGotoResult);
    else
        SetReturnCode(kGotoResult);
}

void CMarkupViewerDlg::postClick(int nId)
{
    // The click is queued, not processed at once, so it is handled after the current event
    // returns. wxID_OK reaches the dialog's standard OK handling, and kGotoButtonId reaches
    // onGoto.
    wxCommandEvent* pEvent = new wxCommandEvent(wxEVT_BUTTON, nId);
    pEvent->SetEventObject(this);
    QueueEvent(pEvent);
}

void CMarkupViewerDlg::onGoto(wxCommandEvent&)
{
    endWithGoto();
}

void CMarkupViewerDlg::onDone(wxCommandEvent&)
{
    postClick(wxID_OK);
}

void CMarkupViewerDlg::onItemSelectionChanged(wxListEvent&)
{
    updateButtons();
}

void CMarkupViewerDlg::onItemActivated(wxListEvent&)
{
    postClick(kGotoButtonId);
}
