/*
 * Tests the platform helper: the program folder, the command line and system options, shell
 * file-type registration, and the single-instance hand-over. A fake connection stands in for the
 * running program. It records every request and poke that the hand-over makes, and answers with a
 * fixed text or with nothing. readlink on the process's own executable gives the expected folder.
 * The registration tests each run inside their own CXdgTestHome.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/ipcbase.h>
#include <wx/sysopt.h>

#include "TestFiles.h"
#include "XdgTestHome.h"
#include "app/AppOsSpecific.h"
#include "velmodata/ClassesRootStore.h"
#include "velmodata/ShellFileTypes.h"

namespace {
// The running program's side of the single-instance link, as far as the
// hand-over asks it.
class CFakeConnection : public wxConnectionBase {
public:
    // No answer at all when bAnswers is false.
    CFakeConnection(bool bAnswers, const std::string& answer, bool bPokeSucceeds = true)
        : m_bAnswers(bAnswers), m_answer(answer), m_bPokeSucceeds(bPokeSucceeds)
    {
    }

    const void* Request(const wxString& strItem, size_t* pnSize, wxIPCFormat format) override
    {
        m_requests.push_back(strItem);
        if (!m_bAnswers)
            return nullptr;
        if (pnSize)
            *pnSize = m_answer.empty() ? 0 : m_answer.size() + 1;
        return m_answer.c_str();
    }
    bool StartAdvise(const wxString&) override { return true; }
    bool StopAdvise(const wxString&) override { return true; }
    bool Disconnect() override { return true; }

    std::vector<wxString> m_requests;
    std::vector<std::pair<wxString, wxString>> m_pokes;

protected:
    bool DoExecute(const void*, size_t, wxIPCFormat) override { return true; }
    bool DoPoke(const wxString& strItem, const void* pData, size_t nSize, wxIPCFormat format) override
    {
        // Keeps the poked item with its data decoded as text, then reports the result that the
        // case chose.
        m_pokes.emplace_back(strItem, GetTextFromData(pData, nSize, format));
        return m_bPokeSucceeds;
    }
    bool DoAdvise(const wxString&, const void*, size_t, wxIPCFormat) override { return true; }

private:
    bool m_bAnswers;
    std::string m_answer;
    bool m_bPokeSucceeds;
};

wxString realExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for the zero written below; a result
    // of 0 or -1 gives an empty folder.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return wxString();
    buffer[n] = '\0';
    // The folder without its trailing separator, which is how the helper's path is compared.
    return wxString::FromUTF8(buffer).BeforeLast('/');
}
}  // namespace

TEST(AppOsSpecific, TheProgramFolderIsTheExecutablesWithoutSeparator)
{
    CAppOsSpecific os;
    const wxString strDir = os.getAppDirPath();
    EXPECT_EQ(strDir, realExecutableFolder());
    EXPECT_FALSE(strDir.EndsWith("/"));
    EXPECT_TRUE(wxDirExists(strDir));
    // The build links the resources beside the program, as an install does.
    EXPECT_TRUE(testFileExists(os.getImagesDirPath() + "/" + CAppOsSpecific::kAppIconFileName));
}

TEST(AppOsSpecific, CommandLineAndSystemOptions)
{
    char szProgram[] = "Quorvel6";
    char szSwitch[] = "--clipboard";
    char* argv[] = {szProgram, szSwitch, nullptr};
    CAppOsSpecific os;
    // Before initialize, the helper holds no arguments.
    EXPECT_EQ(os.getArgc(), 0);
    EXPECT_EQ(os.getArgv(), nullptr);
    os.initialize(2, argv);
    EXPECT_EQ(os.getArgc(), 2);
    // The same array is kept, not a copy, so the pointers compare equal.
    EXPECT_EQ(os.getArgv(), argv);

    EXPECT_TRUE(os.setSystemOptions());
    EXPECT_EQ(wxSystemOptions::GetOptionInt("msw.window.no-clip-children"), 1);
    // Without a window there is nothing to raise, which is no failure.
    EXPECT_TRUE(os.moveToForeground());
}

TEST(AppOsSpecific, RegistersBothDocumentTypes)
{
    CXdgTestHome home;
    CAppOsSpecific os;
    // The program path contains a space, which the registration has to carry through.
    const wxFileName program(home.file("opt/Quorvel 6/Quorvel6"));
    ASSERT_TRUE(os.registerShellFileTypes("Quorvel", program));

    CClassesRootStore store;
    ASSERT_TRUE(store.load());
    // Both extensions must map to the same document type.
    for (const char* pszKey : {".q2d", ".obl"}) {
        wxString strType;
        EXPECT_TRUE(store.getValue(pszKey, &strType)) << pszKey;
        EXPECT_EQ(strType, "Quorvel.Document");
    }
    wxString strPath;
    EXPECT_TRUE(CShellFileTypes("q2d", "Quorvel", program).getRegisteredAppFileName(&strPath));
    EXPECT_EQ(strPath, program.GetFullPath());

    // The desktop entry shows the program's icon.
    const wxString strEntry =
        wxString::FromUTF8(readTestFile(home.dataHome() + "/applications/quorvel-document.desktop"));
    // Newlines on both sides make the search match a whole Icon line, not a part of one.
    EXPECT_NE(strEntry.Find("\nIcon=" + os.getImagesDirPath() + "/quor_vel_ico.svg\n"), wxNOT_FOUND) << strEntry;
}

TEST(AppOsSpecific, RegistersTheRunningProgramUnderTheToolkitsName)
{
    CXdgTestHome home;
    wxAppConsole* pApp = wxAppConsole::GetInstance();
    ASSERT_NE(pApp, nullptr);
    const wxString strOldName = pApp->GetAppName();
    pApp->SetAppName("Quorvel");
    CAppOsSpecific os;
    const bool bRegistered = os.registerShellFileTypes();
    // The toolkit's name is restored before the assertion, so a failure cannot leave the changed
    // name to later tests.
    pApp->SetAppName(strOldName);
    ASSERT_TRUE(bRegistered);
    wxString strPath;
    EXPECT_TRUE(CShellFileTypes("obl", "Quorvel", wxFileName()).getRegisteredAppFileName(&strPath));
    EXPECT_EQ(strPath, CAppOsSpecific::getExecutablePath());
}

TEST(AppOsSpecific, AFailedFirstRegistrationStopsTheSecond)
{
    CXdgTestHome home;
    // The desktop entry's folder cannot be made: a file stands in its way.
    ASSERT_TRUE(wxFileName::Mkdir(home.dataHome(), 0700, wxPATH_MKDIR_FULL));
    // A plain file named applications blocks the creation of the folder of the same name.
    ASSERT_TRUE(writeTestFile(home.dataHome() + "/applications", "in the way"));
    CAppOsSpecific os;
    EXPECT_FALSE(os.registerShellFileTypes("Quorvel", wxFileName("/opt/q/Quorvel6")));

    CClassesRootStore store;
    ASSERT_TRUE(store.load());
    // The first type is registered before the failure; the second is never attempted.
    EXPECT_TRUE(store.hasKey(".q2d"));
    EXPECT_FALSE(store.hasKey(".obl"));
}

TEST(AppOsSpecific, BringingTheRunningProgramForward)
{
    struct Case {
        const char* pszName;
        bool bAnswers;
        std::string answer;
        bool bPokeSucceeds;
        bool bResult;
        bool bPoked;
    };
    // Only a numeric answer followed by a successful poke returns true; a refused poke still
    // happens once but returns false.
    const std::vector<Case> cases = {
        {"no answer", false, "", true, false, false},
        {"empty answer", true, "", true, false, false},
        {"not a number", true, "main frame", true, false, false},
        {"window handle", true, "94371840", true, true, true},
        {"poke refused", true, "94371840", false, false, true},
    };
    for (const Case& c : cases) {
        CFakeConnection connection(c.bAnswers, c.answer, c.bPokeSucceeds);
        CAppOsSpecific os;
        EXPECT_EQ(os.bringServerToForeground(&connection), c.bResult) << c.pszName;
        // Every case asks exactly once, whatever the answer.
        ASSERT_EQ(connection.m_requests.size(), 1u) << c.pszName;
        EXPECT_EQ(connection.m_requests[0], "QV_ServerMainFrameHWND");
        ASSERT_EQ(connection.m_pokes.size(), c.bPoked ? 1u : 0u) << c.pszName;
        if (c.bPoked) {
            EXPECT_EQ(connection.m_pokes[0].first, "QV_ServerToForeground");
            EXPECT_EQ(connection.m_pokes[0].second, wxString::FromUTF8(c.answer));
        }
    }
    CAppOsSpecific os;
    // A null connection returns false.
    EXPECT_FALSE(os.bringServerToForeground(nullptr));
}
