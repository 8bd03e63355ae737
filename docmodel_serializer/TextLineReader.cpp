/*
 * Turns a byte stream into decoded lines. The first readLine call runs decideEncoding, which looks
 * at the first two buffered bytes. After that, each call either gathers bytes up to a line end and
 * decodes them together, or gathers UTF-16 units. fillBuffer records end of stream and read errors
 * in flags that readLine and hasReadError use. m_bSkipLineFeed carries a CR across calls and
 * refills, so a CR LF split between two reads is still one line end.
 */
#include "docmodel_serializer/TextLineReader.h"

#include "velmodata/TextDecoding.h"

namespace {
// The UTF-8 byte-order mark; sizeof also counts the closing NUL, hence the - 1 below.
const char kByteOrderMark[] = "\xEF\xBB\xBF";
}  // namespace

CTextLineReader::CTextLineReader(wxInputStream& stream, size_t nBlockSize)
    : m_stream(stream), m_buffer(nBlockSize > 2 ? nBlockSize : 2)
{
}

bool CTextLineReader::fillBuffer()
{
    m_nPos = 0;
    m_nEnd = 0;
    if (m_bEndOfStream)
        return false;
    // A refill overwrites the buffer from its start; callers call it only once every buffered byte
    // is used.
    m_stream.Read(m_buffer.data(), m_buffer.size());
    m_nEnd = m_stream.LastRead();
    const wxStreamError eError = m_stream.GetLastError();
    // End of file is a normal end; any other stream error is kept for hasReadError.
    if (eError != wxSTREAM_NO_ERROR && eError != wxSTREAM_EOF)
        m_bReadError = true;
    // A stream that gives nothing without saying why has ended too.
    if (eError != wxSTREAM_NO_ERROR || m_nEnd == 0)
        m_bEndOfStream = true;
    // Bytes that came with an error are still handed out; the next call then returns false at
    // once.
    return m_nEnd > 0;
}

void CTextLineReader::dropByteOrderMark()
{
    // The mark holds no line end, so it always lies in the first line.
    if (!m_bAtStart)
        return;
    m_bAtStart = false;
    const size_t nMark = sizeof(kByteOrderMark) - 1;
    if (m_lineBytes.compare(0, nMark, kByteOrderMark) == 0)
        m_lineBytes.erase(0, nMark);
}

void CTextLineReader::decideEncoding()
{
    m_eEncoding = eBytes;
    if (m_nPos == m_nEnd)
        fillBuffer();
    // A mark cut by a short first read: top the buffer up by one byte.
    if (m_nEnd - m_nPos == 1 && !m_bEndOfStream) {
        m_stream.Read(m_buffer.data() + m_nEnd, 1);
        m_nEnd += m_stream.LastRead();
        const wxStreamError eError = m_stream.GetLastError();
        if (eError != wxSTREAM_NO_ERROR && eError != wxSTREAM_EOF)
            m_bReadError = true;
        if (eError != wxSTREAM_NO_ERROR)
            m_bEndOfStream = true;
    }
    // Fewer than two bytes cannot hold a UTF-16 mark, so a one-byte file is read as bytes.
    if (m_nEnd - m_nPos < 2)
        return;
    const unsigned char b0 = static_cast<unsigned char>(m_buffer[m_nPos]);
    const unsigned char b1 = static_cast<unsigned char>(m_buffer[m_nPos + 1]);
    // Only UTF-16 marks are looked for here; a UTF-8 mark stays eBytes and is removed later by
    // dropByteOrderMark.
    if (b0 == 0xFF && b1 == 0xFE)
        m_eEncoding = eUtf16LE;
    else if (b0 == 0xFE && b1 == 0xFF)
        m_eEncoding = eUtf16BE;
    if (m_eEncoding != eBytes) {
        // Skips the mark and clears m_bAtStart, so dropByteOrderMark does nothing for a UTF-16
        // file.
        m_nPos += 2;
        m_bAtStart = false;
    }
}

bool CTextLineReader::readUtf16Unit(char16_t& unit)
{
    unsigned char bytes[2];
    for (unsigned char& byte : bytes) {
        if (m_nPos == m_nEnd && !fillBuffer())
            return false;
        byte = static_cast<unsigned char>(m_buffer[m_nPos++]);
    }
    // Bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    unit = m_eEncoding == eUtf16LE ? static_cast<char16_t>(bytes[0] | (bytes[1] << 8))
                                   : static_cast<char16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool CTextLineReader::readUtf16Line(wxString& strLine)
{
    m_lineUnits.clear();
    char16_t unit = 0;
    while (readUtf16Unit(unit)) {
        // An LF right after the CR that ended the last line is swallowed: "a\r\nb" gives "a" then
        // "b", with no empty line between.
        if (m_bSkipLineFeed) {
            m_bSkipLineFeed = false;
            if (unit == u'\n')
                continue;
        }
        if (unit == u'\n' || unit == u'\r') {
            m_bSkipLineFeed = unit == u'\r';
            strLine = CTextDecoding::decodeUtf16(m_lineUnits.data(), m_lineUnits.size());
            return true;
        }
        m_lineUnits.push_back(unit);
    }
    // A last line without a line end is still returned; a line end at the end of the file opens no
    // empty line.
    if (m_lineUnits.empty())
        return false;
    strLine = CTextDecoding::decodeUtf16(m_lineUnits.data(), m_lineUnits.size());
    return true;
}

bool CTextLineReader::readLine(wxString& strLine)
{
    if (m_eEncoding == eUndecided)
        decideEncoding();
    if (m_eEncoding != eBytes)
        return readUtf16Line(strLine);
    m_lineBytes.clear();
    for (;;) {
        if (m_nPos == m_nEnd && !fillBuffer())
            break;
        if (m_bSkipLineFeed) {
            m_bSkipLineFeed = false;
            // The skipped LF may be the first byte of a freshly filled buffer.
            if (m_buffer[m_nPos] == '\n') {
                ++m_nPos;
                continue;
            }
        }
        const char* pStart = m_buffer.data() + m_nPos;
        const char* pEnd = m_buffer.data() + m_nEnd;
        const char* p = pStart;
        // A line longer than the buffer is built across several passes in m_lineBytes.
        while (p < pEnd && *p != '\n' && *p != '\r')
            ++p;
        m_lineBytes.append(pStart, p);
        m_nPos = p - m_buffer.data();
        if (p < pEnd) {
            m_bSkipLineFeed = *p == '\r';
            ++m_nPos;
            // The mark is checked only once the whole first line is gathered, so a mark split
            // across two reads is still found.
            dropByteOrderMark();
            strLine = CTextDecoding::decodeBytes(m_lineBytes);
            return true;
        }
    }
    // The last line of a file that does not end with a line end.
    dropByteOrderMark();
    if (m_lineBytes.empty())
        return false;
    strLine = CTextDecoding::decodeBytes(m_lineBytes);
    return true;
}
