/*
 * Reads byte ranges of the course data file and keeps the message of the last failure.
 * streamBinaryData opens the file through openAtRange, which checks the range against the file's
 * size before seeking. It then reads the range in codec-sized blocks and hands each block to a
 * consumer. getBinaryData is built on streamBinaryData, and its consumer gathers the blocks into
 * one buffer. Each call opens and closes the file anew.
 */
#include "velmodata/OBLDataFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/types.h>
#include <vector>

#include "velmodata/OBLSupplementalDataCodec.h"

const char* const COBLDataFile::kDTZ_FileExtension = "dtz";
const char* const COBLDataFile::kAIF_FileExtension = "aif";

namespace {
struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// Size of an open file, or -1 when it cannot be told.
off_t fileSize(std::FILE* pFile)
{
    // Leaves the position at the end; openAtRange seeks to the offset afterwards.
    if (fseeko(pFile, 0, SEEK_END) != 0)
        return -1;
    return ftello(pFile);
}

// The range lies inside a file of the given size.
bool rangeFits(int nOffset, int nLength, off_t nFileSize)
{
    if (nOffset < 0 || nLength < 0 || nFileSize < 0)
        return false;
    // Summed in off_t, not int, so a large offset plus length cannot wrap. With a 100-byte file,
    // offset 90 and length 10 fit (100 <= 100), but length 11 does not.
    return static_cast<off_t>(nOffset) + static_cast<off_t>(nLength) <= nFileSize;
}

enum class eOpenResult { eOpened, eCannotOpen, eBadRange };

// The data file opened and positioned at the start of a range that lies
// wholly inside it.
CFilePtr openAtRange(const wxString& strPath, int nOffset, int nLength, eOpenResult& result)
{
    CFilePtr file(std::fopen(strPath.fn_str(), "rb"));
    if (!file) {
        result = eOpenResult::eCannotOpen;
        return file;
    }
    // The range is checked first, so no seek happens for a range that does not fit. Returning an
    // empty pointer closes the file that was opened.
    if (!rangeFits(nOffset, nLength, fileSize(file.get())) || fseeko(file.get(), nOffset, SEEK_SET) != 0) {
        result = eOpenResult::eBadRange;
        return CFilePtr();
    }
    result = eOpenResult::eOpened;
    return file;
}
}  // namespace

COBLDataFile::COBLDataFile(const wxFileName& dataFileName) : m_dataFileName(dataFileName) {}

void COBLDataFile::setOpenFailed()
{
    m_strErrorMsg = wxString::Format("The given data file '%s' could not be opened.", m_dataFileName.GetFullPath());
}

void COBLDataFile::setReadFailed(int nLength)
{
    m_strErrorMsg =
        wxString::Format("ERRROR: Failed to read '%d' bytes the data file '%s'.", nLength, m_dataFileName.GetFullPath());
}

bool COBLDataFile::streamBinaryData(int nOffset, int nLength, const BlockConsumer& consumer)
{
    eOpenResult result;
    CFilePtr file = openAtRange(m_dataFileName.GetFullPath(), nOffset, nLength, result);
    if (!file) {
        if (result == eOpenResult::eCannotOpen)
            setOpenFailed();
        else
            setReadFailed(nLength);
        return false;
    }
    const size_t nTotal = static_cast<size_t>(nLength);
    // For nLength 0 the block is empty, the loop never runs and the consumer is never called.
    // Blocks start at multiples of the codec block size counted from nOffset, so a consumer may
    // pass each one to transformBlock. For example, 40000 bytes arrive as 16384, 16384 and 7232.
    std::vector<unsigned char> block(std::min<size_t>(nTotal, COBLSupplementalDataCodec::kCodecBufferSize));
    for (size_t nDone = 0; nDone < nTotal;) {
        const size_t nWant = std::min(block.size(), nTotal - nDone);
        if (std::fread(block.data(), 1, nWant, file.get()) != nWant) {
            setReadFailed(nLength);
            return false;
        }
        if (!consumer(block.data(), nWant))
            return false;
        nDone += nWant;
    }
    return true;
}

bool COBLDataFile::getBinaryData(int nOffset, int nLength, unsigned char** ppData)
{
    if (!ppData)
        return false;
    *ppData = nullptr;

    // The buffer is allocated only once the range has been found to lie
    // inside the file.
    std::unique_ptr<unsigned char[]> pData;
    size_t nFilled = 0;
    bool bAllocFailed = false;
    const bool bOk = streamBinaryData(nOffset, nLength, [&](unsigned char* pBlock, size_t nBlockLength) {
        if (!pData) {
            // Allocated on the first block, that is only after the range check has passed. The
            // blocks add up to exactly nLength, so the copies below stay inside it.
            pData.reset(new (std::nothrow) unsigned char[static_cast<size_t>(nLength)]);
            bAllocFailed = !pData;
            if (bAllocFailed)
                return false;
        }
        std::memcpy(pData.get() + nFilled, pBlock, nBlockLength);
        nFilled += nBlockLength;
        return true;
    });
    if (!bOk) {
        // A stop by the consumer leaves the message unchanged, so an allocation failure has to set
        // one here.
        if (bAllocFailed)
            setReadFailed(nLength);
        return false;
    }
    if (!pData)
        pData.reset(new unsigned char[1]);  // an empty range: a valid, empty buffer
    *ppData = pData.release();
    return true;
}
