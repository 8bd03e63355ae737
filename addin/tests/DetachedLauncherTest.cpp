/*
 * Runs CDetachedLauncher on the program named by QV_STANDIN_READER, which writes a line-based
 * report of what it received to the path in QV_STANDIN_REPORT. waitForReport and linesWith read
 * that report back to check the exact argument vector, the standard streams, inherited descriptors
 * and the session. Other tests show that the start returns while the program still runs and that
 * unrunnable programs are refused. The fixture sets the report path for each test and afterwards
 * restores the environment and writes the release file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "TestFiles.h"
#include "TestTime.h"
#include "addin/DetachedLauncher.h"

namespace {
// Waiting for another process to write its report: a generous bound, not
// a timing check.
std::string waitForReport(const wxString& strPath)
{
    const auto deadline = std::chrono::steady_clock::now() + qvtest::scaled(std::chrono::seconds(30));
    // Polls every 10 ms until the file exists or the deadline passes, then reads whatever is
    // there, so a report never written shows up as failed checks in the caller.
    while (!testFileExists(strPath) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readTestFile(strPath);
}

// Splits the report at newlines and returns, in order, the rest of each line that starts with
// strPrefix; a last line without a newline is still checked. For example, prefix "arg=" on
// "arg=a\nfd=3\narg=b" gives {"a", "b"}.
std::vector<std::string> linesWith(const std::string& report, const std::string& strPrefix)
{
    std::vector<std::string> values;
    size_t nStart = 0;
    while (nStart < report.size()) {
        const size_t nEnd = report.find('\n', nStart);
        const std::string strLine = report.substr(nStart, nEnd - nStart);
        // rfind from position 0 can only match at the very start, so this tests for the prefix.
        if (strLine.rfind(strPrefix, 0) == 0)
            values.push_back(strLine.substr(strPrefix.size()));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    return values;
}

class DetachedLauncherTest : public ::testing::Test {
protected:
    DetachedLauncherTest()
    {
        // The previous value is saved so the destructor can put it back.
        wxGetEnv("QV_STANDIN_REPORT", &m_strOldReport);
        wxSetEnv("QV_STANDIN_REPORT", report());
    }
    ~DetachedLauncherTest() override
    {
        // Lets a held stand-in end.
        writeTestFile(release(), "");
        wxUnsetEnv("QV_STANDIN_HOLD");
        wxSetEnv("QV_STANDIN_REPORT", m_strOldReport);
    }
    wxString report() const { return m_dir.file("report.txt"); }
    wxString release() const { return m_dir.file("release"); }

    CTestTempDir m_dir;
    wxString m_strOldReport;
};
}  // namespace

TEST_F(DetachedLauncherTest, TheProgramGetsItsArgumentsExactlyAndNothingElse)
{
    // A descriptor the host left inheritable must not reach the reader.
    const int nLeaked = ::open("/dev/null", O_RDONLY);
    // Opened without O_CLOEXEC, so it stays open across exec unless the launcher closes it; 3 or
    // more means it is none of the standard streams, which are checked on their own.
    ASSERT_GE(nLeaked, 3);
    // Blanks, quotes, shell metacharacters, an empty string and non-ASCII text: any shell parsing
    // or dropped empty argument would change what arrives.
    const std::vector<wxString> args = {QV_STANDIN_READER,
                                        "--external-app",
                                        "/path with blanks/\"quoted\" 'single' $HOME `id` %1 ; & |.email_xml",
                                        "",
                                        wxString::FromUTF8("Ünïcødé")};
    CDetachedLauncher launcher;
    EXPECT_TRUE(launcher.startDetached(args));
    const std::string strReport = waitForReport(report());
    ::close(nLeaked);

    const std::vector<std::string> received = linesWith(strReport, "arg=");
    ASSERT_EQ(received.size(), args.size()) << strReport;
    for (size_t i = 0; i < args.size(); ++i)
        EXPECT_EQ(wxString::FromUTF8(received[i]), args[i]) << i;
    for (const char* pszStream : {"stdin=", "stdout=", "stderr="})
        EXPECT_EQ(linesWith(strReport, pszStream), std::vector<std::string>{"/dev/null"}) << pszStream;
    // The report must list no fd= line, which shows the descriptor opened above was not passed on.
    EXPECT_TRUE(linesWith(strReport, "fd=").empty()) << strReport;
    // A session of its own: the host's terminal signals do not reach it.
    EXPECT_EQ(linesWith(strReport, "sid=").size(), 1u);
    // getsid(0) gives this test's session id; the program's must differ from it.
    EXPECT_NE(linesWith(strReport, "sid="), std::vector<std::string>{std::to_string(::getsid(0))});
}

TEST_F(DetachedLauncherTest, ReturnsWhileTheProgramStillRuns)
{
    // The stand-in cannot end before the release file exists, and that is
    // written only after the start has returned.
    wxSetEnv("QV_STANDIN_HOLD", release());
    CDetachedLauncher launcher;
    EXPECT_TRUE(launcher.startDetached({QV_STANDIN_READER}));
    // Checked right after the start: the release file does not exist yet, so startDetached did not
    // wait for the program to end.
    EXPECT_FALSE(testFileExists(release()));
    const std::vector<std::string> pids = linesWith(waitForReport(report()), "pid=");
    ASSERT_EQ(pids.size(), 1u);

    const std::string strStat = "/proc/" + pids[0] + "/stat";
    // Reads /proc/<pid>/stat and takes the state letter after the last ") ", because the command
    // name in parentheses may itself contain one; a zombie (Z) or text without ") " counts as not
    // running.
    auto running = [&strStat] {
        const std::string stat = readTestFile(strStat);
        const size_t nState = stat.rfind(") ");
        return nState != std::string::npos && stat[nState + 2] != 'Z';
    };
    EXPECT_TRUE(running());

    // Released, it ends by itself (and is nobody's child here to reap).
    writeTestFile(release(), "");
    const auto deadline = std::chrono::steady_clock::now() + qvtest::scaled(std::chrono::seconds(30));
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running());
}

TEST_F(DetachedLauncherTest, ProgramsThatCannotRunAreNotStarted)
{
    const wxString strText = m_dir.file("not a program");
    writeTestFile(strText, "text");
    CDetachedLauncher launcher;
    // An empty argument vector names no program and must be refused like the unrunnable ones.
    EXPECT_FALSE(launcher.startDetached({}));
    EXPECT_FALSE(launcher.startDetached({m_dir.file("missing")}));
    EXPECT_FALSE(launcher.startDetached({strText}));
    EXPECT_FALSE(launcher.startDetached({m_dir.path()}));
    // A bare name is never looked up in $PATH.
    EXPECT_FALSE(launcher.startDetached({"sh", "-c", "true"}));
}
