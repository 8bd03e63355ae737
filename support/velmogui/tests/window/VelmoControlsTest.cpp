// The checked button and the word-wrapped label, as a user meets them:
// on an X display, through real pointer events, read back from the screen.
#include <gtest/gtest.h>

#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "GuiTestSupport.h"
#include "velmogui/VelmoCheckedButton.h"
#include "velmogui/VelmoStaticCtrl.h"

using guitest::isNear;
using guitest::pixelAt;
using guitest::waitFor;

namespace {

// The colours differ widely, so the centre pixel tells which picture or background is on show. The
// dark panel is what a transparent label lets through.
const wxColour kPanelColour(40, 40, 40);
const wxColour kNormal(200, 40, 40);
const wxColour kHover(40, 200, 40);
const wxColour kChecked(40, 40, 200);

// 30 by 30 by default, and the button takes its size from the picture.
wxImage solidImage(const wxColour& colour, int nSize = 30)
{
    wxImage image(nSize, nSize);
    image.SetRGB(wxRect(0, 0, nSize, nSize), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

// A shown frame with one panel of a known colour, destroyed with the test.
class CControlsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(50, 50), wxSize(400, 300));
        m_pPanel = new wxPanel(m_pFrame, wxID_ANY);
        m_pPanel->SetBackgroundColour(kPanelColour);
        m_pFrame->Show();
        // The frame must be on the screen before anything is read back from it; the short run lets
        // the first paints finish.
        ASSERT_TRUE(waitFor([this] { return m_pPanel->IsShownOnScreen(); }));
        guitest::runFor(100);
    }
    void TearDown() override
    {
        // Destroying the frame takes the panel and every control the tests created on it. The
        // short run lets the toolkit finish the deferred deletion of the top-level window before
        // the next test.
        m_pFrame->Destroy();
        guitest::runFor(20);
    }

    // The colour that the middle of the window shows on the screen once
    // it has painted itself anew.
    wxColour centreColourOf(wxWindow* pWindow)
    {
        // Gives wxNullColour when no paint came, so the colour checks that follow fail instead of
        // reading an empty image.
        const wxImage image = guitest::grabAfterRepaint(pWindow);
        if (!image.IsOk())
            return wxNullColour;
        return pixelAt(image, image.GetWidth() / 2, image.GetHeight() / 2);
    }

    void movePointerTo(wxUIActionSimulator& sim, wxWindow* pWindow, const wxPoint& offset)
    {
        // The offset is in the window's client coordinates, while the simulator moves in screen
        // coordinates. The pause lets the enter and leave events arrive.
        sim.MouseMove(pWindow->ClientToScreen(offset));
        guitest::runFor(60);
    }

    wxFrame* m_pFrame = nullptr;
    wxPanel* m_pPanel = nullptr;
};

using CheckedButton = CControlsFixture;
using StaticCtrl = CControlsFixture;

}  // namespace

TEST_F(CheckedButton, HoverShowsTheHotPictureAClickChecksAndStillSendsTheCommand)
{
    auto* pButton = new CVelmoCheckedButton(m_pPanel, 4711, solidImage(kNormal), solidImage(kHover),
                                            solidImage(kChecked), "", wxPoint(20, 20));
    EXPECT_EQ(pButton->GetSize(), wxSize(30, 30));
    int nClicks = 0;
    m_pPanel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetId(), 4711);
        ++nClicks;
    });
    wxUIActionSimulator sim;
    // The pointer is parked away from the button first, so the hover state starts off.
    movePointerTo(sim, m_pPanel, wxPoint(300, 200));
    EXPECT_TRUE(isNear(centreColourOf(pButton), kNormal));

    movePointerTo(sim, pButton, wxPoint(15, 15));
    ASSERT_TRUE(waitFor([&] { return pButton->isHover(); }));
    EXPECT_TRUE(isNear(centreColourOf(pButton), kHover));

    // The first click checks the button, and the command still reaches the panel with the button's
    // id 4711.
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return nClicks == 1; }));
    EXPECT_TRUE(pButton->isChecked());
    EXPECT_TRUE(isNear(centreColourOf(pButton), kChecked));

    // The second click unchecks it, and since the pointer is still over it, the hover picture
    // returns.
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return nClicks == 2; }));
    EXPECT_FALSE(pButton->isChecked());
    EXPECT_TRUE(isNear(centreColourOf(pButton), kHover));

    movePointerTo(sim, m_pPanel, wxPoint(300, 200));
    ASSERT_TRUE(waitFor([&] { return !pButton->isHover(); }));
    EXPECT_TRUE(isNear(centreColourOf(pButton), kNormal));
}

