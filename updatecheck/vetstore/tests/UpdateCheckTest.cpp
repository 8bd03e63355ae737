// The update check against a small HTTP server on 127.0.0.1: the exact
// request, each kind of reply a server or a proxy can give, and servers
// that refuse, never answer or answer a byte at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "UpdateTestServer.h"
#include "docmodel/DataManager.h"
#include "velmodata/AppConstantsBase.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/UpdateCheckSettings.h"
#include "vetstore/VerifyManager.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A complete current reply with all four children and an empty message. Most cases use it as the
// body.
const std::string kCurrentReply = updateReplyXml(
    "<version>01.00</version><return_code>100</return_code>"
    "<error_identifier_str>current</error_identifier_str><error_msg_str></error_msg_str>");

// The files of a folder, by name.
std::vector<std::string> filesIn(const wxString& strDir)
{
    // Plain file names without the folder part, in the directory's own order. The tests only count
    // them or take the single one present.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(strDir.utf8_string()))
        names.push_back(entry.path().filename().string());
    return names;
}

// Each test gets its own temporary folders, an in-memory configuration store and a local server,
// with the checker pointed at that server.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A port of 0 stops the test here, before any check tries to connect.
        ASSERT_NE(m_server.port(), 0);
        // The data manager starts from the application folder; its working folder lies under
        // m_workParent.
        ASSERT_TRUE(m_dm.initialize(m_appDir.path()));
        ASSERT_TRUE(m_verify.initialize(&m_dm, &m_constants));
        // The checker reads only this in-memory store, so the user's own settings are neither read
        // nor changed.
        m_verify.setConfig(&m_config);
        pointAt("127.0.0.1", m_server.port());
    }

    // Both keys are written every time. Values that the checker will refuse are stored as given,
    // so its fallback can be tested.
    void pointAt(const wxString& strHost, long lPort)
    {
        m_config.Write("UpdateCheckGroup/ServerHost", strHost);
        m_config.Write("UpdateCheckGroup/ServerPort", lPort);
    }

    // The target every good check sends, built from the fixture's constants. Their four version
    // parts join as "6.02.07.0311", and the OS name is "unknown", as the first test asserts.
    std::string expectedTarget(unsigned short nPort) const
    {
        return "http://127.0.0.1:" + std::to_string(nPort) +
               "/cgi_ob/qv_update_check.cgi?return_type=xml&toolkit=" +
               CAppConstantsBase::getToolkitShortName().ToStdString() +
               "&os=unknown&ra6_type=professional&version=6.02.07.0311";
    }

    // Members are built in declaration order: m_workParent before m_dm, whose path uses it, and
    // m_emptyStore before m_config, which reads from it.
    CTestTempDir m_appDir;
    CTestTempDir m_workParent;
    CDataManager m_dm{m_workParent.path() + "work"};
    // The last four texts are the version parts that getConcatentatedVersion joins into
    // "6.02.07.0311".
    CAppConstantsBase m_constants{"RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311"};
    wxStringInputStream m_emptyStore{wxString()};
    // A wxFileConfig read from an empty string stream keeps its settings in memory only.
    wxFileConfig m_config{m_emptyStore};
    CVerifyManager m_verify;
    CUpdateTestServer m_server;
};

