// Emptying a working folder of its files.
#pragma once

#include <wx/string.h>

class CFileUtils {
public:
    // Deletes every file directly in the folder (hidden files and names
    // without a dot included; a symbolic link is removed, never followed).
    // Subfolders and their contents stay, as does the folder itself. A file
    // that cannot be deleted is skipped. A folder that does not exist, and
    // an empty path, are left alone. Always returns true.
    //
    // Static so that callers may use it through an instance on the stack or
    // through the class name.
    static bool deleteAllFilesFromDirCommon(wxString strDirPath);
};
