// Reads a text file line by line in blocks, so a file of any size is never
// held whole. Each line is decoded on its own (UTF-8 where it is valid,
// otherwise Windows-1252); a file that starts with a UTF-16 byte-order
// mark is read as UTF-16 of that byte order.
#pragma once

#include <string>
#include <vector>

#include <wx/stream.h>
#include <wx/string.h>

class CTextLineReader {
public:
    static constexpr size_t kDefaultBlockSize = 64 * 1024;

    // The stream must outlive the reader. The block size is the most read
    // from the stream at a time.
    explicit CTextLineReader(wxInputStream& stream, size_t nBlockSize = kDefaultBlockSize);
    CTextLineReader(const CTextLineReader&) = delete;
    CTextLineReader& operator=(const CTextLineReader&) = delete;

    // The next line without its end (LF, CR LF or CR). A line end at the
    // end of the file opens no further line; a UTF-8 byte-order mark at the
    // start of the file is dropped (as is a UTF-16 one). False at the end of the stream and on a
    // read error (see hasReadError).
    bool readLine(wxString& strLine);

    bool hasReadError() const { return m_bReadError; }

private:
    enum eEncoding { eUndecided, eBytes, eUtf16LE, eUtf16BE };

    // False once nothing more can be read.
    bool fillBuffer();
    // Looks at the first bytes for a UTF-16 byte-order mark.
    void decideEncoding();
    bool readUtf16Line(wxString& strLine);
    // The next UTF-16 code unit; false at the end (an odd last byte is
    // dropped).
    bool readUtf16Unit(char16_t& unit);
    // Drops a UTF-8 byte-order mark from the start of the first line.
    void dropByteOrderMark();

    wxInputStream& m_stream;
    std::vector<char> m_buffer;
    size_t m_nPos = 0;
    size_t m_nEnd = 0;
    std::string m_lineBytes;
    std::u16string m_lineUnits;
    eEncoding m_eEncoding = eUndecided;
    bool m_bAtStart = true;
    bool m_bEndOfStream = false;
    bool m_bReadError = false;
    bool m_bSkipLineFeed = false;  // a CR ended the last line; an LF next belongs to it
};
