// The user's XDG base folders. Read from the environment on every call,
// so a test can point them at folders of its own.
#pragma once

#include <string>

#include <wx/string.h>

class CXdgDirs {
public:
    // $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config;
    // without a trailing separator. The folder need not exist.
    static wxString getConfigHome();
    // $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
    static wxString getDataHome();

    // Creates the folder and its missing parents; the folders made are
    // private to the user (0700). True when the folder exists afterwards.
    static bool makeDir(const wxString& strDir);

    // Replaces the file with the bytes only once they are completely
    // written (sibling temporary file, every write and the close checked,
    // then a rename); its folder is made when missing. A new file gets
    // nNewFileMode (-1: what any new file of the user gets), a replaced
    // one keeps its permissions. False leaves the file as it was.
    static bool writeFileAtomically(const wxString& strPath, const std::string& bytes, int nNewFileMode = -1);
};
