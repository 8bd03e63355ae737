/*
 * Starts an outside program with posix_spawn and waits for it while collecting its output through
 * a pipe. run resolves args[0] (as given or through findProgram), builds argv and creates the
 * pipe. CSpawnSetup then sets up the child's descriptors, signals and process group. A loop
 * follows: waitpid without blocking notices the child's end, poll waits at most 20 ms for output,
 * and readAvailable appends that output up to the limit. At the deadline the whole group is killed
 * and reaped.
 */
#include "velmodata/ProcessRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// Owns a descriptor.
class CFd {
public:
    // Closes its descriptor when destroyed or reset, so every early return in run closes both pipe
    // ends.
    explicit CFd(int nFd = -1) : m_nFd(nFd) {}
    ~CFd() { reset(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_nFd; }
    void reset(int nFd = -1)
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = nFd;
    }

private:
    int m_nFd;
};

class CSpawnSetup {
public:
    CSpawnSetup()
    {
        // m_bOk ends false if either init fails, and prepare then refuses.
        m_bOk = posix_spawn_file_actions_init(&m_actions) == 0;
        m_bOk = posix_spawnattr_init(&m_attr) == 0 && m_bOk;
    }
    ~CSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attr);
    }
    CSpawnSetup(const CSpawnSetup&) = delete;
    CSpawnSetup& operator=(const CSpawnSetup&) = delete;

    // Standard input from /dev/null, output and errors into the pipe,
    // every other descriptor closed; a process group of its own (so the
    // time limit reaches what it starts) with default signal handling and
    // nothing blocked, whatever the toolkit set up for us.
    bool prepare(int nOutputFd, bool bCaptureErrors)
    {
        if (!m_bOk)
            return false;
        // The file actions run in order in the child: descriptor 0 from /dev/null, then the pipe
        // onto 1 (and 2). After that everything from 3 up is closed, the pipe's original
        // descriptors included.
        bool bOk = posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0) == 0;
        bOk = bOk && posix_spawn_file_actions_adddup2(&m_actions, nOutputFd, 1) == 0;
        if (bCaptureErrors)
            bOk = bOk && posix_spawn_file_actions_adddup2(&m_actions, nOutputFd, 2) == 0;
        else
            bOk = bOk && posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0) == 0;
        bOk = bOk && posix_spawn_file_actions_addclosefrom_np(&m_actions, 3) == 0;

        sigset_t noSignals;
        sigemptyset(&noSignals);
        sigset_t allSignals;
        sigfillset(&allSignals);
        sigdelset(&allSignals, SIGKILL);
        sigdelset(&allSignals, SIGSTOP);
        bOk = bOk && posix_spawnattr_setsigmask(&m_attr, &noSignals) == 0;
        bOk = bOk && posix_spawnattr_setsigdefault(&m_attr, &allSignals) == 0;
        // Group 0 makes the child the leader of a new group whose id is its pid, which is what
        // kill(-pid) aims at.
        bOk = bOk && posix_spawnattr_setpgroup(&m_attr, 0) == 0;
        bOk = bOk &&
              posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF) == 0;
        return bOk;
    }

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;

private:
    bool m_bOk = false;
};

bool isExecutableFile(const wxString& strPath)
{
    return wxFileName::FileExists(strPath) && ::access(strPath.fn_str(), X_OK) == 0;
}

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Appends what the pipe holds now; false once it is closed.
bool readAvailable(int nFd, std::string& strOutput, size_t nMaxOutput)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(nFd, buffer, sizeof buffer);
        if (n > 0) {
            // Bytes past nMaxOutput are still read, which keeps the pipe drained, but they are
            // dropped. With a limit of 10 and 8 bytes held, a 4096-byte read keeps 2.
            const size_t nRoom = nMaxOutput > strOutput.size() ? nMaxOutput - strOutput.size() : 0;
            strOutput.append(buffer, std::min(nRoom, static_cast<size_t>(n)));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        // EAGAIN means the pipe is empty but still open; any other error counts as closed.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}
}  // namespace

