/*
 * Tests the frame's OS-specific helpers under a test display. It sets the frame icon from an SVG
 * in every listed size, and refuses a missing or unreadable icon. It switches the screen saver off
 * and on through an injected inhibitor, suspends the X server's screen saver, and raises an
 * iconized top window. A scripted inhibitor counts its inhibit and release calls in integers the
 * test owns, so each case can check how many calls the frame made and what answers it returned.
 * pixelOf reads one pixel of an icon for the icon checks.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include "GrabFiles.h"
#include "TestFiles.h"
#include "app/AppOsSpecific.h"
#include "app/MainFrameOsSpecific.h"

namespace {
// A plain frame standing in for the main frame; destroyed with the test.
class CTestFrame {
public:
    // The frame has no parent and a fixed 650 by 550 size. The destructor hands it back to the
    // toolkit with Destroy rather than deleting it.
    CTestFrame() : m_pFrame(new wxFrame(nullptr, wxID_ANY, "Quorvel6", wxDefaultPosition, wxSize(650, 550))) {}
    ~CTestFrame() { m_pFrame->Destroy(); }
    // Copying is deleted so that two wrappers never call Destroy on the same frame.
    CTestFrame(const CTestFrame&) = delete;
    CTestFrame& operator=(const CTestFrame&) = delete;
    wxFrame* get() const { return m_pFrame; }

private:
    wxFrame* m_pFrame;
};

// Answers as the test tells it and counts what it was asked.
class CScriptedInhibitor : public CScreenSaverInhibitorBase {
public:
    // The counters are held by reference, so the test can still read them after the inhibitor has
    // been moved into the frame through a unique_ptr; they must outlive that frame.
    CScriptedInhibitor(bool bInhibitWorks, bool bReleaseWorks, int& nInhibits, int& nReleases)
        : m_bInhibitWorks(bInhibitWorks), m_bReleaseWorks(bReleaseWorks), m_nInhibits(nInhibits),
          m_nReleases(nReleases)
    {
    }
    bool inhibit() override
    {
        ++m_nInhibits;
        // The held state follows the scripted answer, so a failed inhibit leaves isInhibited
        // false.
        m_bHeld = m_bInhibitWorks;
        return m_bInhibitWorks;
    }
    bool uninhibit() override
    {
        ++m_nReleases;
        // Release clears the held state even when it is scripted to fail, so isInhibited reports
        // false after any uninhibit.
        m_bHeld = false;
        return m_bReleaseWorks;
    }
    bool isInhibited() const override { return m_bHeld; }

private:
    bool m_bInhibitWorks;
    bool m_bReleaseWorks;
    bool m_bHeld = false;
    int& m_nInhibits;
    int& m_nReleases;
};

// The icon is copied into a bitmap and converted to an image to read a pixel. When the image has
// no alpha channel, the pixel is reported as fully opaque (255).
wxColour pixelOf(const wxIcon& icon, int x, int y)
{
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                    image.HasAlpha() ? image.GetAlpha(x, y) : 255);
}
}  // namespace

TEST(MainFrameOsSpecific, TheFrameGetsTheProgramsIconInEverySize)
{
    CTestFrame frame;
    CMainFrameOsSpecific os;
    // The default icon path is the program's images directory followed by the fixed SVG name.
    EXPECT_EQ(os.getFrameIconPath(), CAppOsSpecific().getImagesDirPath() + "/quor_vel_ico.svg");
    ASSERT_TRUE(os.setFrameIcon(frame.get()));

    const wxIconBundle& icons = frame.get()->GetIcons();
    // There is one icon per entry of kIconSizes. FALLBACK_NONE below returns an invalid icon for a
    // missing size instead of a neighbouring one, so a gap fails the test.
    ASSERT_EQ(icons.GetIconCount(), std::size(CMainFrameOsSpecific::kIconSizes));
    for (int nSize : CMainFrameOsSpecific::kIconSizes) {
        const wxIcon icon = icons.GetIcon(wxSize(nSize, nSize), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk()) << nSize;
        EXPECT_EQ(icon.GetWidth(), nSize);
    }
    // Drawn, not blank: the yellow centre of the "Q", the transparent
    // corner outside the rounded square.
    const wxIcon large = icons.GetIcon(wxSize(256, 256), wxIconBundle::FALLBACK_NONE);
    // In the 256-pixel icon, pixel (146,124) must have red above 200, green above 170 and blue
    // below 120, and pixel (1,1) must have alpha 0.
    const wxColour centre = pixelOf(large, 146, 124);
    EXPECT_GT(centre.Red(), 200);
    EXPECT_GT(centre.Green(), 170);
    EXPECT_LT(centre.Blue(), 120);
    EXPECT_EQ(pixelOf(large, 1, 1).Alpha(), 0);

    // What the window manager shows, for a look by eye.
    wxBitmap bitmap;
    bitmap.CopyFromIcon(large);
    saveGrab(bitmap.ConvertToImage(), "frame-icon");
}

TEST(MainFrameOsSpecific, AMissingIconLeavesTheFrameAlone)
{
    CTestFrame frame;
    CTestTempDir dir;
    // The images folder does not exist, so setFrameIcon fails and the frame is left with no icons
    // at all.
    CMainFrameOsSpecific os(nullptr, dir.path() + "images");
    EXPECT_FALSE(os.setFrameIcon(frame.get()));
    EXPECT_EQ(frame.get()->GetIcons().GetIconCount(), 0u);
    ASSERT_TRUE(writeTestFile(dir.file("quor_vel_ico.svg"), "not an image"));
    // The icon file now exists but holds text, so loading fails. A null frame is refused as well.
    CMainFrameOsSpecific damaged(nullptr, dir.path());
    EXPECT_FALSE(damaged.setFrameIcon(frame.get()));
    EXPECT_FALSE(damaged.setFrameIcon(nullptr));
}

TEST(MainFrameOsSpecific, ReadingSwitchesTheScreenSaverOffAndBackOn)
{
    struct Case {
        bool bInhibitWorks;
        bool bReleaseWorks;
    };
    // Three scripts are tried: both calls work, inhibit fails, and release fails. In each one the
    // frame returns the inhibitor's answers and makes exactly one call of each kind, even when
    // inhibiting failed.
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        int nInhibits = 0;
        int nReleases = 0;
        CMainFrameOsSpecific os(
            std::make_unique<CScriptedInhibitor>(c.bInhibitWorks, c.bReleaseWorks, nInhibits, nReleases));
        // Start of reading, then its end.
        EXPECT_EQ(os.setScreenSaverActive(false), c.bInhibitWorks);
        EXPECT_EQ(nInhibits, 1);
        EXPECT_EQ(nReleases, 0);
        EXPECT_EQ(os.setScreenSaverActive(true), c.bReleaseWorks);
        EXPECT_EQ(nReleases, 1);
    }
}

TEST(MainFrameOsSpecific, TheXServersScreenSaverCanBeSuspended)
{
    // Xvfb has the screen-saver extension.
    CX11ScreenSaverInhibitor inhibitor;
    // With the extension present, each call succeeds and isInhibited tracks the last call.
    EXPECT_TRUE(inhibitor.inhibit());
    EXPECT_TRUE(inhibitor.isInhibited());
    EXPECT_TRUE(inhibitor.uninhibit());
    EXPECT_FALSE(inhibitor.isInhibited());
}

TEST(AppOsSpecificWindow, TheRunningProgramRaisesItsTopWindow)
{
    CTestFrame frame;
    frame.get()->Show();
    // moveToForeground acts on the application's top window, so the frame is made top and iconized
    // first. The top window is reset before the frame is destroyed.
    wxTheApp->SetTopWindow(frame.get());
    frame.get()->Iconize(true);
    CAppOsSpecific os;
    EXPECT_TRUE(os.moveToForeground());
    EXPECT_FALSE(frame.get()->IsIconized());
    EXPECT_TRUE(frame.get()->IsShown());
    wxTheApp->SetTopWindow(nullptr);
}
