// Hosts, ports and the query of the update check's address.
#include <gtest/gtest.h>

#include "vetstore/UpdateCheckSettings.h"
#include "vetstore/UpdateServerAddress.h"

namespace {

using CAddress = CUpdateServerAddress;

// Each row is checked twice: against isIPv4Address and against isAcceptedHost. Only four dotted
// decimal parts from 0 to 255 with no leading zero count as IPv4, so "127.1" and "0177.0.0.1" fail
// both checks.
TEST(UpdateServerAddressTest, AcceptsOnlyHostNamesAndStrictIPv4Addresses)
{
    struct {
        const char* m_pszHost;
        bool m_bIPv4;
        bool m_bAccepted;
    } const cases[] = {
        {"update.velmora.com", false, true},
        {"localhost", false, true},
        {"a-b.c0", false, true},
        {"127.0.0.1", true, true},
        {"255.255.255.255", true, true},
        {"0.0.0.0", true, true},
        {"", false, false},
        {"256.1.1.1", false, false},
        {"127.1", false, false},
        {"0177.0.0.1", false, false},
        {"1.2.3", false, false},
        {"1.2.3.4.5", false, false},
        {"0x7f.0.0.1", false, false},  // ends in a number, so must be a strict address
        {"host:81", false, false},
        {"user@host", false, false},
        {"host/path", false, false},
        {"host?x=1", false, false},
        {"host name", false, false},
        {"host\r\nX: y", false, false},
        {"-host.com", false, false},
        {"host-.com", false, false},
        {"host..com", false, false},
        {".host", false, false},
        {"host.", false, false},
        {"[::1]", false, false},
        {"::1", false, false},
        {"h\xc3\xa9te.com", false, false},
        {"%2e%2e", false, false},
    };
    for (const auto& c : cases) {
        // FromUTF8 turns the escaped bytes into the real non-ASCII character, and streaming the
        // raw text names the row that failed.
        const wxString strHost = wxString::FromUTF8(c.m_pszHost);
        EXPECT_EQ(CAddress::isIPv4Address(strHost), c.m_bIPv4) << c.m_pszHost;
        EXPECT_EQ(CAddress::isAcceptedHost(strHost), c.m_bAccepted) << c.m_pszHost;
    }
    EXPECT_TRUE(CAddress::isHostName(wxString('a', 63) + ".com"));
    // Both names are the same except that this label has 64 characters, so the only thing rejected
    // here is the label length.
    EXPECT_FALSE(CAddress::isHostName(wxString('a', 64) + ".com")) << "a label holds at most 63 characters";
    wxString strLong;
    // The loop adds 10-character chunks until it reaches 260 characters, then "com" is appended,
    // giving 263. Each label stays at 9 characters, so only the total length is over the limit.
    while (strLong.length() < 260)
        strLong += "abcdefghi.";
    EXPECT_FALSE(CAddress::isHostName(strLong + "com")) << "a name holds at most 253 characters";

    // The build's own hosts pass the same test.
    EXPECT_TRUE(CAddress::isAcceptedHost(qv_update::kDefaultServerHost));
    EXPECT_TRUE(CAddress::isAcceptedPort(long(qv_update::kDefaultServerPort)));
}

TEST(UpdateServerAddressTest, PortsFromOneTo65535)
{
    // The two edges, 1 and 65535, pass; 0 and 65536 just outside them fail.
    for (long lPort : {1L, 80L, 8080L, 65535L})
        EXPECT_TRUE(CAddress::isAcceptedPort(lPort)) << lPort;
    for (long lPort : {0L, -1L, 65536L, 100000L})
        EXPECT_FALSE(CAddress::isAcceptedPort(lPort)) << lPort;
}

TEST(UpdateServerAddressTest, QueryValuesArePercentEncoded)
{
    struct {
        wxString m_strIn;
        const char* m_pszOut;
    } const cases[] = {
        {"6.02.07.0311", "6.02.07.0311"},
        {"win_nt", "win_nt"},
        {"a-b~c", "a-b~c"},
        {"6 &x=1", "6%20%26x%3D1"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"100%", "100%25"},
        {"\r\nHost: evil", "%0D%0AHost%3A%20evil"},
        {wxString::FromUTF8("\xc3\xa9"), "%C3%A9"},
        {"", ""},
    };
    // Letters, digits and '.', '_', '-', '~' are kept as they are. Every other byte becomes %XX in
    // uppercase hex, so "é" becomes two escapes.
    for (const auto& c : cases)
        EXPECT_EQ(CAddress::percentEncode(c.m_strIn), c.m_pszOut) << c.m_pszOut;

    // Names are percent-encoded as well as values, then joined with '=' and '&'.
    EXPECT_EQ(CAddress::formatQuery({{"a", "1"}, {"b c", "x&y"}}), "a=1&b%20c=x%26y");
    EXPECT_EQ(CAddress::formatBaseAddress("h.example", 80, "/p.cgi"), "http://h.example:80/p.cgi");
    // The Host header leaves out port 80 but keeps any other port, such as 8080.
    EXPECT_EQ(CAddress::formatHostHeader("h.example", 80), "h.example");
    EXPECT_EQ(CAddress::formatHostHeader("127.0.0.1", 8080), "127.0.0.1:8080");
}

}  // namespace
