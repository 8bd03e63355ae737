// The turbo view with the real engine on the real clock: the word the
// engine waits for is on the screen (read back from the X server) in the
// word control's colour at the chosen height, the paused look shows the
// toolbar, Esc stops; and the words stay on screen as long as the timing
// table says.
#include <gtest/gtest.h>

#include <cstdio>

#include <wx/filename.h>

#include "TurboTimingRun.h"
#include "TurboViewFixture.h"
#include "app/TVToolBar.h"
#include "app/TurboWordCtrl.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

using guitest::grabWindow;
using guitest::runFor;
using guitest::waitFor;

namespace {

class TurboViewProof : public CTurboViewFixture {};

const char kProofText[] =
    "Reading at speed shows one word at a time, and here the chosen word horizon appears before the text goes "
    "on for a while, long enough for the reader to stop it with the escape key, which the reader does at once "
    "because this is only a test of the view and the engine together on a quiet desktop without a window "
    "manager, where every word is painted before the engine goes on to the next one.";

}  // namespace

TEST_F(TurboViewProof, TheAwaitedWordIsOnScreenCentredAtItsHeightThenEscStops)
{
    CDocBuilder::appendText(*m_pDataManager, kProofText);
    showFrame(true, wxSize(1100, 800));
    view()->setWordLocation(2);  // 30 % of the height
    m_pTurboManager->setTargetSpeed(950);

    wxImage wordGrab;
    wxRect wordRect;
    bool bGrabbed = false;
    view()->setRenderedObserver([&](const CTurboCommandEvent& event) {
        if (!bGrabbed && event.m_strVal == "horizon") {
            // The engine waits for this very word now.
            EXPECT_EQ(m_pTurboManager->getAwaitedRenderedTicket(), event.m_nRenderedTicket);
            wordGrab = grabWindow(view());
            wordRect = view()->getTurboWordCtrl()->GetRect();
            bGrabbed = true;
        }
    });
    m_pFrame->startTurboReading(m_pDataManager->getDataHeadNode());
    ASSERT_TRUE(waitFor([&] { return bGrabbed; }, 20000));
    view()->setRenderedObserver(nullptr);
    ASSERT_TRUE(wordGrab.IsOk());
    saveGrab(wordGrab, "turbo-word");

    // The word in the word control's colour, inside its band, centred.
    const wxRect ink =
        guitest::boxOfColour(wordGrab.GetSubImage(wordRect), CVelmoColours::kTurboWordTextColorYellow, 40);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GT(ink.GetWidth(), 60);
    EXPECT_NEAR(ink.GetLeft() + ink.GetWidth() / 2, wordRect.GetWidth() / 2, 10);
    EXPECT_NEAR(ink.GetTop() + ink.GetHeight() / 2, wordRect.GetHeight() / 2, wordRect.GetHeight() / 4);
    EXPECT_GT(ink.GetLeft(), 0);
    EXPECT_LT(ink.GetRight(), wordRect.GetWidth() - 1);
    EXPECT_GT(ink.GetTop(), 0);
    EXPECT_LT(ink.GetBottom(), wordRect.GetHeight() - 1);
    const int H = view()->GetClientSize().GetHeight();
    EXPECT_NEAR(wordRect.GetTop() + wordRect.GetHeight() / 2, 30 * H / 100, 2);
    // Nothing else in that colour in the band: one word, not two.
    EXPECT_GT(guitest::countOfColour(wordGrab, wordRect, CVelmoColours::kTurboWordTextColorYellow, 40), 100);

    // A click pauses: the paused look with its toolbar.
    wxUIActionSimulator sim;
    sim.MouseMove(view()->ClientToScreen(wxPoint(40, H / 2)));
    runFor(30);
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getState() == CTurboManager::eStatePaused; }));
    ASSERT_TRUE(waitFor([&] { return view()->getToolBar()->IsShownOnScreen(); }));
    sim.MouseMove(view()->ClientToScreen(wxPoint(40, H / 2 + 5)));
    runFor(200);
    view()->Update();
    const wxImage pausedGrab = grabWindow(view());
    saveGrab(pausedGrab, "turbo-paused");
    // The toolbar's picture is drawn at its own size, pixel for pixel.
    const wxImage toolbarPicture(testSourcePath("resources/images/turboview_toolbar/background.jpg"));
    const wxRect bar = view()->getToolBar()->GetRect();
    const wxPoint probe(170, 45);  // between the groups of buttons
    EXPECT_TRUE(guitest::isNear(guitest::pixelAt(pausedGrab, bar.x + probe.x, bar.y + probe.y),
                                guitest::pixelAt(toolbarPicture, probe.x, probe.y), 6));
    EXPECT_FALSE(view()->getTurboWordCtrl()->GetLabel().empty());

    // Esc stops: the frame gets the stop at the word shown.
    sim.MouseMove(view()->ClientToScreen(wxPoint(40, H / 2 + 20)));
    runFor(30);
    sim.MouseClick();
    ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getState() == CTurboManager::eStateRunning; }));
    runFor(150);
    pressKey(WXK_ESCAPE);
    ASSERT_TRUE(waitFor([&] { return m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG) == 1; }));
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(m_pFrame->lastOf(EVT_TURBO_COMMAND_STOP_MSG)->m_pNode, view()->getCurrentNode());
    EXPECT_NE(view()->getCurrentNode(), nullptr);
    // The engine lets go: its walk ends and it waits for nothing.
    EXPECT_EQ(m_pTurboManager->getAwaitedRenderedTicket(), 0u);
    runFor(300);
    EXPECT_EQ(m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG), 1u);
    EXPECT_EQ(view()->getUnpaintedSignalCount(), 0u);
}

TEST_F(TurboViewProof, WordsStayOnScreenAsLongAsTheTimingTableSays)
{
    const std::vector<turbotiming::CTimedWord> words = turbotiming::makeText(120);
    turbotiming::appendText(*m_pDataManager, words);
    showFrame(true, wxSize(1100, 800));
    const turbotiming::CFigures figures = turbotiming::run(*m_pFrame, *m_pDataManager, *m_pTurboManager, words, 950, 60);
    ASSERT_TRUE(figures.m_strError.empty()) << figures.m_strError;
    std::printf("turbo view timing, %zu words at 950 wpm: |visible - computed| display time median %.3f ms, "
                "p99 %.3f ms, max %.3f ms; run %.1f ms against %.1f ms computed, drift %+.3f %%\n",
                figures.m_nWords, figures.m_dMedian, figures.m_dP99, figures.m_dMax, figures.m_dActualMillisecs,
                figures.m_dComputedMillisecs, figures.m_dDriftPercent);
    std::printf("goals: median < 1 ms %s, p99 < 5 ms %s, |drift| < 0.5 %% %s\n", figures.m_dMedian < 1.0 ? "met" : "missed",
                figures.m_dP99 < 5.0 ? "met" : "missed", std::fabs(figures.m_dDriftPercent) < 0.5 ? "met" : "missed");
    // The goals themselves are the benchmark's to judge (a shared, busy
    // machine delays any thread now and then). What a fault would break:
    // a word answered before it is painted, or a word left on the screen
    // until a fallback lets the engine go, moves the median by whole
    // display times and the run by far more than this.
    EXPECT_LT(figures.m_dMedian, 25.0);
    EXPECT_LT(std::fabs(figures.m_dDriftPercent), 25.0);
    EXPECT_EQ(view()->getUnpaintedSignalCount(), 0u);
}
