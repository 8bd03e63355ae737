#include "app/QVLink.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/utils.h>

namespace {

const mode_t kPrivateDirMode = 0700;

// Whether a socket path of that many bytes fits the address structure.
bool fitsSocketAddress(const wxString& strPath)
{
    return strlen(strPath.fn_str()) < sizeof(sockaddr_un{}.sun_path);
}

// The XDG runtime folder when it is usable as the base directory
// specification describes it: an absolute path of a folder of the user's
// that no one else may enter.
bool getRuntimeDir(wxString& strDir)
{
    wxString strValue;
    if (!wxGetEnv("XDG_RUNTIME_DIR", &strValue) || !wxIsAbsolutePath(strValue))
        return false;
    while (strValue.length() > 1 && strValue.EndsWith("/"))
        strValue.RemoveLast();
    struct stat info;
    if (::stat(strValue.fn_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return false;
    strDir = strValue;
    return true;
}

}  // namespace

bool CQVLink::makePrivateDir(const wxString& strDir)
{
    const wxScopedCharBuffer path = strDir.fn_str();
    struct stat info;
    if (::lstat(path, &info) != 0) {
        // Made by us alone: mkdir does not follow a link planted meanwhile.
        if (::mkdir(path, kPrivateDirMode) != 0 || ::lstat(path, &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0777) != kPrivateDirMode && ::chmod(path, kPrivateDirMode) != 0)
        return false;
    return true;
}

bool CQVLink::getLinkDirPath(wxString& strDir)
{
    wxString strRuntime;
    if (getRuntimeDir(strRuntime)) {
        const wxString strCandidate = strRuntime + "/" + kLinkDirName;
        if (fitsSocketAddress(strCandidate + "/" + kService) && makePrivateDir(strCandidate)) {
            strDir = strCandidate;
            return true;
        }
    }
    const wxString strFallback = wxString::Format("/tmp/%s-%lu", kLinkDirName, static_cast<unsigned long>(::geteuid()));
    if (!makePrivateDir(strFallback))
        return false;
    strDir = strFallback;
    return true;
}

bool CQVLink::getServiceName(wxString& strServiceName)
{
    wxString strDir;
    if (!getLinkDirPath(strDir))
        return false;
    strServiceName = strDir + "/" + kService;
    return fitsSocketAddress(strServiceName);
}