TEST_F(CheckedButton, WithoutACheckedPictureItNeverChecksButEveryClickGoesThrough)
{
    auto* pButton = new CVelmoCheckedButton(m_pPanel, 12, solidImage(kNormal), solidImage(kHover), wxImage(), "",
                                            wxPoint(20, 20));
    int nClicks = 0;
    m_pPanel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++nClicks; });
    // Without a checked picture, even an explicit request to check is refused.
    pButton->setChecked(true, true);
    EXPECT_FALSE(pButton->isChecked());

    wxUIActionSimulator sim;
    movePointerTo(sim, pButton, wxPoint(10, 10));
    for (int n = 1; n <= 3; ++n) {
        sim.MouseClick();
        ASSERT_TRUE(waitFor([&] { return nClicks == n; }));
        EXPECT_FALSE(pButton->isChecked());
        // After every click the button stays unchecked and shows the hover picture, because the
        // pointer is still over it.
        EXPECT_TRUE(isNear(centreColourOf(pButton), kHover));
    }
}

TEST_F(CheckedButton, WithoutAHoverPictureHoveringShowsTheNormalOne)
{
    auto* pButton = new CVelmoCheckedButton(m_pPanel, 13, solidImage(kNormal), wxImage(), solidImage(kChecked), "",
                                            wxPoint(20, 20));
    wxUIActionSimulator sim;
    movePointerTo(sim, pButton, wxPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return pButton->isHover(); }));
    // With no hover picture the button still tracks hover, but paints its normal one.
    EXPECT_FALSE(pButton->hasHoverImage());
    EXPECT_TRUE(isNear(centreColourOf(pButton), kNormal));
}

TEST_F(CheckedButton, APressThatLeavesTheButtonIsNoClick)
{
    auto* pButton = new CVelmoCheckedButton(m_pPanel, 14, solidImage(kNormal), solidImage(kHover),
                                            solidImage(kChecked), "", wxPoint(20, 20));
    int nClicks = 0;
    m_pPanel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++nClicks; });
    wxUIActionSimulator sim;
    movePointerTo(sim, pButton, wxPoint(10, 10));
    // The button is pressed inside, then the pointer is dragged out and released there.
    sim.MouseDown();
    // The button holds the pointer from its press to the release.
    ASSERT_TRUE(waitFor([&] { return pButton->HasCapture(); }));
    movePointerTo(sim, m_pPanel, wxPoint(300, 200));
    sim.MouseUp();
    ASSERT_TRUE(waitFor([&] { return !pButton->HasCapture(); }));
    EXPECT_EQ(nClicks, 0);
    EXPECT_FALSE(pButton->isChecked());
    EXPECT_FALSE(pButton->AcceptsFocus());
}

TEST_F(StaticCtrl, WrapsAtBlanksKeepingTheBlankOfAWrappedLine)
{
    auto* pLabel = new CVelmoStaticCtrl(m_pPanel, wxID_ANY, "", wxPoint(10, 10), wxSize(200, 100));
    int nTwoWords = 0;
    {
        wxClientDC dc(pLabel);
        dc.SetFont(pLabel->GetFont());
        // This width is measured in the label's own font, so the first case breaks exactly after
        // "one two ".
        nTwoWords = dc.GetTextExtent("one two ").GetWidth();
    }
    struct SCase {
        const char* m_pszLabel;
        int m_nWidth;  // 0: just wide enough for "one two "
        std::vector<wxString> m_arrLines;
    };
    // 5 px is narrower than any word, which gives a leading empty line. "a\n\nb" keeps its empty
    // paragraph, a trailing LF adds no line, and trailing blanks go from a paragraph's last line.
    const SCase cases[] = {
        {"one two three", 0, {"one two ", "three"}},
        {"extraordinarily", 5, {"", "extraordinarily"}},
        {"a\n\nb", 200, {"a", "", "b"}},
        {"a\n", 200, {"a"}},
        {"ends in blanks   ", 400, {"ends in blanks"}},
    };
    for (const SCase& c : cases) {
        pLabel->SetLabel(c.m_pszLabel);
        // A case width of 0 stands for the measured width of "one two ".
        const CVelmoStaticCtrl::CLabelLines lines = pLabel->getLabelAsLines(c.m_nWidth ? c.m_nWidth : nTwoWords);
        EXPECT_EQ(lines.m_arrLines, c.m_arrLines) << c.m_pszLabel;
        EXPECT_GT(lines.m_nLineHeight, 0) << c.m_pszLabel;
        EXPECT_EQ(lines.m_nTotalHeight, lines.m_nLineHeight * int(lines.m_arrLines.size())) << c.m_pszLabel;
    }
}

