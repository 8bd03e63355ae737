// Links that a document's text names are opened only as web or mail
// addresses: http, https or mailto. An address without a scheme is taken
// as a web address; any other scheme (file, javascript, a program's own)
// is refused, so a document cannot make the desktop open or run anything
// else.
#pragma once

#include <functional>

#include <wx/string.h>

class CViewLinks {
public:
    // Opens a checked URL; the program's is the desktop's default browser.
    using COpener = std::function<bool(const wxString& strUrl)>;

    // The URL to open for an address from a document; false (strUrl
    // unchanged) for an empty address, one with blanks or control
    // characters, or a scheme other than http, https and mailto.
    static bool makeOpenableUrl(const wxString& strAddress, wxString& strUrl);
    // makeOpenableUrl, then the opener; false when refused or not opened.
    static bool openAddress(const wxString& strAddress, const COpener& opener);
    // The desktop's default browser (mail client for mailto).
    static bool openInDefaultBrowser(const wxString& strUrl);
};
