/*
 * Tests the process runner, which starts a program from an argument vector, collects its output
 * under a size cap, and stops it when a time limit runs out. Each test calls the static run and
 * checks the result's started, exited and timed-out flags, its exit code and its captured output,
 * which by default includes standard error. Arguments reach the program without shell
 * interpretation, standard input is empty, descriptors opened by the caller are not inherited, and
 * a timeout also ends the children the program started. The path search is checked against a PATH
 * set through a test home. Time limits go through a scaling helper, so slow machines get more
 * time.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <wx/filefn.h>

#include "TestFiles.h"
#include "TestTime.h"
#include "XdgTestHome.h"
#include "velmodata/ProcessRunner.h"

namespace {
// A process that is gone or only waits to be reaped.
bool processIsGone(long nPid)
{
    // The state letter follows the closing parenthesis of the command name, which itself may hold
    // parentheses, so the last one is searched; an unreadable file means the process no longer
    // exists.
    const std::string strStat = readTestFile(wxString::Format("/proc/%ld/stat", nPid));
    if (strStat.empty())
        return true;
    const size_t nClose = strStat.rfind(')');
    return nClose != std::string::npos && nClose + 2 < strStat.size() && strStat[nClose + 2] == 'Z';
}
}  // namespace

TEST(ProcessRunner, ArgumentsReachTheProgramAsTheyAre)
{
    // Nothing a shell would act on is acted on.
    const CProcessResult result =
        CProcessRunner::run({"printf", "%s|", "a b", "$HOME", "*", "`id`", "x;y", ""}, qvtest::scaledMs(10000));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.m_strOutput, "a b|$HOME|*|`id`|x;y||");
}

TEST(ProcessRunner, ExitStatusAndErrorsAreReported)
{
    const CProcessResult failed =
        CProcessRunner::run({"sh", "-c", "echo oops >&2; exit 3"}, qvtest::scaledMs(10000));
    EXPECT_TRUE(failed.m_bStarted);
    EXPECT_TRUE(failed.m_bExited);
    EXPECT_FALSE(failed.m_bTimedOut);
    EXPECT_EQ(failed.m_nExitCode, 3);
    EXPECT_EQ(failed.m_strOutput, "oops\n");
    EXPECT_FALSE(failed.succeeded());

    // A process killed by a signal has not exited normally, so m_bExited stays false.
    const CProcessResult killed = CProcessRunner::run({"sh", "-c", "kill -9 $$"}, qvtest::scaledMs(10000));
    EXPECT_TRUE(killed.m_bStarted);
    EXPECT_FALSE(killed.m_bExited);
    EXPECT_FALSE(killed.succeeded());
}

TEST(ProcessRunner, StandardInputIsEmpty)
{
    // cat would wait for ever on an inherited terminal or pipe.
    const CProcessResult result = CProcessRunner::run({"cat"}, qvtest::scaledMs(10000));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.m_strOutput, "");
}

TEST(ProcessRunner, NoDescriptorIsInherited)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("open.txt"), "x"));
    // Deliberately without close-on-exec.
    const int nFd = ::open(dir.file("open.txt").fn_str(), O_RDONLY);
    ASSERT_GE(nFd, 3);
    ASSERT_EQ(::dup2(nFd, 57), 57);
    const CProcessResult result = CProcessRunner::run(
        {"sh", "-c", "for n in 0 1 2 57 " + wxString::Format("%d", nFd) +
                         "; do if [ -e /proc/$$/fd/$n ]; then echo open; else echo closed; fi; done"},
        qvtest::scaledMs(10000));
    ::close(nFd);
    ::close(57);
    ASSERT_TRUE(result.succeeded());
    // Descriptors 0, 1 and 2 are open in the child; 57 and the original descriptor are closed.
    EXPECT_EQ(result.m_strOutput, "open\nopen\nopen\nclosed\nclosed\n");
}

TEST(ProcessRunner, TimeLimitEndsTheProgramAndWhatItStarted)
{
    // The shell prints the pid of the background sleep and then waits; 500 ms is left unscaled
    // because it is meant to run out.
    const CProcessResult result = CProcessRunner::run({"sh", "-c", "sleep 60 & echo $!; wait"}, 500);
    EXPECT_TRUE(result.m_bStarted);
    EXPECT_TRUE(result.m_bTimedOut);
    EXPECT_FALSE(result.succeeded());
    const long nChild = std::strtol(result.m_strOutput.c_str(), nullptr, 10);
    ASSERT_GT(nChild, 0) << result.m_strOutput;
    // The group was killed; the orphan is reaped by whoever adopted it.
    const auto deadline = std::chrono::steady_clock::now() + qvtest::scaled(std::chrono::seconds(5));
    bool bGone = processIsGone(nChild);
    // The orphaned sleep is reaped by whichever process adopts it, at a time of its own, so the
    // check polls for up to five scaled seconds.
    while (!bGone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        bGone = processIsGone(nChild);
    }
    EXPECT_TRUE(bGone);
}

TEST(ProcessRunner, OutputIsCappedAndTheRestDrained)
{
    // The program must not block on a full pipe once the cap is reached.
    const CProcessResult result = CProcessRunner::run({"head", "-c", "300000", "/dev/zero"},
                                                      qvtest::scaledMs(20000), 1000);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.m_strOutput.size(), 1000u);
}

TEST(ProcessRunner, MissingProgramsAreNotStarted)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("not-executable"), "#!/bin/sh\n"));
    // An empty argument list, an empty name, a name found nowhere, a missing path and a file
    // without the execute bit must each report not started.
    const std::vector<std::vector<wxString>> cases = {
        {},
        {""},
        {"qv-no-such-program-anywhere"},
        {dir.file("missing")},
        {dir.file("not-executable")},
    };
    for (const auto& args : cases) {
        const CProcessResult result = CProcessRunner::run(args, 1000);
        EXPECT_FALSE(result.m_bStarted) << (args.empty() ? wxString("(none)") : args[0]);
    }
}

TEST(ProcessRunner, FindProgramSearchesOnlyAbsoluteFoldersOfPath)
{
    CXdgTestHome home;
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("qv-tool"), "#!/bin/sh\nexit 0\n"));
    ASSERT_EQ(::chmod(dir.file("qv-tool").fn_str(), 0755), 0);
    const wxString strDir = dir.path().BeforeLast('/');

    // The relative entry comes first, so it would be found first if it were searched at all.
    home.setVariable("PATH", "relative:" + strDir);
    EXPECT_EQ(CProcessRunner::findProgram("qv-tool"), strDir + "/qv-tool");
    EXPECT_EQ(CProcessRunner::findProgram("qv-missing"), "");
    // A name that already holds a slash is not looked up in PATH.
    EXPECT_EQ(CProcessRunner::findProgram(strDir + "/qv-tool"), "");
    EXPECT_EQ(CProcessRunner::findProgram(""), "");

    // A relative entry is never searched, even when the name lies there.
    home.setVariable("PATH", ".");
    const wxString strCwd = wxGetCwd();
    // Moving into the folder makes "." point at qv-tool; the directory is restored before the
    // check so that a failure cannot leave the test process elsewhere.
    ASSERT_TRUE(wxSetWorkingDirectory(strDir));
    const wxString strFound = CProcessRunner::findProgram("qv-tool");
    wxSetWorkingDirectory(strCwd);
    EXPECT_EQ(strFound, "");
}

TEST(ProcessRunner, ErrorsCanBeLeftOutOfTheOutput)
{
    const CProcessResult result =
        CProcessRunner::run({"sh", "-c", "echo out; echo warning >&2; echo more"}, qvtest::scaledMs(10000),
                            CProcessRunner::kDefaultMaxOutput, false);
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.m_strOutput, "out\nmore\n");
}
