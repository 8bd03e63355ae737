#include "velmodata/FileUtils.h"

#include <cstdio>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
// Every name directly in the folder that is not a folder. Without
// following links, a symbolic link counts as a file whatever it points to
// (another folder, or nothing at all).
wxArrayString listFileNames(const wxString& strDirPath)
{
    wxArrayString names;
    wxDir dir(strDirPath);
    if (!dir.IsOpened())
        return names;
    wxString strName;
    // An empty pattern matches every name; "*.*" would miss names
    // without a dot on Unix.
    for (bool bMore = dir.GetFirst(&strName, wxString(), wxDIR_FILES | wxDIR_HIDDEN | wxDIR_NO_FOLLOW); bMore;
         bMore = dir.GetNext(&strName))
        names.Add(strName);
    return names;
}
}  // namespace

bool CFileUtils::deleteAllFilesFromDirCommon(wxString strDirPath)
{
    // An empty path must never stand for the current folder.
    if (strDirPath.empty() || !wxDirExists(strDirPath))
        return true;

    // A file that cannot be deleted is skipped quietly, as is a folder that
    // cannot be read.
    wxLogNull noLog;
    const wxArrayString names = listFileNames(strDirPath);
    for (const wxString& strName : names) {
        const wxString strPath = wxFileName(strDirPath, strName).GetFullPath();
        // remove() unlinks a symbolic link itself, never its target.
        std::remove(strPath.fn_str());
    }
    return true;
}

bool CFileUtils::isPlainFileName(const wxString& strName)
{
    if (strName.empty() || strName == "." || strName == "..")
        return false;
    for (wxUniChar ch : strName) {
        const wxUint32 uiCode = ch.GetValue();
        if (uiCode < 0x20 || uiCode == 0x7F || (uiCode >= 0x80 && uiCode < 0xA0) || ch == '/' || ch == '\\')
            return false;
    }
    return true;
}
