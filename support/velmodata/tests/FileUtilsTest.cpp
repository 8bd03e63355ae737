/*
 * Tests CFileUtils::deleteAllFilesFromDirCommon, which removes the files and symbolic links
 * directly inside a folder but keeps its subfolders and their contents. The cases are a missing
 * folder, a path without a trailing separator, an empty folder, an empty path, links to a file, to
 * a folder and to nowhere, and files the caller may not delete. CWorkingDirGuard changes the
 * working folder and CUnprivilegedScope the effective user, each undoing the change when its scope
 * ends. CFileUtils::isPlainFileName is tested on its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "velmodata/FileUtils.h"

namespace {
bool makeDir(const wxString& strPath) { return wxMkdir(strPath, 0700); }

bool linkExists(const wxString& strPath)
{
    struct stat st;
    // lstat looks at the link itself, so a dangling link still counts as existing.
    return lstat(strPath.fn_str(), &st) == 0;
}

// Runs the test body inside another working folder and restores the
// original one afterwards, whatever happens.
class CWorkingDirGuard {
public:
    explicit CWorkingDirGuard(const wxString& strDir) : m_strOriginal(wxGetCwd()) { wxSetWorkingDirectory(strDir); }
    ~CWorkingDirGuard() { wxSetWorkingDirectory(m_strOriginal); }
    CWorkingDirGuard(const CWorkingDirGuard&) = delete;
    CWorkingDirGuard& operator=(const CWorkingDirGuard&) = delete;

private:
    wxString m_strOriginal;
};
}  // namespace

TEST(FileUtils, MissingFolderIsLeftAlone)
{
    CTestTempDir dir;
    CFileUtils::deleteAllFilesFromDirCommon(dir.file("does-not-exist"));
    EXPECT_FALSE(wxDirExists(dir.file("does-not-exist")));
    EXPECT_TRUE(wxDirExists(dir.path()));
}

TEST(FileUtils, DeletesEveryFileButNoFolder)
{
    CTestTempDir dir;
    const wxString names[] = {"a.txt", "b.tmp", "c.pdf.xml", "noextension", ".hidden", "with space.q2d"};
    for (const wxString& strName : names)
        ASSERT_TRUE(writeTestFile(dir.file(strName), "data"));
    ASSERT_TRUE(makeDir(dir.file("sub")));
    ASSERT_TRUE(writeTestFile(dir.file("sub/inner.txt"), "keep"));
    ASSERT_TRUE(makeDir(dir.file(".hiddensub")));

    const wxString strCwd = wxGetCwd();
    CFileUtils::deleteAllFilesFromDirCommon(dir.path());
    // The working folder must be the same afterwards.
    EXPECT_EQ(wxGetCwd(), strCwd);

    for (const wxString& strName : names)
        EXPECT_FALSE(testFileExists(dir.file(strName))) << strName;
    EXPECT_TRUE(wxDirExists(dir.file("sub")));
    EXPECT_EQ(readTestFile(dir.file("sub/inner.txt")), "keep");
    EXPECT_TRUE(wxDirExists(dir.file(".hiddensub")));
    EXPECT_TRUE(wxDirExists(dir.path()));
}

TEST(FileUtils, FolderPathWithoutTrailingSeparator)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("x"), "1"));
    wxString strPath = dir.path();
    // RemoveLast takes the trailing separator off the temporary folder's path, so the form without
    // one is exercised.
    strPath.RemoveLast();
    CFileUtils::deleteAllFilesFromDirCommon(strPath);
    EXPECT_FALSE(testFileExists(dir.file("x")));
}

TEST(FileUtils, EmptyFolderStaysEmpty)
{
    CTestTempDir dir;
    CFileUtils::deleteAllFilesFromDirCommon(dir.path());
    EXPECT_TRUE(wxDirExists(dir.path()));
    wxArrayString entries;
    EXPECT_EQ(wxDir::GetAllFiles(dir.path(), &entries, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN), 0u);
}

TEST(FileUtils, EmptyPathNeverMeansTheWorkingFolder)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("precious.txt"), "keep"));
    CWorkingDirGuard cwd(dir.path());
    // An empty path must not fall back to the current folder, which here holds precious.txt.
    CFileUtils::deleteAllFilesFromDirCommon(wxString());
    EXPECT_EQ(readTestFile(dir.file("precious.txt")), "keep");
}

TEST(FileUtils, SymbolicLinksAreRemovedNotFollowed)
{
    CTestTempDir outside;
    ASSERT_TRUE(writeTestFile(outside.file("target.txt"), "target"));
    ASSERT_TRUE(makeDir(outside.file("targetdir")));
    ASSERT_TRUE(writeTestFile(outside.file("targetdir/deep.txt"), "deep"));

    CTestTempDir dir;
    ASSERT_EQ(symlink(outside.file("target.txt").fn_str(), dir.file("tofile").fn_str()), 0);
    ASSERT_EQ(symlink(outside.file("targetdir").fn_str(), dir.file("todir").fn_str()), 0);
    ASSERT_EQ(symlink(outside.file("nothing").fn_str(), dir.file("dangling").fn_str()), 0);

    CFileUtils::deleteAllFilesFromDirCommon(dir.path());

    EXPECT_FALSE(linkExists(dir.file("tofile")));
    EXPECT_FALSE(linkExists(dir.file("todir")));
    EXPECT_FALSE(linkExists(dir.file("dangling")));
    // The targets survive, so the links were removed rather than followed.
    EXPECT_EQ(readTestFile(outside.file("target.txt")), "target");
    EXPECT_EQ(readTestFile(outside.file("targetdir/deep.txt")), "deep");
}

// Permissions do not bind the superuser: run as root, the check runs as
// the unprivileged user "nobody" for its duration, on a folder that user
// may read but not change.
class CUnprivilegedScope {
public:
    static constexpr uid_t kNobody = 65534;

    explicit CUnprivilegedScope(const wxString& strDir)
    {
        // Only a root run switches users; any other user already lacks write permission on the
        // 0500 folder, and ok() stays true.
        if (geteuid() != 0)
            return;
        // The folder is handed to nobody so its 0500 mode applies to that user; both chown and
        // seteuid must succeed.
        m_bOk = chown(strDir.fn_str(), kNobody, kNobody) == 0 && seteuid(kNobody) == 0;
        m_bSwitched = m_bOk;
    }
    ~CUnprivilegedScope()
    {
        if (m_bSwitched)
            (void)!seteuid(0);
    }
    CUnprivilegedScope(const CUnprivilegedScope&) = delete;
    CUnprivilegedScope& operator=(const CUnprivilegedScope&) = delete;

    bool ok() const { return m_bOk; }

private:
    bool m_bOk = true;
    bool m_bSwitched = false;
};

TEST(FileUtils, FilesThatCannotBeDeletedAreSkipped)
{
    CTestTempDir parent;
    const wxString strDir = parent.file("readonly");
    ASSERT_TRUE(makeDir(strDir));
    ASSERT_TRUE(writeTestFile(strDir + "/locked", "x"));
    ASSERT_TRUE(writeTestFile(strDir + "/other", "y"));
    // With 0500 the owner may list the folder but not remove entries from it.
    ASSERT_EQ(chmod(strDir.fn_str(), 0500), 0);
    // The unprivileged user must be able to reach the folder.
    ASSERT_EQ(chmod(parent.path().fn_str(), 0711), 0);
    {
        CUnprivilegedScope unprivileged(strDir);
        ASSERT_TRUE(unprivileged.ok());
        // The file must still be visible to this user before the call.
        ASSERT_NE(access((strDir + "/locked").fn_str(), F_OK), -1);
        CFileUtils::deleteAllFilesFromDirCommon(strDir);
    }
    // Both were tried and skipped; the folder is intact.
    EXPECT_TRUE(testFileExists(strDir + "/locked"));
    EXPECT_TRUE(testFileExists(strDir + "/other"));
    // Write permission is restored so the temporary folder can be removed.
    chmod(strDir.fn_str(), 0700);
}

TEST(FileUtils, PlainFileNames)
{
    const struct {
        const wchar_t* name;
        bool bPlain;
    } cases[] = {
        {L"course.obz", true},     {L"with blank.png", true}, {L"..hidden", true},   {L"caf\u00E9", true},
        {L"", false},              {L".", false},             {L"..", false},        {L"../x", false},
        {L"/x", false},            {L"a/b", false},           {L"a\\b", false},      {L"a\tb", false},
        {L"a\nb", false},          {L"a\x7F", false},         {L"a\u0085b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileUtils::isPlainFileName(c.name), c.bPlain) << wxString(c.name);
    // An embedded NUL makes a name not plain; the length-3 constructor keeps the NUL inside the
    // string.
    EXPECT_FALSE(CFileUtils::isPlainFileName(wxString("a\0b", 3)));
}
