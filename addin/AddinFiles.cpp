/*
 * Small POSIX file helpers that work on wxString paths. Each converts its path to the file-name
 * encoding first and fails when that gives an empty string. makeDirs builds a folder chain one
 * component at a time. writeFileAtomically writes into a sibling temporary file and renames it
 * over the target. readSmallFile reads a regular file only while it stays within a byte bound, and
 * no state is shared between the calls.
 */
#include "addin/AddinFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string fileName(const wxString& strPath)
{
    const wxCharBuffer bytes = strPath.fn_str();
    // A path the file-name conversion cannot encode gives an empty string, which every caller here
    // treats as failure.
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

bool isDir(const std::string& strPath)
{
    struct stat info;
    return ::stat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int nFd, const std::string& bytes)
{
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = ::write(nFd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool CAddinFiles::makeDirs(const wxString& strDir)
{
    const std::string strPath = fileName(strDir);
    if (strPath.empty() || strPath[0] != '/')
        return false;
    // Each prefix that ends before a slash is created in turn, and then the whole path: "/a/b"
    // makes "/a" and then "/a/b". An existing one (EEXIST) is passed over and keeps its own mode.
    for (std::size_t nPos = 1; nPos <= strPath.size(); ++nPos) {
        if (nPos != strPath.size() && strPath[nPos] != '/')
            continue;
        const std::string strPart = strPath.substr(0, nPos);
        if (::mkdir(strPart.c_str(), kPrivateDirMode) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a file standing in the way, so only this check proves a folder
    // now exists.
    return isDir(strPath);
}

bool CAddinFiles::writeFileAtomically(const wxString& strPath, const std::string& bytes, int nMode)
{
    const std::string strTarget = fileName(strPath);
    const std::size_t nSlash = strTarget.rfind('/');
    if (strTarget.empty() || nSlash == std::string::npos || nSlash + 1 == strTarget.size())
        return false;
    // For "/x/c.conf" the template is "/x/.c.conf.XXXXXX", in the same folder as the target, so
    // the rename never crosses file systems.
    std::string strTemplate =
        strTarget.substr(0, nSlash + 1) + "." + strTarget.substr(nSlash + 1) + ".XXXXXX";
    std::vector<char> temp(strTemplate.begin(), strTemplate.end());
    temp.push_back('\0');
    const int nFd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (nFd < 0)
        return false;
    bool bOk = ::fchmod(nFd, static_cast<mode_t>(nMode)) == 0 && writeAll(nFd, bytes);
    // The descriptor is closed whatever happened before, and a failing close fails the whole
    // write, because buffered data may be lost there.
    bOk = ::close(nFd) == 0 && bOk;
    bOk = bOk && ::rename(temp.data(), strTarget.c_str()) == 0;
    if (!bOk)
        ::unlink(temp.data());
    return bOk;
}

CAddinFiles::EReadResult CAddinFiles::readSmallFile(const wxString& strPath, std::size_t nMaxBytes,
                                                    std::string* pBytes)
{
    const std::string strName = fileName(strPath);
    struct stat info;
    if (strName.empty())
        return EReadResult::eFailed;
    if (::lstat(strName.c_str(), &info) != 0)
        return errno == ENOENT ? EReadResult::eMissing : EReadResult::eFailed;
    const int nFd = ::open(strName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (nFd < 0)
        return EReadResult::eFailed;
    std::string bytes;
    // The size is checked once before reading and again after every chunk, so the result never
    // exceeds nMaxBytes.
    bool bOk = ::fstat(nFd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= nMaxBytes;
    char buffer[8192];
    while (bOk) {
        const ssize_t n = ::read(nFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            bOk = false;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while we read is held to the same bound.
        bOk = bytes.size() <= nMaxBytes;
    }
    ::close(nFd);
    if (!bOk)
        return EReadResult::eFailed;
    *pBytes = std::move(bytes);
    return EReadResult::eOk;
}
