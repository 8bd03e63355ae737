/*
 * Builds the loading notice: one bold 10-point label centred in a column, with 5-pixel spacers and
 * borders on each side. The constructor builds the controls at once, and nothing here changes them
 * afterwards.
 */
#include "app/LoadingDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CLoadingDlg::CLoadingDlg(wxWindow* pParent, wxWindowID id, const wxString& strCaption, const wxPoint& pos,
                         const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strCaption, pos, size, lStyle)
{
    createControls();
}

void CLoadingDlg::createControls()
{
    wxBoxSizer* pTopSizer = new wxBoxSizer(wxHORIZONTAL);
    pTopSizer->Add(5, 5, 0);
    wxBoxSizer* pTextColumn = new wxBoxSizer(wxVERTICAL);
    wxStaticText* pLabel = new wxStaticText(this, wxID_ANY, "Loading Document ...");
    wxFont font = pLabel->GetFont();
    font.SetPointSize(10);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    pLabel->SetFont(font);
    pTextColumn->Add(pLabel, 0, wxALIGN_CENTER | wxALL, 5);
    pTopSizer->Add(pTextColumn, 1, wxALL, 5);
    pTopSizer->Add(5, 5, 0);
    // The dialog is sized to fit the label, so callers need not pass a size.
    SetSizerAndFit(pTopSizer);
}
