// Emptying a working folder of its files, and the test that a name taken
// from a document can name a file in it.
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

    // A name that comes from inside a document may name a file only when it
    // is one plain path component: not empty, not "." or "..", no
    // separator ('/' or '\\'), no NUL or other control character.
    static bool isPlainFileName(const wxString& strName);
};
