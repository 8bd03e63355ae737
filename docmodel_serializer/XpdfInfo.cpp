/*
 * Turns the info tool's text lines into a CXpdfInfo. CXpdfInfoParser::doLoad resets the info and
 * splits each non-empty line with parseLine into key and value, using ASCII character tests. It
 * hands each pair to setProperty, which stores the value in the matching field. Keys are compared
 * exactly, case and spacing included.
 */
#include "docmodel_serializer/XpdfInfo.h"

#include <limits>

namespace {

// ASCII classes, as in the "C" locale.
bool isAsciiAlnum(wxChar ch)
{
    // ASCII only, whatever the locale, so a non-ASCII letter ends a key.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}
bool isAsciiSpace(wxChar ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

wxString withoutTrailingSpace(const wxString& str)
{
    // Strips only the blanks that isAsciiSpace names.
    size_t nEnd = str.length();
    while (nEnd > 0 && isAsciiSpace(str[nEnd - 1]))
        --nEnd;
    return str.Left(nEnd);
}

wxUint32 leadingNumber(const wxString& strValue)
{
    // "1234 bytes" gives 1234 and "abc" gives 0; "99999999999" passes 4294967295 at its tenth
    // digit and returns that limit, so the 64-bit sum never overflows.
    unsigned long long ull = 0;
    bool bDigits = false;
    for (wxChar ch : strValue) {
        if (ch < '0' || ch > '9')
            break;
        bDigits = true;
        ull = ull * 10 + static_cast<unsigned long long>(ch - '0');
        if (ull > std::numeric_limits<wxUint32>::max())
            return std::numeric_limits<wxUint32>::max();
    }
    return bDigits ? static_cast<wxUint32>(ull) : 0;
}

}  // namespace

void CXpdfInfo::zeroInit()
{
    m_strTitle.clear();
    m_strSubject.clear();
    m_strAuthor.clear();
    m_uiPageCount = 0;
    m_bTagged = false;
    m_bEncrypted = false;
    m_uiFileSize = 0;
    m_strPDFVersion.clear();
}

void CXpdfInfo::setProperty(const wxString& strKey, const wxString& strValue)
{
    // An unknown key falls through and leaves the info unchanged.
    if (strKey == kTitleKey)
        m_strTitle = strValue;
    else if (strKey == kSubjectKey)
        m_strSubject = strValue;
    else if (strKey == kAuthorKey)
        m_strAuthor = strValue;
    else if (strKey == kPagesKey)
        m_uiPageCount = leadingNumber(strValue);
    else if (strKey == kTaggedKey)
        m_bTagged = strValue == "yes";
    else if (strKey == kEncryptedKey)
        m_bEncrypted = strValue == "yes";
    else if (strKey == kFileSizeKey)
        m_uiFileSize = leadingNumber(strValue);
    else if (strKey == kPDFVersionKey)
        m_strPDFVersion = strValue;
}

bool CXpdfInfoParser::parseLine(const wxString& strLine, wxString& strKey, wxString& strValue)
{
    // ^([[:alnum:]_[:space:]]+):[[:space:]]+([^$]+)
    const size_t nLength = strLine.length();
    size_t nPos = 0;
    // Blanks belong to the key run, so "File size" is one key.
    while (nPos < nLength && (isAsciiAlnum(strLine[nPos]) || strLine[nPos] == '_' || isAsciiSpace(strLine[nPos])))
        ++nPos;
    // The run must stop on a colon: in "Title - x" the '-' stops it, and the line fails.
    if (nPos == 0 || nPos >= nLength || strLine[nPos] != ':')
        return false;
    strKey = withoutTrailingSpace(strLine.Left(nPos));
    size_t nValue = nPos + 1;
    while (nValue < nLength && isAsciiSpace(strLine[nValue]))
        ++nValue;
    // At least one blank must follow the colon, so "Pages:3" fails.
    if (nValue == nPos + 1)
        return false;
    // The blanks may give back one character to the value.
    if (nValue >= nLength || strLine[nValue] == '$') {
        if (nValue - (nPos + 1) < 2)
            return false;
        --nValue;
    }
    size_t nEnd = nValue;
    // The value ends before the first '$': "Price: 5$ off" gives "5".
    while (nEnd < nLength && strLine[nEnd] != '$')
        ++nEnd;
    strValue = withoutTrailingSpace(strLine.Mid(nValue, nEnd - nValue));
    return true;
}

bool CXpdfInfoParser::doLoad()
{
    if (!m_pInfo)
        return false;
    // Resetting first means a failed load leaves the lines before the bad one applied over empty
    // fields.
    m_pInfo->zeroInit();
    for (const wxString& strLine : m_arrLines) {
        // Only truly empty lines are skipped; a line of blanks fails parseLine and so fails the
        // load.
        if (strLine.empty())
            continue;
        wxString strKey;
        wxString strValue;
        if (!parseLine(strLine, strKey, strValue))
            return false;
        m_pInfo->setProperty(strKey, strValue);
    }
    return true;
}
