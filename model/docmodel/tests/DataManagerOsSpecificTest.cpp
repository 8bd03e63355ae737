/*
 * Tests of how the platform helper chooses and prepares the folder that holds temporary documents.
 * The default case points the user data folder at a test folder through CDataHomeOverride. That
 * guard must exist before the helper asks for the path, and it restores the environment and the
 * toolkit's file layout when it goes. Further cases cover an override folder, which is used as
 * given and tightened to 0700, and a symbolic link given to the constructor, which is refused
 * without touching the output. modeOf reads only the permission bits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <wx/stdpaths.h>

#include "TestFiles.h"
#include "docmodel/DataManagerOsSpecific.h"

namespace {

mode_t modeOf(const wxString& strPath)
{
    struct stat info;
    // A failed stat gives 0. No expected mode equals 0, so a missing folder fails the check.
    // Masking with 0777 drops the file-type bits.
    return stat(strPath.fn_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Points the user's data folder at a test folder for the test's lifetime.
class CDataHomeOverride {
public:
    explicit CDataHomeOverride(const wxString& strDir)
    {
        const char* pszOld = std::getenv("XDG_DATA_HOME");
        // Records whether the variable was set at all, so the destructor can unset it instead of
        // setting it empty.
        m_bHadOld = pszOld != NULL;
        if (m_bHadOld)
            m_strOld = pszOld;
        setenv("XDG_DATA_HOME", strDir.utf8_str(), 1);
        m_oldLayout = wxStandardPaths::Get().GetFileLayout();
        // Under the XDG layout the toolkit's user-data paths follow XDG_DATA_HOME. The earlier
        // layout is saved for the destructor.
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    }
    ~CDataHomeOverride()
    {
        wxStandardPaths::Get().SetFileLayout(m_oldLayout);
        if (m_bHadOld)
            setenv("XDG_DATA_HOME", m_strOld.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    bool m_bHadOld = false;
    std::string m_strOld;
    wxStandardPaths::FileLayout m_oldLayout;
};

TEST(DataManagerOsSpecificTest, TheUsersFolderIsAPrivateFolderOfItsOwn)
{
    CTestTempDir dataHome;
    CDataHomeOverride override(dataHome.path());
    CDataManagerOsSpecific osSpecific;
    wxString strTmpDir;
    ASSERT_TRUE(osSpecific.getOsTmpDirPath("/app", strTmpDir));
    EXPECT_TRUE(strTmpDir.StartsWith(dataHome.path())) << strTmpDir;
    EXPECT_TRUE(strTmpDir.EndsWith("/tmp-docs/")) << strTmpDir;
    EXPECT_EQ(modeOf(strTmpDir), 0700u);
}

TEST(DataManagerOsSpecificTest, AnOverrideIsUsedAndMadePrivate)
{
    CTestTempDir tmpDir;
    const wxString strDir = tmpDir.path() + "open";
    // The folder starts group- and world-readable, so the 0700 check below shows the helper
    // tightened it.
    ASSERT_EQ(mkdir(strDir.fn_str(), 0755), 0);
    CDataManagerOsSpecific osSpecific;
    osSpecific.setTmpDirOverride(strDir);
    wxString strTmpDir;
    ASSERT_TRUE(osSpecific.getOsTmpDirPath("/app", strTmpDir));
    EXPECT_EQ(strTmpDir, strDir + "/");
    EXPECT_EQ(modeOf(strDir), 0700u);
}

TEST(DataManagerOsSpecificTest, ALinkIsNotAFolderOfItsOwn)
{
    CTestTempDir tmpDir;
    CTestTempDir elsewhere;
    const wxString strLink = tmpDir.path() + "link";
    ASSERT_EQ(symlink(elsewhere.path().fn_str(), strLink.fn_str()), 0);
    // The link points at a real folder, yet it is refused. The output string keeps its earlier
    // value.
    CDataManagerOsSpecific osSpecific(strLink);
    wxString strTmpDir = "unchanged";
    EXPECT_FALSE(osSpecific.getOsTmpDirPath("/app", strTmpDir));
    EXPECT_EQ(strTmpDir, "unchanged");
}

}  // namespace
