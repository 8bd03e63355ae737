#include "docmodel_serializer/TXTMarkupFileParser.h"

#include <string_view>

#include <wx/regex.h>

#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/TextLineReader.h"
#include "velmodata/VelmoColours.h"

namespace {

const wxChar* const kLinkElementPattern = wxS("<link type=\"([^\"]+)\" target=\"([^\"]+)\"/>");
const wxChar* const kElementStart = wxS("<link");
const size_t kElementStartLength = 5;

struct CLinkTypeInfo {
    const char* m_pszKeyword;
    CLinkInfo::eLinkType m_eType;
};
const CLinkTypeInfo kLinkTypes[] = {
    {"hyperlink", CLinkInfo::eLinkHyperlink},
    {"mailto", CLinkInfo::eLinkMailto},
};

// The next piece of text that looks like an element: "<link", at least one
// character other than '>', then '>'. Gives its start and sets its end
// (past the '>'); npos when there is none from nFrom on. Each character is
// looked at a bounded number of times, however many elements a line holds.
size_t findElement(std::wstring_view text, size_t nFrom, size_t& nEnd)
{
    for (;;) {
        const size_t nStart = text.find(kElementStart, nFrom);
        if (nStart == std::wstring_view::npos)
            return std::wstring_view::npos;
        const size_t nBody = nStart + kElementStartLength;
        if (nBody < text.size() && text[nBody] != '>') {
            const size_t nClose = text.find(L'>', nBody + 1);
            // No '>' after this start means none after any later one either.
            if (nClose == std::wstring_view::npos)
                return std::wstring_view::npos;
            nEnd = nClose + 1;
            return nStart;
        }
        nFrom = nStart + 1;
    }
}

}  // namespace

CTXTMarkupFileParser::CTXTMarkupFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
}

CTXTMarkupFileParser::~CTXTMarkupFileParser() = default;

bool CTXTMarkupFileParser::doPreLoad()
{
    if (!m_pDataManager || !CFileParser::doPreLoad())
        return false;
    wxFileName documentName(m_fileName);
    documentName.SetExt(kTXTMarkupExtension);
    m_pDataManager->setFileName(documentName);
    return true;
}

bool CTXTMarkupFileParser::doLoad()
{
    if (!m_pDataManager || !m_pInputStream || !compilePattern())
        return false;
    CTextLineReader reader(*m_pInputStream);
    wxString strLine;
    while (reader.readLine(strLine)) {
        strLine += wxChar(CVelmoChars::kNewlineChar);
        if (!handleParseData(strLine))
            return false;
    }
    return !reader.hasReadError();
}

bool CTXTMarkupFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}

bool CTXTMarkupFileParser::compilePattern()
{
    if (m_pLinkElementRegex)
        return true;
    auto pRegex = std::make_unique<wxRegEx>();
    if (!pRegex->Compile(kLinkElementPattern, wxRE_EXTENDED))
        return false;
    m_pLinkElementRegex = std::move(pRegex);
    return true;
}

bool CTXTMarkupFileParser::handleParseData(const wxString& strText)
{
    if (!m_pDataManager || !compilePattern())
        return false;
    const std::wstring_view text(strText.wx_str(), strText.length());
    // The text from nPending on is not split yet; elements that are not
    // links stay part of it.
    size_t nPending = 0;
    size_t nFrom = 0;
    size_t nEnd = 0;
    size_t nStart;
    while ((nStart = findElement(text, nFrom, nEnd)) != std::wstring_view::npos) {
        nFrom = nEnd;
        wxString strType, strTarget;
        if (!matchLinkElement(wxString(text.data() + nStart, nEnd - nStart), strType, strTarget))
            continue;
        if (!splitText(text.data() + nPending, nStart - nPending) || !addLink(strType, strTarget))
            return false;
        nPending = nEnd;
    }
    return splitText(text.data() + nPending, text.size() - nPending);
}

bool CTXTMarkupFileParser::handleParseLink(const wxString& strElement)
{
    if (!m_pDataManager || !compilePattern())
        return false;
    wxString strType, strTarget;
    return matchLinkElement(strElement, strType, strTarget) && addLink(strType, strTarget);
}

bool CTXTMarkupFileParser::matchLinkElement(const wxString& strElement, wxString& strType, wxString& strTarget)
{
    if (!m_pLinkElementRegex->Matches(strElement))
        return false;
    strType = m_pLinkElementRegex->GetMatch(strElement, 1);
    strTarget = m_pLinkElementRegex->GetMatch(strElement, 2);
    return true;
}

bool CTXTMarkupFileParser::addLink(const wxString& strType, const wxString& strTarget)
{
    for (const CLinkTypeInfo& linkType : kLinkTypes) {
        if (strType != linkType.m_pszKeyword)
            continue;
        auto* pLinkInfo = new CLinkInfo;
        pLinkInfo->setType(linkType.m_eType);
        pLinkInfo->setKeyword(linkType.m_pszKeyword);
        pLinkInfo->setArg1(strTarget);
        wxCLinkInfoListNode* pLinkNode = m_pDataManager->addLink(pLinkInfo);
        return pLinkNode && m_pDataManager->addData(new CDITLinkInfoRef(pLinkNode));
    }
    // A well-formed element of a type the reader does not know adds nothing.
    return true;
}

bool CTXTMarkupFileParser::splitText(const wxChar* pText, size_t nLength)
{
    if (nLength == 0)
        return true;
    CCharacterParser parser(m_pDataManager, wxString(pText, nLength));
    return parser.load();
}
