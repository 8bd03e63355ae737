#include "serializer/SafeFileOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

mode_t currentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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
    std::string templ = (strDir + wxFILE_SEP_PATH + "." + target.GetFullName() + ".XXXXXX").utf8_string();
    int nFd = ::mkstemp(templ.data());
    if (nFd < 0)
        return false;
    // Keep the permissions of the file being replaced; a new file gets
    // what any new file of the user gets.
    struct stat st;
    mode_t mode = m_nNewFileMode >= 0 ? static_cast<mode_t>(m_nNewFileMode) : (0666 & ~currentUmask());
    if (::stat(m_strTargetPath.utf8_string().c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    ::fchmod(nFd, mode);
    m_nFd = nFd;
    m_strTempPath = wxString::FromUTF8(templ);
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
