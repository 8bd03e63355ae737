/*
 * Implements the splitting in nested passes: doLoad cuts the text at each LF, splitLine cuts each
 * line at blanks, and appendWord hands each word to append, which gives it to the model. The first
 * item the model refuses ends the load with false. Only kSpaceChar counts as a blank; other
 * characters, once replaceUnsupportedCharacters has run, stay inside words.
 */
#include "docmodel_serializer/CharacterParser.h"

#include "docmodel/DataManager.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/VelmoColours.h"

namespace {
const wxChar kLF = CVelmoChars::kNewlineChar;
const wxChar kBlank = CVelmoChars::kSpaceChar;
}  // namespace

CCharacterParser::CCharacterParser(CDataManager* pDataManager, const wxString& strText, const CStyleInfo* pStyleInfo,
                                   wxCLinkInfoListNode* pLinkInfoNode, wxCTagInfoListNode* pTagInfoNode)
    : CDataManagerSerializerBase(pDataManager),
      m_strText(strText),
      m_pStyleInfo(pStyleInfo),
      m_pLinkInfoNode(pLinkInfoNode),
      m_pTagInfoNode(pTagInfoNode)
{
}

bool CCharacterParser::doLoad()
{
    if (!m_pDataManager)
        return false;
    // Replacement works on the parser's own copy, so the caller's text is left as it was.
    if (!CQVFormattingUtils().replaceUnsupportedCharacters(m_strText))
        return false;

    const wxChar* p = m_strText.wx_str();
    const size_t nLength = m_strText.length();
    size_t nLineStart = 0;
    for (size_t i = 0; i < nLength; ++i) {
        if (p[i] != kLF)
            continue;
        // E.g. "a\n\nb" gives word a, a newline, nothing for the empty line, a newline, then word
        // b.
        if (!splitLine(p + nLineStart, i - nLineStart) || !append(new CDITNewline))
            return false;
        nLineStart = i + 1;
    }
    // The text after the last LF; when the text ends in LF this part is empty and adds nothing.
    return splitLine(p + nLineStart, nLength - nLineStart);
}

bool CCharacterParser::splitLine(const wxChar* pLine, size_t nLength)
{
    size_t nStart = 0;
    size_t nEnd = nLength;
    if (m_bTrimLines) {
        while (nStart < nEnd && pLine[nStart] == kBlank)
            ++nStart;
        while (nEnd > nStart && pLine[nEnd - 1] == kBlank)
            --nEnd;
    }
    size_t nWordStart = nStart;
    for (size_t i = nStart; i < nEnd; ++i) {
        if (pLine[i] != kBlank)
            continue;
        // A run of blanks is one space item.
        if (i == nStart || pLine[i - 1] != kBlank) {
            if (!appendWord(pLine + nWordStart, i - nWordStart) || !append(new CDITSpace))
                return false;
        }
        nWordStart = i + 1;
    }
    return appendWord(pLine + nWordStart, nEnd - nWordStart);
}

bool CCharacterParser::appendWord(const wxChar* pWord, size_t nLength)
{
    // Empty words from leading or repeated blanks are skipped.
    if (nLength == 0)
        return true;
    // One buffer for every word: the item takes its own copy, so no
    // temporary string is made and freed per word.
    m_strWord.assign(pWord, nLength);
    return append(new CDITWord(m_strWord, m_pStyleInfo, m_pLinkInfoNode, m_pTagInfoNode));
}

bool CCharacterParser::append(CDataInfo* pDataInfo)
{
    // The model deletes an item that it cannot take.
    return m_pDataManager->addData(pDataInfo) != NULL;
}
