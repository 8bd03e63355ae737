#include "app/ViewLinks.h"

#include <wx/utils.h>

namespace {
// The scheme before the first colon, lower case; empty when the text
// before it is not a scheme (a host with a port, say) or has no colon.
wxString schemeOf(const wxString& strAddress)
{
    const size_t nColon = strAddress.find(':');
    if (nColon == wxString::npos || nColon == 0)
        return wxString();
    for (size_t n = 0; n < nColon; ++n) {
        const wxUniChar ch = strAddress[n];
        const bool bAlpha = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        const bool bOther = (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
        if (!(bAlpha || (n > 0 && bOther)))
            return wxString();
    }
    // "host:8080/path" names a port, not a scheme.
    const bool bPort = nColon + 1 < strAddress.length() && strAddress[nColon + 1] >= '0' &&
                       strAddress[nColon + 1] <= '9';
    if (bPort && strAddress.compare(nColon, 3, "://") != 0)
        return wxString();
    return strAddress.Left(nColon).Lower();
}
}  // namespace

bool CViewLinks::makeOpenableUrl(const wxString& strAddress, wxString& strUrl)
{
    if (strAddress.empty())
        return false;
    for (wxUniChar ch : strAddress) {
        if (ch <= ' ' || ch == 0x7F)
            return false;
    }
    const wxString strScheme = schemeOf(strAddress);
    if (strScheme.empty()) {
        strUrl = "http://" + strAddress;
        return true;
    }
    if (strScheme == "http" || strScheme == "https" || strScheme == "mailto") {
        strUrl = strAddress;
        return true;
    }
    return false;
}

bool CViewLinks::openAddress(const wxString& strAddress, const COpener& opener)
{
    wxString strUrl;
    if (!opener || !makeOpenableUrl(strAddress, strUrl))
        return false;
    return opener(strUrl);
}

bool CViewLinks::openInDefaultBrowser(const wxString& strUrl)
{
    return wxLaunchDefaultBrowser(strUrl);
}
