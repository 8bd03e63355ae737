// The mode of the files that CSafeFileOutput makes, and that making them
// leaves the process's file-creation mask alone: another thread may be
// creating a file at the same moment.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "TestFiles.h"
#include "serializer/SafeFileOutput.h"

namespace {

mode_t modeOf(const wxString& strPath)
{
    struct stat info;
    return ::stat(strPath.fn_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Sets the process's mask for the test's lifetime.
class CUmaskGuard {
public:
    explicit CUmaskGuard(mode_t mask) : m_old(::umask(mask)) {}
    ~CUmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

bool writeThrough(CSafeFileOutput& output, const char* pszText)
{
    if (!output.open())
        return false;
    output.getStream()->Write(pszText, std::char_traits<char>::length(pszText));
    return output.commit();
}

TEST(SafeFileOutputModeTest, NewAndReplacedFilesGetTheirModes)
{
    struct SCase {
        const char* m_pszName;
        mode_t m_umask;
        int m_nNewFileMode;   // -1: the user's default
        mode_t m_existing;    // 0: no file to replace
        mode_t m_expected;
    };
    const SCase cases[] = {
        {"a new file gets the user's default", 027, -1, 0, 0640},
        {"a new file under a strict mask", 077, -1, 0, 0600},
        {"a private file stays private under an open mask", 0, 0600, 0, 0600},
        {"an asked mode is kept whatever the mask", 077, 0644, 0, 0644},
        {"a replaced file keeps its mode", 077, -1, 0664, 0664},
        {"a replaced file keeps its mode over an asked one", 022, 0600, 0640, 0640},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        CTestTempDir dir;
        const wxString strTarget = dir.file("target.txt");
        if (c.m_existing) {
            ASSERT_TRUE(writeTestFile(strTarget, "old"));
            ASSERT_EQ(::chmod(strTarget.fn_str(), c.m_existing), 0);
        }
        CUmaskGuard mask(c.m_umask);
        CSafeFileOutput output(strTarget, c.m_nNewFileMode);
        ASSERT_TRUE(writeThrough(output, "new"));
        EXPECT_EQ(readTestFile(strTarget), "new");
        EXPECT_EQ(modeOf(strTarget), c.m_expected);
    }
}

TEST(SafeFileOutputModeTest, OpeningLeavesTheProcessMaskAlone)
{
    // Files another thread creates meanwhile must get the mask's mode,
    // never 0666 from a mask briefly cleared.
    CTestTempDir dir;
    CUmaskGuard mask(022);
    std::atomic<bool> bDone{false};
    std::thread opener([&] {
        for (int i = 0; i < 20000; ++i) {
            CSafeFileOutput output(dir.file("target.txt"));
            if (output.open())
                output.discard();
        }
        bDone = true;
    });
    int nCreated = 0;
    int nWrongMode = 0;
    const std::string probe = dir.file("probe").utf8_string();
    while (!bDone.load()) {
        const int nFd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (nFd >= 0) {
            struct stat info;
            if (::fstat(nFd, &info) == 0 && (info.st_mode & 0777) != 0644)
                ++nWrongMode;
            ::close(nFd);
            ::unlink(probe.c_str());
            ++nCreated;
        }
    }
    opener.join();
    EXPECT_GT(nCreated, 0);
    EXPECT_EQ(nWrongMode, 0);
}

}  // namespace
