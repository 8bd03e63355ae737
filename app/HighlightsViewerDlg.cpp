/*
 * Builds and runs the highlights viewer: a report list with one row per highlighted passage, and
 * Remove, Goto, Save To File and Done buttons beneath it. The constructor builds the controls.
 * initialize then fills the list by walking the document's items in order, collecting runs of
 * highlighted words, and sets the buttons. Remove clears the selected passage's highlight through
 * the data manager, marks the dialog modified and rebuilds the whole list. Save writes the
 * highlighted passages to a text file the reader picks.
 */
#include "app/HighlightsViewerDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ExportToTextFile.h"
#include "docmodel_serializer/HighlightsAsTextWriter.h"

wxBEGIN_EVENT_TABLE(CHighlightsViewerDlg, CMarkupViewerDlg)
    EVT_BUTTON(CHighlightsViewerDlg::kRemoveButtonId, CHighlightsViewerDlg::onRemove)
    EVT_BUTTON(CHighlightsViewerDlg::kSaveToFileButtonId, CHighlightsViewerDlg::onSaveToFile)
    EVT_BUTTON(CHighlightsViewerDlg::kDoneButtonId, CHighlightsViewerDlg::onDone)
wxEND_EVENT_TABLE()

CHighlightsViewerDlg::CHighlightsViewerDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id,
                                           const wxString& strCaption, const wxPoint& pos, const wxSize& size,
                                           long lStyle)
    : CMarkupViewerDlg(pDataManager, pParent, id, strCaption, pos, size, lStyle)
{
    createControls();
}

void CHighlightsViewerDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);
    pTopSizer->Add(new wxStaticText(this, wxID_ANY, "Select a highlite:"), 0, wxALL, 10);
    m_pListCtrl = new wxListCtrl(this, kListCtrlId, wxDefaultPosition, wxSize(400, 150),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    pTopSizer->Add(m_pListCtrl, 1, wxEXPAND | wxALL, 10);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_pRemoveButton = new wxButton(this, kRemoveButtonId, "&Remove");
    pButtonRow->Add(m_pRemoveButton, 0, wxALL, 5);
    m_pGotoButton = new wxButton(this, kGotoButtonId, "&Goto");
    pButtonRow->Add(m_pGotoButton, 0, wxALL, 5);
    m_pSaveToFileButton = new wxButton(this, kSaveToFileButtonId, "&Save To File");
    pButtonRow->Add(m_pSaveToFileButton, 0, wxALL, 5);
    pButtonRow->AddStretchSpacer(1);
    m_pDoneButton = new wxButton(this, kDoneButtonId, "&Done");
    pButtonRow->Add(m_pDoneButton, 0, wxALL, 5);
    pButtonRow->Add(15, 15, 0);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    pTopSizer->SetSizeHints(this);
    // Escape acts as Done: the viewer has no Cancel button.
    SetEscapeId(kDoneButtonId);

    // The widths are read after SetSizeHints has laid the list out, so they follow its real width.
    // For example, a 400-pixel list gets columns of 100 and 296 pixels, leaving about one percent
    // free.
    const int nWidth = m_pListCtrl->GetSize().x;
    m_pListCtrl->InsertColumn(0, sectionColumnTitle(), wxLIST_FORMAT_LEFT, nWidth * 25 / 100);
    m_pListCtrl->InsertColumn(1, "Context Text", wxLIST_FORMAT_LEFT, nWidth * 74 / 100);
}

bool CHighlightsViewerDlg::initialize()
{
    const bool bFilled = fillList();
    updateButtons();
    return bFilled;
}

// Makes the row for the passage starting at pFirstWord. The second column holds kContextWords
// words gathered forward from that word, and the first column holds its section number. It returns
// false when either cannot be had, and that ends fillList's walk.
bool CHighlightsViewerDlg::addPassageRow(wxCDataInfoListNode* pFirstWord)
{
    // The context runs on past the passage's end.
    const wxString strContext = gatherWords(*m_pDataManager, pFirstWord, CDataManager::eSearchForward, kContextWords);
    if (strContext.empty())
        return false;
    wxUint32 uiSection = 0;
    if (!getSectionNumber(*m_pDataManager, pFirstWord, uiSection))
        return false;
    wxArrayString arrColumns;
    arrColumns.Add(strContext);
    // appendRow receives the passage's first word along with the row. onRemove later gets a node
    // back from the selection through getSelectedNode.
    return appendRow(wxString::Format("%d", static_cast<int>(uiSection)), pFirstWord, arrColumns);
}

bool CHighlightsViewerDlg::fillList()
{
    m_pListCtrl->DeleteAllItems();
    if (!m_pDataManager)
        return false;
    bool bFilled = true;
    wxCDataInfoListNode* pPassage = NULL;
    // The walk stops at the first row that fails. bFilled stays true on a document with no
    // highlights, so an empty list still counts as success.
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode && bFilled;
         pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        // Items that are not words are skipped without closing the open passage, so one passage
        // can span them.
        if (pItem->getDataInfoType() != eDITWord)
            continue;
        const bool bHighlighted = static_cast<const CDITWord*>(pItem)->getStyleInfo().isOn(eStyleHighlight);
        // pPassage holds the first word of the open run. For example, with words A(h) B(h) C D(h),
        // rows are made for A and for D.
        if (bHighlighted && !pPassage) {
            pPassage = pNode;
        } else if (!bHighlighted && pPassage) {
            bFilled = addPassageRow(pPassage);
            pPassage = NULL;
        }
    }
    // A passage that runs to the end of the document has no closing word, so it is added here.
    if (bFilled && pPassage)
        bFilled = addPassageRow(pPassage);
    updateButtons();
    return bFilled;
}

bool CHighlightsViewerDlg::saveToFile()
{
    // The lambda makes a writer for the path the reader picks. The writer gets the data manager,
    // not the list, to read the highlights from.
    return exportToTextFile(kDefaultExportFileName, [this](const wxString& strPath) {
        return new CHighlightsAsTextWriter(m_pDataManager, strPath);
    });
}

void CHighlightsViewerDlg::updateButtons()
{
    // Remove and Goto need a selected row, while saving needs only a non-empty list.
    const bool bSelected = getSelectedRow() >= 0;
    m_pRemoveButton->Enable(bSelected);
    m_pGotoButton->Enable(bSelected);
    m_pSaveToFileButton->Enable(m_pListCtrl->GetItemCount() > 0);
}

void CHighlightsViewerDlg::onRemove(wxCommandEvent&)
{
    wxCDataInfoListNode* pNode = NULL;
    if (!getSelectedNode(&pNode))
        return;
    m_pDataManager->removeHighlight(pNode);
    m_bModified = true;
    // The whole list is rebuilt instead of one row being dropped, so the rows stay in step with
    // the model.
    fillList();
    updateButtons();
}

void CHighlightsViewerDlg::onSaveToFile(wxCommandEvent&)
{
    saveToFile();
}