TEST_F(StaticCtrl, SetWidthGivesTheBestSizeOfTheWrappedLabel)
{
    auto* pLabel = new CVelmoStaticCtrl(m_pPanel, wxID_ANY, "a label long enough to wrap at two hundred pixels",
                                        wxPoint(10, 10));
    // setWidth caches the best size, so Layout must not change what GetBestSize reports.
    pLabel->setWidth(200);
    m_pPanel->Layout();
    const CVelmoStaticCtrl::CLabelLines lines = pLabel->getLabelAsLines(200);
    ASSERT_GE(lines.m_arrLines.size(), 2u);
    EXPECT_EQ(pLabel->GetBestSize(), wxSize(200, lines.m_nTotalHeight));
    // A height of 10 shows that DoGetBestSize_2 takes only the width from the size and computes
    // the height from the wrap.
    pLabel->SetSize(200, 10);
    EXPECT_EQ(pLabel->DoGetBestSize_2(), wxSize(200, lines.m_nTotalHeight));
}

TEST_F(StaticCtrl, CentredLinesSitInTheMiddleAcrossAndDown)
{
    const wxColour kText(250, 250, 90);
    auto* pLabel = new CVelmoStaticCtrl(m_pPanel, wxID_ANY, "", wxPoint(10, 10), wxSize(300, 160),
                                        wxALIGN_CENTRE | wxALIGN_CENTRE_VERTICAL);
    pLabel->SetForegroundColour(kText);
    // A larger font gives more ink per line for the screen checks.
    pLabel->SetFont(wxFontInfo(14));
    pLabel->SetLabel("one two three");
    int nTwoWords = 0;
    {
        wxClientDC dc(pLabel);
        dc.SetFont(pLabel->GetFont());
        nTwoWords = dc.GetTextExtent("one two ").GetWidth();
    }
    // Two pixels wider than "one two " forces exactly the lines "one two " and "three".
    pLabel->SetSize(nTwoWords + 2, 160);
    const CVelmoStaticCtrl::CLabelLines lines = pLabel->getLabelAsLines(nTwoWords + 2);
    ASSERT_EQ(lines.m_arrLines.size(), 2u);

    const wxImage image = guitest::grabAfterRepaint(pLabel);
    ASSERT_TRUE(image.IsOk()) << "the label did not paint";
    // The same top as OnPaint computes for a vertically centred block.
    const int nTop = (160 - lines.m_nTotalHeight) / 2;
    for (int nLine = 0; nLine < 2; ++nLine) {
        const wxRect band(0, nTop + nLine * lines.m_nLineHeight, image.GetWidth(), lines.m_nLineHeight);
        // The tolerance of 60 lets the smoothed edges of the glyphs count as text colour.
        const wxRect ink = guitest::boxOfColour(image.GetSubImage(band), kText, 60);
        ASSERT_FALSE(ink.IsEmpty()) << nLine;
        // Each line centred on its own width, within a few pixels of
        // side bearing; the lines do not overlap.
        const int nMiddle = ink.GetLeft() + ink.GetWidth() / 2;
        EXPECT_NEAR(nMiddle, image.GetWidth() / 2, 4) << nLine;
    }
    // Nothing of the text above or below the block.
    const wxRect above(0, 0, image.GetWidth(), nTop);
    // The area from the bottom of the block down to the label's 160 px height.
    const wxRect below(0, nTop + lines.m_nTotalHeight, image.GetWidth(), 160 - nTop - lines.m_nTotalHeight);
    EXPECT_TRUE(guitest::boxOfColour(image.GetSubImage(above), kText, 60).IsEmpty());
    EXPECT_TRUE(guitest::boxOfColour(image.GetSubImage(below), kText, 60).IsEmpty());
}

TEST_F(StaticCtrl, TheBackgroundIsFilledOnlyWhenAskedFor)
{
    const wxColour kOwn(128, 128, 128);
    auto* pLabel = new CVelmoStaticCtrl(m_pPanel, wxID_ANY, "", wxPoint(10, 10), wxSize(100, 40));
    pLabel->SetBackgroundColour(kOwn);
    // Its own colour is set, but with the flag off the panel still shows through.
    EXPECT_TRUE(isNear(centreColourOf(pLabel), kPanelColour, 6));
    pLabel->setDrawBackgroundFlag(true);
    // Once the flag is set, the paint fills with the label's own grey.
    EXPECT_TRUE(isNear(centreColourOf(pLabel), kOwn, 6));
    EXPECT_FALSE(pLabel->AcceptsFocus());
}
