#include "docmodel/DataManagerOsSpecific.h"

#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace {
const mode_t kPrivateDirMode = 0700;

// The folder must be a real folder (not a link to elsewhere) that belongs
// to this user; it is then made private whatever its mode was.
bool makePrivateDir(const wxString& strDir)
{
    const wxScopedCharBuffer path = strDir.fn_str();
    struct stat info;
    if (lstat(path, &info) != 0) {
        if (!wxFileName::Mkdir(strDir, kPrivateDirMode, wxPATH_MKDIR_FULL))
            return false;
        if (lstat(path, &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 0777) != kPrivateDirMode && chmod(path, kPrivateDirMode) != 0)
        return false;
    return true;
}

// The user's local data folder. With the XDG layout that the program
// chooses at start-up this is the XDG data home with the program's name
// appended (the toolkit's own answer ignores the layout for data).
wxString userLocalDataDir()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    const wxAppConsole* pApp = wxAppConsole::GetInstance();
    if (paths.GetFileLayout() != wxStandardPaths::FileLayout_XDG || !pApp || pApp->GetAppName().empty())
        return paths.GetUserLocalDataDir();
    wxString strDataHome;
    if (!wxGetEnv("XDG_DATA_HOME", &strDataHome) || !wxIsAbsolutePath(strDataHome))
        strDataHome = wxFileName::GetHomeDir() + "/.local/share";
    wxFileName dir;
    dir.AssignDir(strDataHome);
    dir.AppendDir(pApp->GetAppName());
    return dir.GetPath();
}
}  // namespace

bool CDataManagerOsSpecific::getOsTmpDirPath(const wxString& /*strAppPath*/, wxString& strTmpDirPath)
{
    wxFileName dir;
    if (!m_strTmpDirOverride.empty()) {
        dir.AssignDir(m_strTmpDirOverride);
    } else {
        dir.AssignDir(userLocalDataDir());
        dir.AppendDir(kTmpDirName);
    }
    dir.MakeAbsolute();
    if (!makePrivateDir(dir.GetPath()))
        return false;
    strTmpDirPath = dir.GetPathWithSep();
    return true;
}
