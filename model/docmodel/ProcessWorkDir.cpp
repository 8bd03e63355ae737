#include "docmodel/ProcessWorkDir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace {

const int kMaxCreateAttempts = 16;
const int kMaxOpenDescriptors = 32;

bool startsWith(const char* pszName, const char* pszPrefix)
{
    return std::strncmp(pszName, pszPrefix, std::strlen(pszPrefix)) == 0;
}

int removeEntry(const char* pszPath, const struct stat*, int, struct FTW*)
{
    // Each entry itself: a link goes, what it points to stays.
    ::remove(pszPath);
    return 0;
}

void removeTree(const std::string& path)
{
    ::nftw(path.c_str(), removeEntry, kMaxOpenDescriptors, FTW_DEPTH | FTW_PHYS);
}

// The folder, opened without following a link and locked for this
// process; -1 when it is no folder or someone else holds it.
int openLocked(const std::string& path)
{
    const int nFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    if (::flock(nFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(nFd);
        return -1;
    }
    return nFd;
}

// The descriptor still names the folder at the path (it was not replaced
// between the open and the lock).
bool isSameFolder(int nFd, const std::string& path)
{
    struct stat byFd;
    struct stat byPath;
    return ::fstat(nFd, &byFd) == 0 && ::lstat(path.c_str(), &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

std::string withSeparator(const wxString& strDir)
{
    std::string dir = strDir.utf8_string();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

CProcessWorkDir::~CProcessWorkDir()
{
    remove();
}

size_t CProcessWorkDir::removeStaleSubDirs(const wxString& strParentDir)
{
    const std::string parent = withSeparator(strParentDir);
    DIR* pDir = ::opendir(parent.c_str());
    if (!pDir)
        return 0;
    size_t nRemoved = 0;
    while (const struct dirent* pEntry = ::readdir(pDir)) {
        if (!startsWith(pEntry->d_name, kSubDirPrefix) && !startsWith(pEntry->d_name, kNewSubDirPrefix))
            continue;
        const std::string path = parent + pEntry->d_name;
        const int nFd = openLocked(path);
        if (nFd < 0)
            continue;
        if (isSameFolder(nFd, path)) {
            removeTree(path);
            ++nRemoved;
        }
        ::close(nFd);
    }
    ::closedir(pDir);
    return nRemoved;
}

bool CProcessWorkDir::create(const wxString& strParentDir)
{
    if (m_nLockFd >= 0)
        return true;
    removeStaleSubDirs(strParentDir);
    const std::string parent = withSeparator(strParentDir);
    for (int nAttempt = 0; nAttempt < kMaxCreateAttempts; ++nAttempt) {
        // Made and locked under a name that says so, then renamed into
        // use: a folder in use is never seen unlocked.
        std::string newPath = parent + kNewSubDirPrefix + "XXXXXX";
        if (!::mkdtemp(newPath.data()))
            return false;
        const int nFd = openLocked(newPath);
        if (nFd < 0) {
            // Taken for a stale one by a copy that started meanwhile.
            continue;
        }
        const std::string path = parent + kSubDirPrefix + newPath.substr(newPath.size() - 6);
        if (::fchmod(nFd, 0700) != 0 ||
            ::renameat2(AT_FDCWD, newPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0 ||
            !isSameFolder(nFd, path)) {
            ::close(nFd);
            removeStaleSubDirs(strParentDir);
            continue;
        }
        m_nLockFd = nFd;
        m_strPath = wxString::FromUTF8(path + "/");
        return true;
    }
    return false;
}

void CProcessWorkDir::remove()
{
    if (m_nLockFd < 0)
        return;
    // Removed while still locked, so no other copy takes it for stale
    // halfway.
    std::string path = m_strPath.utf8_string();
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    if (isSameFolder(m_nLockFd, path))
        removeTree(path);
    ::close(m_nLockFd);
    m_nLockFd = -1;
    m_strPath.clear();
}
