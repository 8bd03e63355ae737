/*
 * Turns a page file that gives lines, not paragraphs, into word, space and newline items of the
 * data manager, reading each page twice. CMeasure fills m_arrFlows with each line's character
 * count, grouped by block and flow, and generateFlowStatistics adds a value per block and per
 * flow. Only then does parseNodeCommon walk the same page and send each text to
 * addStringDataCommon, which finds the measurements through m_nCurrentFlow, m_nCurrentBlock and
 * m_nCurrentLine. Both walks classify nodes with roleOf under the same CWalkContext flags, and
 * that keeps the reading's indexes on the measured entries. m_strHyphenFragment carries the first
 * half of a hyphenated word from one line to the next and is flushed at the page's end.
 */
#include "docmodel_serializer/XpdfPagesXMLParser.h"

#include <algorithm>

#include <wx/xml/xml.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/VelmoColours.h"
#include "velmodata/wxXMLUtils.h"

using CWalkContext = CXpdfPagesXMLParser::CWalkContext;

namespace {

enum eNodeRole { eRoleFlow, eRoleBlock, eRoleLine, eRoleInline, eRoleText, eRoleSkipped };

// Gives a node's role from its type, its name and the walk's position. A flow inside a flow, a
// block outside a flow or inside a block, and a line outside a block or inside a line all become
// eRoleInline: they are descended into, but no new measured entry is opened. Example: "block"
// inside "block" finds m_bInBlock set and returns eRoleInline.
eNodeRole roleOf(const wxXmlNode* pNode, const CWalkContext& context)
{
    if (pNode->GetType() == wxXML_TEXT_NODE || pNode->GetType() == wxXML_CDATA_SECTION_NODE)
        return eRoleText;
    if (pNode->GetType() != wxXML_ELEMENT_NODE)
        return eRoleSkipped;
    const wxString& strName = pNode->GetName();
    if (strName == CXpdfPagesXMLParser::kFlowElementName)
        return context.m_bInFlow ? eRoleInline : eRoleFlow;
    if (strName == CXpdfPagesXMLParser::kBlockElementName)
        return context.m_bInFlow && !context.m_bInBlock ? eRoleBlock : eRoleInline;
    if (strName == CXpdfPagesXMLParser::kLineElementName)
        return context.m_bInBlock && !context.m_bInLine ? eRoleLine : eRoleInline;
    if (strName == CXpdfPagesXMLParser::kFontElementName || strName == CXpdfPagesXMLParser::kBoldElementName ||
        strName == CXpdfPagesXMLParser::kItalicElementName ||
        strName == CXpdfPagesXMLParser::kUnderlinedElementName ||
        strName == CXpdfPagesXMLParser::kAnchorElementName)
        return eRoleInline;
    return eRoleSkipped;
}

// Also true for an empty string, since std::all_of over no characters holds; only space, tab,
// newline and carriage return count as blank.
bool isBlankText(const wxString& strText)
{
    return std::all_of(strText.begin(), strText.end(), [](wxUniChar ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
    });
}

// The measuring walk (depth first, in document order).
struct CMeasure {
    // Refers to the parser's m_arrFlows. The cases below write to back(), which exists because a
    // block is eRoleBlock only inside a flow whose entry was appended first, and a line is
    // eRoleLine only inside a block.
    CFlowInfoArray& m_flows;

