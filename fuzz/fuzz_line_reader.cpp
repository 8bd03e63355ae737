// The line reader of every text import. The first input byte picks the
// block size (so a line end, a CR LF pair or a byte-order mark falls on a
// block's edge); the rest is the file.
//
// Checks: the lines are exactly the ones the bytes hold (cut at LF, CR LF
// or CR, marks dropped, each line decoded on its own), whatever the block
// size, and no read error is reported for a memory stream.
#include <wx/mstream.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel_serializer/TextLineReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const size_t nBlockSize = 1 + pData[0] % 16;
    const std::string bytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const std::vector<wxString> expected = qvfuzz::expectedLines(bytes);
    for (size_t nBlock : {nBlockSize, CTextLineReader::kDefaultBlockSize}) {
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        CTextLineReader reader(stream, nBlock);
        std::vector<wxString> lines;
        wxString strLine;
        while (reader.readLine(strLine)) {
            lines.push_back(strLine);
            QV_FUZZ_CHECK(lines.size() <= expected.size(), "more lines than the bytes hold");
        }
        QV_FUZZ_CHECK(!reader.hasReadError(), "a memory stream reads without error");
        for (size_t i = 0; i < lines.size() && i < expected.size(); ++i)
            QV_FUZZ_CHECK(lines[i] == expected[i], "line " + std::to_string(i) + " with blocks of " +
                                                       std::to_string(nBlock) + ": " + qvfuzz::show(lines[i]) +
                                                       " instead of " + qvfuzz::show(expected[i]));
        QV_FUZZ_CHECK(lines.size() == expected.size(),
                      std::to_string(lines.size()) + " lines instead of " + std::to_string(expected.size()));
    }
    return 0;
}
