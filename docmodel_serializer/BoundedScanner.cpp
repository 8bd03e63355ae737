/*
 * Implements the scanner's steps over a string it borrows by reference, so the string must outlive
 * the scanner. All steps share one cursor, m_nPos, and each step checks it against the string's
 * length before reading. readInt, literal and readSet move the cursor only when they succeed,
 * while readToken skips white space even when it then fails. A caller runs the steps in the order
 * of the format and stops at the first false.
 */
#include "docmodel_serializer/BoundedScanner.h"

#include <climits>
#include <cstring>

const char* const CBoundedScanner::kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const CBoundedScanner::kLettersAndDigits =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

namespace {
bool inSet(const char* pszSet, wxUniChar ch)
{
    // Zero and anything beyond ASCII never match; zero is excluded because strchr would find the
    // set's terminating null.
    const wxUint32 uiCode = ch.GetValue();
    return uiCode != 0 && uiCode < 0x80 && std::strchr(pszSet, static_cast<char>(uiCode)) != nullptr;
}
}  // namespace

bool CBoundedScanner::isSpace(wxUniChar ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

void CBoundedScanner::skipSpace()
{
    while (m_nPos < m_strText.length() && isSpace(m_strText[m_nPos]))
        ++m_nPos;
}

bool CBoundedScanner::literal(const char* pszText)
{
    const size_t nLength = std::strlen(pszText);
    // Too little text left means no match, so the comparison never reads past the end.
    if (m_nPos + nLength > m_strText.length())
        return false;
    for (size_t i = 0; i < nLength; ++i) {
        if (m_strText[m_nPos + i] != wxUniChar(static_cast<unsigned char>(pszText[i])))
            return false;
    }
    m_nPos += nLength;
    return true;
}

bool CBoundedScanner::readInt(int& nValue)
{
    // A local position is used, so a failed read such as "+" with no digit leaves the cursor where
    // it was, white space included.
    size_t nPos = m_nPos;
    while (nPos < m_strText.length() && isSpace(m_strText[nPos]))
        ++nPos;
    bool bNegative = false;
    if (nPos < m_strText.length() && (m_strText[nPos] == '-' || m_strText[nPos] == '+')) {
        bNegative = m_strText[nPos] == '-';
        ++nPos;
    }
    const size_t nDigitsStart = nPos;
    long long llValue = 0;
    for (; nPos < m_strText.length(); ++nPos) {
        const wxUniChar ch = m_strText[nPos];
        if (ch < '0' || ch > '9')
            break;
        // Beyond the int range only the limit matters.
        if (llValue <= INT_MAX)
            llValue = llValue * 10 + (ch.GetValue() - '0');
    }
    if (nPos == nDigitsStart)
        return false;
    if (bNegative)
        llValue = -llValue;
    nValue = llValue > INT_MAX ? INT_MAX : llValue < INT_MIN ? INT_MIN : static_cast<int>(llValue);
    m_nPos = nPos;
    return true;
}

bool CBoundedScanner::readSet(const char* pszSet, size_t nWidth, wxString& strValue)
{
    size_t nEnd = m_nPos;
    // Stops at the end, at nWidth characters or at the first character outside the set; e.g. width
    // 2 over "abc" takes "ab".
    while (nEnd < m_strText.length() && nEnd - m_nPos < nWidth && inSet(pszSet, m_strText[nEnd]))
        ++nEnd;
    if (nEnd == m_nPos)
        return false;
    strValue = m_strText.substr(m_nPos, nEnd - m_nPos);
    m_nPos = nEnd;
    return true;
}

bool CBoundedScanner::readChar(wxUniChar& ch)
{
    if (atEnd())
        return false;
    ch = m_strText[m_nPos++];
    return true;
}

bool CBoundedScanner::readToken(size_t nWidth, wxString& strValue, bool& bTooLong)
{
    bTooLong = false;
    // White space is skipped even when no token follows, so a false return may still have moved
    // the cursor.
    skipSpace();
    size_t nEnd = m_nPos;
    while (nEnd < m_strText.length() && !isSpace(m_strText[nEnd])) {
        // A token of exactly nWidth characters ends the loop at white space or the end first, so
        // it is not too long; only a longer run sets the flag.
        if (nEnd - m_nPos == nWidth) {
            bTooLong = true;
            break;
        }
        ++nEnd;
    }
    if (nEnd == m_nPos)
        return false;
    strValue = m_strText.substr(m_nPos, nEnd - m_nPos);
    m_nPos = nEnd;
    return true;
}
