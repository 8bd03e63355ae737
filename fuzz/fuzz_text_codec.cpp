// The encoded document of a course file: two header lines (encoding tag,
// title) and a payload scrambled with the byte key stream.
//
// Checks: the header values are the file's first two lines (ends LF, CR LF
// or CR; blanks at the right end dropped; at most 4096 bytes kept); the
// decoded file is exactly the payload unscrambled, written only where it
// was asked to be, as a new private file; encoding that payload again
// under the title and decoding it gives the payload and the title back.
#include <sys/stat.h>

#include "FuzzSupport.h"
#include "velmodata/TextCodec.h"
#include "velmodata/TextDecoding.h"

namespace {

// One header line from nPos: its bytes (at most the limit) and the
// position after its end.
std::string headerLine(const std::string& bytes, size_t& nPos)
{
    std::string line;
    while (nPos < bytes.size()) {
        const char ch = bytes[nPos++];
        if (ch == '\n')
            break;
        if (ch == '\r') {
            if (nPos < bytes.size() && bytes[nPos] == '\n')
                ++nPos;
            break;
        }
        if (line.size() < CTextCodec::kMaxHeaderLineLength)
            line.push_back(ch);
    }
    return line;
}

wxString headerValue(const std::string& line)
{
    wxString strValue = CTextDecoding::decodeBytes(line);
    strValue.Trim(true);
    return strValue;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    size_t nPos = 0;
    const wxString strType = headerValue(headerLine(bytes, nPos));
    const wxString strTitle = headerValue(headerLine(bytes, nPos));
    std::string payload = bytes.substr(nPos);
    CTextCodec::transform(reinterpret_cast<unsigned char*>(payload.data()), payload.size(), 0);

    const wxString strSource = qvfuzz::writeInput(pData, nSize, "course.obl");
    const wxString strDecoded = qvfuzz::workDir() + "course.zip";
    {
        CTextCodec codec{wxFileName(strSource), wxFileName(strDecoded)};
        QV_FUZZ_CHECK(codec.getEncodingType() == strType, qvfuzz::show(codec.getEncodingType()) + " instead of " +
                                                              qvfuzz::show(strType));
        QV_FUZZ_CHECK(codec.getEmbeddedFileTitle() == strTitle,
                      qvfuzz::show(codec.getEmbeddedFileTitle()) + " instead of " + qvfuzz::show(strTitle));
        QV_FUZZ_CHECK(codec.decode(), "a readable file decodes");
    }
    QV_FUZZ_CHECK(qvfuzz::readFile(strDecoded) == payload, "the payload unscrambled");
    struct stat info;
    QV_FUZZ_CHECK(::lstat(strDecoded.utf8_string().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                      (info.st_mode & 0777) == 0600,
                  "a private file");

    // A title that fits on its header line comes back as it was (encode
    // takes it as a C string: a NUL would end it).
    const bool bPlainTitle = !strTitle.empty() && strTitle.find_first_of(wxString("\r\n") + wxChar(0)) == wxString::npos &&
                             strTitle.utf8_string().size() <= CTextCodec::kMaxHeaderLineLength;
    if (bPlainTitle) {
        const wxString strEncoded = qvfuzz::outputDir() + "again.obl";
        {
            CTextCodec codec{wxFileName(strDecoded), wxFileName(strEncoded)};
            QV_FUZZ_CHECK(codec.encode(strTitle.utf8_string().c_str()), "the payload encodes");
        }
        const wxString strAgain = qvfuzz::outputDir() + "again.zip";
        CTextCodec codec{wxFileName(strEncoded), wxFileName(strAgain)};
        QV_FUZZ_CHECK(codec.getEncodingType() == CTextCodec::kEncodingVersionCurrent, "the current tag");
        QV_FUZZ_CHECK(codec.getEmbeddedFileTitle() == strTitle, "the title back: " +
                                                                    qvfuzz::show(codec.getEmbeddedFileTitle()));
        QV_FUZZ_CHECK(codec.decode() && qvfuzz::readFile(strAgain) == payload, "the payload back");
    }
    qvfuzz::checkSandbox();
    return 0;
}
