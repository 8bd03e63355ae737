// Files and folders for tests: a private temporary folder removed with
// everything in it, and whole-file byte helpers.
#pragma once

#include <string>
#include <wx/string.h>

class CTestTempDir {
public:
    CTestTempDir();
    ~CTestTempDir();
    CTestTempDir(const CTestTempDir&) = delete;
    CTestTempDir& operator=(const CTestTempDir&) = delete;

    // The folder's path, ending in a separator.
    wxString path() const { return m_strPath; }
    // A path inside the folder.
    wxString file(const wxString& strName) const { return m_strPath + strName; }

private:
    wxString m_strPath;
};

bool writeTestFile(const wxString& strPath, const std::string& bytes);
std::string readTestFile(const wxString& strPath);
bool testFileExists(const wxString& strPath);
// A path relative to the source tree's root.
wxString testSourcePath(const wxString& strRelative);
