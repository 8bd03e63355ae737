#include "app/ExportToTextFile.h"

#include <memory>

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/log.h>

#include "serializer/WriterBase.h"
#include "velmogui/CommonGuiUtils.h"

bool exportToTextFile(const wxString& strDefaultFileName,
                      const std::function<CWriterBase*(const wxString& strPath)>& makeWriter)
{
    wxArrayString arrFilters;
    arrFilters.Add("Text Files (*.txt)|*.txt");
    wxString strPath;
    if (!CCommonGuiUtils::BrowseForFile(false, arrFilters, strPath, strDefaultFileName, wxEmptyString, wxFD_OPEN,
                                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT))
        return false;
    std::unique_ptr<CWriterBase> pWriter(makeWriter(strPath));
    if (pWriter && pWriter->store())
        return true;
    // The writers say nothing themselves; an export that silently did not
    // happen would look like one that did.
    wxLogError("Failed to store the data to file.");
    return false;
}
