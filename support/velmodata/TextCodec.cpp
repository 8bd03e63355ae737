#include "velmodata/TextCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/log.h>

#include "velmodata/BuildSettings.h"
#include "velmodata/TextDecoding.h"

namespace {

const size_t kTransformBlockSize = 64 * 1024;
const mode_t kPrivateFileMode = 0600;

std::string toPath(const wxString& strPath) { return strPath.utf8_string(); }

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The header's line ends are the platform's; this one is LF.
const char kLineEnd[] = "\n";

// Reads the header lines a block at a time (the file stream has no buffer
// of its own) and tells where the payload begins.
class CHeaderReader {
public:
    explicit CHeaderReader(wxInputStream& stream) : m_stream(stream), m_buffer(4096) {}

    // One line without its end; at most nMax bytes are kept. False on a
    // read error.
    bool readLine(std::string& line, size_t nMax)
    {
        line.clear();
        int ch;
        while ((ch = next()) >= 0) {
            if (ch == '\n')
                return true;
            if (ch == '\r') {
                // CR LF is one line end; a lone CR ends the line too.
                if (peek() == '\n')
                    next();
                return !m_bError;
            }
            if (line.size() < nMax)
                line.push_back(static_cast<char>(ch));
        }
        return !m_bError;
    }

    // Bytes taken from the stream so far that belong to the header.
    wxFileOffset consumed() const { return m_nConsumed; }

private:
    int peek()
    {
        if (m_nPos == m_nEnd && !fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_nPos]);
    }
    int next()
    {
        const int ch = peek();
        if (ch >= 0) {
            ++m_nPos;
            ++m_nConsumed;
        }
        return ch;
    }
    bool fill()
    {
        m_nPos = m_nEnd = 0;
        if (m_bEnd)
            return false;
        m_stream.Read(m_buffer.data(), m_buffer.size());
        m_nEnd = m_stream.LastRead();
        const wxStreamError eError = m_stream.GetLastError();
        if (eError != wxSTREAM_NO_ERROR && eError != wxSTREAM_EOF)
            m_bError = true;
        if (eError != wxSTREAM_NO_ERROR || m_nEnd == 0)
            m_bEnd = true;
        return m_nEnd > 0;
    }

    wxInputStream& m_stream;
    std::vector<char> m_buffer;
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
    wxFileOffset m_nConsumed = 0;
    bool m_bEnd = false;
    bool m_bError = false;
};

wxString headerValue(const std::string& bytes)
{
    wxString strValue = CTextDecoding::decodeBytes(bytes);
    strValue.Trim(true);
    return strValue;
}

}  // namespace

CTextCodec::CTextCodec() = default;

CTextCodec::CTextCodec(const wxFileName& srcFileName, const wxFileName& destFileName)
    : m_srcFileName(srcFileName), m_destFileName(destFileName)
{
}

CTextCodec::CTextCodec(const CTextCodec& other)
    : m_srcFileName(other.m_srcFileName),
      m_destFileName(other.m_destFileName),
      m_strEncodingType(other.m_strEncodingType),
      m_strEmbeddedFileTitle(other.m_strEmbeddedFileTitle)
{
}

CTextCodec& CTextCodec::operator=(const CTextCodec& other)
{
    if (this != &other) {
        closeSrc();
        abandonDest();
        m_srcFileName = other.m_srcFileName;
        m_destFileName = other.m_destFileName;
        m_strEncodingType = other.m_strEncodingType;
        m_strEmbeddedFileTitle = other.m_strEmbeddedFileTitle;
    }
    return *this;
}

CTextCodec::~CTextCodec()
{
    closeSrc();
    abandonDest();
}

void CTextCodec::zeroInit()
{
    closeSrc();
    abandonDest();
    m_srcFileName.Clear();
    m_destFileName.Clear();
    m_strEncodingType.clear();
    m_strEmbeddedFileTitle.clear();
}

wxFileName CTextCodec::getDestFileName()
{
    if (!m_destFileName.HasName() && !m_destFileName.HasExt()) {
        m_destFileName.SetName(m_srcFileName.GetName());
        m_destFileName.SetExt(m_srcFileName.GetExt());
    }
    return m_destFileName;
}

wxString CTextCodec::getEncodingType()
{
    if (m_strEncodingType.empty() && openSrc()) {
        readHeaderLines();
        closeSrc();
    }
    return m_strEncodingType;
}

wxString CTextCodec::getEmbeddedFileTitle()
{
    if (m_strEmbeddedFileTitle.empty() && openSrc()) {
        readHeaderLines();
        closeSrc();
    }
    return m_strEmbeddedFileTitle;
}

void CTextCodec::transform(unsigned char* pData, size_t nLength, unsigned long long nKeyIndex)
{
    // Key number i is start + i * addend (mod 256), so the stream goes on
    // from wherever the run begins.
    unsigned char byKey = static_cast<unsigned char>(qv_build::kTextCodecKeyStart +
                                                     (nKeyIndex & 0xFF) * qv_build::kTextCodecKeyAddend);
    for (size_t i = 0; i < nLength; ++i) {
        pData[i] ^= byKey;
        byKey = static_cast<unsigned char>(byKey + qv_build::kTextCodecKeyAddend);
    }
}

bool CTextCodec::decode()
{
    if (!openSrc() || !openDestNew())
        return false;
    if (!readHeaderLines() || !applyTransform() || !closeDest()) {
        abandonDest();
        closeSrc();
        return false;
    }
    closeSrc();
    return true;
}

