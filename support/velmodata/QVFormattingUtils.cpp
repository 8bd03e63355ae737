#include "velmodata/QVFormattingUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <wx/regex.h>

#include "velmodata/VelmoColours.h"

namespace {

const wxChar kLF = CVelmoChars::kNewlineChar;
const wxChar kCR = CVelmoChars::kCarriageReturnChar;
const wxChar kTab = CVelmoChars::kTabChar;
const wxChar kBlank = CVelmoChars::kSpaceChar;
const wxChar kNoBreakSpace = 160;
const size_t kTabWidth = 4;

// Control characters that the reader cannot show, NUL among them; tab, LF
// and CR are handled on their own.
bool isBlankedChar(wxChar ch)
{
    return (ch >= 0 && ch <= 31 && ch != kTab && ch != kLF && ch != kCR) || ch == kNoBreakSpace;
}

// White space as the toolkit trims it and as [[:space:]] sees it.
bool isAsciiSpace(wxChar ch)
{
    return ch == kBlank || (ch >= 9 && ch <= 13);
}

// [[:punct:]] of the "C" locale.
bool isAsciiPunct(wxChar ch)
{
    return (ch >= 33 && ch <= 47) || (ch >= 58 && ch <= 64) || (ch >= 91 && ch <= 96) || (ch >= 123 && ch <= 126);
}

struct CLineSpan {
    size_t m_nStart;
    size_t m_nLength;
};

// The lines of a text as start and length, cut at LF (see the header).
std::vector<CLineSpan> splitLines(const wxString& strText)
{
    std::vector<CLineSpan> lines;
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    size_t nStart = 0;
    for (size_t i = 0; i <= nLength; ++i) {
        if (i == nLength || p[i] == kLF) {
            lines.push_back(CLineSpan{nStart, i - nStart});
            nStart = i + 1;
        }
    }
    // A trailing LF ends its line and opens none; trailing empty lines go.
    while (!lines.empty() && lines.back().m_nLength == 0)
        lines.pop_back();
    if (lines.empty() && nLength > 0)
        lines.push_back(CLineSpan{0, 0});
    return lines;
}

void appendNewlines(wxString& strOut, bool bDouble)
{
    strOut.append(bDouble ? 2 : 1, kLF);
}

// The integer square root, exact for every 64-bit value.
uint64_t integerSqrt(uint64_t uiValue)
{
    uint64_t uiRoot = static_cast<uint64_t>(std::sqrt(static_cast<double>(uiValue)));
    while (uiRoot > 0 && (uiRoot > UINT32_MAX || uiRoot * uiRoot > uiValue))
        --uiRoot;
    while (uiRoot < UINT32_MAX && (uiRoot + 1) * (uiRoot + 1) <= uiValue)
        ++uiRoot;
    return uiRoot;
}

// [[:alpha:]] of the "C" locale.
bool isAsciiAlpha(wxChar ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// A character of a web address target: [^,;[:space:]"<>].
bool isWebTargetChar(wxChar ch)
{
    return ch != ',' && ch != ';' && ch != '"' && ch != '<' && ch != '>' && !isAsciiSpace(ch);
}

// A character of a mail target: [^<>\][:space:]"].
bool isMailTargetChar(wxChar ch)
{
    return ch != '<' && ch != '>' && ch != ']' && ch != '"' && !isAsciiSpace(ch);
}

bool hasAt(const wxChar* p, size_t nLength, size_t nPos, const wxChar* pLiteral, size_t nLiteral)
{
    return nPos <= nLength && nLiteral <= nLength - nPos && std::equal(pLiteral, pLiteral + nLiteral, p + nPos);
}

template <size_t N>
bool hasAt(const wxChar* p, size_t nLength, size_t nPos, const wxChar (&literal)[N])
{
    return hasAt(p, nLength, nPos, literal, N - 1);
}

const wxChar kHyperlinkType[] = wxS("hyperlink");
const wxChar kMailtoType[] = wxS("mailto");

// Where one rewrite replaces text: [m_nReplaceStart, m_nEnd) becomes a
// link element whose target is [m_nTargetStart, m_nTargetEnd). White space
// that a pattern's first group takes and its replacement writes back lies
// before m_nReplaceStart, so it simply stays.
struct CLinkMatch {
    size_t m_nReplaceStart;
    size_t m_nTargetStart;
    size_t m_nTargetEnd;
    size_t m_nEnd;
};

// The start of the first well-formed link element at or after nFrom, or
// nLength; its length goes to nElementLength.
size_t findLinkElement(const wxChar* p, size_t nLength, size_t nFrom, size_t& nElementLength)
{
    CQVFormattingUtils::CLinkElement element;
    for (size_t nPos = std::find(p + nFrom, p + nLength, wxChar('<')) - p; nPos < nLength;
         nPos = std::find(p + nPos + 1, p + nLength, wxChar('<')) - p) {
        if (CQVFormattingUtils::matchLinkElement(p + nPos, nLength - nPos, &element)) {
            nElementLength = element.m_nLength;
            return nPos;
        }
    }
    nElementLength = 0;
    return nLength;
}

// Rewrites one kind of link in a single pass. The text is taken segment by
// segment between the link elements already in it, which are copied whole:
// no rewrite ever reaches into a target written before. No match can cross
// an element's start (targets, white space and the brackets around a match
// all stop at '<' or are followed by "mailto:"), so each segment gives what
// the pattern gives on the whole text. findNext(nFrom, nLimit, match) gives
// the leftmost match in [nFrom, nLimit) and reads nothing at or past
// nLimit; each finder and the element search look at every character a
// bounded number of times, so the rewrite is linear in the text's length.
template <typename FFindNext>
void rewriteLinks(wxString& strText, const wxChar* pszType, FFindNext findNext)
{
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    wxString strOut;
    size_t nCopied = 0;  // everything before this is in strOut
    size_t nFrom = 0;
    while (nFrom < nLength) {
        size_t nElementLength = 0;
        const size_t nLimit = findLinkElement(p, nLength, nFrom, nElementLength);
        CLinkMatch match;
        while (nFrom < nLimit && findNext(nFrom, nLimit, match)) {
            if (strOut.empty())
                strOut.reserve(nLength + nLength / 4 + 64);
            strOut.append(p + nCopied, match.m_nReplaceStart - nCopied);
            strOut.append(wxS("<link type=\""));
            strOut.append(pszType);
            strOut.append(wxS("\" target=\""));
            strOut.append(p + match.m_nTargetStart, match.m_nTargetEnd - match.m_nTargetStart);
            strOut.append(wxS("\"/>"));
            nCopied = nFrom = match.m_nEnd;
        }
        nFrom = nLimit + nElementLength;
    }
    if (nCopied == 0)
        return;
    strOut.append(p + nCopied, nLength - nCopied);
    strText.swap(strOut);
}

// The end of the run of white space that starts at i.
size_t skipSpaces(const wxChar* p, size_t i, size_t nLimit)
{
    while (i < nLimit && isAsciiSpace(p[i]))
        ++i;
    return i;
}

// The end of the web address target whose first character is at i.
size_t skipWebTarget(const wxChar* p, size_t i, size_t nLimit)
{
    while (i < nLimit && isWebTargetChar(p[i]))
        ++i;
    return i;
}

}  // namespace

bool CQVFormattingUtils::replaceUnsupportedCharacters(wxString& strText) const
{
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    size_t nFirst = 0;
    while (nFirst < nLength && !isBlankedChar(p[nFirst]) && p[nFirst] != kCR && p[nFirst] != kTab)
        ++nFirst;
    if (nFirst == nLength)
        return true;

    // One pass does what the separate replacements would: the blanked
    // characters produce no CR, LF or tab, and CR LF is one LF before a
    // lone CR becomes LF (so CR CR LF gives LF LF).
    wxString strOut;
    strOut.reserve(nLength + nLength / 8);
    strOut.append(p, nFirst);
    for (size_t i = nFirst; i < nLength; ++i) {
        const wxChar ch = p[i];
        if (isBlankedChar(ch))
            strOut.append(1, kBlank);
        else if (ch == kCR) {
            if (i + 1 < nLength && p[i + 1] == kLF)
                ++i;
            strOut.append(1, kLF);
        } else if (ch == kTab)
            strOut.append(kTabWidth, kBlank);
        else
            strOut.append(1, ch);
    }
    strText.swap(strOut);
    return true;
}

bool CQVFormattingUtils::replaceTabs(wxString& strText) const
{
    if (strText.find(kTab) == wxString::npos)
        return true;
    wxString strOut;
    strOut.reserve(strText.length() + 16);
    for (wxString::const_iterator it = strText.begin(); it != strText.end(); ++it) {
        if (*it == kTab)
            strOut.append(kTabWidth, kBlank);
        else
            strOut.append(1, *it);
    }
    strText.swap(strOut);
    return true;
}

bool CQVFormattingUtils::isSupportedChar(wxChar ch) const
{
    return ch != CVelmoChars::kFormFeedChar && ch != CVelmoChars::kBellAlertChar &&
           ch != CVelmoChars::kVerticalTabChar;
}

bool CQVFormattingUtils::calculateRMSValue(const wxArrayInt* pArrLengths, unsigned int* puiRMS) const
{
    // The mean of the squares is kept as quotient and remainder of the
    // count, so that no sum of squares can wrap however long the lines are.
    const uint64_t uiCount = pArrLengths ? pArrLengths->GetCount() : 0;
    uint64_t uiQuotient = 0;
    uint64_t uiRemainder = 0;
    for (uint64_t i = 0; i < uiCount; ++i) {
        const int64_t iValue = (*pArrLengths)[i];
        const uint64_t uiSquare = static_cast<uint64_t>(iValue * iValue);
        uiQuotient += uiSquare / uiCount;
        uiRemainder += uiSquare % uiCount;
        if (uiRemainder >= uiCount) {
            uiQuotient += uiRemainder / uiCount;
            uiRemainder %= uiCount;
        }
    }
    const unsigned int uiRMS = static_cast<unsigned int>(integerSqrt(uiQuotient));
    if (puiRMS)
        *puiRMS = uiRMS;
    return true;
}

bool CQVFormattingUtils::joinLines(wxString& strText, bool bDoubleNewlines) const
{
    if (strText.empty())
        return true;
    const std::vector<CLineSpan> lines = splitLines(strText);
    wxArrayInt arrLengths;
    arrLengths.Alloc(lines.size());
    for (const CLineSpan& line : lines)
        arrLengths.Add(static_cast<int>(std::min<size_t>(line.m_nLength, INT_MAX)));
    unsigned int uiRMS = 0;
    calculateRMSValue(&arrLengths, &uiRMS);

    const wxChar* p = strText.wx_str();
    wxString strOut;
    strOut.reserve(strText.length() + 2 * lines.size() + 4);
    bool bPreviousEndsInPunct = false;
    for (const CLineSpan& line : lines) {
        if (shouldLineBeJoinedCalc(static_cast<unsigned int>(std::min<size_t>(line.m_nLength, UINT_MAX)), uiRMS,
                                   false)) {
            strOut.append(p + line.m_nStart, line.m_nLength);
            strOut.append(1, kBlank);
        } else {
            // Only a line that ends its paragraph looks back: after a
            // sentence end it opens a paragraph of its own.
            if (bPreviousEndsInPunct)
                appendNewlines(strOut, bDoubleNewlines);
            strOut.append(p + line.m_nStart, line.m_nLength);
            appendNewlines(strOut, bDoubleNewlines);
        }
        bPreviousEndsInPunct = line.m_nLength > 0 && isAsciiPunct(p[line.m_nStart + line.m_nLength - 1]);
    }
    strText.swap(strOut);
    return true;
}

bool CQVFormattingUtils::shouldLineBeJoinedCalc(unsigned int uiLineLength, unsigned int uiRMS,
                                                bool bIgnoreMaxLength) const
{
    if (!bIgnoreMaxLength && uiRMS > kMaxLineLength)
        return false;
    return uiLineLength >= uiRMS;
}

bool CQVFormattingUtils::shouldLineBeJoined(const wxString& strLine, const wxString& strNextLine,
                                            unsigned int uiRMS) const
{
    return shouldLineBeJoinedCalc(static_cast<unsigned int>(std::min<size_t>(strLine.length(), UINT_MAX)), uiRMS,
                                  false);
}

bool CQVFormattingUtils::removeMultipleNewlines(wxString& strText) const
{
    const std::vector<CLineSpan> lines = splitLines(strText);
    const wxChar* p = strText.wx_str();
    wxString strOut;
    strOut.reserve(strText.length() + 1);
    bool bPreviousEmpty = false;
    for (const CLineSpan& line : lines) {
        size_t nStart = line.m_nStart;
        size_t nEnd = line.m_nStart + line.m_nLength;
        while (nStart < nEnd && isAsciiSpace(p[nStart]))
            ++nStart;
        while (nEnd > nStart && isAsciiSpace(p[nEnd - 1]))
            --nEnd;
        const bool bEmpty = nStart == nEnd;
        if (!bEmpty || !bPreviousEmpty) {
            strOut.append(p + nStart, nEnd - nStart);
            strOut.append(1, kLF);
        }
        bPreviousEmpty = bEmpty;
    }
    strText.swap(strOut);
    return true;
}

bool CQVFormattingUtils::replaceRegexMatchCommon(const wxString& strPattern, const wxString& strReplacement,
                                                 wxString& strText, int* piCount) const
{
    wxRegEx regex;
    if (!regex.Compile(strPattern, wxRE_ADVANCED))
        return false;
    // The toolkit copies the text after the last match as a C string, which
    // would end it at a NUL: the pieces between NULs are replaced one by one.
    if (strText.find(wxChar(0)) == wxString::npos) {
        const int iCount = regex.Replace(&strText, strReplacement);
        if (piCount)
            *piCount = iCount;
        return true;
    }
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    wxString strOut;
    strOut.reserve(nLength + nLength / 4);
    int iCount = 0;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = std::find(p + nStart, p + nLength, wxChar(0)) - p;
        wxString strPiece(p + nStart, nEnd - nStart);
        const int iPieceCount = regex.Replace(&strPiece, strReplacement);
        iCount = (iCount < 0 || iPieceCount < 0) ? -1 : iCount + iPieceCount;
        strOut += strPiece;
        if (nEnd == nLength)
            break;
        strOut.append(1, wxChar(0));
        nStart = nEnd + 1;
    }
    strText.swap(strOut);
    if (piCount)
        *piCount = iCount;
    return true;
}

