/*
 * Checks update-server host names and IPv4 addresses, and builds the address, query and Host
 * header texts from pieces already accepted. Both host checks split the text at dots with
 * splitAtDots and test each part. percentEncode works on UTF-8 bytes, so a non-ASCII character
 * becomes several %XX groups. formatQuery applies it to every key and value.
 */
#include "vetstore/UpdateServerAddress.h"

namespace {

// Plain ASCII ranges rather than locale-aware tests, so digits and letters of other scripts never
// pass.
bool isAsciiDigit(wxUniChar ch) { return ch >= '0' && ch <= '9'; }
bool isAsciiLetter(wxUniChar ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

bool isUnreserved(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '.' || ch == '_' || ch == '~';
}

// Splits at '.'; an empty text gives one empty part.
std::vector<wxString> splitAtDots(const wxString& strText)
{
    // Starting with one part means "a..b" yields an empty middle part and "a." an empty last part;
    // both callers reject empty parts.
    std::vector<wxString> parts(1);
    for (wxUniChar ch : strText) {
        if (ch == '.')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

}  // namespace

bool CUpdateServerAddress::isIPv4Address(const wxString& strHost)
{
    const std::vector<wxString> parts = splitAtDots(strHost);
    if (parts.size() != 4)
        return false;
    for (const wxString& strPart : parts) {
        // Refusing more than three characters first keeps nValue below 1000, so the sum cannot
        // overflow; "0" alone passes, "01" does not.
        if (strPart.empty() || strPart.length() > 3 || (strPart.length() > 1 && strPart[0] == '0'))
            return false;
        unsigned nValue = 0;
        for (wxUniChar ch : strPart) {
            if (!isAsciiDigit(ch))
                return false;
            nValue = nValue * 10 + unsigned(ch.GetValue() - '0');
        }
        // For example "256" sums to 256 and fails here.
        if (nValue > 255)
            return false;
    }
    return true;
}

bool CUpdateServerAddress::isHostName(const wxString& strHost)
{
    // The 253 limit counts the whole text, dots included.
    if (strHost.empty() || strHost.length() > 253)
        return false;
    const std::vector<wxString> labels = splitAtDots(strHost);
    for (const wxString& strLabel : labels) {
        if (strLabel.empty() || strLabel.length() > 63)
            return false;
        if (strLabel[0] == '-' || strLabel.Last() == '-')
            return false;
        for (wxUniChar ch : strLabel) {
            if (!isAsciiLetter(ch) && !isAsciiDigit(ch) && ch != '-')
                return false;
        }
    }
    // A name never ends in a number; such a text is meant as an address
    // and must then be a strict one (the resolver would read "127.1" or
    // "0177.0.0.1" in ways nobody intends).
    const wxString& strLast = labels.back();
    for (wxUniChar ch : strLast) {
        if (!isAsciiDigit(ch))
            return true;
    }
    return false;
}

wxString CUpdateServerAddress::percentEncode(const wxString& strValue)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    const wxScopedCharBuffer utf8 = strValue.utf8_str();
    wxString strEncoded;
    for (size_t i = 0; i < utf8.length(); ++i) {
        // The cast keeps bytes above 0x7F non-negative for the shift and mask; 'é' is C3 A9 in
        // UTF-8 and becomes "%C3%A9".
        const unsigned char ch = static_cast<unsigned char>(utf8.data()[i]);
        if (isUnreserved(ch)) {
            strEncoded += wxUniChar(ch);
        } else {
            strEncoded += '%';
            strEncoded += kHexDigits[ch >> 4];
            strEncoded += kHexDigits[ch & 0x0F];
        }
    }
    return strEncoded;
}

wxString CUpdateServerAddress::formatQuery(const CQueryPairs& pairs)
{
    wxString strQuery;
    for (const auto& pair : pairs) {
        if (!strQuery.empty())
            strQuery += '&';
        // Keys and values are encoded separately, so an '=' or '&' inside one becomes %3D or %26
        // and cannot start a new pair.
        strQuery += percentEncode(pair.first) + "=" + percentEncode(pair.second);
    }
    return strQuery;
}

wxString CUpdateServerAddress::formatBaseAddress(const wxString& strHost, unsigned long lPort, const char* pszPath)
{
    // A null path gives the address with no path at all.
    return wxString::Format("http://%s:%lu%s", strHost, lPort, pszPath ? pszPath : "");
}

wxString CUpdateServerAddress::formatHostHeader(const wxString& strHost, unsigned long lPort)
{
    // Port 80 is left out as HTTP's default; port 8080 gives "host:8080".
    return lPort == 80 ? strHost : wxString::Format("%s:%lu", strHost, lPort);
}
