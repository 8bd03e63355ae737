// The reader as installed: `cmake --install` of this build into a private
// prefix, then <prefix>/bin/Quorvel6 started as a process of its own on
// the test's X display. It must come up on a text (its pictures found),
// take a PDF handed over by a second start (its PDF tools found), open the
// tutorial from the Help menu and show a help page from its resources,
// all from the installed tree and nothing from the build tree.
//
// Screen grabs go to $QV_SCREENSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "ReaderTestFixture.h"
#include "RunProgram.h"

namespace {

using namespace std::chrono_literals;


// The files a process has mapped (its program and shared libraries).
std::set<std::string> mappedFiles(pid_t pid)
{
    std::set<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t nSlash = line.find('/');
        if (nSlash != std::string::npos)
            files.insert(line.substr(nSlash));
    }
    return files;
}

class InstalledTreeTest : public CReaderTestFixture {
protected:
    std::unique_ptr<CReaderProcess> start(const std::vector<std::string>& args)
    {
        return startProgram(std::string(m_strProgram.fn_str()), args);
    }

    wxString m_strProgram;
};

}  // namespace

TEST_F(InstalledTreeTest, AnInstalledTreeRunsOnItsOwnFiles)
{
    const wxString strPrefix = m_home.file("prefix");
    std::string strInstallLog;
    ASSERT_EQ(runProgram({QV_CMAKE_COMMAND, "--install", QV_BUILD_DIR, "--prefix", std::string(strPrefix.fn_str())},
                         &strInstallLog),
              0)
        << strInstallLog;
    m_strProgram = strPrefix + "/bin/Quorvel6";
    ASSERT_TRUE(wxFileName::IsFileExecutable(m_strProgram)) << strInstallLog;
    const wxString strAppDir = strPrefix + "/lib/quorvel6";
    for (const char* pszFile : {"resources/help/contents.html", "resources/help/howdoi.html",
                                "resources/help/readme.txt", "resources/obl_files/QV_Tutorial.obl"})
        EXPECT_TRUE(wxFileExists(strAppDir + "/" + pszFile)) << pszFile;

    // Help pages open in the desktop's browser: here a stand-in, made the
    // default for web pages in the test's home, that notes the address.
    const wxString strBrowserLog = m_home.file("browser.txt");
    const wxString strBrowser = m_home.file("browser.sh");
    ASSERT_TRUE(writeTestFile(strBrowser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" +
                                              std::string(strBrowserLog.fn_str()) + "'\n"));
    ASSERT_EQ(::chmod(strBrowser.fn_str(), 0700), 0);
    ASSERT_TRUE(wxFileName::Mkdir(m_home.dataHome() + "/applications", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(writeTestFile(m_home.dataHome() + "/applications/qv-test-browser.desktop",
                              "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" +
                                  std::string(strBrowser.fn_str()) + " %u\nMimeType=text/html;\n"));
    ASSERT_TRUE(wxFileName::Mkdir(m_home.configHome(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(writeTestFile(m_home.configHome() + "/mimeapps.list",
                              "[Default Applications]\ntext/html=qv-test-browser.desktop\n"));

    // Up on a text: the main window comes only once every picture loaded.
    const wxString strText = m_home.file("docs/story.txt");
    ASSERT_TRUE(writeTestFile(strText, "One installed reader reads these few words.\n"));
    auto pReader = start({std::string(strText.fn_str())});
    CXWindow frame;
    ASSERT_TRUE(waitForFrame(*pReader, "story.txt", &frame)) << pReader->stderrText();
    saveGrab(m_screen.grab(frame.m_rect), "installed_opened_text");

    // Its program and libraries are the installed ones.
    const std::string strBuildDir = std::string(QV_BUILD_DIR) + "/";
    const std::string strInstalledDir = std::string(strAppDir.fn_str()) + "/";
    size_t nInstalled = 0;
    for (const std::string& strFile : mappedFiles(pReader->pid())) {
        EXPECT_NE(strFile.rfind(strBuildDir, 0), 0u) << strFile << " comes from the build tree";
        nInstalled += strFile.rfind(strInstalledDir, 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(nInstalled, 2u) << "the program and its libraries from " << strInstalledDir;

    // A PDF handed over by a second start goes through the PDF tools.
    auto pSecond = start({std::string(testSourcePath("docmodel_serializer/tests/fixtures/pdf/one_page.pdf").fn_str())});
    ASSERT_TRUE(pSecond->waitForExit(kExitLimit));
    EXPECT_EQ(pSecond->exitStatus(), 0) << pSecond->stderrText();
    ASSERT_TRUE(waitForFrame(*pReader, "one_page.pdf", &frame)) << pReader->stderrText();
    saveGrab(m_screen.grab(frame.m_rect), "installed_opened_pdf");

    // Help, Contents.
    clickAt(frame.m_rect.GetPosition() + wxPoint(frame.m_rect.width / 2, frame.m_rect.height / 2));
    pressKey('H', wxMOD_ALT);
    // "C" is also "Check for Update": the key selects, Return chooses.
    pressKey('C');
    pressKey(WXK_RETURN);
    ASSERT_TRUE(waitUntil([&] { return !readTestFile(strBrowserLog).empty(); }, kStartLimit))
        << "no help page was shown";
    const wxString strShown = wxString::FromUTF8(readTestFile(strBrowserLog)).Trim();
    EXPECT_EQ(wxFileName::URLToFileName(strShown).GetFullPath(), strAppDir + "/resources/help/contents.html");

    // Help, Tutorial (last: the course opens in the reading view).
    pressKey('H', wxMOD_ALT);
    pressKey('T');
    ASSERT_TRUE(waitForFrame(*pReader, "QV_Tutorial.obl", &frame)) << pReader->stderrText();
    saveGrab(m_screen.grab(frame.m_rect), "installed_opened_tutorial");

    m_screen.requestClose(frame.m_id);
    ASSERT_TRUE(pReader->waitForExit(kExitLimit)) << "the reader did not end after its window was closed";
    EXPECT_EQ(pReader->exitStatus(), 0) << pReader->stderrText();
}
