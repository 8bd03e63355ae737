// Asks for the reading speed in words per minute: multiples of the
// increment between the limits that the engine gives.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include <wx/dialog.h>

class wxButton;
class wxSpinCtrl;

class CSpeedDlg : public wxDialog {
public:
    enum { kSpinCtrlId = 0 };

    CSpeedDlg(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxString& strCaption = "Set Speed",
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Stores the limits, the increment and the speed shown first; a speed
    // that is not an acceptable value is brought to the nearest one.
    void setSpeedInfo(uint16_t uiMinSpeed, uint16_t uiMaxSpeed, uint16_t uiIncrement, uint16_t uiCurrentSpeed);
    uint16_t getCurrentSpeed() const { return m_uiCurrentSpeed; }

    // The acceptable value nearest to nSpeed: a multiple of the increment
    // within the limits.
    uint16_t closestAcceptableSpeed(int nSpeed) const;

    bool TransferDataToWindow() override;
    // A typed value that is not acceptable is replaced by the closest one,
    // the reader is told why, and the dialog stays open (false).
    bool TransferDataFromWindow() override;

private:
    void createControls();
    // The limits, the increment (one arrow step) and the speed, into the control.
    void showSpeedInfo();

    wxSpinCtrl* m_pSpinCtrl = NULL;
    wxButton* m_pOKButton = NULL;
    wxButton* m_pCancelButton = NULL;
    uint16_t m_uiMinSpeed = 0;
    uint16_t m_uiMaxSpeed = 0;
    uint16_t m_uiIncrement = 0;
    uint16_t m_uiCurrentSpeed = 0;
};