    void walk(const wxXmlNode* pParent, CWalkContext context)
    {
        for (const wxXmlNode* pNode = pParent->GetChildren(); pNode; pNode = pNode->GetNext()) {
            CWalkContext inner = context;
            switch (roleOf(pNode, context)) {
                case eRoleFlow:
                    m_flows.emplace_back();
                    inner.m_bInFlow = true;
                    walk(pNode, inner);
                    break;
                case eRoleBlock:
                    m_flows.back().m_arrBlocks.emplace_back();
                    inner.m_bInBlock = true;
                    walk(pNode, inner);
                    break;
                case eRoleLine:
                    // A line starts at 0 characters and stays there when it has no text, which
                    // nextLineOfBlockHasText reads as no continuation.
                    m_flows.back().m_arrBlocks.back().m_arrLineLengths.Add(0);
                    inner.m_bInLine = true;
                    walk(pNode, inner);
                    break;
                case eRoleInline:
                    walk(pNode, inner);
                    break;
                case eRoleText:
                    if (context.m_bInLine && !pNode->GetContent().empty()) {
                        CBlockInfo& block = m_flows.back().m_arrBlocks.back();
                        int& nLength = block.m_arrLineLengths.Last();
                        // Saturating add: the increment is capped at the room left below
                        // 0x7fffffff. Example: nLength 0x7ffffff0 and a text of 40 characters adds
                        // only 15.
                        nLength += static_cast<int>(std::min<size_t>(pNode->GetContent().length(), 0x7fffffff - nLength));
                    }
                    break;
                case eRoleSkipped:
                    break;
            }
        }
    }
};

}  // namespace

void CFlowInfo::generateArrayOfBlockRMSValues(wxArrayInt& arrValues) const
{
    for (const CBlockInfo& block : m_arrBlocks)
        arrValues.Add(static_cast<int>(block.m_uiRMS));
}

CXpdfPagesXMLParser::CXpdfPagesXMLParser(CDataManager* pDataManager, const wxString& strPath)
    : CXMLParser(strPath), CDataManagerSerializerBase(pDataManager)
{
    zeroInit();
}

void CXpdfPagesXMLParser::zeroInit()
{
    m_strVersion.clear();
    m_arrFlows.clear();
}

// Fails without a data manager or when the node is not a "pages" element; children other than
// "version" and "page" are ignored. A failing page ends the load with false, and the items of
// earlier pages stay in the model.
bool CXpdfPagesXMLParser::loadFromXML(wxXmlNode* pNode)
{
    if (!m_pDataManager || !CwxXMLUtils::isElementNamed(pNode, kPagesElementName))
        return false;
    for (wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (CwxXMLUtils::isElementNamed(pChild, kVersionElementName)) {
            CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        } else if (CwxXMLUtils::isElementNamed(pChild, kPageElementName)) {
            // Short-circuit order: a page is read only after its own measurement succeeded,
            // because the reading looks up m_arrFlows by index.
            if (!generatePageStatistics(pChild) || !parsePageElement(pChild))
                return false;
        }
    }
    return true;
}

bool CXpdfPagesXMLParser::generatePageStatistics(const wxXmlNode* pPage)
{
    m_arrFlows.clear();
    CMeasure measure{m_arrFlows};
    // The walk starts with all flags clear, so blocks count only inside a flow and lines only
    // inside a block, whether directly or through inline elements.
    measure.walk(pPage, CWalkContext());
    return generateFlowStatistics();
}

bool CXpdfPagesXMLParser::generateFlowStatistics()
{
    CQVFormattingUtils utils;
    for (CFlowInfo& flow : m_arrFlows) {
        for (CBlockInfo& block : flow.m_arrBlocks) {
            // Each block's value comes from calculateRMSValue over its line lengths. The flow's
            // value then comes from the same call over its blocks' values, and any failed call
            // fails the page before it is read.
            unsigned int uiRMS = 0;
            if (!utils.calculateRMSValue(&block.m_arrLineLengths, &uiRMS))
                return false;
            block.m_uiRMS = uiRMS;
        }
        wxArrayInt arrBlockValues;
        flow.generateArrayOfBlockRMSValues(arrBlockValues);
        unsigned int uiRMS = 0;
        if (!utils.calculateRMSValue(&arrBlockValues, &uiRMS))
            return false;
        flow.m_uiRMS = uiRMS;
    }
    return true;
}