bool CTextCodec::encode(const char* pszTitle)
{
    wxString strTitle = pszTitle ? wxString::FromUTF8(pszTitle) : wxString();
    if (strTitle.empty())
        strTitle = m_srcFileName.GetName();
    if (!openSrc() || !openDestReplacing())
        return false;
    const std::string header =
std::string(kEncodingVersionCurrent) + kLineEnd + strTitle.utf8_string() + kLineEnd;
    if (m_pSrcStream->SeekI(0) == wxInvalidOffset || !writeBytes(header.data(), header.size()) ||
        !applyTransform() || !closeDest()) {
        abandonDest();
        closeSrc();
        return false;
    }
    closeSrc();
    return true;
}

bool CTextCodec::openSrc()
{
    if (m_pSrcStream)
        return true;
    if (!m_srcFileName.IsOk())
        return false;
    const int nFd = ::open(toPath(m_srcFileName.GetFullPath()).c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    struct stat info;
    if (::fstat(nFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(nFd);
        return false;
    }
    // The stream owns the descriptor from here on.
    m_pSrcStream = std::make_unique<wxFileInputStream>(nFd);
    return m_pSrcStream->IsOk();
}

bool CTextCodec::openDestNew()
{
    if (m_pDestStream)
        return true;
    const wxString strPath = getDestFileName().GetFullPath();
    if (!getDestFileName().HasName() && !getDestFileName().HasExt())
        return false;
    const std::string path = toPath(strPath);
    // Whatever holds the name (a stale file, a link) is removed, never
    // written through; the file is then made new.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    const int nFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (nFd < 0)
        return false;
    m_pDestStream = std::make_unique<wxFileOutputStream>(nFd);
    m_strDestWritePath = strPath;
    m_strDestFinalPath.clear();
    return true;
}

bool CTextCodec::openDestReplacing()
{
    if (m_pDestStream)
        return true;
    const wxFileName target = getDestFileName();
    if (!target.HasName() && !target.HasExt())
        return false;
    const wxString strTarget = target.GetFullPath();
    const wxString strDir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    std::string templ = toPath(strDir + wxFILE_SEP_PATH + "." + target.GetFullName() + ".XXXXXX");
    const int nFd = ::mkstemp(templ.data());
    if (nFd < 0)
        return false;
    // The replacement keeps the permissions of the file it replaces; a new
    // file gets what any new file of the user gets.
    mode_t mode = 0666 & ~currentUmask();
    struct stat info;
    if (::stat(toPath(strTarget).c_str(), &info) == 0)
        mode = info.st_mode & 07777;
    ::fchmod(nFd, mode);
    ::fcntl(nFd, F_SETFD, FD_CLOEXEC);
    m_pDestStream = std::make_unique<wxFileOutputStream>(nFd);
    m_strDestWritePath = wxString::FromUTF8(templ);
    m_strDestFinalPath = strTarget;
    return true;
}

bool CTextCodec::closeSrc()
{
    m_pSrcStream.reset();
    return true;
}

bool CTextCodec::closeDest()
{
    if (!m_pDestStream)
        return true;
    // The stream has no buffer of its own: every write has reached the
    // file already.
    bool bOk = m_pDestStream->IsOk();
    // A replacement must be on the disk before it takes the target's place.
    if (bOk && !m_strDestFinalPath.empty())
        bOk = ::fsync(m_pDestStream->GetFile()->fd()) == 0;
    {
        wxLogNull noLog;  // the failure is the result
        bOk = m_pDestStream->Close() && bOk;
    }
    m_pDestStream.reset();
    if (!bOk)
        return false;
    if (!m_strDestFinalPath.empty()) {
        if (::rename(toPath(m_strDestWritePath).c_str(), toPath(m_strDestFinalPath).c_str()) != 0)
            return false;
    }
    m_strDestWritePath.clear();
    m_strDestFinalPath.clear();
    return true;
}

void CTextCodec::abandonDest()
{
    if (m_pDestStream) {
        wxLogNull noLog;
        m_pDestStream->Close();
        m_pDestStream.reset();
    }
    if (!m_strDestWritePath.empty())
        ::unlink(toPath(m_strDestWritePath).c_str());
    m_strDestWritePath.clear();
    m_strDestFinalPath.clear();
}

bool CTextCodec::readHeaderLines()
{
    if (!m_pSrcStream || m_pSrcStream->SeekI(0) == wxInvalidOffset)
        return false;
    CHeaderReader reader(*m_pSrcStream);
    std::string type, title;
    if (!reader.readLine(type, kMaxHeaderLineLength) || !reader.readLine(title, kMaxHeaderLineLength))
        return false;
    m_strEncodingType = headerValue(type);
    m_strEmbeddedFileTitle = headerValue(title);
    // The reader took whole blocks: the payload starts right after the
    // second line's end.
    return m_pSrcStream->SeekI(reader.consumed()) != wxInvalidOffset;
}

bool CTextCodec::applyTransform()
{
    if (!m_pSrcStream || !m_pDestStream)
        return false;
    std::vector<unsigned char> block(kTransformBlockSize);
    unsigned long long nKeyIndex = 0;
    for (;;) {
        m_pSrcStream->Read(block.data(), block.size());
        const size_t nRead = m_pSrcStream->LastRead();
        const wxStreamError eError = m_pSrcStream->GetLastError();
        if (eError != wxSTREAM_NO_ERROR && eError != wxSTREAM_EOF)
            return false;
        if (nRead == 0)
            return true;
        transform(block.data(), nRead, nKeyIndex);
        nKeyIndex += nRead;
        if (!writeBytes(block.data(), nRead))
            return false;
        if (eError == wxSTREAM_EOF)
            return true;
    }
}

bool CTextCodec::writeBytes(const void* pData, size_t nLength)
{
    if (nLength == 0)
        return true;
    wxLogNull noLog;  // a failed write is reported through the result
    return m_pDestStream->Write(pData, nLength).LastWrite() == nLength && m_pDestStream->IsOk();
}