bool CQVFormattingUtils::replaceNonSchema_www_URLMatch(wxString& strText) const
{
    if (strText.find(wxS("www.")) == wxString::npos)
        return true;
    const wxChar* p = strText.wx_str();
    // White space, then "www." and at least one more target character.
    rewriteLinks(strText, kHyperlinkType, [p](size_t nFrom, size_t nLimit, CLinkMatch& match) {
        for (size_t i = nFrom; i < nLimit;) {
            if (!isAsciiSpace(p[i])) {
                ++i;
                continue;
            }
            const size_t nSpaceEnd = skipSpaces(p, i, nLimit);
            if (hasAt(p, nLimit, nSpaceEnd, wxS("www.")) && nSpaceEnd + 4 < nLimit &&
                isWebTargetChar(p[nSpaceEnd + 4])) {
                const size_t nTargetEnd = skipWebTarget(p, nSpaceEnd + 4, nLimit);
                match = CLinkMatch{nSpaceEnd, nSpaceEnd, nTargetEnd, nTargetEnd};
                return true;
            }
            i = nSpaceEnd;
        }
        return false;
    });
    return true;
}

bool CQVFormattingUtils::replaceSchemaURLMatch(wxString& strText) const
{
    if (strText.find(wxS("://")) == wxString::npos)
        return true;
    const wxChar* p = strText.wx_str();
    // White space, an optional '<', letters, "://", at least one target
    // character, and an optional '>' that the element swallows.
    rewriteLinks(strText, kHyperlinkType, [p](size_t nFrom, size_t nLimit, CLinkMatch& match) {
        for (size_t i = nFrom; i < nLimit;) {
            if (!isAsciiSpace(p[i])) {
                ++i;
                continue;
            }
            const size_t nSpaceEnd = skipSpaces(p, i, nLimit);
            const size_t nTargetStart = nSpaceEnd < nLimit && p[nSpaceEnd] == '<' ? nSpaceEnd + 1 : nSpaceEnd;
            size_t nSchemeEnd = nTargetStart;
            while (nSchemeEnd < nLimit && isAsciiAlpha(p[nSchemeEnd]))
                ++nSchemeEnd;
            if (nSchemeEnd > nTargetStart && hasAt(p, nLimit, nSchemeEnd, wxS("://")) && nSchemeEnd + 3 < nLimit &&
                isWebTargetChar(p[nSchemeEnd + 3])) {
                const size_t nTargetEnd = skipWebTarget(p, nSchemeEnd + 3, nLimit);
                const size_t nEnd = nTargetEnd < nLimit && p[nTargetEnd] == '>' ? nTargetEnd + 1 : nTargetEnd;
                match = CLinkMatch{nSpaceEnd, nTargetStart, nTargetEnd, nEnd};
                return true;
            }
            i = nSpaceEnd;
        }
        return false;
    });
    return true;
}

