// The character parser, the last step of nearly every import: a text
// becomes word, space and newline items.
//
// Checks: the words of the model are exactly the words of the text (after
// the cleaning's blanking); every LF gives one newline item; no two space
// items stand together, and, with lines trimmed, no space item touches a
// line's start or end; words are numbered 1, 2, 3... in order.
#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "velmodata/TextDecoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const bool bTrim = pData[0] & 1;
    const wxString strText = CTextDecoding::decodeBytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    CCharacterParser parser(&dm, strText);
    parser.setTrimLinesFlag(bTrim);
    QV_FUZZ_CHECK(parser.load(), qvfuzz::show(strText));

    const std::vector<wxString> expected = qvfuzz::splitWords(qvfuzz::blankedForWords(strText));
    QV_FUZZ_CHECK(qvfuzz::modelWords(dm) == expected, qvfuzz::show(strText));

    // CR LF and a lone CR are line ends too.
    size_t nLineEnds = 0;
    for (size_t i = 0; i < strText.length(); ++i) {
        if (strText[i] == '\n' || (strText[i] == '\r' && !(i + 1 < strText.length() && strText[i + 1] == '\n')))
            ++nLineEnds;
    }
    size_t nNewlines = 0;
    wxUint32 nWordIndex = 0;
    eDataInfoType ePrevious = eDITNewline;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const eDataInfoType eType = pNode->GetData()->getDataInfoType();
        QV_FUZZ_CHECK(eType == eDITWord || eType == eDITSpace || eType == eDITNewline, "only words, spaces, newlines");
        if (eType == eDITNewline)
            ++nNewlines;
        if (eType == eDITWord)
            QV_FUZZ_CHECK(static_cast<const CDITWord*>(pNode->GetData())->getWordIndex() == ++nWordIndex,
                          "words are numbered in order");
        if (eType == eDITSpace) {
            QV_FUZZ_CHECK(ePrevious != eDITSpace, "one space item per run of blanks: " + qvfuzz::show(strText));
            if (bTrim)
                QV_FUZZ_CHECK(ePrevious != eDITNewline && pNode->GetNext() &&
                                  pNode->GetNext()->GetData()->getDataInfoType() != eDITNewline,
                              "trimmed lines: " + qvfuzz::show(strText));
        }
        ePrevious = eType;
    }
    QV_FUZZ_CHECK(nNewlines == nLineEnds, qvfuzz::show(strText));
    return 0;
}