wxString CProcessRunner::findProgram(const wxString& strName)
{
    if (strName.empty() || strName.Contains("/"))
        return wxString();
    wxString strPath;
    if (!wxGetEnv("PATH", &strPath))
        return wxString();
    // wxTOKEN_RET_EMPTY_ALL returns empty entries so they can be skipped explicitly. With PATH
    // "/usr/bin::bin", only /usr/bin is searched.
    wxStringTokenizer dirs(strPath, ":", wxTOKEN_RET_EMPTY_ALL);
    while (dirs.HasMoreTokens()) {
        const wxString strDir = dirs.GetNextToken();
        // An empty entry means the working folder, which we never search.
        if (strDir.empty() || !wxIsAbsolutePath(strDir))
            continue;
        const wxString strCandidate = strDir + "/" + strName;
        if (isExecutableFile(strCandidate))
            return strCandidate;
    }
    return wxString();
}

CProcessResult CProcessRunner::run(const std::vector<wxString>& args, int nTimeoutMs, size_t nMaxOutput,
                                   bool bCaptureErrors)
{
    CProcessResult result;
    if (args.empty() || args[0].empty())
        return result;
    // A name containing '/' is used as given; a relative one resolves against the working folder.
    const wxString strProgram = args[0].Contains("/") ? args[0] : findProgram(args[0]);
    if (strProgram.empty() || !isExecutableFile(strProgram))
        return result;

    // argv points into argStrings, so argStrings must outlive posix_spawn.
    std::vector<std::string> argStrings;
    argStrings.reserve(args.size());
    for (const wxString& strArg : args)
        argStrings.emplace_back(strArg.fn_str().data());
    std::vector<char*> argv;
    for (std::string& strArg : argStrings)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of the child, except where dup2 places the write end on 1 and
    // 2, since a duplicate does not inherit close-on-exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    // The read end is made non-blocking so that readAvailable returns at an empty pipe instead of
    // waiting.
    CFd readEnd(pipeFds[0]);
    CFd writeEnd(pipeFds[1]);
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);

    CSpawnSetup setup;
    if (!setup.prepare(writeEnd.get(), bCaptureErrors))
        return result;
    pid_t pid = -1;
    const std::string strProgramBytes(strProgram.fn_str().data());
    if (::posix_spawn(&pid, strProgramBytes.c_str(), &setup.m_actions, &setup.m_attr, argv.data(), environ) != 0)
        return result;
    result.m_bStarted = true;
    // Closing our copy of the write end lets read return 0 once the child and everything it
    // started have closed theirs.
    writeEnd.reset();

    // A timeout of 0 or less puts the deadline at now, so a child that has not ended by the first
    // check is killed at once.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs > 0 ? nTimeoutMs : 0);
    bool bPipeOpen = true;
    bool bChildEnded = false;
    bool bStatusKnown = true;
    int nStatus = 0;
    for (;;) {
        if (!bChildEnded) {
            const pid_t r = ::waitpid(pid, &nStatus, WNOHANG);
            if (r == pid) {
                bChildEnded = true;
            } else if (r < 0 && errno == ECHILD) {
                // Reaped elsewhere (children ignored): its status is lost.
                bChildEnded = true;
                bStatusKnown = false;
            }
        }
        if (bChildEnded) {
            // Whatever is in the pipe now; a descendant that keeps it open
            // does not hold us.
            if (bPipeOpen)
                readAvailable(readEnd.get(), result.m_strOutput, nMaxOutput);
            break;
        }
        const int nLeft = millisecondsLeft(deadline);
        if (nLeft == 0) {
            ::kill(-pid, SIGKILL);
            // The blocking wait reaps the killed child. Output still in the pipe is not read, and
            // m_bExited stays false.
            while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
            }
            result.m_bTimedOut = true;
            return result;
        }
        // Short waits: the child's end is noticed by polling waitpid.
        const int nWait = std::min(nLeft, 20);
        // Once the pipe has closed, poll with no descriptors serves as a plain sleep.
        if (bPipeOpen) {
            struct pollfd pfd = {readEnd.get(), POLLIN, 0};
            if (::poll(&pfd, 1, nWait) > 0)
                bPipeOpen = readAvailable(readEnd.get(), result.m_strOutput, nMaxOutput);
        } else {
            ::poll(nullptr, 0, nWait);
        }
    }
    // A child ended by a signal, or one whose status was lost, leaves m_bExited false and
    // m_nExitCode -1, so succeeded() is false.
    if (bStatusKnown && WIFEXITED(nStatus)) {
        result.m_bExited = true;
        result.m_nExitCode = WEXITSTATUS(nStatus);
    }
    return result;
}
