// The whole program, as a user meets it: the reader started as its own
// process on the test's X display, each test with its own home, XDG
// folders and runtime folder; driven with real key and mouse events and
// the window manager's close request; checked through its windows, its
// screen pixels, its exit status and its configuration file.
//
// Screen grabs go to $QV_SCREENSHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "ReaderTestFixture.h"

namespace {

using namespace std::chrono_literals;

const std::string kReader = QV_READER_PROGRAM;

class ReaderEndToEndTest : public CReaderTestFixture {
protected:
    std::unique_ptr<CReaderProcess> start(const std::vector<std::string>& args,
                                          const std::string& strWorkingDir = std::string(),
                                          const std::string& strProgram = kReader)
    {
        return startProgram(strProgram, args, strWorkingDir);
    }

    // A text of n words in paragraphs of twelve, each word its own.
    wxString writeText(const wxString& strName, int nWords)
    {
        std::string text;
        for (int n = 1; n <= nWords; ++n) {
            text += "word" + std::to_string(n);
            text += n % 12 == 0 ? ".\n\n" : " ";
        }
        const wxString strPath = m_home.file("docs/" + strName);
        EXPECT_TRUE(writeTestFile(strPath, text + "\n"));
        return strPath;
    }

    // The reading positions in the program's configuration file.
    struct CPosition {
        wxString m_strFileName;
        long m_lIndex = -1;
    };
    std::vector<CPosition> readingPositions()
    {
        const wxString strConfig = m_home.configHome() + "/Quorvel.conf";
        std::vector<CPosition> positions;
        if (!wxFileExists(strConfig))
            return positions;
        wxFileConfig config(wxString(), wxString(), strConfig, wxString(), wxCONFIG_USE_LOCAL_FILE);
        const long lCount = config.ReadLong("LastTurboWordIndexGroup/Count", 0);
        for (long n = 0; n < lCount; ++n) {
            const wxString strGroup = wxString::Format("LastTurboWordIndexGroup/File_%ld", n);
            positions.push_back({config.Read(strGroup + "/Filename", wxString()), config.ReadLong(strGroup + "/Index", -1)});
        }
        return positions;
    }

    // Closes the window as its close box does and waits for the end.
    void closeAndWait(CReaderProcess& process, const CXWindow& frame)
    {
        m_screen.requestClose(frame.m_id);
        ASSERT_TRUE(process.waitForExit(kExitLimit)) << "the reader did not end after its window was closed";
        EXPECT_EQ(process.exitStatus(), 0) << process.stderrText();
    }

    // Clicks into the paragraph view (below the menu, the toolbar and a
    // first line) and starts reading there with the space bar.
    void startReading(const CXWindow& frame)
    {
        clickAt(frame.m_rect.GetPosition() + wxPoint(frame.m_rect.width / 2, frame.m_rect.height / 2));
        pressKey(WXK_SPACE);
    }

    // Whether the frame fills the screen (the reading mode). Without a
    // window manager the toolkit makes the window at least the screen's
    // size itself; where it puts it is its own affair.
    bool isFullScreen(pid_t pid)
    {
        CXWindow window;
        return m_screen.findWindow(pid, kFrameTitle, &window) && window.m_rect.width >= m_screen.size().GetWidth() &&
               window.m_rect.height >= m_screen.size().GetHeight();
    }

    // The part of the screen where words flash: above the reading
    // information at the bottom, wherever the word band stands.
    wxRect wordArea() const
    {
        const wxSize screen = m_screen.size();
        return wxRect(0, 0, screen.GetWidth(), screen.GetHeight() * 4 / 5);
    }
    // How many pixels of the grab are in the colour of a flashing word.
    static size_t wordPixels(const wxImage& image) { return countPixels(image, 192, 192, 96); }
};

}  // namespace

