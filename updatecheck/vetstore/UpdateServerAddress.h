// The pieces of the update check's address, each checked or encoded on
// its own, so that nothing from a setting or a version text can change
// what the request line says.
//
// A host is accepted as an IPv4 address in strict dotted-quad form (four
// decimal parts 0-255, no leading zeros) or as a host name (dot-separated
// labels of ASCII letters, digits and inner hyphens, 1-63 characters
// each, 253 in all, the last label not all digits, so "1.2.3" or "0x7f.1"
// is neither). Nothing else: no port, user, path, blank or IPv6 literal.
#pragma once

#include <utility>
#include <vector>
#include <wx/string.h>

class CUpdateServerAddress {
public:
    static constexpr unsigned long kMinPort = 1;
    static constexpr unsigned long kMaxPort = 65535;

    static bool isIPv4Address(const wxString& strHost);
    static bool isHostName(const wxString& strHost);
    static bool isAcceptedHost(const wxString& strHost) { return isIPv4Address(strHost) || isHostName(strHost); }
    static bool isAcceptedPort(long lPort) { return lPort >= long(kMinPort) && lPort <= long(kMaxPort); }

    // The value's UTF-8 bytes, each but the unreserved ones (ASCII letters,
    // digits, '-', '.', '_', '~') written as %XX with upper-case digits.
    static wxString percentEncode(const wxString& strValue);

    // "key=value" pairs joined by '&', keys and values percent-encoded.
    using CQueryPairs = std::vector<std::pair<wxString, wxString>>;
    static wxString formatQuery(const CQueryPairs& pairs);

    // "http://<host>:<port><path>"; the caller has accepted host and port.
    static wxString formatBaseAddress(const wxString& strHost, unsigned long lPort, const char* pszPath);
    // The value of a Host header: the host, with ":<port>" unless it is 80.
    static wxString formatHostHeader(const wxString& strHost, unsigned long lPort);
};
