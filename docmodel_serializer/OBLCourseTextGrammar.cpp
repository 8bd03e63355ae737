// The course text grammar of COBLFileParser: command lines and the markers
// between words (see OBLFileParser.h).
#include <string>

#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel/TOCInfo.h"
#include "docmodel_serializer/BoundedScanner.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/OBLFileParser.h"
#include "docmodel_serializer/TextLineReader.h"
#include "velmodata/QVFormattingUtils.h"
#include "velmodata/TextDecoding.h"
#include "velmodata/UserMessage.h"

namespace {

// The title of a table-of-contents entry: letters, digits, hyphen,
// underscore, comma, full stop, apostrophe and blank, every one listed.
const char* const kTOCTitleChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_,.' ";

struct CLinkKeyword {
    const char* m_pszKeyword;
    wxInt32 m_iType;
};
const CLinkKeyword kLinkKeywords[] = {
    {"lgraphic", CLinkInfo::eLinkLGraphic}, {"bgraphic", CLinkInfo::eLinkBGraphic},
    {"sound", CLinkInfo::eLinkSound},       {"backgrnd", CLinkInfo::eLinkBackground},
    {"speed", CLinkInfo::eLinkSpeed},       {"assessment", CLinkInfo::eLinkAssessment},
    {"video", CLinkInfo::eLinkVideo},
};
const int kNumLinkFields = 5;

bool isAsciiDigit(wxUniChar ch) { return ch >= '0' && ch <= '9'; }
bool isAsciiLetter(wxUniChar ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

int hexValue(wxUniChar ch)
{
    if (ch >= '0' && ch <= '9')
        return ch.GetValue() - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch.GetValue() - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch.GetValue() - 'A' + 10;
    return -1;
}

// Percent-decoding as in a URI: "%20" is a blank. The bytes so written
// are read as UTF-8 where they are valid, as every text is; a "%" without
// two hex digits after it stays as it is.
wxString percentDecoded(const wxString& strField)
{
    if (strField.find('%') == wxString::npos)
        return strField;
    std::string bytes;
    for (size_t i = 0; i < strField.length(); ++i) {
        if (strField[i] == '%' && i + 2 < strField.length()) {
            const int nHigh = hexValue(strField[i + 1]);
            const int nLow = hexValue(strField[i + 2]);
            if (nHigh >= 0 && nLow >= 0) {
                bytes.push_back(static_cast<char>(nHigh * 16 + nLow));
                i += 2;
                continue;
            }
        }
        bytes += wxString(strField[i]).utf8_string();
    }
    return CTextDecoding::decodeBytes(bytes);
}

// The first place where strPrefix is followed by one or more characters
// other than a double quote and a closing double quote, as the pattern
// <prefix>([^"]+)" finds it; strValue is the group.
bool matchQuotedValue(const wxString& strText, const wxString& strPrefix, wxString& strValue)
{
    for (size_t nFrom = 0;;) {
        const size_t nAt = strText.find(strPrefix, nFrom);
        if (nAt == wxString::npos)
            return false;
        const size_t nStart = nAt + strPrefix.length();
        const size_t nEnd = strText.find('"', nStart);
        // No closing quote after this place: none after a later one either.
        if (nEnd == wxString::npos)
            return false;
        if (nEnd > nStart) {
            strValue = strText.substr(nStart, nEnd - nStart);
            return true;
        }
        nFrom = nAt + 1;
    }
}

// Drops blanks at both ends.
void trimBlanks(wxString& strText)
{
    const size_t nFirst = strText.find_first_not_of(' ');
    if (nFirst == wxString::npos) {
        strText.clear();
        return;
    }
    const size_t nLast = strText.find_last_not_of(' ');
    strText = strText.substr(nFirst, nLast - nFirst + 1);
}

}  // namespace

bool COBLFileParser::parseDIZFileData()
{
    return m_pInputStream && parseDIZFileData(*m_pInputStream);
}

bool COBLFileParser::parseDIZFileData(wxInputStream& stream)
{
    CTextLineReader reader(stream);
    wxString strLine;
    while (reader.readLine(strLine)) {
        strLine += '\n';
        m_bLineStart = true;
        if (!parseLine(strLine))
            return false;
    }
    return !reader.hasReadError();
}

bool COBLFileParser::parseLine(wxString& strLine)
{
    CQVFormattingUtils utils;
    if (!utils.replaceUnsupportedCharacters(strLine))
        return false;

    if (!strLine.empty() && strLine[0] == '<') {
        // What follows the ">" on the line, its LF included, is ignored.
        const size_t nClose = strLine.find('>');
        if (nClose == wxString::npos) {
            wxString strShown = strLine;
            strShown.Trim(true).Trim(false);
            wxLogError("Parse Error: Unterminated command: %s", strShown);
            return false;
        }
        const wxString strCommand = strLine.substr(1, nClose - 1);
        if (strCommand.StartsWith("tag"))
            return parseTag(strCommand);
        if (strCommand.StartsWith("toc"))
            return parseTOC(strCommand);
        if (strCommand.StartsWith("change_view"))
            return parseChangeView(strCommand);
        if (strCommand.StartsWith("turbo_command"))
            return parseTurboCommand(strCommand);
        return parseLink(strCommand);
    }

    // The pending text is always one run of the line: [nTextStart, i).
    enum eState { eText, eMarker, eNoteReference } eState = eText;
    size_t nTextStart = 0;
    size_t nMarkerStart = 0;
    auto flush = [&](size_t nEnd) {
        return nEnd <= nTextStart || parseCharacterData(strLine.substr(nTextStart, nEnd - nTextStart));
    };
    const size_t nLength = strLine.length();
    for (size_t i = 0; i < nLength; ++i) {
        const wxUniChar ch = strLine[i];
        switch (eState) {
        case eText:
            if (ch == '~') {
                if (!flush(i))
                    return false;
                eState = (i + 1 < nLength && strLine[i + 1] == '{') ? eNoteReference : eMarker;
                nMarkerStart = i + 1;
                break;
            }
            if (m_bTagSwitch && (ch == ' ' || ch == '\n')) {
                // The switched tag ends with its word.
                if (!flush(i) || !addTagInfoRef(NULL))
                    return false;
                nTextStart = i;
                m_bTagSwitch = false;
            }
            if (ch == '\n') {
                if (!flush(i) || !addNewline())
                    return false;
                nTextStart = i + 1;
            }
            break;
        case eNoteReference:
            // Closed by the brace itself; a "~" after it opens a new marker.
            if (ch == '}') {
                if (!parseEmbeddedNoteReference(strLine.substr(nMarkerStart, i + 1 - nMarkerStart)))
                    return false;
                eState = eText;
                nTextStart = i + 1;
            }
            break;
        case eMarker:
            if (ch == '~') {
                if (!parseEmbeddedLink(strLine.substr(nMarkerStart, i - nMarkerStart)))
                    return false;
                eState = eText;
                nTextStart = i + 1;
            }
            break;
        }
    }
    // A marker still open here is dropped with its text.
    return eState != eText || flush(nLength);
}

bool COBLFileParser::parseCharacterData(const wxString& strText)
{
    wxString strWords = strText;
    trimBlanks(strWords);
    if (strWords.empty())
        return true;
    if (!m_bLineStart && !addSpace())
        return false;
    CCharacterParser parser(m_pDataManager, strWords, NULL, m_pBackgroundLinkNode, m_pTagNode);
    if (!parser.load())
        return false;
    m_bLineStart = false;
    return true;
}

bool COBLFileParser::parseTag(const wxString& strCommand)
{
    // "tag %[a-zA-Z]=%d,%d,%d"; the command stands even when the scan
    // stops early (an empty name, black).
    CBoundedScanner scanner(strCommand);
    wxString strName;
    int anRGB[3] = {0, 0, 0};
    if (scanner.literal("tag")) {
        scanner.skipSpace();
        scanner.readSet(CBoundedScanner::kLetters, kMaxFieldLength, strName) && scanner.literal("=") &&
            scanner.readInt(anRGB[0]) && scanner.literal(",") && scanner.readInt(anRGB[1]) &&
            scanner.literal(",") && scanner.readInt(anRGB[2]);
    }
    const bool bFlag = strName.length() == 1 && strName[0] >= 'A' && strName[0] <= 'Z';
    const wxColour colour(static_cast<unsigned char>(anRGB[0] & 0xFF), static_cast<unsigned char>(anRGB[1] & 0xFF),
                          static_cast<unsigned char>(anRGB[2] & 0xFF));
    m_pDataManager->addTag(new CTagInfo(strName, colour, bFlag));
    return true;
}

bool COBLFileParser::parseTOC(const wxString& strCommand)
{
    // "toc %d \"%[title set]\""; without a title nothing is added.
    CBoundedScanner scanner(strCommand);
    int nLevel = 0;
    wxString strTitle;
    if (scanner.literal("toc")) {
        scanner.skipSpace();
        if (scanner.readInt(nLevel)) {
            scanner.skipSpace();
            scanner.literal("\"") && scanner.readSet(kTOCTitleChars, kMaxFieldLength, strTitle);
        }
    }
    if (!strTitle.empty())
        m_pDataManager->addTOC(new CTOCInfo(strTitle, nLevel, m_pDataManager->getDataTailNode()));
    return true;
}

bool COBLFileParser::parseChangeView(const wxString& strCommand)
{
    wxString strViewName;
    if (!matchQuotedValue(strCommand, "change_view name=\"", strViewName)) {
        wxLogError("Parse Error: Invalid command: %s", strCommand);
        return false;
    }
    return appendData(new CDITChangeView(strViewName));
}

bool COBLFileParser::parseTurboCommand(const wxString& strCommand)
{
    wxString strAction;
    if (!matchQuotedValue(strCommand, "turbo_command action=\"", strAction)) {
        wxLogError("Parse Error: Invalid command: %s", strCommand);
        return false;
    }
    return appendData(new CDITTurboCommand(strAction));
}

bool COBLFileParser::parseLink(const wxString& strCommand)
{
    // "%s %s %s %s %s": a keyword and up to four arguments. A field longer
    // than its width would spill into the next one, so it is refused.
    CBoundedScanner scanner(strCommand);
    wxString astrFields[kNumLinkFields];
    for (wxString& strField : astrFields) {
        bool bTooLong = false;
        if (!scanner.readToken(kMaxFieldLength, strField, bTooLong))
            break;
        if (bTooLong) {
            wxLogError("Parse Error: Link field longer than %u characters: %s", unsigned(kMaxFieldLength), strCommand);
            return false;
        }
        strField = percentDecoded(strField);
    }

    const wxString& strKeyword = astrFields[0];
    wxInt32 iType = 0;
    for (const CLinkKeyword& keyword : kLinkKeywords) {
        if (strKeyword == keyword.m_pszKeyword)
            iType = keyword.m_iType;
    }
    if (iType == 0) {
        wxLogError("Parse Error: Unknown link type: %s", strKeyword);
        return false;
    }
    if (iType == CLinkInfo::eLinkSound && (astrFields[1].Contains(".mpg") || astrFields[1].Contains(".mpeg")))
        iType = CLinkInfo::eLinkVideo;

    CLinkInfo* pLink = new CLinkInfo;
    pLink->setType(iType);
    pLink->setKeyword(strKeyword);
    pLink->setArg1(astrFields[1]);
    pLink->setArg2(astrFields[2]);
    pLink->setArg3(astrFields[3]);
    pLink->setArg4(astrFields[4]);
    wxCLinkInfoListNode* pNode = m_pDataManager->addLink(pLink);
    if (!pNode)
        return false;
    if (iType == CLinkInfo::eLinkBackground)
        m_pBackgroundLinkNode = pNode;
    return appendData(new CDITLinkInfoRef(pNode));
}

bool COBLFileParser::parseEmbeddedLink(const wxString& strMarker)
{
    if (strMarker.length() == 1 && isAsciiDigit(strMarker[0]))
        return appendData(new CDITRest(strMarker[0].GetValue() - '0'));
    if (strMarker.length() == 2 && isAsciiDigit(strMarker[0]) && strMarker[1] == '!')
        return appendData(new CDITSustain(strMarker[0].GetValue() - '0'));
    if (strMarker.length() == 1 && isAsciiLetter(strMarker[0])) {
        // The words up to the next blank or line end carry the tag.
        if (!addTagInfoRef(m_pDataManager->getTagNodeFor(strMarker)))
            return false;
        m_bTagSwitch = true;
        return true;
    }
    const wxString strMessage =
        wxString::Format("Parsing Error: parseEmbeddedLink(): Unknown link.\nstrLink: %s", strMarker);
    CUserMessageSeam::show(strMessage, wxString(), wxOK | wxCENTRE);
    return false;
}

bool COBLFileParser::parseEmbeddedNoteReference(const wxString& strMarker)
{
    // "{%c%d}"; a number that does not scan (or is negative) refers to no
    // note, and is refused like an unknown letter.
    CBoundedScanner scanner(strMarker);
    wxUniChar chLetter;
    int nNumber = -1;
    if (scanner.literal("{") && scanner.readChar(chLetter) && scanner.readInt(nNumber) && nNumber >= 0) {
        const wxUint32 uiNumber = static_cast<wxUint32>(nNumber);
        switch (chLetter.GetValue()) {
        case 'C':
            return appendData(new CDITCourseNoteRef(uiNumber));
        case 'G':
            return appendData(new CDITGlossaryNoteRef(uiNumber));
        case 'N':
            return appendData(new CDITUserNoteRef(uiNumber));
        case 'Q':
            return appendData(new CDITQuorNoteRef(uiNumber));
        default:
            break;
        }
    }
    wxLogError("Parsing Error: parseEmbeddedNoteReference(): Unknown link.\nstrLink: %s", strMarker);
    return false;
}

bool COBLFileParser::addSpace() { return appendData(new CDITSpace); }

bool COBLFileParser::addNewline() { return appendData(new CDITNewline); }

bool COBLFileParser::addTagInfoRef(wxCTagInfoListNode* pTagNode)
{
    m_pTagNode = pTagNode;
    return appendData(new CDITTagInfoRef(pTagNode));
}

bool COBLFileParser::appendData(CDataInfo* pDataInfo)
{
    return m_pDataManager->addData(pDataInfo) != NULL;
}
