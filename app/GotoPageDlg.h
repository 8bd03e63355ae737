// Asks for a page number of the open document (ordinary documents only:
// e-mail documents have no pages).
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

class CDataManager;
class wxButton;
class wxSpinCtrl;
class wxStaticText;

class CGotoPageDlg : public wxDialog {
public:
    // Control ids, local to the dialog.
    enum { kSpinCtrlId = 0, kPageCountLabelId = 1 };

    CGotoPageDlg(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxString& strCaption = "Goto Page",
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Not owned; set before the dialog is shown.
    void setDataManager(CDataManager* pDataManager) { m_pDataManager = pDataManager; }
    // The page chosen by "Goto Page" (valid after the OK result).
    int getSelectedPageNum() const { return m_nPageNum; }

    // The spin control at 1, ranging over the document's pages.
    bool TransferDataToWindow() override;
    // The number typed; outside 1 to the page count the reader is told the
    // range and the dialog stays open (false).
    bool TransferDataFromWindow() override;

private:
    void createControls();
    unsigned getNumPages() const;

    CDataManager* m_pDataManager = NULL;
    wxSpinCtrl* m_pSpinCtrl = NULL;
    wxStaticText* m_pPageCountLabel = NULL;
    wxButton* m_pGotoButton = NULL;
    wxButton* m_pCancelButton = NULL;
    int m_nPageNum = 0;
};
