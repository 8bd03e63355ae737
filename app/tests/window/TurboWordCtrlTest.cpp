// The word control and the turbo view's toolbar on the display.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include "TurboViewFixture.h"
#include "app/TVToolBar.h"
#include "app/TurboViewFont.h"
#include "app/TurboWordCtrl.h"
#include "velmodata/VelmoColours.h"
#include "velmogui/VelmoCheckedButton.h"

using guitest::grabWindow;
using guitest::waitFor;

namespace {

// A frame with one word control (or toolbar) on the test document's
// resources.
class CWordCtrlFixture : public ::testing::Test {
protected:
    // Each test gets a fresh data manager on the test resources and a 900x400 frame at the
    // screen's origin; the black panel gives the grabs a plain background around the controls, and
    // the wait keeps every test from starting before the panel is really on screen.
    void SetUp() override
    {
        // The program registers the image handlers at start-up.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxInitAllImageHandlers();
        // The data manager works in the temporary folder and reads its resources from the test
        // source tree; the failure tests replace it with one that reads a copy with a picture
        // missing.
        m_pDataManager = std::make_unique<CDataManager>(m_tmpDir.path());
        ASSERT_TRUE(m_pDataManager->initialize(testSourcePath("")));
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "word", wxPoint(0, 0), wxSize(900, 400));
        m_pPanel = new wxPanel(m_pFrame);
        m_pPanel->SetBackgroundColour(*wxBLACK);
        m_pFrame->Show();
        ASSERT_TRUE(waitFor([this] { return m_pPanel->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // Destroy only queues the frame's deletion, so the event loop must run for the frame, the
        // panel and every control the tests made with new to go away before the next test.
        m_pFrame->Destroy();
        guitest::runFor(20);
    }

    // The panel owns the control. A failed initialize is recorded, but the control is still
    // returned so the test can go on.
    CTurboWordCtrl* makeWordCtrl(const wxSize& size)
    {
        auto* pCtrl = new CTurboWordCtrl(m_pPanel, CTurboWordCtrl::kWindowId, wxPoint(10, 10), size);
        EXPECT_TRUE(pCtrl->initialize(m_pDataManager.get()));
        return pCtrl;
    }

    // Declared first, so it is destroyed last, after the data manager that works in it.
    CTestTempDir m_tmpDir;
    // Collects the program's messages; the failure tests check that exactly one was raised and
    // read its text.
    CMessageRecorder m_messages;
    std::unique_ptr<CDataManager> m_pDataManager;
    wxFrame* m_pFrame = nullptr;
    wxPanel* m_pPanel = nullptr;
};

using TurboWordCtrl = CWordCtrlFixture;
using TVToolBar = CWordCtrlFixture;

// The application folder of a copy of the pictures without one of them.
wxString resourcesWithout(const CTestTempDir& dir, const wxString& strSubDir, const wxString& strMissing)
{
    // Only the .jpg files of the folder are copied, all except strMissing. For example, ("jpg",
    // "turboword_background.jpg") copies every other picture of resources/images/jpg into the
    // temporary app/resources/images/jpg.
    const wxString strFrom = testSourcePath("resources/images/" + strSubDir);
    const wxString strTo = dir.path() + "app/resources/images/" + strSubDir;
    // wxPATH_MKDIR_FULL also creates the missing parent folders app, resources and images.
    wxFileName::Mkdir(strTo, 0700, wxPATH_MKDIR_FULL);
    wxString strName;
    wxDir source(strFrom);
    for (bool bMore = source.GetFirst(&strName, "*.jpg", wxDIR_FILES); bMore; bMore = source.GetNext(&strName))
        if (strName != strMissing)
            wxCopyFile(strFrom + "/" + strName, strTo + "/" + strName);
    // The returned folder is what CDataManager::initialize takes as its source path.
    return dir.path() + "app";
}

}  // namespace

TEST(TurboWordCtrlFonts, PointSizeFollowsWidthAndProportion)
{
    struct SCase {
        int m_nWidth;
        int m_nProportion;
        int m_nPointSize;
    };
    // The sizes match width × (6 + 2 × proportion) / 100, truncated: 750 × 10 / 100 = 75 for
    // proportion 2, and 99 × 6 / 100 = 5.94 gives 5. A width of 0, or a proportion outside 0 to 3,
    // gives 0.
    const SCase cases[] = {{750, 0, 45}, {750, 1, 60}, {750, 2, 75}, {750, 3, 90}, {99, 0, 5},
                           {0, 1, 0},    {750, 4, 0},  {750, -1, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(CTurboWordCtrl::pointSizeFor(c.m_nWidth, c.m_nProportion), c.m_nPointSize)
            << c.m_nWidth << " " << c.m_nProportion;
}

TEST_F(TurboWordCtrl, FontsFollowTheWidthAndAMissingFaceFallsBackButIsKept)
{
    CTurboWordCtrl* pCtrl = makeWordCtrl(wxSize(750, 120));
    // eLarge gives 75 at width 750, the table's value for proportion 2.
    pCtrl->setFontProportion(CTurboWordCtrl::eLarge);
    pCtrl->setNormalFaceName("No Such Face Anywhere");
    ASSERT_TRUE(pCtrl->setupFonts());
    EXPECT_EQ(pCtrl->getNormalFont().GetPointSize(), 75);
    EXPECT_EQ(pCtrl->getBoldFont().GetPointSize(), 75);
    EXPECT_TRUE(pCtrl->getNormalFont().IsOk());
    EXPECT_EQ(pCtrl->getBoldFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(pCtrl->getNormalFaceName(), "No Such Face Anywhere");
    EXPECT_FALSE(pCtrl->isBoldFontSelected());

    // Width 0: the sizes stay.
    pCtrl->SetSize(0, 120);
    // At width 0, pointSizeFor returns 0. The fonts keep 75, so a size of 0 is never applied.
    pCtrl->setupFonts();
    EXPECT_EQ(pCtrl->getNormalFont().GetPointSize(), 75);

    // The defaults replace the unknown face name that was kept above, and the rebuilt font is
    // still usable.
    EXPECT_TRUE(pCtrl->restoreDefaultFaceNames());
    EXPECT_EQ(pCtrl->getNormalFaceName(), "Times New Roman");
    EXPECT_EQ(pCtrl->getBoldFaceName(), "Arial");
    EXPECT_TRUE(pCtrl->getNormalFont().IsOk());
}

TEST_F(TurboWordCtrl, FittingCountIsTheLongestPrefixOfTheSampleThatFits)
{
    CTurboWordCtrl* pCtrl = makeWordCtrl(wxSize(400, 80));
    // Outside 0 to 3 the fonts keep their size whatever the width.
    pCtrl->setFontProportion(99);
    int nTwenty = 0;
    {
        wxClientDC dc(pCtrl);
        dc.SetFont(pCtrl->getBoldFont());
        // This is the width of the first 20 characters of the sample in the bold font, the font
        // the count is checked against.
        nTwenty = dc.GetTextExtent(wxString(CTurboWordCtrl::kWidthSample).Left(20)).GetWidth();
    }
    struct SCase {
        int m_nClientWidth;
        unsigned m_uiCount;
    };
    // Exactly nTwenty pixels fit 20 characters and one pixel less fits 19. A width of 1 fits none,
    // and 20000 fits the whole sample of 132 characters.
    const SCase cases[] = {{nTwenty, 20}, {nTwenty - 1, 19}, {1, 0}, {20000, 132}};
    for (const SCase& c : cases) {
        pCtrl->SetClientSize(c.m_nClientWidth, 80);
        EXPECT_EQ(pCtrl->getFittingCharCount(), c.m_uiCount) << c.m_nClientWidth;
    }
}

TEST_F(TurboWordCtrl, TheWordIsCentredInItsColourAndAnEmptyLabelShowsTheBackgroundOnly)
{
    CTurboWordCtrl* pCtrl = makeWordCtrl(wxSize(600, 110));
    pCtrl->setFontProportion(CTurboWordCtrl::eSmall);
    pCtrl->setupFonts();
    pCtrl->clearWord();
    pCtrl->Refresh();
    pCtrl->Update();
    guitest::runFor(30);
    const wxImage empty = grabWindow(pCtrl);
    // With no word, no pixel within 30 of the yellow text colour may appear.
    EXPECT_TRUE(guitest::boxOfColour(empty, CVelmoColours::kTurboWordTextColorYellow, 30).IsEmpty());

    pCtrl->SetLabel("Centred");
    pCtrl->Refresh();
    pCtrl->Update();
    guitest::runFor(30);
    const wxImage word = grabWindow(pCtrl);
    const wxRect ink = guitest::boxOfColour(word, CVelmoColours::kTurboWordTextColorYellow, 30);
    ASSERT_FALSE(ink.IsEmpty());
    // The ink box's centre must lie near the control's centre: 600 / 2 = 300 within 6 pixels
    // across, and 110 / 2 = 55 within 14 pixels down, since glyphs sit unevenly on their line.
    EXPECT_NEAR(ink.GetLeft() + ink.GetWidth() / 2, 300, 6);
    EXPECT_NEAR(ink.GetTop() + ink.GetHeight() / 2, 55, 14);

    // Highlight, then a tag colour: the tag's colour wins until the next
    // highlight change.
    pCtrl->setHighlight(true);
    EXPECT_EQ(pCtrl->GetForegroundColour(), CVelmoColours::kHighlightColour);
    // An explicit colour overrides the highlight without clearing it. Turning the highlight off
    // restores the yellow, not red.
    pCtrl->SetForegroundColour(*wxRED);
    EXPECT_EQ(pCtrl->GetForegroundColour(), *wxRED);
    EXPECT_TRUE(pCtrl->getHighlight());
    pCtrl->setHighlight(false);
    EXPECT_EQ(pCtrl->GetForegroundColour(), CVelmoColours::kTurboWordTextColorYellow);
}

TEST_F(TurboWordCtrl, AMissingBackgroundPictureFailsTheInitialisation)
{
    // The data manager's work folder must exist before it initialises.
    m_pDataManager = std::make_unique<CDataManager>(m_tmpDir.path() + "work/");
    wxFileName::Mkdir(m_tmpDir.path() + "work", 0700);
    ASSERT_TRUE(m_pDataManager->initialize(resourcesWithout(m_tmpDir, "jpg", "turboword_background.jpg")));
    auto* pCtrl = new CTurboWordCtrl(m_pPanel);
    EXPECT_FALSE(pCtrl->initialize(m_pDataManager.get()));
    // The failure is reported exactly once, naming the missing picture.
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.lastText(), "Failed to load turboword_background.jpg");
}

TEST_F(TVToolBar, PauseShowsAndContinueHidesUntilPausedAndEveryButtonSitsInPlace)
{
    auto* pBar = new CTVToolBarPanel(m_pPanel);
    ASSERT_TRUE(pBar->initialize(m_pDataManager.get()));
    // Every button's id, place and tooltip come from the kButtons table. The size check together
    // with the contains check keeps a table entry from being clipped by the bar.
    EXPECT_EQ(pBar->GetSize(), wxSize(436, 55));
    for (int i = 0; i < CTVToolBarPanel::kNumButtons; ++i) {
        CVelmoCheckedButton* pButton = pBar->getButton(i);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetId(), 330 + i);
        EXPECT_EQ(pButton->GetPosition(), wxPoint(CTVToolBarPanel::kButtons[i].m_nX, CTVToolBarPanel::kButtons[i].m_nY));
        EXPECT_EQ(pButton->GetToolTipText(), CTVToolBarPanel::kButtons[i].m_pszToolTip);
        // Inside the toolbar: nothing is clipped.
        EXPECT_TRUE(wxRect(pBar->GetSize()).Contains(pButton->GetRect())) << i;
    }
    // Pause and Continue share a place; only one of them is shown at a time, starting with Pause.
    EXPECT_TRUE(pBar->getButton(CTVToolBarPanel::ePause)->IsShown());
    EXPECT_FALSE(pBar->getButton(CTVToolBarPanel::eContinue)->IsShown());
    pBar->setPausedState();
    EXPECT_FALSE(pBar->getButton(CTVToolBarPanel::ePause)->IsShown());
    EXPECT_TRUE(pBar->getButton(CTVToolBarPanel::eContinue)->IsShown());
    pBar->setRunningState();
    EXPECT_TRUE(pBar->getButton(CTVToolBarPanel::ePause)->IsShown());
    EXPECT_FALSE(pBar->getButton(CTVToolBarPanel::eContinue)->IsShown());
}

TEST_F(TVToolBar, HoverShowsTheHotPictureAndAClickNeverLeavesItChecked)
{
    auto* pBar = new CTVToolBarPanel(m_pPanel);
    ASSERT_TRUE(pBar->initialize(m_pDataManager.get()));
    // The bar moves away from the panel's corner so that its buttons lie clear of the point where
    // the mouse is parked.
    pBar->Move(20, 20);
    std::vector<int> clicks;
    // The buttons' wxEVT_BUTTON events propagate up to the panel, which records their ids.
    m_pPanel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks.push_back(event.GetId()); });
    CVelmoCheckedButton* pHelp = pBar->getButton(CTVToolBarPanel::eHelp);
    const wxImage cold(testSourcePath("resources/images/turboview_toolbar/help_cold.jpg"));
    const wxImage hot(testSourcePath("resources/images/turboview_toolbar/help_hot.jpg"));
    // A pixel of the glyph's ring, where cold and hot differ most.
    const wxPoint ring(pHelp->GetSize().GetWidth() / 2, pHelp->GetSize().GetHeight() / 2 - 11);
    ASSERT_FALSE(guitest::isNear(guitest::pixelAt(cold, ring.x, ring.y), guitest::pixelAt(hot, ring.x, ring.y)));