bool CQVFormattingUtils::replaceMailtoMatch(wxString& strText) const
{
    if (strText.find(wxS("mailto:")) == wxString::npos)
        return true;
    const wxChar* p = strText.wx_str();
    // Any run of '<' and '[', "mailto:", at least one target character,
    // and any run of '>' and ']'; the brackets go with the match.
    rewriteLinks(strText, kMailtoType, [p](size_t nFrom, size_t nLimit, CLinkMatch& match) {
        const size_t kNoRun = static_cast<size_t>(-1);
        size_t nRunStart = kNoRun;
        for (size_t i = nFrom; i < nLimit; ++i) {
            const wxChar ch = p[i];
            if (ch == '<' || ch == '[') {
                if (nRunStart == kNoRun)
                    nRunStart = i;
                continue;
            }
            if (ch == 'm' && hasAt(p, nLimit, i, wxS("mailto:")) && i + 7 < nLimit && isMailTargetChar(p[i + 7])) {
                size_t nTargetEnd = i + 8;
                while (nTargetEnd < nLimit && isMailTargetChar(p[nTargetEnd]))
                    ++nTargetEnd;
                size_t nEnd = nTargetEnd;
                while (nEnd < nLimit && (p[nEnd] == '>' || p[nEnd] == ']'))
                    ++nEnd;
                const size_t nStart = nRunStart == kNoRun ? i : nRunStart;
                match = CLinkMatch{nStart, i + 7, nTargetEnd, nEnd};
                return true;
            }
            nRunStart = kNoRun;
        }
        return false;
    });
    return true;
}

