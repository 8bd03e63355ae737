#include "velmodata/QVFormattingUtils.h"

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

// Control characters that the reader cannot show; tab, LF and CR are
// handled on their own.
bool isBlankedChar(wxChar ch)
{
    return (ch >= 1 && ch <= 31 && ch != kTab && ch != kLF && ch != kCR) || ch == kNoBreakSpace;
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

// Replaces matches of a link pattern block by block. The toolkit's
// replace copies the rest of the text for every match, which is quadratic
// on a long body with many links. A link pattern matches a run of white
// space and the word after it, or lies inside one word, so cutting the
// text only where white space follows a word changes no match. Blocks
// without the literal that every match holds are passed over.
bool replaceLinkMatches(const wxString& strPattern, const wxString& strReplacement, const wxString& strLiteral,
                        wxString& strText)
{
    wxRegEx regex;
    if (!regex.Compile(strPattern, wxRE_ADVANCED))
        return false;
    if (strText.find(strLiteral) == wxString::npos)
        return true;

    const size_t kBlockLength = 4096;
    const wxChar* p = strText.wx_str();
    const size_t nLength = strText.length();
    wxString strOut;
    strOut.reserve(nLength + nLength / 4);
    size_t nBlockStart = 0;
    auto flushBlock = [&](size_t nEnd) {
        wxString strBlock(p + nBlockStart, nEnd - nBlockStart);
        if (strBlock.find(strLiteral) != wxString::npos)
            regex.Replace(&strBlock, strReplacement);
        strOut += strBlock;
        nBlockStart = nEnd;
    };
    for (size_t i = 1; i < nLength; ++i) {
        if (i - nBlockStart >= kBlockLength && isAsciiSpace(p[i]) && !isAsciiSpace(p[i - 1]))
            flushBlock(i);
    }
    flushBlock(nLength);
    strText.swap(strOut);
    return true;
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
    const int iCount = regex.Replace(&strText, strReplacement);
    if (piCount)
        *piCount = iCount;
    return true;
}

bool CQVFormattingUtils::replaceNonSchema_www_URLMatch(wxString& strText) const
{
    return replaceLinkMatches("([[:space:]]+)(www\\.[^,;[:space:]\"<>]+)",
                              "\\1<link type=\"hyperlink\" target=\"\\2\"/>", "www.", strText);
}

bool CQVFormattingUtils::replaceSchemaURLMatch(wxString& strText) const
{
    return replaceLinkMatches("([[:space:]]+)<?([[:alpha:]]+://[^<>,;[:space:]\"]+)>?",
                              "\\1<link type=\"hyperlink\" target=\"\\2\"/>", "://", strText);
}

bool CQVFormattingUtils::replaceMailtoMatch(wxString& strText) const
{
    return replaceLinkMatches("[<\\[]*mailto:([^<>\\][:space:]\"]+)[>\\]]*", "<link type=\"mailto\" target=\"\\1\"/>",
                              "mailto:", strText);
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
