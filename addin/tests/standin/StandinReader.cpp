// Stands in for the reader program in the add-in's tests: it writes how it
// was started into the file named by $QV_STANDIN_REPORT, one fact a line:
//   arg=<argument>          each argument, the program's path first
//   stdin=<target>          what descriptors 0, 1 and 2 lead to
//   stdout=<target>
//   stderr=<target>
//   fd=<n>                  every other open descriptor
//   sid=<session id>
//   pid=<process id>
// The report appears whole (written beside it, then renamed). With
// $QV_STANDIN_HOLD set, it then waits until that file exists (a minute
// at most) before it ends, so a test can see that nobody waited for it.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {
std::string linkTarget(const std::string& strPath)
{
    char buffer[4096];
    const ssize_t n = ::readlink(strPath.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string("(none)") : std::string(buffer, static_cast<size_t>(n));
}
}  // namespace

int main(int argc, char** argv)
{
    const char* pszReport = std::getenv("QV_STANDIN_REPORT");
    if (!pszReport)
        return 2;
    std::string report;
    for (int i = 0; i < argc; ++i)
        report += std::string("arg=") + argv[i] + "\n";
    report += "stdin=" + linkTarget("/proc/self/fd/0") + "\n";
    report += "stdout=" + linkTarget("/proc/self/fd/1") + "\n";
    report += "stderr=" + linkTarget("/proc/self/fd/2") + "\n";
    if (DIR* pDir = ::opendir("/proc/self/fd")) {
        const int nOwn = ::dirfd(pDir);
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string strName = pEntry->d_name;
            if (strName == "." || strName == "..")
                continue;
            const int nFd = std::atoi(strName.c_str());
            if (nFd > 2 && nFd != nOwn)
                report += "fd=" + strName + "\n";
        }
        ::closedir(pDir);
    }
    report += "sid=" + std::to_string(::getsid(0)) + "\n";
    report += "pid=" + std::to_string(::getpid()) + "\n";

    const std::string strTemp = std::string(pszReport) + ".tmp";
    std::FILE* pFile = std::fopen(strTemp.c_str(), "w");
    if (!pFile)
        return 3;
    std::fputs(report.c_str(), pFile);
    if (std::fclose(pFile) != 0 || std::rename(strTemp.c_str(), pszReport) != 0)
        return 3;

    if (const char* pszHold = std::getenv("QV_STANDIN_HOLD")) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (::access(pszHold, F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
