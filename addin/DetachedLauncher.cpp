#include "addin/DetachedLauncher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// Owns a descriptor.
class CFd {
public:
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

// Everything below runs in a forked child of a host that may have
// threads: only async-signal-safe calls, no allocation.

void writeErrno(int nFd, int nError)
{
    while (::write(nFd, &nError, sizeof nError) < 0 && errno == EINTR) {
    }
}

// Closes every descriptor from 3 on but nKeep.
void closeInherited(int nKeep, long nMaxFd)
{
    bool bRanges = true;
    if (nKeep > 3)
        bRanges = ::close_range(3, static_cast<unsigned>(nKeep) - 1, 0) == 0;
    if (bRanges && ::close_range(static_cast<unsigned>(nKeep) + 1, ~0u, 0) == 0)
        return;
    for (long nFd = 3; nFd < nMaxFd; ++nFd) {
        if (nFd != nKeep)
            ::close(static_cast<int>(nFd));
    }
}

// Default signal handling and nothing blocked, whatever the host set up:
// an ignored signal would stay ignored across exec.
void resetSignals()
{
    for (int nSignal = 1; nSignal < NSIG; ++nSignal) {
        struct sigaction action;
        if (::sigaction(nSignal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            action.sa_handler = SIG_DFL;
            ::sigaction(nSignal, &action, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void runProgram(const char* pszProgram, char* const* argv, int nErrorFd, long nMaxFd)
{
    resetSignals();
    const int nNull = ::open("/dev/null", O_RDWR);
    if (nNull < 0 || ::dup2(nNull, 0) < 0 || ::dup2(nNull, 1) < 0 || ::dup2(nNull, 2) < 0) {
        writeErrno(nErrorFd, errno);
        ::_exit(127);
    }
    closeInherited(nErrorFd, nMaxFd);
    ::execve(pszProgram, argv, environ);
    writeErrno(nErrorFd, errno);
    ::_exit(127);
}
}  // namespace

bool CDetachedLauncher::startDetached(const std::vector<wxString>& args)
{
    if (args.empty() || !args[0].StartsWith("/"))
        return false;

    // Prepared before the fork: the children may not allocate.
    std::vector<std::string> argStrings;
    argStrings.reserve(args.size());
    for (const wxString& strArg : args) {
        const wxCharBuffer bytes = strArg.fn_str();
        if (!bytes.data())
            return false;
        argStrings.emplace_back(bytes.data());
    }
    std::vector<char*> argv;
    for (std::string& strArg : argStrings)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);
    const long nMaxFd = ::sysconf(_SC_OPEN_MAX) > 0 ? ::sysconf(_SC_OPEN_MAX) : 1024;

    // The exec's error comes back through a pipe that closes on success;
    // its write end lies above the standard descriptors, which the child
    // replaces.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    CFd readEnd(pipeFds[0]);
    CFd writeEnd(::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 3));
    ::close(pipeFds[1]);
    if (writeEnd.get() < 0)
        return false;

    // Two forks: the middle process leaves at once, so the program is
    // adopted by the system and the host has no child to wait for.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0)
            runProgram(argv[0], argv.data(), writeEnd.get(), nMaxFd);
        if (program < 0)
            writeErrno(writeEnd.get(), errno);
        ::_exit(program < 0 ? 1 : 0);
    }
    writeEnd.reset();

    int nStatus = 0;
    pid_t waited;
    while ((waited = ::waitpid(middle, &nStatus, 0)) < 0 && errno == EINTR) {
    }
    // A host that ignores its children has them reaped for it (ECHILD);
    // the pipe still tells whether the program started.
    if (waited == middle && !(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0))
        return false;

    int nError = 0;
    ssize_t nRead;
    while ((nRead = ::read(readEnd.get(), &nError, sizeof nError)) < 0 && errno == EINTR) {
    }
    return nRead == 0;
}
