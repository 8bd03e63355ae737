#include "serializer/SafeFileOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

namespace {
// A stream on a descriptor that it does not close, so that commit() can
// check fsync and close itself.
class CFdOutputStream : public wxOutputStream {
public:
    explicit CFdOutputStream(int nFd) : m_nFd(nFd) {}
    wxFileOffset GetLength() const override { return m_nWritten; }

protected:
    size_t OnSysWrite(const void* pBuffer, size_t nSize) override
    {
        const char* p = static_cast<const char*>(pBuffer);
        size_t nDone = 0;
        while (nDone < nSize) {
            ssize_t n = ::write(m_nFd, p + nDone, nSize - nDone);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_lasterror = wxSTREAM_WRITE_ERROR;
                break;
            }
            nDone += static_cast<size_t>(n);
        }
        m_nWritten += static_cast<wxFileOffset>(nDone);
        return nDone;
    }
    wxFileOffset OnSysTell() const override { return m_nWritten; }

private:
    int m_nFd;
    wxFileOffset m_nWritten = 0;
};

const int kMaxNameAttempts = 100;

// Six characters of a unique name. Not a secret: O_EXCL makes the file
// ours, the randomness only keeps retries rare.
std::string randomSuffix()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random(std::random_device{}());
    std::string suffix(6, 'x');
    for (char& ch : suffix)
        ch = kChars[random() % (sizeof(kChars) - 1)];
    return suffix;
}

// Creates a new file "<prefix>XXXXXX" with the permissions given (the
// kernel applies the process's mask to them). -1 when it cannot.
int createUnique(const std::string& prefix, mode_t permissions, std::string& path)
{
    for (int nAttempt = 0; nAttempt < kMaxNameAttempts; ++nAttempt) {
        path = prefix + randomSuffix();
        const int nFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (nFd >= 0 || errno != EEXIST)
            return nFd;
    }
    return -1;
}
}  // namespace

CSafeFileOutput::CSafeFileOutput(const wxString& strTargetPath, int nNewFileMode)
    : m_strTargetPath(strTargetPath), m_nNewFileMode(nNewFileMode)
{
}

CSafeFileOutput::~CSafeFileOutput() { discard(); }

bool CSafeFileOutput::open()
{
    discard();
    if (m_strTargetPath.empty())
        return false;
    wxFileName target(m_strTargetPath);
    wxString strDir = target.GetPath();
    if (strDir.empty())
        strDir = ".";
    const std::string prefix = (strDir + wxFILE_SEP_PATH + "." + target.GetFullName() + ".").utf8_string();
    // Keep the permissions of the file being replaced, or give the mode
    // asked for: the file is made private and then given that mode on its
    // descriptor. A new file without a mode of its own gets what any new
    // file of the user gets: the kernel applies the mask as it creates
    // it. The process-wide mask itself is never touched, since another
    // thread may create a file at any moment.
    struct stat st;
    const bool bReplacing = ::stat(m_strTargetPath.utf8_string().c_str(), &st) == 0;
    const bool bExactMode = bReplacing || m_nNewFileMode >= 0;
    const mode_t mode = bReplacing ? (st.st_mode & 07777) : static_cast<mode_t>(m_nNewFileMode);
    std::string path;
    const int nFd = createUnique(prefix, bExactMode ? 0600 : 0666, path);
    if (nFd < 0)
        return false;
    if (bExactMode)
        ::fchmod(nFd, mode);
    m_nFd = nFd;
    m_strTempPath = wxString::FromUTF8(path);
    m_pStream = std::make_unique<CFdOutputStream>(m_nFd);
    return true;
}

bool CSafeFileOutput::finish()
{
    if (m_bFinished)
        return true;
    if (m_nFd < 0 || !m_pStream)
        return false;
    bool bOk = m_pStream->IsOk();
    m_pStream.reset();
    bOk = ::fsync(m_nFd) == 0 && bOk;
    bOk = ::close(m_nFd) == 0 && bOk;
    m_nFd = -1;
    if (!bOk) {
        discard();
        return false;
    }
    m_bFinished = true;
    return true;
}

bool CSafeFileOutput::commit()
{
    if (!finish())
        return false;
    const bool bOk = ::rename(m_strTempPath.utf8_string().c_str(), m_strTargetPath.utf8_string().c_str()) == 0;
    if (bOk)
        m_strTempPath.clear();
    discard();
    return bOk;
}

void CSafeFileOutput::discard()
{
    m_bFinished = false;
    m_pStream.reset();
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    if (!m_strTempPath.empty()) {
        ::unlink(m_strTempPath.utf8_string().c_str());
        m_strTempPath.clear();
    }
}