// Start on a text file, start reading, see words flash, stop with Esc,
// land in the paragraph view at the last word read, close, and find the
// reading position in the configuration.
TEST_F(ReaderEndToEndTest, ReadsATextFileAndKeepsThePosition)
{
    const wxString strText = writeText("story.txt", 600);
    auto pReader = start({std::string(strText.fn_str())});
    CXWindow frame;
    ASSERT_TRUE(waitForFrame(*pReader, "story.txt", &frame)) << pReader->stderrText();
    saveGrab(m_screen.grab(frame.m_rect), "e2e_opened");

    startReading(frame);
    ASSERT_TRUE(waitUntil([&] { return isFullScreen(pReader->pid()); }, kStartLimit)) << "reading did not start";

    // Words flash: grabs are taken until three different words were on
    // the screen (a grab between two words shows none).
    std::vector<wxImage> words;
    ASSERT_TRUE(waitUntil(
        [&] {
            const wxImage now = m_screen.grab(wordArea());
            if (wordPixels(now) < 10)
                return false;  // a blank between two words
            if (!words.empty() && countDifferentPixels(now, words.back()) < 10)
                return false;  // the same word still
            words.push_back(now);
            return words.size() >= 3;
        },
        kStartLimit))
        << "fewer than three different words were seen";
    for (size_t n = 0; n < words.size(); ++n)
        saveGrab(words[n], wxString::Format("e2e_word_%zu", n + 1));

    ASSERT_TRUE(m_screen.findWindow(pReader->pid(), kFrameTitle, &frame));
    pressKey(WXK_ESCAPE);
    ASSERT_TRUE(waitUntil([&] { return !isFullScreen(pReader->pid()); }, kStartLimit)) << "Esc did not stop reading";
    ASSERT_TRUE(m_screen.findWindow(pReader->pid(), kFrameTitle, &frame));
    // The last word read is marked: selected (white on blue) or marked as
    // the last turbo word (yellow on dark grey), once the view has been
    // laid out again at the window's new size and painted.
    wxImage stopped;
    const bool bMarked = waitUntil(
        [&] {
            if (!m_screen.findWindow(pReader->pid(), kFrameTitle, &frame))
                return false;
            stopped = m_screen.grab(frame.m_rect);
            return countPixels(stopped, 0, 0, 255) + countPixels(stopped, 64, 64, 64) > 20u;
        },
        kStartLimit);
    saveGrab(stopped, "e2e_stopped_in_paragraph_view");
    EXPECT_TRUE(bMarked) << "the paragraph view shows no mark of the last word read";

    closeAndWait(*pReader, frame);
    const std::vector<CPosition> positions = readingPositions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(positions[0].m_strFileName.StartsWith(strText)) << positions[0].m_strFileName;
    EXPECT_GE(positions[0].m_lIndex, 2) << "at least the words seen were read";
    EXPECT_LT(positions[0].m_lIndex, 600) << "reading stopped before the end";
}

// A second start hands its file (named relative to its own folder) to the
// running program and ends with status 0; the running program opens it.
// A second start with the help switch changes nothing; one without a file
// closes the document.
TEST_F(ReaderEndToEndTest, ASecondStartHandsItsFileToTheFirst)
{
    const wxString strFirst = writeText("first.txt", 40);
    writeText("second.txt", 40);
    auto pFirst = start({std::string(strFirst.fn_str())});
    CXWindow frame;
    ASSERT_TRUE(waitForFrame(*pFirst, "first.txt", &frame)) << pFirst->stderrText();

    auto pSecond = start({"second.txt"}, std::string(m_home.file("docs").fn_str()));
    ASSERT_TRUE(pSecond->waitForExit(kExitLimit)) << "the second start did not end";
    EXPECT_EQ(pSecond->exitStatus(), 0) << pSecond->stderrText();
    ASSERT_TRUE(waitForFrame(*pFirst, "second.txt", &frame)) << pFirst->stderrText();
    saveGrab(m_screen.grab(frame.m_rect), "e2e_second_start_opened");
    // One main window, the running program's.
    size_t nFrames = 0;
    for (const CXWindow& window : m_screen.windowsOf(0))
        nFrames += window.m_strTitle.StartsWith(kFrameTitle) ? 1 : 0;
    EXPECT_EQ(nFrames, 1u);

    auto pHelp = start({"--help"});
    ASSERT_TRUE(pHelp->waitForExit(kExitLimit));
    EXPECT_EQ(pHelp->exitStatus(), 0);
    // It ended before it would reach the running program.
    EXPECT_TRUE(m_screen.findWindow(pFirst->pid(), kFrameTitle + wxString("[second.txt]")));

    auto pEmpty = start({});
    ASSERT_TRUE(pEmpty->waitForExit(kExitLimit));
    EXPECT_EQ(pEmpty->exitStatus(), 0);
    EXPECT_TRUE(waitForFrame(*pFirst, "Untitled", &frame));

    closeAndWait(*pFirst, frame);
}

