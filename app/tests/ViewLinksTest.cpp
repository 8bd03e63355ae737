// Links from documents open only as http, https or mailto.
#include <gtest/gtest.h>

#include <vector>

#include "app/ViewLinks.h"

namespace {

TEST(ViewLinksTest, OnlyWebAndMailAddressesAreOpened)
{
    const struct {
        const char* pszAddress;
        const char* pszUrl;  // NULL: refused
    } cases[] = {
        {"http://www.example.com/a?b=c", "http://www.example.com/a?b=c"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"www.example.com", "http://www.example.com"},
        {"example.com:8080/path", "http://example.com:8080/path"},
        {"file:///etc/passwd", NULL},
        {"javascript:alert(1)", NULL},
        {"ftp://example.com/file", NULL},
        {"/usr/bin/xterm", "http:///usr/bin/xterm"},
        {"", NULL},
        {"http://example.com/a b", NULL},
        {"http://example.com/\n--flag", NULL},
        {"-e http://x", NULL},
    };
    for (const auto& c : cases) {
        wxString strUrl = "unchanged";
        const bool bOk = CViewLinks::makeOpenableUrl(c.pszAddress, strUrl);
        EXPECT_EQ(bOk, c.pszUrl != NULL) << c.pszAddress;
        EXPECT_EQ(strUrl, c.pszUrl ? wxString(c.pszUrl) : wxString("unchanged")) << c.pszAddress;
    }
}

// The opener receives only the checked URL. A refused address and an empty opener both return
// false without calling it, so opened ends with a single entry.
TEST(ViewLinksTest, TheOpenerSeesOnlyCheckedUrls)
{
    std::vector<wxString> opened;
    const CViewLinks::COpener opener = [&opened](const wxString& strUrl) {
        opened.push_back(strUrl);
        return true;
    };
    EXPECT_TRUE(CViewLinks::openAddress("www.example.com", opener));
    EXPECT_FALSE(CViewLinks::openAddress("file:///tmp/x", opener));
    EXPECT_FALSE(CViewLinks::openAddress("www.example.com", CViewLinks::COpener()));
    EXPECT_EQ(opened, std::vector<wxString>{"http://www.example.com"});
}

}  // namespace
