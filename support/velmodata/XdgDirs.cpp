/*
 * Resolves the user's XDG config and data folders from the environment, creates folders private to
 * the user, and writes files through a temporary file that is committed only after every byte went
 * out. writeFileAtomically relies on makeDir for the target's folder.
 */
#include "velmodata/XdgDirs.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "serializer/SafeFileOutput.h"

namespace {
// The base directory specification says a relative value is invalid and
// must be ignored.
wxString baseDir(const char* pszVariable, const wxString& strFallbackUnderHome)
{
    wxString strValue;
    if (wxGetEnv(pszVariable, &strValue) && wxIsAbsolutePath(strValue)) {
        // Trailing slashes are trimmed, but a lone "/" is kept: "/tmp/cfg//" becomes "/tmp/cfg",
        // while "/" stays "/".
        while (strValue.length() > 1 && strValue.EndsWith("/"))
            strValue.RemoveLast();
        return strValue;
    }
    return wxFileName::GetHomeDir() + "/" + strFallbackUnderHome;
}
}  // namespace

wxString CXdgDirs::getConfigHome() { return baseDir("XDG_CONFIG_HOME", ".config"); }

wxString CXdgDirs::getDataHome() { return baseDir("XDG_DATA_HOME", ".local/share"); }

bool CXdgDirs::makeDir(const wxString& strDir)
{
    if (wxDirExists(strDir))
        return true;
    // The folder is checked again after Mkdir, so a call that reports success without leaving a
    // folder still returns false.
    return wxFileName::Mkdir(strDir, 0700, wxPATH_MKDIR_FULL) && wxDirExists(strDir);
}

bool CXdgDirs::writeFileAtomically(const wxString& strPath, const std::string& bytes, int nNewFileMode)
{
    const wxFileName target(strPath);
    // A relative path is refused before any folder is made, so the result never depends on the
    // working folder.
    if (!target.IsAbsolute() || !makeDir(target.GetPath()))
        return false;
    CSafeFileOutput out(strPath, nNewFileMode);
    if (!out.open())
        return false;
    // An empty payload skips the write and commits an empty file.
    if (!bytes.empty()) {
        out.getStream()->Write(bytes.data(), bytes.size());
        // A short write returns before commit, so the temporary file is never renamed over the
        // target.
        if (out.getStream()->LastWrite() != bytes.size())
            return false;
    }
    return out.commit();
}
