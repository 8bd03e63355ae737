// The markup text import: text with inline link elements
//   <link type="hyperlink" target="www.example.com"/>
// as the e-mail import writes its bodies.
//
// Checks: the model holds, in order, the words of the text between the
// elements and one link item per element of a known type, carrying its
// target; nothing else of the text is lost (an element of another type
// adds nothing and takes only itself away).
#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/TXTMarkupFileParser.h"
#include "velmodata/QVFormattingUtils.h"

namespace {

void appendWords(std::vector<wxString>& tokens, const wxString& strText)
{
    const std::vector<wxString> words = qvfuzz::splitWords(qvfuzz::blankedForWords(strText));
    tokens.insert(tokens.end(), words.begin(), words.end());
}

// Words as themselves, links as "\x01LINK type target".
std::vector<wxString> expectedTokens(const std::string& bytes)
{
    std::vector<wxString> tokens;
    for (const wxString& strLine : qvfuzz::expectedLines(bytes)) {
        const wxChar* p = strLine.wx_str();
        const size_t nLength = strLine.length();
        size_t nPending = 0;
        CQVFormattingUtils::CLinkElement element;
        for (size_t i = 0; i < nLength; ++i) {
            if (p[i] != '<' || !CQVFormattingUtils::matchLinkElement(p + i, nLength - i, &element))
                continue;
            appendWords(tokens, wxString(p + nPending, i - nPending));
            const wxString strType(p + i + element.m_nTypeStart, element.m_nTypeLength);
            if (strType == "hyperlink" || strType == "mailto")
                tokens.push_back("\x01LINK " + strType + " " +
                                 wxString(p + i + element.m_nTargetStart, element.m_nTargetLength));
            i += element.m_nLength - 1;
            nPending = i + 1;
        }
        appendWords(tokens, wxString(p + nPending, nLength - nPending));
    }
    return tokens;
}

std::vector<wxString> modelTokens(const CDataManager& dm)
{
    std::vector<wxString> tokens;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem->getDataInfoType() == eDITWord) {
            tokens.push_back(static_cast<const CDITWord*>(pItem)->getWord());
        } else if (pItem->getDataInfoType() == eDITLinkInfoRef) {
            const wxCLinkInfoListNode* pLinkNode = static_cast<const CDITLinkInfoRef*>(pItem)->getLinkInfoListNode();
            QV_FUZZ_CHECK(pLinkNode && pLinkNode->GetData(), "a link item has its record");
            const CLinkInfo* pLink = pLinkNode->GetData();
            tokens.push_back("\x01LINK " + pLink->getKeyword() + " " + pLink->getArg1());
        }
    }
    return tokens;
}

}  // namespace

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
        CTXTMarkupFileParser parser(&dm, qvfuzz::writeInput(pData, nSize, "input.txt_markup"));
        QV_FUZZ_CHECK(parser.load(), "the markup text loads");
    }
    const std::vector<wxString> expected = expectedTokens(bytes);
    const std::vector<wxString> tokens = modelTokens(dm);
    for (size_t i = 0; i < tokens.size() && i < expected.size(); ++i)
        QV_FUZZ_CHECK(tokens[i] == expected[i], "token " + std::to_string(i) + ": " + qvfuzz::show(tokens[i]) +
                                                    " instead of " + qvfuzz::show(expected[i]));
    QV_FUZZ_CHECK(tokens.size() == expected.size(),
                  std::to_string(tokens.size()) + " tokens instead of " + std::to_string(expected.size()));
    qvfuzz::checkSandbox();
    return 0;
}