bool CQVFormattingUtils::matchLinkElement(const wxChar* pText, size_t nAvailable, CLinkElement* pElement)
{
    static const wxChar kOpen[] = wxS("<link type=\"");
    static const wxChar kMiddle[] = wxS("\" target=\"");
    static const wxChar kClose[] = wxS("\"/>");
    if (!pText || !hasAt(pText, nAvailable, 0, kOpen))
        return false;
    // An attribute value: one or more characters up to the next double
    // quote, none of them '>'.
    auto valueEnd = [pText, nAvailable](size_t i) {
        while (i < nAvailable && pText[i] != '"' && pText[i] != '>')
            ++i;
        return i;
    };
    const size_t nTypeStart = sizeof(kOpen) / sizeof(kOpen[0]) - 1;
    const size_t nTypeEnd = valueEnd(nTypeStart);
    if (nTypeEnd == nTypeStart || !hasAt(pText, nAvailable, nTypeEnd, kMiddle))
        return false;
    const size_t nTargetStart = nTypeEnd + sizeof(kMiddle) / sizeof(kMiddle[0]) - 1;
    const size_t nTargetEnd = valueEnd(nTargetStart);
    if (nTargetEnd == nTargetStart || !hasAt(pText, nAvailable, nTargetEnd, kClose))
        return false;
    if (pElement) {
        pElement->m_nLength = nTargetEnd + sizeof(kClose) / sizeof(kClose[0]) - 1;
        pElement->m_nTypeStart = nTypeStart;
        pElement->m_nTypeLength = nTypeEnd - nTypeStart;
        pElement->m_nTargetStart = nTargetStart;
        pElement->m_nTargetLength = nTargetEnd - nTargetStart;
    }
    return true;
}

void CStringUtils::ReplaceNonAsciiEntityReferences(wxString& strText)
{
    // Matched as written, the four-digit forms with hexadecimal letters and
    // the leading zeros included.
    static const char* const kReplacements[][2] = {
        {"&#8216;", "'"},   {"&#8217;", "'"},    {"&#64257;", "fi"}, {"&#64258;", "fl"}, {"&#8226;", "*"},
        {"&#2122;", "(TM)"}, {"&#8230;", "..."}, {"&#2026;", "..."}, {"&#2039;", "<"},   {"&#203A;", ">"},
        {"&#02DC;", "\""},  {"&#8220;", "\""},   {"&#8221;", "\""},  {"&#8211;", "-"},   {"&#8212;", "-"},
        {"&#63719;", "--"}, {"&#0252;", "*"},    {"&#0169;", "(C)"}, {"&#0174;", "(TM)"},
    };
    if (strText.find("&#") == wxString::npos)
        return;
    for (const auto& row : kReplacements)
        strText.Replace(row[0], row[1]);
}