bool CXpdfPagesXMLParser::parsePageElement(const wxXmlNode* pPage)
{
    if (!CwxXMLUtils::isElementNamed(pPage, kPageElementName))
        return false;
    long lNumber = 0;
    CwxXMLUtils::parseLongProp(&lNumber, kNumberElementName, pPage);  // not used
    if (!m_pDataManager->appendStartPage())
        return false;
    m_nCurrentFlow = -1;
    m_nCurrentBlock = -1;
    m_nCurrentLine = -1;
    m_strHyphenFragment.clear();
    if (!parseNodeCommon(pPage, CWalkContext()))
        return false;
    // A hyphenated word whose continuation never came keeps its hyphen
    // (a fragment is only kept when the next line has text: a safeguard).
    if (!m_strHyphenFragment.empty()) {
        const wxString strWord = m_strHyphenFragment + wxChar(CVelmoChars::kHyphenChar);
        m_strHyphenFragment.clear();
        if (!m_pDataManager->addData(new CDITWord(strWord)))
            return false;
    }
    return m_pDataManager->appendEndPage();
}

// Mirrors CMeasure::walk case by case, advancing a counter wherever the measurement appended an
// entry, so each counter names the entry measured for the same node.
bool CXpdfPagesXMLParser::parseNodeCommon(const wxXmlNode* pParent, const CWalkContext& context)
{
    for (const wxXmlNode* pNode = pParent->GetChildren(); pNode; pNode = pNode->GetNext()) {
        CWalkContext inner = context;
        switch (roleOf(pNode, context)) {
            case eRoleFlow:
                ++m_nCurrentFlow;
                m_nCurrentBlock = -1;
                inner.m_bInFlow = true;
                if (!parseNodeCommon(pNode, inner))
                    return false;
                break;
            case eRoleBlock:
                ++m_nCurrentBlock;
                m_nCurrentLine = -1;
                inner.m_bInBlock = true;
                // A block's content is followed by one more newline; together with the newline
                // that ends its last line, this leaves an empty line between blocks.
                if (!parseNodeCommon(pNode, inner) || !addDITNewline(1))
                    return false;
                break;
            case eRoleLine:
                ++m_nCurrentLine;
                // m_nLineChars counts the characters read so far on this line, so
                // addStringDataCommon can tell which text node reaches the measured length.
                m_nLineChars = 0;
                inner.m_bInLine = true;
                if (!parseNodeCommon(pNode, inner))
                    return false;
                break;
            case eRoleInline:
                if (!parseNodeCommon(pNode, inner))
                    return false;
                break;
            case eRoleText:
                if (!(context.m_bInLine ? parseTextNodeElement(pNode) : addLooseText(pNode->GetContent())))
                    return false;
                break;
            case eRoleSkipped:
                break;
        }
    }
    return true;
}

bool CXpdfPagesXMLParser::parseTextNodeElement(const wxXmlNode* pNode)
{
    return addStringDataCommon(pNode->GetContent());
}

const CFlowInfo* CXpdfPagesXMLParser::currentFlow() const
{
    if (m_nCurrentFlow < 0 || static_cast<size_t>(m_nCurrentFlow) >= m_arrFlows.size())
        return NULL;
    return &m_arrFlows[m_nCurrentFlow];
}

const CBlockInfo* CXpdfPagesXMLParser::currentBlock() const
{
    const CFlowInfo* pFlow = currentFlow();
    if (!pFlow || m_nCurrentBlock < 0 || static_cast<size_t>(m_nCurrentBlock) >= pFlow->m_arrBlocks.size())
        return NULL;
    return &pFlow->m_arrBlocks[m_nCurrentBlock];
}

bool CXpdfPagesXMLParser::isInLine() const
{
    const CBlockInfo* pBlock = currentBlock();
    // True only when all three counters land on measured data; a text node for which it is false
    // is read as loose text.
    return pBlock && m_nCurrentLine >= 0 && static_cast<size_t>(m_nCurrentLine) < pBlock->m_arrLineLengths.GetCount();
}

// A word breaks across lines only inside a paragraph: the block's next
// line goes on with it. What follows a block's last line is another block
// (a page header or footer, the next column), never the word's second half.
bool CXpdfPagesXMLParser::nextLineOfBlockHasText() const
{
    const CBlockInfo* pBlock = currentBlock();
    const size_t nNext = static_cast<size_t>(m_nCurrentLine) + 1;
    // A next line measured at 0 characters counts as having no text, so no fragment is held for
    // it.
    return pBlock && nNext < pBlock->m_arrLineLengths.GetCount() && pBlock->m_arrLineLengths[nNext] > 0;
}

