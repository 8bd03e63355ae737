// Files and folders the add-in writes: private folders and whole-file
// replacement. The add-in links against none of the reader's libraries,
// so it keeps these few helpers of its own.
#pragma once

#include <string>

#include <wx/string.h>

class CAddinFiles {
public:
    static constexpr int kPrivateDirMode = 0700;
    static constexpr int kPrivateFileMode = 0600;

    // Creates the folder and its missing parents (each made 0700). True
    // when it is a folder afterwards.
    static bool makeDirs(const wxString& strDir);

    // Replaces the file with the bytes only once they are completely
    // written: a sibling temporary file (mode nMode), every write and the
    // close checked, then a rename over the target. False leaves the
    // target as it was and removes the temporary file.
    static bool writeFileAtomically(const wxString& strPath, const std::string& bytes,
                                    int nMode = kPrivateFileMode);

    // The whole file, when it is a regular file of at most nMaxBytes.
    // eMissing when there is no such file at all.
    enum class EReadResult { eOk, eMissing, eFailed };
    static EReadResult readSmallFile(const wxString& strPath, std::size_t nMaxBytes, std::string* pBytes);
};
