// The plain-text import: a file read line by line, cut into chunks,
// cleaned, reflowed and split into words, then paged.
//
// Checks: every word of the file reaches the model, unchanged and in
// order; the load succeeds; the document is paged (280 words a page); no
// file is written outside the working folder.
#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/TXTFileParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    {
        CTXTFileParser parser(&dm, qvfuzz::writeInput(pData, nSize, "input.txt"));
        QV_FUZZ_CHECK(parser.load(), "the text loads");
    }
    const std::vector<wxString> expected = qvfuzz::expectedFileWords(bytes);
    const std::vector<wxString> words = qvfuzz::modelWords(dm);
    for (size_t i = 0; i < words.size() && i < expected.size(); ++i)
        QV_FUZZ_CHECK(words[i] == expected[i], "word " + std::to_string(i) + ": " + qvfuzz::show(words[i]) +
                                                   " instead of " + qvfuzz::show(expected[i]));
    QV_FUZZ_CHECK(words.size() == expected.size(),
                  std::to_string(words.size()) + " words instead of " + std::to_string(expected.size()));
    size_t nPageStarts = 0;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() == eDITPageInfoRef)
            ++nPageStarts;
    }
    if (!words.empty())
        QV_FUZZ_CHECK(nPageStarts > 0, "a document with words has pages");
    qvfuzz::checkSandbox();
    return 0;
}