bool CXpdfPagesXMLParser::addStringDataCommon(const wxString& strInput)
{
    if (strInput.empty())
        return true;
    if (!isInLine())
        return addLooseText(strInput);
    const CFlowInfo& flow = *currentFlow();
    const CBlockInfo& block = *currentBlock();
    const wxInt32 nLineLength = block.m_arrLineLengths[m_nCurrentLine];
    // Same saturating add as the measurement, so the count reaches the measured length exactly at
    // the line's last text node. Example: a line "ab <b>cd</b>" has texts of 3 and 2 characters
    // and measures 5. After "ab " the count is 3 and a space follows; after "cd" it is 5 and the
    // line ends.
    m_nLineChars += static_cast<wxInt32>(std::min<size_t>(strInput.length(), 0x7fffffff - m_nLineChars));
    const bool bLineEnds = m_nLineChars >= nLineLength;

    wxString strText = strInput;
    // A held fragment joins the first text of the next line: a space item goes first and the
    // line's leading blanks are dropped. Example: fragment "read" with "  ing on" gives "reading
    // on".
    if (!m_strHyphenFragment.empty()) {
        if (!addDITSpace())
            return false;
        size_t nStart = 0;
        while (nStart < strText.length() && (strText[nStart] == ' ' || strText[nStart] == '\t'))
            ++nStart;
        strText = m_strHyphenFragment + strText.Mid(nStart);
        m_strHyphenFragment.clear();
    }

    bool bHyphenated = false;
    // Only a text that ends its line with the hyphen, where the block's next line has text, starts
    // a fragment. Example: "the read-" finds the last blank at 3 and the word start at 4, holds
    // "read", and leaves "the " to be parsed now.
    if (strText.Last() == wxChar(CVelmoChars::kHyphenChar) && bLineEnds && nextLineOfBlockHasText()) {
        const size_t nBlank = strText.find_last_of(" \t");
        const size_t nWordStart = nBlank == wxString::npos ? 0 : nBlank + 1;
        const wxString strFragment = strText.Mid(nWordStart, strText.length() - nWordStart - 1);
        // A dash standing alone is a word, not half of one.
        if (!strFragment.empty()) {
            m_strHyphenFragment = strFragment;
            strText.Truncate(nWordStart);
            bHyphenated = true;
        }
    }

    // When the whole text was the fragment, strText is empty here and nothing is parsed for this
    // line.
    CCharacterParser parser(m_pDataManager, strText);
    if (!parser.load())
        return false;

    if (!bLineEnds)
        return addDITSpace();
    if (bHyphenated)
        return true;
    if (static_cast<size_t>(m_nCurrentLine) + 1 == block.m_arrLineLengths.GetCount())
        return addDITNewline(1);
    // Example: a block value of 60 and a flow value of 50 give a limit of 60 * 85 / 100 = 51. A
    // line of 52 characters then ends with a space and one of 40 with a newline; the 64-bit
    // product cannot overflow.
    const wxUint64 uiLimit = static_cast<wxUint64>(std::max(block.m_uiRMS, flow.m_uiRMS)) * kWrappedLinePercent / 100;
    if (static_cast<wxUint64>(nLineLength) >= uiLimit)
        return addDITSpace();
    return addDITNewline(1);
}

bool CXpdfPagesXMLParser::addLooseText(const wxString& strText)
{
    // Blank loose text adds nothing; any other loose text is parsed and ends with one newline, as
    // a line of its own.
    if (isBlankText(strText))
        return true;
    CCharacterParser parser(m_pDataManager, strText);
    return parser.load() && addDITNewline(1);
}

bool CXpdfPagesXMLParser::addDITSpace() { return m_pDataManager->addData(new CDITSpace) != NULL; }

bool CXpdfPagesXMLParser::addDITNewline(unsigned int uiCount)
{
    for (unsigned int ui = 0; ui < uiCount; ++ui) {
        if (!m_pDataManager->addData(new CDITNewline))
            return false;
    }
    return true;
}
