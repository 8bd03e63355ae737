// The encoded document of a course file: two plain header lines (the
// encoding type tag and the embedded file title) and a payload scrambled
// with the program's byte key stream. Decoding writes the unscrambled
// payload (for a course, a zip archive); encoding writes a whole encoded
// document from a plain file.
//
// Header lines end at LF, CR LF or a lone CR; the line end and the blanks
// at the right end are not part of the value. Their bytes become text
// through the one decoding helper (UTF-8 where valid, else Windows-1252);
// a header line keeps at most kMaxHeaderLineLength bytes, the rest of it
// is skipped, so a file that is not a course never fills the memory.
//
// The codec owns its two streams. Use it on one thread at a time.
#pragma once

#include <memory>

#include <wx/filename.h>
#include <wx/string.h>
#include <wx/wfstream.h>

class CTextCodec {
public:
    static constexpr const char* kEncodingVersion1 = "<encver22>";
    // The tag that encode writes.
    static constexpr const char* kEncodingVersionCurrent = kEncodingVersion1;
    static constexpr size_t kMaxHeaderLineLength = 4096;

    CTextCodec();
    CTextCodec(const wxFileName& srcFileName, const wxFileName& destFileName);
    // Names and header values are copied; streams never are.
    CTextCodec(const CTextCodec& other);
    CTextCodec& operator=(const CTextCodec& other);
    virtual ~CTextCodec();

    // Clears both names and both header values and closes both streams.
    void zeroInit();

    void setSrcFileName(const wxFileName& fileName) { m_srcFileName = fileName; }
    void setDestFileName(const wxFileName& fileName) { m_destFileName = fileName; }
    const wxFileName& getSrcFileName() const { return m_srcFileName; }
    // A destination without a file name first takes the source's name and
    // extension, keeping its own folder.
    wxFileName getDestFileName();

    // The header values, read (both at once) on the first question while
    // the value is still empty; empty when the source cannot be opened.
    wxString getEncodingType();
    wxString getEmbeddedFileTitle();

    // Writes the unscrambled payload to the destination, which is created
    // new (0600; an existing file or link of that name is removed first,
    // never written through). False at the first failing step: the source
    // or destination cannot be opened, a read or write fails, or the close
    // fails; a partly written destination is removed.
    bool decode();
    // Writes an encoded document: the current version tag, the title (a
    // UTF-8 C string; null or empty gives the source's name without its
    // extension) and the scrambled source. The destination is replaced only
    // when the whole document was written and closed; any failed write
    // leaves an existing destination as it was and gives false.
    bool encode(const char* pszTitle = nullptr);

    // The key stream applied to a run of payload bytes; nKeyIndex is the
    // position of the run's first byte in the payload. Its own inverse.
    static void transform(unsigned char* pData, size_t nLength, unsigned long long nKeyIndex);

private:
    bool openSrc();
    bool openDestNew();
    bool openDestReplacing();
    bool closeSrc();
    bool closeDest();
    // Discards an unfinished destination: the file is removed.
    void abandonDest();
    bool readHeaderLines();
    bool readHeaderLine(wxString& strValue);
    bool applyTransform();
    bool writeBytes(const void* pData, size_t nLength);

    wxFileName m_srcFileName;
    wxFileName m_destFileName;
    wxString m_strEncodingType;
    wxString m_strEmbeddedFileTitle;
    std::unique_ptr<wxFileInputStream> m_pSrcStream;
    std::unique_ptr<wxFileOutputStream> m_pDestStream;
    // The file m_pDestStream writes (a sibling temporary file while
    // encoding), and the one it replaces once complete (empty: none).
    wxString m_strDestWritePath;
    wxString m_strDestFinalPath;
};