    wxUIActionSimulator sim;
    // Panel point (600, 300) lies outside the bar, which spans 20 to 456 across and 20 to 75 down,
    // so the help button starts cold.
    sim.MouseMove(m_pPanel->ClientToScreen(wxPoint(600, 300)));
    guitest::runFor(50);
    EXPECT_TRUE(guitest::isNear(guitest::pixelAt(grabWindow(pHelp), ring.x, ring.y), guitest::pixelAt(cold, ring.x, ring.y)));

    sim.MouseMove(pHelp->ClientToScreen(wxPoint(5, 5)));
    ASSERT_TRUE(waitFor([&] { return pHelp->isHover(); }));
    guitest::runFor(50);
    EXPECT_TRUE(guitest::isNear(guitest::pixelAt(grabWindow(pHelp), ring.x, ring.y), guitest::pixelAt(hot, ring.x, ring.y)));

    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 1; }));
    // 342 is the id 330 + eHelp, following the id rule checked in the toolbar layout test.
    EXPECT_EQ(clicks[0], 342);
    EXPECT_FALSE(pHelp->isChecked());
    guitest::runFor(50);
    // The mouse is still over the button after the click, so the hot picture must return, not a
    // checked one.
    EXPECT_TRUE(guitest::isNear(guitest::pixelAt(grabWindow(pHelp), ring.x, ring.y), guitest::pixelAt(hot, ring.x, ring.y)));
}

TEST_F(TVToolBar, AMissingBackgroundStopsTheLoadingAtTheFirstFile)
{
    m_pDataManager = std::make_unique<CDataManager>(m_tmpDir.path() + "work/");
    wxFileName::Mkdir(m_tmpDir.path() + "work", 0700);
    ASSERT_TRUE(m_pDataManager->initialize(resourcesWithout(m_tmpDir, "turboview_toolbar", "background.jpg")));
    auto* pBar = new CTVToolBarPanel(m_pPanel);
    EXPECT_FALSE(pBar->initialize(m_pDataManager.get()));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.lastText(), "Failed to load background.jpg");
    // No button and no child exists at all, so the failure came before anything was created.
    EXPECT_EQ(pBar->getButton(0), nullptr);
    EXPECT_TRUE(pBar->GetChildren().empty());
}
