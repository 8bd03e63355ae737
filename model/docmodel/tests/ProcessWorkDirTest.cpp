// Each running copy of the program works in a folder of its own inside the
// user's working folder, so one copy's new document never deletes another
// copy's files; folders of copies that no longer run are removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>

#include "DocBuilder.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "docmodel/ProcessWorkDir.h"

namespace {

bool isDir(const wxString& strPath)
{
    struct stat info;
    return ::lstat(strPath.fn_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Another process that holds a folder's lock until it is told to end.
class COtherProcess {
public:
    explicit COtherProcess(const wxString& strDir)
    {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
            return;
        const std::string dir = strDir.utf8_string();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls here.
            const int nFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            const char cReady = (nFd >= 0 && ::flock(nFd, LOCK_EX) == 0) ? 'y' : 'n';
            (void)!::write(toParent[1], &cReady, 1);
            char cEnd;
            (void)!::read(toChild[0], &cEnd, 1);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_nToChild = toChild[1];
        char cReady = 'n';
        m_bLocked = ::read(toParent[0], &cReady, 1) == 1 && cReady == 'y';
        ::close(toParent[0]);
    }
    ~COtherProcess() { end(); }

    bool holdsLock() const { return m_pid > 0 && m_bLocked; }
    void end()
    {
        if (m_pid <= 0)
            return;
        (void)!::write(m_nToChild, "x", 1);
        ::close(m_nToChild);
        ::waitpid(m_pid, NULL, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_nToChild = -1;
    bool m_bLocked = false;
};

TEST(ProcessWorkDirTest, TwoCopiesKeepTheirFilesApart)
{
    CTestTempDir appDir;
    CTestTempDir userDir;
    CDataManager first(userDir.path());
    CDataManager second(userDir.path());
    ASSERT_TRUE(first.initialize(appDir.path()));
    ASSERT_TRUE(second.initialize(appDir.path()));
    EXPECT_NE(first.getTmpDirPath(), second.getTmpDirPath());
    for (const CDataManager* pDm : {&first, &second}) {
        EXPECT_TRUE(pDm->getTmpDirPath().StartsWith(userDir.path() + CProcessWorkDir::kSubDirPrefix));
    }

    ASSERT_TRUE(writeTestFile(first.getTmpDirPath() + "course.dtz", "the first copy's course"));
    // The second copy opens a document: its folder is emptied, not the
    // first one's.
    ASSERT_TRUE(writeTestFile(second.getTmpDirPath() + "pages.xml", "the second copy's work"));
    second.initPerFileParams();
    EXPECT_FALSE(testFileExists(second.getTmpDirPath() + "pages.xml"));
    EXPECT_EQ(readTestFile(first.getTmpDirPath() + "course.dtz"), "the first copy's course");
}

TEST(ProcessWorkDirTest, FoldersOfCopiesThatNoLongerRunAreRemovedAtStart)
{
    CTestTempDir appDir;
    CTestTempDir userDir;
    CTestTempDir outside;
    ASSERT_TRUE(writeTestFile(outside.file("precious.txt"), "keep me"));
    // A copy that crashed left its folder, with a link to elsewhere.
    const wxString strDead = userDir.path() + CProcessWorkDir::kSubDirPrefix + "dead01";
    ASSERT_EQ(::mkdir(strDead.fn_str(), 0700), 0);
    ASSERT_TRUE(writeTestFile(strDead + "/course.dtz", "stale"));
    ASSERT_EQ(::symlink(outside.path().fn_str(), (strDead + "/link").fn_str()), 0);
    // One that still runs holds its folder.
    const wxString strLive = userDir.path() + CProcessWorkDir::kSubDirPrefix + "live01";
    ASSERT_EQ(::mkdir(strLive.fn_str(), 0700), 0);
    ASSERT_TRUE(writeTestFile(strLive + "/course.dtz", "in use"));
    // Other entries of the user's folder are not ours to judge.
    ASSERT_TRUE(writeTestFile(userDir.file("docs-file"), "a file"));
    ASSERT_EQ(::mkdir(userDir.file("other").fn_str(), 0700), 0);

    COtherProcess other(strLive);
    ASSERT_TRUE(other.holdsLock());
    {
        CDataManager dm(userDir.path());
        ASSERT_TRUE(dm.initialize(appDir.path()));
        EXPECT_FALSE(isDir(strDead));
        EXPECT_EQ(readTestFile(outside.file("precious.txt")), "keep me");
        EXPECT_EQ(readTestFile(strLive + "/course.dtz"), "in use");
        EXPECT_TRUE(testFileExists(userDir.file("docs-file")));
        EXPECT_TRUE(isDir(userDir.file("other")));
    }
    other.end();
    // Once that copy has ended, the next start removes its folder too.
    CDataManager next(userDir.path());
    ASSERT_TRUE(next.initialize(appDir.path()));
    EXPECT_FALSE(isDir(strLive));
}

TEST(ProcessWorkDirTest, TheFolderGoesWhenTheModelDoes)
{
    CTestTempDir appDir;
    CTestTempDir userDir;
    wxString strOwn;
    {
        CDataManager dm(userDir.path());
        ASSERT_TRUE(dm.initialize(appDir.path()));
        strOwn = dm.getTmpDirPath();
        ASSERT_EQ(::mkdir((strOwn + "pages").fn_str(), 0700), 0);
        ASSERT_TRUE(writeTestFile(strOwn + "pages/page1.xml", "x"));
        // A second initialisation keeps the folder it has.
        ASSERT_TRUE(dm.initialize(appDir.path()));
        EXPECT_EQ(dm.getTmpDirPath(), strOwn);
    }
    EXPECT_FALSE(isDir(strOwn));
    EXPECT_TRUE(isDir(userDir.path()));
}

}  // namespace
