/*
 * Loads text with link elements written inline. doLoad reads line by line and passes each line,
 * with its newline, to handleParseData. That method scans for '<' and asks
 * CQVFormattingUtils::matchLinkElement whether a whole element starts there. It sends the text
 * before each element to a character parser through splitText and adds the link through addLink.
 * addLink registers a CLinkInfo with the data manager and appends an item that refers to the
 * returned list node. doPostLoad then cuts virtual pages.
 */
#include "docmodel_serializer/TXTMarkupFileParser.h"

#include <algorithm>

#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/TextLineReader.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/VelmoColours.h"

namespace {

// Maps an element's type text to the link type stored; only an exact, case-sensitive match counts.
struct CLinkTypeInfo {
    const char* m_pszKeyword;
    CLinkInfo::eLinkType m_eType;
};
// Every type that addLink accepts is a row here; a type not listed is dropped silently.
const CLinkTypeInfo kLinkTypes[] = {
    {"hyperlink", CLinkInfo::eLinkHyperlink},
    {"mailto", CLinkInfo::eLinkMailto},
};

}  // namespace

CTXTMarkupFileParser::CTXTMarkupFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
}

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
    if (!m_pDataManager || !m_pInputStream)
        return false;
    CTextLineReader reader(*m_pInputStream);
    wxString strLine;
    while (reader.readLine(strLine)) {
        // Puts back the line end that the reader removed, so the line's text still ends with a
        // newline.
        strLine += wxChar(CVelmoChars::kNewlineChar);
        if (!handleParseData(strLine))
            return false;
    }
    // Items from lines already handled stay when a read error ends the load.
    return !reader.hasReadError();
}

bool CTXTMarkupFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}

bool CTXTMarkupFileParser::handleParseData(const wxString& strText)
{
    if (!m_pDataManager)
        return false;
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    // The text from nPending on is not split yet. Each '<' is tried once as
    // the start of an element; a failed try reads at most up to the next
    // double quote or '>' after each opening quote, so the scan is linear.
    size_t nPending = 0;
    CQVFormattingUtils::CLinkElement element;
    // nPos always points at the next '<' at or after the scan position; when none is left,
    // std::find returns the end, nPos becomes nLength and the loop stops.
    for (size_t nPos = std::find(p, p + nLength, wxChar('<')) - p; nPos < nLength;
         nPos = std::find(p + nPos, p + nLength, wxChar('<')) - p) {
        // A '<' that starts no element stays text: the scan moves one past it, and it is split
        // later together with its neighbours.
        if (!CQVFormattingUtils::matchLinkElement(p + nPos, nLength - nPos, &element)) {
            ++nPos;
            continue;
        }
        const wxString strType(p + nPos + element.m_nTypeStart, element.m_nTypeLength);
        const wxString strTarget(p + nPos + element.m_nTargetStart, element.m_nTargetLength);
        // The text before the element is split first so the items keep the text's order: "see
        // <link .../> now" gives the items of "see ", then the link, then " now".
        if (!splitText(p + nPending, nPos - nPending) || !addLink(strType, strTarget))
            return false;
        // m_nLength counts from the '<' to the element's end, so the scan resumes right after the
        // element.
        nPos += element.m_nLength;
        nPending = nPos;
    }
    // Splits what follows the last element, or the whole line when it holds none.
    return splitText(p + nPending, nLength - nPending);
}

bool CTXTMarkupFileParser::handleParseLink(const wxString& strElement)
{
    if (!m_pDataManager)
        return false;
    const wxChar* p = strElement.wx_str();
    CQVFormattingUtils::CLinkElement element;
    // The element must span the whole string; any character after its end makes this fail.
    if (!CQVFormattingUtils::matchLinkElement(p, strElement.length(), &element) ||
        element.m_nLength != strElement.length())
        return false;
    return addLink(wxString(p + element.m_nTypeStart, element.m_nTypeLength),
                   wxString(p + element.m_nTargetStart, element.m_nTargetLength));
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
        // The data item refers to the node the manager returned, so a NULL node fails without
        // adding an item.
        return pLinkNode && m_pDataManager->addData(new CDITLinkInfoRef(pLinkNode));
    }
    // A well-formed element of a type the reader does not know adds nothing.
    return true;
}

bool CTXTMarkupFileParser::splitText(const wxChar* pText, size_t nLength)
{
    // Empty stretches, such as between two adjacent elements, create no parser.
    if (nLength == 0)
        return true;
    CCharacterParser parser(m_pDataManager, wxString(pText, nLength));
    return parser.load();
}
