// A private home for one test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME
// point into a temporary folder for as long as the object lives, so that
// nothing a test writes reaches the real user's folders. The variables'
// former values come back afterwards.
#pragma once

#include <utility>
#include <vector>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "TestFiles.h"

class CXdgTestHome {
public:
    CXdgTestHome()
    {
        wxMkdir(m_dir.file("home"), 0700);
        setVariable("HOME", m_dir.file("home"));
        setVariable("XDG_CONFIG_HOME", m_dir.file("home/.config"));
        setVariable("XDG_DATA_HOME", m_dir.file("home/.local/share"));
    }
    ~CXdgTestHome()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.first)
                wxSetEnv(it->first, it->second.second);
            else
                wxUnsetEnv(it->first);
        }
    }
    CXdgTestHome(const CXdgTestHome&) = delete;
    CXdgTestHome& operator=(const CXdgTestHome&) = delete;

    wxString home() const { return m_dir.file("home"); }
    wxString configHome() const { return m_dir.file("home/.config"); }
    wxString dataHome() const { return m_dir.file("home/.local/share"); }
    // A path inside the temporary folder, beside the home.
    wxString file(const wxString& strName) const { return m_dir.file(strName); }

    // Sets another variable for the object's lifetime.
    void setVariable(const wxString& strName, const wxString& strValue)
    {
        wxString strOld;
        const bool bHad = wxGetEnv(strName, &strOld);
        m_saved.emplace_back(strName, std::make_pair(bHad, strOld));
        wxSetEnv(strName, strValue);
    }

private:
    CTestTempDir m_dir;
    std::vector<std::pair<wxString, std::pair<bool, wxString>>> m_saved;
};