// Closing the window while words flash ends the program promptly, and the
// position reached is kept.
TEST_F(ReaderEndToEndTest, ClosingWhileReadingEndsTheProgram)
{
    const wxString strText = writeText("long.txt", 3000);
    auto pReader = start({std::string(strText.fn_str())});
    CXWindow frame;
    ASSERT_TRUE(waitForFrame(*pReader, "long.txt", &frame)) << pReader->stderrText();
    startReading(frame);
    ASSERT_TRUE(waitUntil([&] { return isFullScreen(pReader->pid()); }, kStartLimit)) << "reading did not start";
    // Two different words seen: reading has moved on.
    wxImage first;
    ASSERT_TRUE(waitUntil(
        [&] {
            const wxImage now = m_screen.grab(wordArea());
            if (wordPixels(now) < 10)
                return false;
            if (!first.IsOk())
                first = now;
            return countDifferentPixels(now, first) >= 10;
        },
        kStartLimit))
        << "fewer than two different words were seen";
    saveGrab(m_screen.grabScreen(), "e2e_closing_while_reading");
    ASSERT_TRUE(m_screen.findWindow(pReader->pid(), kFrameTitle, &frame));
    closeAndWait(*pReader, frame);
    const std::vector<CPosition> positions = readingPositions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(positions[0].m_strFileName.StartsWith(strText)) << positions[0].m_strFileName;
    EXPECT_GE(positions[0].m_lIndex, 1);
}

// A toolbar image missing from the program's resources stops start-up
// with a message that names it; no main window is ever shown.
TEST_F(ReaderEndToEndTest, AMissingImageStopsStartUpWithAClearMessage)
{
    // A copy of the program beside resources that lack one image (the
    // program finds its resources beside its own executable file).
    const wxString strProgramDir = m_home.file("program");
    ASSERT_TRUE(wxMkdir(strProgramDir, 0700));
    const wxString strProgram = strProgramDir + "/Quorvel6";
    ASSERT_TRUE(wxCopyFile(kReader, strProgram));
    ASSERT_EQ(::chmod(strProgram.fn_str(), 0700), 0);
    const wxString strResources = wxFileName(kReader).GetPath() + "/resources";
    const char* const kMissing = "help_cold.png";
    // Links to everything, but one level of folders deeper where the
    // missing image lies.
    auto mirror = [](const wxString& strFrom, const wxString& strTo, const wxString& strDescend,
                     const wxString& strSkip) {
        wxMkdir(strTo, 0700);
        wxDir dir(strFrom);
        wxString strName;
        for (bool bMore = dir.GetFirst(&strName); bMore; bMore = dir.GetNext(&strName)) {
            if (strName == strDescend || strName == strSkip)
                continue;
            ::symlink((strFrom + "/" + strName).fn_str(), (strTo + "/" + strName).fn_str());
        }
    };
    mirror(strResources, strProgramDir + "/resources", "images", "");
    mirror(strResources + "/images", strProgramDir + "/resources/images", "qv_mainframe_toolbar", "");
    mirror(strResources + "/images/qv_mainframe_toolbar", strProgramDir + "/resources/images/qv_mainframe_toolbar",
           "", kMissing);
    ASSERT_FALSE(wxFileExists(strProgramDir + "/resources/images/qv_mainframe_toolbar/" + kMissing));
    ASSERT_TRUE(wxFileExists(strProgramDir + "/resources/images/qv_mainframe_toolbar/back_page_cold.png"));

    auto pReader = start({}, std::string(), std::string(strProgram.fn_str()));
    // The message box, with the main window nowhere.
    std::vector<CXWindow> shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = m_screen.windowsOf(pReader->pid());
            return !shown.empty() || !pReader->running();
        },
        kStartLimit));
    ASSERT_TRUE(pReader->running()) << pReader->stderrText();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].m_strTitle.StartsWith(kFrameTitle));
    EXPECT_TRUE(waitUntil(
        [&] { return pReader->stderrText().find(std::string("Failed to load ") + kMissing) != std::string::npos; },
        kStartLimit))
        << pReader->stderrText();
    saveGrab(m_screen.grab(shown[0].m_rect), "e2e_missing_image_message");

    // Answered, the program ends without its window and with a failure.
    clickAt(shown[0].m_rect.GetPosition() + wxPoint(shown[0].m_rect.width / 2, shown[0].m_rect.height / 2));
    pressKey(WXK_RETURN);
    if (!pReader->waitForExit(10s))
        m_screen.requestClose(shown[0].m_id);
    ASSERT_TRUE(pReader->waitForExit(kExitLimit));
    EXPECT_NE(pReader->exitStatus(), 0);
    EXPECT_FALSE(m_screen.findWindow(pReader->pid(), kFrameTitle));
}
