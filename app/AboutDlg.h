// The program's icon, name, version and copyright.
//
// User-interface thread only.
#pragma once

#include <wx/dialog.h>

class CAppConstantsBase;
class CDataManager;
class wxStaticBitmap;
class wxStaticText;

class CAboutDlg : public wxDialog {
public:
    static constexpr const char* kIconSubDir = "png";
    static constexpr const char* kIconFileName = "quor_vel_icon_32_32.png";
    static constexpr const char* kCopyrightText = "Copyright \u00A9 2024 the Quorvel6 developers. All rights reserved.";

    // The data manager (not owned; may be NULL) finds the image folder.
    CAboutDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id = wxID_ANY,
              const wxString& strCaption = "About Quorvel", const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long lStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Fills the name and version from the application constants (not
    // owned) and fits the dialog to them; true.
    bool initialize(const CAppConstantsBase* pAppConstants);

    // The icon's path; empty without a data manager.
    wxString getIconPath() const;
    // Whether the icon could be shown.
    bool hasIcon() const;
    wxString getDescriptionText() const;
    wxString getVersionText() const;

private:
    void createControls();

    CDataManager* m_pDataManager;
    wxStaticBitmap* m_pIcon = NULL;
    wxStaticText* m_pDescription = NULL;
    wxStaticText* m_pVersion = NULL;
};
