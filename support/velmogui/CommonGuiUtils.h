// The file dialog through which every part of the program asks the user
// for a file to open or a name to save under, and the save-changes
// question. No state: the operations are static.
//
// User-interface thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CCommonGuiUtils {
public:
    // The filter text of the toolkit's file dialog: the entries ("Text
    // Files (*.txt)|*.txt") in their order, joined by "|"; empty for no
    // entries.
    static wxString joinFilters(const wxArrayString& arrFilters);

    // Shows the modal file dialog, without a parent, in lOpenStyle when
    // bOpen is true and in lSaveStyle otherwise (callers pass wxFD_OPEN
    // and wxFD_SAVE | wxFD_OVERWRITE_PROMPT). On OK strPath becomes the
    // chosen full path and the result is true; on cancel strPath is left
    // as it was and the result is false.
    static bool BrowseForFile(bool bOpen, const wxArrayString& arrFilters, wxString& strPath,
                              wxString strDefaultFileName, wxString strDefaultDir, long lOpenStyle, long lSaveStyle);

    // "Would you like to save the changes to <file>?" with Yes, No and
    // Cancel, no parent and no icon; the identifier of the button pressed
    // (wxID_YES, wxID_NO or wxID_CANCEL). A NULL caption is the empty one.
    static int AskFileSaveAtExit(const char* pszFileName, const char* pszCaption);
};
