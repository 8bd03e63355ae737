/*
 * Builds the filter text of the toolkit's file dialog from its entries, and wraps the modal file
 * dialog and the save-changes question, each created without a parent and shown modally.
 */
#include "velmogui/CommonGuiUtils.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

wxString CCommonGuiUtils::joinFilters(const wxArrayString& arrFilters)
{
    wxString strJoined;
    // Two entries "Text (*.txt)|*.txt" and "All (*.*)|*.*" give "Text (*.txt)|*.txt|All
    // (*.*)|*.*": a "|" goes only between entries.
    for (size_t i = 0; i < arrFilters.GetCount(); ++i) {
        if (i > 0)
            strJoined += "|";
        strJoined += arrFilters[i];
    }
    return strJoined;
}

bool CCommonGuiUtils::BrowseForFile(bool bOpen, const wxArrayString& arrFilters, wxString& strPath,
                                    wxString strDefaultFileName, wxString strDefaultDir, long lOpenStyle,
                                    long lSaveStyle)
{
    wxFileDialog dialog(NULL, wxFileSelectorPromptStr, strDefaultDir, strDefaultFileName, joinFilters(arrFilters),
                        bOpen ? lOpenStyle : lSaveStyle, wxDefaultPosition);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    strPath = dialog.GetPath();
    return true;
}

int CCommonGuiUtils::AskFileSaveAtExit(const char* pszFileName, const char* pszCaption)
{
    // Both C strings are read as UTF-8; a null file name becomes the empty text.
    const wxString strMessage =
        wxString::Format("Would you like to save the changes to %s?", wxString::FromUTF8(pszFileName ? pszFileName : ""));
    wxMessageDialog dialog(NULL, strMessage, wxString::FromUTF8(pszCaption ? pszCaption : ""), wxYES_NO | wxCANCEL);
    return dialog.ShowModal();
}
