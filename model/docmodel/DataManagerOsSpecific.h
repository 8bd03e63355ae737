// The platform part of the data manager: where the per-user working
// (temporary) folder of the open document lies.
#pragma once

#include <wx/string.h>

class CDataManagerOsSpecificBase {
public:
    virtual ~CDataManagerOsSpecificBase() = default;

    // The per-user temporary folder, with a trailing separator; it exists
    // afterwards. False when it cannot be made.
    virtual bool getOsTmpDirPath(const wxString& strAppPath, wxString& strTmpDirPath) = 0;
};

// The folder is one of the program's own, "tmp-docs" under the user's
// local data folder (with the XDG layout: the XDG data home with the
// program's name appended), since every file in it is deleted for each
// document. Not the runtime folder: the files it holds are course media
// and converted documents, which may be large. It is created 0700, and an
// existing one that is not a plain folder of this user is refused.
class CDataManagerOsSpecific : public CDataManagerOsSpecificBase {
public:
    static constexpr const char* kTmpDirName = "tmp-docs";

    // A non-empty override replaces the user's folder (tests give their
    // own temporary folder).
    explicit CDataManagerOsSpecific(const wxString& strTmpDirOverride = wxString())
        : m_strTmpDirOverride(strTmpDirOverride) {}

    void setTmpDirOverride(const wxString& strTmpDirOverride) { m_strTmpDirOverride = strTmpDirOverride; }
    const wxString& getTmpDirOverride() const { return m_strTmpDirOverride; }

    // The application folder is not used.
    bool getOsTmpDirPath(const wxString& strAppPath, wxString& strTmpDirPath) override;

private:
    wxString m_strTmpDirOverride;
};
