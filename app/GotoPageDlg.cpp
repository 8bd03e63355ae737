/*
 * Asks for a page number between 1 and the open document's page count. The spin control is built
 * with placeholder values (range 1 to 100, label "100"). TransferDataToWindow replaces them with
 * the real count when the dialog is shown. TransferDataFromWindow checks the number on Goto Page
 * and keeps the dialog open until it is in range.
 */
#include "app/GotoPageDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/SpinCtrlText.h"
#include "docmodel/DataManager.h"

CGotoPageDlg::CGotoPageDlg(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                           const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle)
{
    createControls();
}

void CGotoPageDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pLabelRow = new wxBoxSizer(wxHORIZONTAL);
    pLabelRow->Add(new wxStaticText(this, wxID_ANY, "Select Page:"), 0, wxALL, 5);
    pTopSizer->Add(pLabelRow, 0, 0, 0);

    wxBoxSizer* pSpinRow = new wxBoxSizer(wxHORIZONTAL);
    // The range and the "100" label are placeholders until TransferDataToWindow sets the real
    // count.
    m_pSpinCtrl = new wxSpinCtrl(this, kSpinCtrlId, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                                 wxSP_ARROW_KEYS, 1, 100, 1);
    // The toolkit's spin button needs room for its arrows beside the digits.
    m_pSpinCtrl->SetMinSize(wxSize(std::max(50, m_pSpinCtrl->GetBestSize().x), -1));
    pSpinRow->Add(m_pSpinCtrl, 0, wxALL, 5);
    pSpinRow->Add(new wxStaticText(this, wxID_ANY, "of"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pPageCountLabel = new wxStaticText(this, kPageCountLabelId, "100");
    pSpinRow->Add(m_pPageCountLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pSpinRow->AddStretchSpacer(1);
    pTopSizer->Add(pSpinRow, 0, 0, 0);

    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    pButtonRow->AddStretchSpacer(1);
    m_pCancelButton = new wxButton(this, wxID_CANCEL, "Cancel");
    pButtonRow->Add(m_pCancelButton, 0, wxALL, 5);
    m_pGotoButton = new wxButton(this, wxID_OK, "Goto Page");
    m_pGotoButton->SetDefault();
    pButtonRow->Add(m_pGotoButton, 0, wxALL, 5);
    pTopSizer->Add(pButtonRow, 0, wxEXPAND, 0);

    SetSizer(pTopSizer);
    pTopSizer->SetSizeHints(this);
}

unsigned CGotoPageDlg::getNumPages() const
{
    // With no data manager set, the count is 0, so any number is refused.
    return m_pDataManager ? m_pDataManager->getPageManager()->getNumPages() : 0;
}

bool CGotoPageDlg::TransferDataToWindow()
{
    const unsigned uiNumPages = getNumPages();
    // A spin control cannot range from 1 to 0; a document without pages
    // still offers 1, which the check below refuses.
    m_pSpinCtrl->SetRange(1, std::max(1, static_cast<int>(uiNumPages)));
    m_pSpinCtrl->SetValue(1);
    m_pPageCountLabel->SetLabel(wxString::Format("%u", uiNumPages));
    Layout();
    return true;
}

bool CGotoPageDlg::TransferDataFromWindow()
{
    // The number is read through spinCtrlTypedValue, then checked against the current page count.
    m_nPageNum = spinCtrlTypedValue(m_pSpinCtrl);
    const int nMin = 1;
    const int nMax = static_cast<int>(getNumPages());
    // With 12 pages, 0 and 13 are refused and the message reads "range of 1 to 12". With 0 pages
    // every number fails.
    if (m_nPageNum >= nMin && m_nPageNum <= nMax)
        return true;
    wxMessageBox(wxString::Format("Invalid Input.  Page numbers must be in the range of %d to %d.", nMin, nMax),
                 wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
    return false;
}