// One good check shows the exact request, the reset record, and the reply file's name, content and
// permissions.
TEST_F(UpdateCheckTest, SendsTheExactRequestAndKeepsTheReplyInAPrivateFile)
{
    m_server.setReply(httpReply("HTTP/1.0 200 OK", kCurrentReply, true, "Content-Type: text/xml\r\n"));
    CServerQVUpdateCheckInfo info;
    // A message that the reply does not carry, set so the reset before loading can be seen.
    info.setErrorMessage("stale");
    ASSERT_TRUE(m_verify.serverPerformUpdateCheck(&m_constants, &info)) << m_verify.getLastError();
    EXPECT_EQ(info.getReturnCode(), 100u);
    EXPECT_EQ(info.getErrorIdentifier(), "current");
    EXPECT_EQ(info.getErrorMessage(), "") << "the record was reset before the reply was read";

    EXPECT_EQ(CAppConstantsBase::getOSShortName(), "unknown");
    EXPECT_EQ(m_server.lastTarget(), expectedTarget(m_server.port()));
    const std::vector<std::string> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request line holds the full absolute address and HTTP/1.0.
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET " + expectedTarget(m_server.port()) + " HTTP/1.0");
    EXPECT_NE(requests[0].find("\r\nHost: 127.0.0.1:" + std::to_string(m_server.port()) + "\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("\r\nConnection: close"), std::string::npos);

    // The reply lies in the working folder, the user's own, as it came.
    const std::vector<std::string> files = filesIn(m_dm.getTmpDirPath());
    ASSERT_EQ(files.size(), 1u);
    // rfind from position 0 is a starts-with test: the file's name begins with the reply prefix.
    EXPECT_EQ(files[0].rfind(CVerifyManager::kReplyFilePrefix, 0), 0u) << files[0];
    const wxString strReply = m_dm.getTmpDirPath() + wxString::FromUTF8(files[0]);
    // The file holds the body byte for byte as the server sent it.
    EXPECT_EQ(readTestFile(strReply), kCurrentReply);
    struct stat status;
    ASSERT_EQ(::stat(strReply.fn_str(), &status), 0);
    // Only the owner may read or write the saved reply.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A second check is a fresh one: a new connection and a new file.
    ASSERT_TRUE(m_verify.serverPerformUpdateCheck(&m_constants, &info));
    EXPECT_EQ(m_server.requests().size(), 2u);
    EXPECT_EQ(filesIn(m_dm.getTmpDirPath()).size(), 2u);
}

// Each version part is encoded on its own and the parts are joined with dots, so blanks, '&', '=',
// '/', '#' and bytes beyond ASCII all become escapes.
TEST_F(UpdateCheckTest, VersionTextsArePercentEncodedInTheRequest)
{
    const CAppConstantsBase odd("RA6", "Quorvel", "Velmora", 4, "6 &x=1", "0/2", "#07", "\xc3\xa9");
    // BeforeLast('=') cuts the expected target just before the version value, and "=" is added
    // back in front of the encoded text.
    EXPECT_EQ(m_verify.getRequestAddress(odd),
              wxString::FromUTF8(expectedTarget(m_server.port()).c_str())
                  .BeforeLast('=') + "=6%20%26x%3D1.0%2F2.%2307.%C3%A9");
    m_server.setReply(httpReply("HTTP/1.0 200 OK", kCurrentReply));
    CServerQVUpdateCheckInfo info;
    ASSERT_TRUE(m_verify.serverPerformUpdateCheck(&odd, &info)) << m_verify.getLastError();
    // The server received the address exactly as getRequestAddress formats it.
    EXPECT_EQ(m_server.lastTarget(), m_verify.getRequestAddress(odd).ToStdString());
}

// Each reply of the table, from a server that answers and closes.
TEST_F(UpdateCheckTest, ReadsTheRepliesItShouldAndRefusesTheRest)
{
    // strBig with "y" appended is one byte over the cap.
    const std::string strBig(CVerifyManager::kMaxReplyBytes, 'x');
    // A reply of exactly the cap: a valid document padded by a comment.
    const std::string strHead = "<qv_update_check_info><return_code>101</return_code><!--";
    const std::string strTail = "--></qv_update_check_info>";
    const std::string strFull =
        strHead + std::string(CVerifyManager::kMaxReplyBytes - strHead.size() - strTail.size(), 'p') + strTail;
    ASSERT_EQ(strFull.size(), CVerifyManager::kMaxReplyBytes);
    // Good replies must give the code and message; refused ones must leave a last error containing
    // m_pszReason. Only status 200, a well-formed header, a body within the cap and the
    // qv_update_check_info root lead to a read.
    struct {
        const char* m_pszName;
        std::string m_reply;
        bool m_bOk;
        unsigned m_nCode;
        const char* m_pszMessage;
        const char* m_pszReason;  // a piece of getLastError when refused
    } const cases[] = {
        {"current", httpReply("HTTP/1.0 200 OK", kCurrentReply), true, 100, "", ""},
        {"update exists",
         httpReply("HTTP/1.1 200 OK",
                   updateReplyXml("<version>01.00</version><return_code>101</return_code>"
                                  "<error_identifier_str>update_exists</error_identifier_str>"
                                  "<error_msg_str>Version 6.3 &amp; more</error_msg_str>")),
         true, 101, "Version 6.3 & more", ""},
        {"error base",
         httpReply("HTTP/1.0 200 OK",
                   updateReplyXml("<return_code>200</return_code><error_identifier_str>error_base"
                                  "</error_identifier_str><error_msg_str>Database down</error_msg_str>")),
         true, 200, "Database down", ""},
        {"another code", httpReply("HTTP/1.0 200 OK", updateReplyXml("<return_code>150</return_code>")), true, 150, "",
         ""},
        {"children in another order",
         httpReply("HTTP/1.0 200 OK",
                   updateReplyXml("<error_msg_str>m</error_msg_str><return_code>101</return_code>"
                                  "<version>01.00</version>")),
         true, 101, "m", ""},
        {"no return code", httpReply("HTTP/1.0 200 OK", updateReplyXml("<error_msg_str>m</error_msg_str>")), true, 0,
         "m", ""},
        {"no length, ends by closing", httpReply("HTTP/1.0 200 OK", kCurrentReply, false), true, 100, "", ""},
        {"bare LF line ends", "HTTP/1.0 200 OK\nContent-Type: text/xml\n\n" + kCurrentReply, true, 100, "", ""},
        {"exactly the cap, no length", httpReply("HTTP/1.0 200 OK", strFull, false), true, 101, "", ""},
        {"bytes after the stated length are no part of it",
         httpReply("HTTP/1.0 200 OK", kCurrentReply) + "<garbage>", true, 100, "", ""},
        {"root of another case",
         httpReply("HTTP/1.0 200 OK", updateReplyXml("<return_code>100</return_code>", "QV_UPDATE_CHECK_INFO")), false,
         0, "", "not an update-check reply"},
        {"HTML page with 200",
         httpReply("HTTP/1.0 200 OK", "<html><head><title>Proxy</title></head><body>Log in<br></body></html>", true,
                   "Content-Type: text/html\r\n"),
         false, 0, "", "not an update-check reply"},
        {"XHTML page with 200",
         httpReply("HTTP/1.0 200 OK", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>"), false, 0, "",
         "not an update-check reply"},
        {"empty body", httpReply("HTTP/1.0 200 OK", ""), false, 0, "", "not an update-check reply"},
        {"404", httpReply("HTTP/1.0 404 Not Found", kCurrentReply), false, 0, "", "status 404"},
        {"500", httpReply("HTTP/1.0 500 Internal Server Error", "oops"), false, 0, "", "status 500"},
        {"302 is not followed",
         httpReply("HTTP/1.0 302 Found", "", true, "Location: http://127.0.0.1:1/elsewhere\r\n"), false, 0, "",
         "status 302"},
        {"oversized body with its length", httpReply("HTTP/1.0 200 OK", strBig + "y"), false, 0, "", "larger than"},
        {"oversized body without length", httpReply("HTTP/1.0 200 OK", strBig + "y", false), false, 0, "",
         "larger than"},
        {"huge header", "HTTP/1.0 200 OK\r\nX-Pad: " + std::string(20000, 'h') + "\r\n\r\n" + kCurrentReply, false, 0,
         "", "header is too large"},
        {"length promises more than comes",
         "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + kCurrentReply, false, 0, "", "closed the connection"},
        {"two lengths that disagree",
         "HTTP/1.0 200 OK\r\nContent-Length: 10\r\nContent-Length: 11\r\n\r\n" + kCurrentReply, false, 0, "",
         "malformed"},
        {"chunked despite HTTP/1.0", httpReply("HTTP/1.1 200 OK", "5\r\nhello\r\n0\r\n\r\n", false,
                                               "Transfer-Encoding: chunked\r\n"),
         false, 0, "", "transfer-coded"},
        {"no status line", kCurrentReply, false, 0, "", "not an HTTP response"},
        {"header line without a colon", "HTTP/1.0 200 OK\r\nbroken\r\n\r\n" + kCurrentReply, false, 0, "",
         "malformed"},
        {"closed without a word", "", false, 0, "", "without a reply"},
        {"closed within the header", "HTTP/1.0 200 OK\r\nContent-", false, 0, "", "within the reply's header"},
        {"external entity",
         httpReply("HTTP/1.0 200 OK",
                   "<?xml version=\"1.0\"?><!DOCTYPE qv_update_check_info [<!ENTITY x SYSTEM "
                   "\"file:///etc/passwd\">]><qv_update_check_info><error_msg_str>&x;</error_msg_str>"
                   "</qv_update_check_info>"),
         false, 0, "", "not an update-check reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        m_server.setReply(c.m_reply);
        CServerQVUpdateCheckInfo info;
        // 999 is stored first; on success the reply's code, or 0 when it has none, must replace
        // it.
        info.setReturnCode(999);
        const bool bOk = m_verify.serverPerformUpdateCheck(&m_constants, &info);
        EXPECT_EQ(bOk, c.m_bOk) << m_verify.getLastError();
        if (c.m_bOk) {
            EXPECT_EQ(info.getReturnCode(), c.m_nCode);
            EXPECT_EQ(info.getErrorMessage(), wxString::FromUTF8(c.m_pszMessage));
            // The last error is cleared at the start of each check, so a success after a failed
            // row leaves it empty.
            EXPECT_TRUE(m_verify.getLastError().empty());
        } else {
            // Find looks for the reason as a piece of the message rather than matching the whole
            // text.
            EXPECT_NE(m_verify.getLastError().Find(c.m_pszReason), wxNOT_FOUND) << m_verify.getLastError();
        }
        // Every row, refused ones included, reached the server, so each failure came from the
        // reply and not from the request.
        EXPECT_EQ(m_server.lastTarget(), expectedTarget(m_server.port())) << "the request reached the server";
    }
}

// A refused connection and a server that never answers or trickles: the
// check fails, and the last two within the time limit.
TEST_F(UpdateCheckTest, FailsOnRefusedSilentAndTricklingServersWithinItsTimeLimit)
{
    // A freshly built checker keeps this limit until setTimeLimit changes it.
    EXPECT_EQ(CVerifyManager().getTimeLimit(), std::chrono::seconds(15)) << "about 15 s unless told otherwise";
    CServerQVUpdateCheckInfo info;
    {
        // The refusing port exists only inside this block, and its message is matched whole.
        CRefusingPort refusing;
        ASSERT_NE(refusing.port(), 0);
        pointAt("127.0.0.1", refusing.port());
        EXPECT_FALSE(m_verify.serverPerformUpdateCheck(&m_constants, &info));
        EXPECT_EQ(m_verify.getLastError(), "the connection was refused");
    }

    // Back to the answering server, with a 1 s limit so that both slow cases end quickly.
    pointAt("127.0.0.1", m_server.port());
    const std::chrono::milliseconds limit(1000);
    m_verify.setTimeLimit(limit);
    // At one byte per 100 ms this reply would need about 25 s. Failing within 1 s shows the limit
    // covers the whole exchange, not each read.
    std::string strSlowReply = httpReply("HTTP/1.0 200 OK", kCurrentReply);
    const CUpdateTestServer::CReply replies[] = {
        {CUpdateTestServer::kNeverAnswer, ""},
        {CUpdateTestServer::kTrickle, strSlowReply},  // one byte per 100 ms: about 25 s in all
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.m_eKind == CUpdateTestServer::kNeverAnswer ? "never answers" : "trickles");
        m_server.setReply(reply);
        const int nFinishedBefore = m_server.finishedConnections();
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(m_verify.serverPerformUpdateCheck(&m_constants, &info));
        const auto elapsed = Clock::now() - start;
        EXPECT_NE(m_verify.getLastError().Find("did not answer within 1000 ms"), wxNOT_FOUND)
            << m_verify.getLastError();
        // At least the limit must pass, and less than ten times it, stretched by qvtest::scaled.
        EXPECT_GE(elapsed, limit);
        EXPECT_LT(elapsed, qvtest::scaled(limit * 10));
        EXPECT_EQ(m_server.lastTarget(), expectedTarget(m_server.port()));
        // The client closed its end: the server sees the connection end.
        const Clock::time_point waitEnd = Clock::now() + qvtest::scaled(std::chrono::seconds(10));
        while (m_server.finishedConnections() == nFinishedBefore && Clock::now() < waitEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(m_server.finishedConnections(), nFinishedBefore + 1);
    }
}

TEST_F(UpdateCheckTest, AHostNameIsLookedUpAndEachAddressTried)
{
    // localhost may name ::1 first, where nothing listens; 127.0.0.1 then
    // takes the connection.
    pointAt("localhost", m_server.port());
    m_server.setReply(httpReply("HTTP/1.0 200 OK", kCurrentReply));
    CServerQVUpdateCheckInfo info;
    ASSERT_TRUE(m_verify.serverPerformUpdateCheck(&m_constants, &info)) << m_verify.getLastError();
    EXPECT_EQ(info.getReturnCode(), 100u);
    const std::string strTarget = m_server.lastTarget();
    // The request target keeps the host name as configured, not the address the client connected
    // to.
    EXPECT_EQ(strTarget.rfind("http://localhost:" + std::to_string(m_server.port()) + "/cgi_ob/", 0), 0u)
        << strTarget;
}

// Each row writes only the keys it gives, then checks the host, port and base address the checker
// derives.
TEST_F(UpdateCheckTest, HostAndPortSettingsAreAcceptedOnlyWhenValid)
{
    struct {
        const char* m_pszHost;  // NULL: no such key
        long m_lPort;           // -999: no such key
        const char* m_pszExpectedHost;
        unsigned long m_lExpectedPort;
    } const cases[] = {
        {nullptr, -999, qv_update::kDefaultServerHost, qv_update::kDefaultServerPort},
        {"update.example.org", 8080, "update.example.org", 8080},
        {"  10.0.0.2 ", 1, "10.0.0.2", 1},
        {"host.example", 65535, "host.example", 65535},
        {"evil.example/path?x=", 0, qv_update::kDefaultServerHost, qv_update::kDefaultServerPort},
        {"host.example:81", 65536, qv_update::kDefaultServerHost, qv_update::kDefaultServerPort},
        {"user@host.example", -1, qv_update::kDefaultServerHost, qv_update::kDefaultServerPort},
        {"127.1", 80, qv_update::kDefaultServerHost, 80},
        {"", 80, qv_update::kDefaultServerHost, 80},
        {"a\r\nX-Injected: 1", 80, qv_update::kDefaultServerHost, 80},
    };
    // Blanks around a host are trimmed. A path, a port, a user part, a short IPv4 form, an empty
    // host or a line break gives the default host. Ports 0, 65536 and -1 give the default port.
    // Host and port fall back independently, as the two rows with port 80 show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszHost ? c.m_pszHost : "(none)");
        // A new store and a new checker for each row, so no key from an earlier row remains.
        wxStringInputStream empty{wxString()};
        wxFileConfig config(empty);
        if (c.m_pszHost)
            config.Write("UpdateCheckGroup/ServerHost", wxString::FromUTF8(c.m_pszHost));
        if (c.m_lPort != -999)
            config.Write("UpdateCheckGroup/ServerPort", c.m_lPort);
        CVerifyManager verify;
        verify.setConfig(&config);
        wxString strHost;
        unsigned long lPort = 0;
        ASSERT_TRUE(verify.getServer(&strHost, &lPort));
        EXPECT_EQ(strHost, c.m_pszExpectedHost);
        EXPECT_EQ(lPort, c.m_lExpectedPort);
        // The base address uses the same values, with the port written as unsigned decimal.
        EXPECT_EQ(verify.getBaseAddress(),
                  wxString::Format("http://%s:%lu/cgi_ob/qv_update_check.cgi", c.m_pszExpectedHost, c.m_lExpectedPort));
    }
    // A port that is no number.
    wxStringInputStream empty{wxString()};
    wxFileConfig config(empty);
    // Written as text, the port fails to read as a number and the default is used. The null host
    // pointer is simply skipped.
    config.Write("UpdateCheckGroup/ServerPort", "eighty");
    CVerifyManager verify;
    verify.setConfig(&config);
    unsigned long lPort = 0;
    verify.getServer(nullptr, &lPort);
    EXPECT_EQ(lPort, qv_update::kDefaultServerPort);
}

// Three checks must stop before connecting: no data manager, no constants, no record. The empty
// request list shows none was sent.
TEST_F(UpdateCheckTest, WithoutAWorkingFolderNothingIsAsked)
{
    // Never initialised, so it has no data manager and no working folder.
    CVerifyManager uninitialised;
    uninitialised.setConfig(&m_config);
    CServerQVUpdateCheckInfo info;
    EXPECT_FALSE(uninitialised.serverPerformUpdateCheck(&m_constants, &info));
    EXPECT_FALSE(m_verify.serverPerformUpdateCheck(nullptr, &info));
    EXPECT_FALSE(m_verify.serverPerformUpdateCheck(&m_constants, nullptr));
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(UpdateCheckTest, PerformUpdateCheckTellsTheOutcomeInAMessage)
{
    const wxString strPage = qv_update::kUpdatePageAddress;
    // The update-exists row carries a tab, a direction override, a C1 control and a trailing CR
    // LF, which plain-text conversion turns into "New: 6.3". The error row's "%s%n" must appear as
    // written, and a failed check shows nothing.
    struct {
        const char* m_pszName;
        std::string m_reply;
        bool m_bOk;
        wxString m_strText;  // empty: no message at all
    } const cases[] = {
        {"current", httpReply("HTTP/1.0 200 OK", kCurrentReply), true, "No updates exist.  This version is current."},
        {"update exists",
         httpReply("HTTP/1.0 200 OK",
                   updateReplyXml("<return_code>101</return_code>"
                                  "<error_msg_str>New:\t6.3&#x202E;&#x9b;\r\n</error_msg_str>")),
         true,
         "An update exists.\n\nFor more details and information, check the Quorvel\nwebsite at: \n\n" + strPage +
             " \n\nNew: 6.3"},
        {"error",
         httpReply("HTTP/1.0 200 OK",
                   updateReplyXml("<return_code>150</return_code><error_msg_str>%s%n</error_msg_str>")),
         true, "Critical error occurred.\nInformation could not be retrieved.\n\n%s%n"},
        {"failed check", httpReply("HTTP/1.0 500 Error", ""), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        m_server.setReply(c.m_reply);
        // A new recorder for each row, so messages from earlier rows are not counted.
        CMessageRecorder recorder;
        EXPECT_EQ(m_verify.performUpdateCheck(&m_constants), c.m_bOk);
        if (c.m_strText.empty()) {
            EXPECT_TRUE(recorder.empty());
            continue;
        }
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.lastText(), c.m_strText);
        // An empty caption leaves the toolkit's default, and only an OK button is asked for.
        EXPECT_TRUE(recorder.messages()[0].m_strCaption.empty()) << "the toolkit's default caption";
        EXPECT_EQ(recorder.messages()[0].m_lStyle, long(wxOK));
    }
}

}  // namespace
