#include "app/SpeedDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/SpinCtrlText.h"

CSpeedDlg::CSpeedDlg(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                     const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle)
{
    createControls();
}

void CSpeedDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* pSpeedRow = new wxBoxSizer(wxHORIZONTAL);
    pSpeedRow->Add(new wxStaticText(this, wxID_ANY, "Speed:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pSpinCtrl = new wxSpinCtrl(this, kSpinCtrlId, wxEmptyString, wxDefaultPosition, wxSize(75, -1),
                                 wxSP_ARROW_KEYS, 0, 1000, 0);
    // The toolkit's spin button needs room for its arrows beside the digits.
    m_pSpinCtrl->SetMinSize(wxSize(std::max(75, m_pSpinCtrl->GetBestSize().x), -1));
    pSpeedRow->Add(m_pSpinCtrl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pSpeedRow->Add(15, 15, 0);
    pTopSizer->Add(pSpeedRow, 1, wxEXPAND | wxALL, 5);

    // The stretching spacer keeps the buttons at the right.
    wxBoxSizer* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    pButtonRow->AddStretchSpacer(1);
    pButtonRow->Add(50, 50, 0);
    m_pCancelButton = new wxButton(this, wxID_CANCEL, "Cancel");
    pButtonRow->Add(m_pCancelButton, 0, wxALL, 5);
    m_pOKButton = new wxButton(this, wxID_OK, "OK");
    m_pOKButton->SetDefault();
    pButtonRow->Add(m_pOKButton, 0, wxALL, 5);
    pButtonRow->Add(15, 15, 0);
    pTopSizer->Add(pButtonRow, 1, wxEXPAND | wxALL, 5);

    SetSizerAndFit(pTopSizer);
}

void CSpeedDlg::setSpeedInfo(uint16_t uiMinSpeed, uint16_t uiMaxSpeed, uint16_t uiIncrement,
                             uint16_t uiCurrentSpeed)
{
    m_uiMinSpeed = uiMinSpeed;
    m_uiMaxSpeed = std::max(uiMinSpeed, uiMaxSpeed);
    m_uiIncrement = std::max<uint16_t>(uiIncrement, 1);
    m_uiCurrentSpeed = closestAcceptableSpeed(uiCurrentSpeed);
    showSpeedInfo();
}

uint16_t CSpeedDlg::closestAcceptableSpeed(int nSpeed) const
{
    const int nIncrement = std::max<int>(m_uiIncrement, 1);
    // The lowest and highest multiples of the increment within the limits.
    const int nLowest = (m_uiMinSpeed + nIncrement - 1) / nIncrement * nIncrement;
    const int nHighest = std::max(nLowest, m_uiMaxSpeed / nIncrement * nIncrement);
    const int nClamped = std::min(std::max(nSpeed, nLowest), nHighest);
    const int nNearest = (nClamped + nIncrement / 2) / nIncrement * nIncrement;
    return static_cast<uint16_t>(std::min(std::max(nNearest, nLowest), nHighest));
}

void CSpeedDlg::showSpeedInfo()
{
    // The control steps by the increment itself: an arrow press (button,
    // Up/Down key or wheel) moves the number shown, typed or not, by one
    // increment and stops at the limits. Typed text stays as typed until
    // OK judges it. Re-stepping the control's change event instead cannot
    // work on GTK: a typed number is committed (on Tab, or on a click
    // elsewhere) through the same event as an arrow step.
    m_pSpinCtrl->SetRange(m_uiMinSpeed, m_uiMaxSpeed);
    m_pSpinCtrl->SetIncrement(m_uiIncrement);
    m_pSpinCtrl->SetValue(m_uiCurrentSpeed);
}

bool CSpeedDlg::TransferDataToWindow()
{
    showSpeedInfo();
    return true;
}

bool CSpeedDlg::TransferDataFromWindow()
{
    const int nTyped = spinCtrlTypedValue(m_pSpinCtrl);
    const uint16_t uiAcceptable = closestAcceptableSpeed(nTyped);
    if (nTyped == uiAcceptable) {
        m_uiCurrentSpeed = uiAcceptable;
        return true;
    }
    m_uiCurrentSpeed = uiAcceptable;
    m_pSpinCtrl->SetValue(uiAcceptable);
    wxLogMessage("The speed value must be divisible by %d. \n\nThe value has been adjusted to the closest \n"
                 "acceptable value.",
                 static_cast<int>(m_uiIncrement));
    return false;
}
