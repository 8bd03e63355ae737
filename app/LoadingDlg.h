// The notice shown, not modally, while a document is being loaded. It is
// painted once before the load starts and not updated during it.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

class CLoadingDlg : public wxDialog {
public:
    CLoadingDlg(wxWindow* pParent, wxWindowID id = wxID_ANY, const wxString& strCaption = "Quorvel",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long lStyle = wxCAPTION | wxSTAY_ON_TOP);

private:
    void createControls();
};
