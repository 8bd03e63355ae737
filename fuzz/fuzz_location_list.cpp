// The location list of a course's supplemental data ("name,offset,length"
// per line, scrambled) and the reading of one item from the data member.
//
// The first two input bytes give the data member's size; the rest is the
// list's text, which the target scrambles as a course stores it.
//
// Checks: no crash or leak on any list; an accepted list has every item
// inside the data member, with a name of at most 259 characters; each item
// reads back as exactly its bytes of the data member, and scrambling and
// unscrambling it gives them back.
#include <cstring>
#include <memory>

#include <wx/filename.h>

#include "CourseArchive.h"
#include "FuzzSupport.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "velmodata/DataFileLocationInfo.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"

namespace {

class CLocationParser : public COBLFileParser {
public:
    CLocationParser(CDataManager* pDataManager, const wxString& strPath) : COBLFileParser(pDataManager, strPath) {}
    bool parse()
    {
        if (!openInputStream())
            return false;
        const bool bOk = parseSupplementalDataLocationFile();
        closeInputStream();
        return bOk;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::CInputReader input(pData, nSize);
    const size_t nDataSize = input.byte() | (input.byte() << 8);
    const std::string list = qvfuzz::scrambledLocationList(input.rest());

    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    dm.setEmbeddedFileTitle("course");
    std::string data(nDataSize, '\0');
    for (size_t i = 0; i < nDataSize; ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    const wxString strDataPath = dm.getTmpDirPath() + "course.dtz";
    qvfuzz::writeInput(data.data(), data.size(), "course.dtz");
    ::rename(qvfuzz::inputDir().utf8_string().append("course.dtz").c_str(), strDataPath.utf8_string().c_str());
    const wxString strListPath = dm.getTmpDirPath() + "course.adz";
    qvfuzz::writeInput(list.data(), list.size(), "course.adz");
    ::rename(qvfuzz::inputDir().utf8_string().append("course.adz").c_str(), strListPath.utf8_string().c_str());

    bool bAccepted;
    {
        CLocationParser parser(&dm, strListPath);
        bAccepted = parser.parse();
    }
    if (bAccepted) {
        COBLDataFile dataFile{wxFileName(strDataPath)};
        for (CDataFileLocationInfo* pLocation : *dm.getOBLDataFileLocationInfo()) {
            const int nOffset = pLocation->getOffset();
            const int nLength = pLocation->getLength();
            QV_FUZZ_CHECK(nOffset >= 0 && nLength >= 0 && static_cast<size_t>(nOffset) + nLength <= nDataSize,
                          "an item lies inside the data member");
            QV_FUZZ_CHECK(pLocation->getName().length() <= COBLFileParser::kMaxLocationNameLength,
                          "a name of at most 259 characters");
            unsigned char* pBytes = nullptr;
            QV_FUZZ_CHECK(dataFile.getBinaryData(nOffset, nLength, &pBytes), "an item inside the member reads");
            std::unique_ptr<unsigned char[]> pOwned(pBytes);
            QV_FUZZ_CHECK(nLength == 0 || std::memcmp(pBytes, data.data() + nOffset, nLength) == 0,
                          "an item reads as its bytes");
            COBLSupplementalDataCodec codec(pBytes, nLength);
            codec.encodeBuffer();
            codec.decodeBuffer();
            QV_FUZZ_CHECK(codec.getLength() == nLength &&
                              (nLength == 0 || std::memcmp(codec.getBuffer(), data.data() + nOffset, nLength) == 0),
                          "scrambled and unscrambled, the same bytes");
            QV_FUZZ_CHECK(codec.getBuffer() == nullptr || codec.getBuffer()[nLength] == 0,
                          "a NUL after the unscrambled bytes");
        }
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
