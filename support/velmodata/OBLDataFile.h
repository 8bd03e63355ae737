// Reads byte ranges of a course's data file (the "dtz" member of an OBL
// course), where the course's supplemental items lie one after another.
#pragma once

#include <cstddef>
#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

class COBLDataFile {
public:
    static const char* const kDTZ_FileExtension;  // "dtz"
    static const char* const kAIF_FileExtension;  // "aif"

    explicit COBLDataFile(const wxFileName& dataFileName);

    // On success *ppData receives a new buffer (release it with delete[])
    // of exactly nLength bytes, the file's bytes from nOffset on. On failure
    // *ppData is null and getErrorMsg tells why. The offset and length come
    // from a file too: a negative one, or a range past the end of the data
    // file, fails before anything is allocated.
    bool getBinaryData(int nOffset, int nLength, unsigned char** ppData);

    // The same range handed to the consumer in blocks of the scrambler's
    // block size (the last may be shorter), so that a large item need not be
    // held in memory at once. The consumer may change the block in place; it
    // returns false to stop, which makes this return false with the error
    // message unchanged. Range and read failures are reported as by
    // getBinaryData.
    using BlockConsumer = std::function<bool(unsigned char* pBlock, size_t nBlockLength)>;
    bool streamBinaryData(int nOffset, int nLength, const BlockConsumer& consumer);

    // The message of the last failure; empty until one happens.
    wxString getErrorMsg() const { return m_strErrorMsg; }

private:
    void setOpenFailed();
    void setReadFailed(int nLength);

    wxFileName m_dataFileName;
    wxString m_strErrorMsg;
};
