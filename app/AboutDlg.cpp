#include "app/AboutDlg.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "docmodel/DataManager.h"
#include "velmodata/AppConstantsBase.h"

CAboutDlg::CAboutDlg(CDataManager* pDataManager, wxWindow* pParent, wxWindowID id, const wxString& strCaption,
                     const wxPoint& pos, const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle), m_pDataManager(pDataManager)
{
    // Made here so that initialize, hasIcon and the getters can always rely on non-NULL control
    // pointers.
    createControls();
}

wxString CAboutDlg::getIconPath() const
{
    if (!m_pDataManager)
        return wxString();
    return m_pDataManager->getResourcesImagesDirPath() + wxFILE_SEP_PATH + kIconSubDir + wxFILE_SEP_PATH +
           kIconFileName;
}

void CAboutDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxHORIZONTAL);

    // A missing or unreadable icon leaves an empty picture; the dialog
    // still opens, and the reader is not bothered with a log message.
    wxBitmap bitmap;
    const wxString strIconPath = getIconPath();
    if (!strIconPath.empty() && wxFileName::FileExists(strIconPath)) {
        wxLogNull noLog;
        wxImage image;
        if (image.LoadFile(strIconPath, wxBITMAP_TYPE_ANY) && image.IsOk()) {
            // Integer scaling to 150 %: a 32 by 32 icon becomes 48 by 48, and a 33-pixel side
            // gives 4950 / 100 = 49.
            image.Rescale(image.GetWidth() * 150 / 100, image.GetHeight() * 150 / 100, wxIMAGE_QUALITY_HIGH);
            bitmap = wxBitmap(image);
        }
    }
    // Made even with an empty bitmap, so hasIcon reports false rather than finding no control.
    m_pIcon = new wxStaticBitmap(this, wxID_ANY, bitmap);
    pTopSizer->Add(m_pIcon, 0, wxALL, 10);

    wxBoxSizer* pTextColumn = new wxBoxSizer(wxVERTICAL);
    m_pDescription = new wxStaticText(this, wxID_ANY, wxEmptyString);
    pTextColumn->Add(m_pDescription, 1, wxALL, 3);
    m_pVersion = new wxStaticText(this, wxID_ANY, wxEmptyString);
    pTextColumn->Add(m_pVersion, 1, wxALL, 3);
    pTextColumn->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kCopyrightText)), 1, wxALL, 3);
    pTopSizer->Add(pTextColumn, 0, wxEXPAND | wxALL, 10);

    wxBoxSizer* pButtonColumn = new wxBoxSizer(wxVERTICAL);
    // The spacer pushes the OK button to the bottom of its column.
    pButtonColumn->AddStretchSpacer(1);
    wxButton* pOKButton = new wxButton(this, wxID_OK, "OK");
    pOKButton->SetDefault();
    pButtonColumn->Add(pOKButton, 0, wxALIGN_RIGHT | wxALL, 10);
    // Proportion 1 gives this column any extra width when the dialog is resized.
    pTopSizer->Add(pButtonColumn, 1, wxEXPAND | wxALL, 10);

    SetSizerAndFit(pTopSizer);
}

bool CAboutDlg::initialize(const CAppConstantsBase* pAppConstants)
{
    if (pAppConstants) {
        m_pDescription->SetLabel(pAppConstants->getVerboseDescription(true));
        m_pVersion->SetLabel(wxString::Format("Version:  %s", pAppConstants->getConcatentatedVersion()));
    }
    // The labels have just changed length; the minimum size follows them so a resize cannot cut
    // text. NULL constants still refit.
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

bool CAboutDlg::hasIcon() const
{
    return m_pIcon->GetBitmap().IsOk();
}

wxString CAboutDlg::getDescriptionText() const
{
    return m_pDescription->GetLabel();
}

wxString CAboutDlg::getVersionText() const
{
    return m_pVersion->GetLabel();
}
