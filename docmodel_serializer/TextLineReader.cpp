#include "docmodel_serializer/TextLineReader.h"

#include "velmodata/TextDecoding.h"

namespace {
const char kByteOrderMark[] = "\xEF\xBB\xBF";
}  // namespace

CTextLineReader::CTextLineReader(wxInputStream& stream, size_t nBlockSize)
    : m_stream(stream), m_buffer(nBlockSize > 0 ? nBlockSize : 1)
{
}

bool CTextLineReader::fillBuffer()
{
    m_nPos = 0;
    m_nEnd = 0;
    if (m_bEndOfStream)
        return false;
    m_stream.Read(m_buffer.data(), m_buffer.size());
    m_nEnd = m_stream.LastRead();
    const wxStreamError eError = m_stream.GetLastError();
    if (eError != wxSTREAM_NO_ERROR && eError != wxSTREAM_EOF)
        m_bReadError = true;
    // A stream that gives nothing without saying why has ended too.
    if (eError != wxSTREAM_NO_ERROR || m_nEnd == 0)
        m_bEndOfStream = true;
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

bool CTextLineReader::readLine(wxString& strLine)
{
    m_lineBytes.clear();
    for (;;) {
        if (m_nPos == m_nEnd && !fillBuffer())
            break;
        if (m_bSkipLineFeed) {
            m_bSkipLineFeed = false;
            if (m_buffer[m_nPos] == '\n') {
                ++m_nPos;
                continue;
            }
        }
        const char* pStart = m_buffer.data() + m_nPos;
        const char* pEnd = m_buffer.data() + m_nEnd;
        const char* p = pStart;
        while (p < pEnd && *p != '\n' && *p != '\r')
            ++p;
        m_lineBytes.append(pStart, p);
        m_nPos = p - m_buffer.data();
        if (p < pEnd) {
            m_bSkipLineFeed = *p == '\r';
            ++m_nPos;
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
