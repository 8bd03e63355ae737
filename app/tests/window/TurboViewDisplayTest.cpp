// The turbo view's display side: layout, and what each engine event
// shows, with the rendered-handshake answered exactly for the awaited
// events. The events are queued to the view as the engine queues them;
// the engine's state is set directly (no walk runs).
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/gauge.h>

#include "TurboViewFixture.h"
#include "app/TVToolBar.h"
#include "app/TurboWordCtrl.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"
#include "velmogui/VelmoStaticCtrl.h"

using guitest::runFor;
using guitest::waitFor;

namespace {

// Each test starts from a two-line document with the frame shown and no engine thread, so only the
// events a test queues itself reach the view; the words it looks up ("cat", "sat", "on", "mat.",
// "ran") all come from that text.
class TurboViewDisplay : public CTurboViewFixture {
protected:
    void SetUp() override
    {
        // The base SetUp makes the data manager and the engine. The text is appended after it and
        // before showFrame, so the view is created over a document that already holds the words.
        CTurboViewFixture::SetUp();
        CDocBuilder::appendText(*m_pDataManager, "The cat sat on the mat.\nIt ran away.");
        // false keeps the engine's thread stopped, so nothing but the test's own deliver calls
        // posts to the view.
        showFrame(false);
        view()->Show();
        // A size event at the frame's size lays the view out before any test measures it; runFor
        // then lets it be handled.
        m_pFrame->SendSizeEvent();
        guitest::runFor(50);
        m_pTurboManager->setState(CTurboManager::eStateRunning);
    }

    // Marks the view as reading (as a start does) without an engine.
    void beginReading()
    {
        startAt(m_pDataManager->getDataHeadNode());
        // Setting running again after the start makes every test begin in that state, whatever
        // state the start left behind.
        m_pTurboManager->setState(CTurboManager::eStateRunning);
    }

    // Returns the node of the first occurrence of the word; tests compare it by pointer with the
    // nodes the view and the engine hold.
    wxCDataInfoListNode* word(const char* pszWord) { return CDocBuilder::findWordNode(*m_pDataManager, pszWord); }
};

}  // namespace

// For each frame size and word location, the expected geometry is rebuilt from the client size, so
// the checks hold wherever the frame lands on the display.
TEST_F(TurboViewDisplay, LayoutPlacesTheWordAtTheChosenHeightAndTheBarsAtTheBottom)
{
    struct SCase {
        wxSize m_frame;
        int m_nLocation;
    };
    const SCase cases[] = {{wxSize(1000, 700), 0}, {wxSize(1000, 700), 1}, {wxSize(1000, 700), 2},
                           {wxSize(1000, 700), 3}, {wxSize(640, 480), 1},  {wxSize(1200, 900), 3}};
    // Location i puts the word's centre at arrPercent[i] percent of the client height, before the
    // top-margin clamp.
    const unsigned int arrPercent[] = {10, 20, 30, 40};
    for (const SCase& c : cases) {
        m_pFrame->SetSize(c.m_frame);
        view()->setWordLocation(c.m_nLocation);
        guitest::runFor(60);
        // Several cases share one frame size, so no size event comes between them; laying out
        // directly ties the checked positions to the current location.
        view()->layoutControls();
        const int W = view()->GetClientSize().GetWidth(), H = view()->GetClientSize().GetHeight();
        CTurboWordCtrl* pWord = view()->getTurboWordCtrl();
        // Worked example for a client width of 1000: w = 750, and x = (1000 - 750 - 40) / 2 + 20 =
        // 125, which centres the word in the width left after a 20-pixel margin on each side.
        const int w = W * 75 / 100;
        // The band is 10 % taller than the text, which is why the check below can require h >= the
        // text height.
        const int h = pWord->getTextHeight() * 110 / 100;
        EXPECT_EQ(pWord->GetSize(), wxSize(w, h)) << c.m_frame.x << " " << c.m_nLocation;
        EXPECT_EQ(pWord->GetPosition().x, (W - w - 40) / 2 + 20);
        // For location 1, a client height of 600 and h = 44, the top is 20 * 600 / 100 - 22 = 98.
        // When that falls below 40, as for location 0 on a short panel, the top is held at 40.
        EXPECT_EQ(pWord->GetPosition().y, std::max(int(arrPercent[c.m_nLocation]) * H / 100 - h / 2, 40));
        // The word fits its band: the bold font's height sample is not
        // clipped.
        EXPECT_GE(h, pWord->getTextHeight());

        const wxRect speed = view()->getSpeedLabel()->GetRect();
        const wxRect bar = view()->getToolBar()->GetRect();
        // wxRect's right and bottom edges are inclusive, hence the + 1 when they are compared with
        // W - 20 and H - 20.
        EXPECT_EQ(speed.GetLeft(), 20);
        EXPECT_EQ(speed.GetBottom() + 1, H - 20);
        EXPECT_EQ(bar.GetRight() + 1, W - 20);
        EXPECT_EQ(bar.GetBottom() + 1, speed.GetTop() - 20);
        // Nothing leaves the panel.
        for (wxWindow* pChild : view()->GetChildren()) {
            // Children one pixel wide or less are skipped, so only controls that were actually
            // given a size must lie inside the client area.
            if (pChild->GetSize().GetWidth() > 1) {
                EXPECT_TRUE(wxRect(view()->GetClientSize()).Contains(pChild->GetRect())) << pChild->GetName();
            }
        }
    }
    view()->setWordLocation(7);
    // A location past the last index is clamped to 3 rather than rejected.
    EXPECT_EQ(view()->getWordLocation(), 3);
}

TEST_F(TurboViewDisplay, AStartPreparesTheRunningLookAndGivesTheEngineTheDisplayLength)
{
    beginReading();
    CTurboViewPanel* pView = view();
    // Until the first word event arrives, the word control is hidden and empty.
    EXPECT_FALSE(pView->getTurboWordCtrl()->IsShown());
    EXPECT_TRUE(pView->getTurboWordCtrl()->GetLabel().empty());
    // The view tells the engine how many characters fit in the word control; at the fixture's
    // 1000x700 frame that is more than 10.
    EXPECT_EQ(m_pTurboManager->getWordDisplayLength(), pView->getTurboWordCtrl()->getFittingCharCount());
    EXPECT_GT(m_pTurboManager->getWordDisplayLength(), 10u);
    EXPECT_EQ(pView->getPromptLabel()->GetLabel(), CTurboViewPanel::kRunningPrompt);
    EXPECT_FALSE(pView->getToolBar()->IsShown());
    EXPECT_TRUE(pView->getSpeedLabel()->IsShown());
    // Running, the information controls are shown with a timer that will hide them, and the motion
    // guard is set.
    EXPECT_TRUE(pView->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
    EXPECT_TRUE(pView->isMotionGuardSet());
    EXPECT_FALSE(pView->getMarkerLabel()->IsShown());
    EXPECT_EQ(pView->getSpeedLabel()->GetLabel(), "250 WPM");
    // The start reached the engine: its node is the start's.
    ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getDataInfoListNode() == m_pDataManager->getDataHeadNode(); }));
    // The view holds the focus after the start, so keys reach it.
    EXPECT_TRUE(pView->HasFocus());
}

TEST_F(TurboViewDisplay, AWordIsDrawnAndAnsweredOnceAndOnlyAwaitedEventsAreAnswered)
{
    beginReading();
    CTurboViewPanel* pView = view();
    const uint64_t nAnswered = pView->getRenderedSignalCount();

    // A non-zero ticket (101) marks an event the engine waits for. It must be answered exactly
    // once, and after painting, so the unpainted count stays 0.
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "cat", -1, word("cat"), 101);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 1);
    EXPECT_EQ(pView->getUnpaintedSignalCount(), 0u);
    EXPECT_TRUE(pView->getTurboWordCtrl()->IsShown());
    EXPECT_EQ(pView->getTurboWordCtrl()->GetLabel(), "cat");
    EXPECT_EQ(pView->getCurrentNode(), word("cat"));
    EXPECT_EQ(pView->getLastWord(), "cat");

    // The blank after it: drawn and answered; the last word stays.
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "", -1, word("cat"), 102);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 2);
    EXPECT_TRUE(pView->getTurboWordCtrl()->GetLabel().empty());
    // getLastWord keeps "cat" across the blank; the reading tests show it is the word a pause
    // displays again.
    EXPECT_EQ(pView->getLastWord(), "cat");

    // Events the engine does not wait for are never answered.
    deliver(EVT_TURBO_COMMAND_SPEED_MSG, "", 300, word("cat"));
    deliver(EVT_TURBO_COMMAND_PAGE_NUM_MSG, "", 2, word("cat"));
    deliver(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, "", 7, word("cat"));
    deliver(EVT_TURBO_COMMAND_SOUND_MSG, "/no/such/sound.wav", -1, word("cat"));
    deliver(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, "", 1, word("cat"));
    // None of these calls passes a ticket, so the count stays at + 2, even for a sound file that
    // does not exist.
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 2);

    // Not running: a word still queued is not drawn, but answered.
    m_pTurboManager->setState(CTurboManager::eStatePaused);
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "sat", -1, word("sat"), 103);
    // Ticket 103 brings the count to + 3, while the label stays blank from the previous event and
    // the last word stays "cat".
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 3);
    EXPECT_TRUE(pView->getTurboWordCtrl()->GetLabel().empty());
    EXPECT_EQ(pView->getLastWord(), "cat");

    // A view that is not on the screen paints nothing: the engine is
    // answered at once all the same.
    m_pTurboManager->setState(CTurboManager::eStateRunning);
    pView->Hide();
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "on", -1, word("on"), 104);
    deliver(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, "", -1, word("on"), 105);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 5);
    // Both answers (+ 5) were given at once, and no fallback timer is left running.
    EXPECT_FALSE(pView->isTimerRunning(CTurboViewPanel::eRenderedFallbackTimerId));
}

TEST_F(TurboViewDisplay, EventsOfAnEarlierDocumentAreDroppedButStillAnswered)
{
    beginReading();
    CTurboViewPanel* pView = view();
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "cat", -1, word("cat"), 201);
    // The generation of the first document, which the stale events will carry.
    const uint64_t nOld = m_pDataManager->getDocumentGeneration();
    const uint64_t nAnswered = pView->getRenderedSignalCount();
    wxCDataInfoListNode* pOldNode = word("sat");
    wxCDataInfoListNode* pShownNode = pView->getCurrentNode();
    ASSERT_EQ(pShownNode, word("cat"));

    // The engine is stopped before the per-file state is reset and new text appended; the appended
    // text must change the generation, as checked next.
    m_pTurboManager->stopAndWait();
    m_pDataManager->initPerFileParams();
    CDocBuilder::appendText(*m_pDataManager, "Another text.");
    m_pTurboManager->setState(CTurboManager::eStateRunning);
    ASSERT_NE(m_pDataManager->getDocumentGeneration(), nOld);

    struct SCase {
        wxEventType m_type;
        uint64_t m_nTicket;
    };
    // Four awaited events with tickets and three unawaited ones with ticket 0, all stamped with
    // the old generation and an old node.
    const SCase cases[] = {{EVT_TURBO_COMMAND_WORD_MSG, 202},     {EVT_TURBO_COMMAND_BACKGROUND_MSG, 203},
                           {EVT_TURBO_COMMAND_BGRAPHIC_MSG, 204}, {EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, 205},
                           {EVT_TURBO_COMMAND_PAGE_NUM_MSG, 0},   {EVT_TURBO_COMMAND_DOGEAR_MSG, 0},
                           {EVT_TURBO_COMMAND_DONE_MSG, 0}};
    uint64_t nExpected = nAnswered;
    for (const SCase& c : cases) {
        // Built by hand rather than with deliver, because deliver stamps the current generation.
        CTurboCommandEvent* pEvent = new CTurboCommandEvent(c.m_type);
        pEvent->m_strVal = "sat";
        // 70000 is the page value shown as "Pg. 4464" when it is handled (see PageAndSpeedLabels),
        // so that label staying away shows the page event was dropped.
        pEvent->m_nVal = 70000;
        pEvent->m_pDataInfoListNode = pOldNode;
        pEvent->m_nDocumentGeneration = nOld;
        pEvent->m_nRenderedTicket = c.m_nTicket;
        pView->GetEventHandler()->QueueEvent(pEvent);
        guitest::runFor(20);
        // The bool adds 1 only for ticketed cases: a dropped event with a ticket is still
        // answered, so the engine is not left waiting on it.
        nExpected += c.m_nTicket != 0;
        EXPECT_EQ(pView->getRenderedSignalCount(), nExpected);
        // Neither the node nor the display was touched.
        EXPECT_EQ(pView->getCurrentNode(), pShownNode);
        EXPECT_EQ(pView->getTurboWordCtrl()->GetLabel(), "cat");
        EXPECT_NE(pView->getPageLabel()->GetLabel(), "Pg. 4464");
        EXPECT_FALSE(pView->getMarkerLabel()->IsShown());
    }
    // The stale done did not stop reading.
    EXPECT_EQ(m_pFrame->countOf(EVT_TURBO_COMMAND_STOP_MSG), 0u);
}

TEST_F(TurboViewDisplay, MarkersShowTheirTextColourButtonAndTimers)
{
    beginReading();
    CTurboViewPanel* pView = view();
    struct SCase {
        wxEventType m_type;
        CTurboViewPanel::eMarkerKind m_eKind;
        int m_nNumber;
        const char* m_pszText;
        wxColour m_colour;
    };
    // Note numbers are zero-padded to three digits, and longer ones are kept whole: 7 gives
    // "{N007}" and 1234 gives "{N1234}". Each kind has its own label colour.
    const SCase cases[] = {
        {EVT_TURBO_COMMAND_COURSE_NOTE_MSG, CTurboViewPanel::eCourseNote, 7, "{N007}", CVelmoColours::kCourseNoteColour},
        {EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, CTurboViewPanel::eGlossaryNote, 7, "{N007}",
         CVelmoColours::kGlossaryNoteColour},
        {EVT_TURBO_COMMAND_QUOR_NOTE_MSG, CTurboViewPanel::eQuorNote, 1234, "{N1234}", CVelmoColours::kQuorNoteColour},
        {EVT_TURBO_COMMAND_USER_NOTE_MSG, CTurboViewPanel::eUserNote, 7, "{N007}", CVelmoColours::kUserNoteColour},
        {EVT_TURBO_COMMAND_DOGEAR_MSG, CTurboViewPanel::eDogear, 12, "{Dog012}", CVelmoColours::kDogearColour},
    };
    for (const SCase& c : cases) {
        // No ticket, because marker events are not awaited. Every case uses the node of "mat.",
        // which each kind's button then remembers.
        deliver(c.m_type, "", c.m_nNumber, word("mat."));
        EXPECT_EQ(pView->getMarkerLabel()->GetLabel(), c.m_pszText);
        EXPECT_TRUE(pView->getMarkerLabel()->IsShown());
        EXPECT_EQ(pView->getMarkerLabel()->GetBackgroundColour(), c.m_colour);
        EXPECT_TRUE(pView->getMarkerButton(c.m_eKind)->IsShown());
        EXPECT_EQ(pView->getMarkerNode(c.m_eKind), word("mat."));
        // Each kind has its own timer, numbered from eFirstMarkerTimerId by the kind's value,
        // besides the shared label timer.
        EXPECT_TRUE(pView->isTimerRunning(CTurboViewPanel::eFirstMarkerTimerId + c.m_eKind));
        EXPECT_TRUE(pView->isTimerRunning(CTurboViewPanel::eMarkerLabelTimerId));
    }
    // The static formatter pads the same way: 5 gives "{Dog005}".
    EXPECT_EQ(CTurboViewPanel::formatMarker(CTurboViewPanel::eDogear, 5), "{Dog005}");

    // On the screen: the marker's text sits whole inside its label.
    pView->Update();
    // Update and a short run let the label paint before the window is read back.
    runFor(100);
    const wxImage grab = guitest::grabWindow(pView);
    saveGrab(grab, "turbo-markers");
    const wxRect label = pView->getMarkerLabel()->GetRect();
    // The box of near-black pixels (tolerance 60) inside the label's area is the text's ink.
    const wxRect ink = guitest::boxOfColour(grab.GetSubImage(label), *wxBLACK, 60);
    ASSERT_FALSE(ink.IsEmpty());
    // The bounds are strict because ink touching an edge of the label would mean the text is
    // clipped.
    EXPECT_GT(ink.GetLeft(), 0);
    EXPECT_LT(ink.GetRight(), label.GetWidth() - 1);
    EXPECT_GT(ink.GetTop(), 0);
    EXPECT_LT(ink.GetBottom(), label.GetHeight() - 1);
    EXPECT_NEAR(ink.GetLeft() + ink.GetWidth() / 2, label.GetWidth() / 2, 3);
    // Each information label holds its longest text.
    for (CVelmoStaticCtrl* pLabel : {pView->getSpeedLabel(), pView->getPageLabel(), pView->getMarkerLabel()}) {
        // Each label is broken into lines at its own client width; its current text must fit on
        // one line within the label's height.
        const CVelmoStaticCtrl::CLabelLines lines = pLabel->getLabelAsLines(pLabel->GetClientSize().GetWidth());
        EXPECT_EQ(lines.m_arrLines.size(), 1u) << pLabel->GetLabel();
        EXPECT_LE(lines.m_nTotalHeight, pLabel->GetClientSize().GetHeight()) << pLabel->GetLabel();
    }
}

TEST_F(TurboViewDisplay, PageAndSpeedLabels)
{
    beginReading();
    CTurboViewPanel* pView = view();
    struct SCase {
        int m_nPage;
        const char* m_pszText;
    };
    // The page value is not always shown as sent: 70000 is shown as "Pg. 4464", while 0 and 12
    // appear unchanged.
    for (const SCase& c : {SCase{70000, "Pg. 4464"}, SCase{0, "Pg. 0"}, SCase{12, "Pg. 12"}}) {
        deliver(EVT_TURBO_COMMAND_PAGE_NUM_MSG, "", c.m_nPage, word("cat"));
        EXPECT_EQ(pView->getPageLabel()->GetLabel(), c.m_pszText);
    }
    // A speed link above the top shows the clamped target speed.
    m_pTurboManager->setTargetSpeed(2000);
    deliver(EVT_TURBO_COMMAND_SPEED_MSG, "", 2000, word("cat"));
    EXPECT_EQ(pView->getSpeedLabel()->GetLabel(), "950 WPM");
    // The gauge follows the node's place in the document.
    unsigned int uiPercent = 0;
    // The data manager computes the percentage of the node of "ran"; the speed event carries that
    // node, and the gauge must show the same value.
    ASSERT_TRUE(m_pDataManager->getDataNodeAsPercent(word("ran"), uiPercent));
    deliver(EVT_TURBO_COMMAND_SPEED_MSG, "", 950, word("ran"));
    EXPECT_EQ(pView->getProgressGauge()->GetValue(), int(uiPercent));
}

TEST_F(TurboViewDisplay, ColoursAndStylesApplyToTheNextWord)
{
    beginReading();
    CTurboWordCtrl* pWord = view()->getTurboWordCtrl();
    // Built by hand because deliver does not set m_colourVal; the current generation keeps the
    // event from being dropped as stale.
    CTurboCommandEvent* pColour = new CTurboCommandEvent(EVT_TURBO_COMMAND_TEXT_COLOUR_MSG);
    pColour->m_colourVal = *wxRED;
    // With m_nVal set to 1, the colour event also selects the bold font, as the next check
    // expects.
    pColour->m_nVal = 1;
    pColour->m_nDocumentGeneration = m_pDataManager->getDocumentGeneration();
    view()->GetEventHandler()->QueueEvent(pColour);
    guitest::runFor(20);
    EXPECT_EQ(pWord->GetForegroundColour(), *wxRED);
    EXPECT_TRUE(pWord->isBoldFontSelected());

    // The reset restores the default yellow and the regular font.
    deliver(EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, "", -1, word("cat"));
    EXPECT_EQ(pWord->GetForegroundColour(), CVelmoColours::kTurboWordTextColorYellow);
    EXPECT_FALSE(pWord->isBoldFontSelected());

    // m_nVal 1 switches a style on and 0 switches it off; highlight swaps the text colour, and
    // switching it off returns the colour to yellow.
    deliver(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, "", 1, word("cat"));
    EXPECT_TRUE(pWord->isBoldFontSelected());
    deliver(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, "", 0, word("cat"));
    EXPECT_FALSE(pWord->isBoldFontSelected());
    deliver(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, "", 1, word("cat"));
    EXPECT_EQ(pWord->GetForegroundColour(), CVelmoColours::kHighlightColour);
    deliver(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, "", 0, word("cat"));
    EXPECT_EQ(pWord->GetForegroundColour(), CVelmoColours::kTurboWordTextColorYellow);
}

TEST_F(TurboViewDisplay, BackgroundsAreShownAndAnsweredAlsoWhenTheFileCannotBeRead)
{
    beginReading();
    CTurboViewPanel* pView = view();
    const uint64_t nAnswered = pView->getRenderedSignalCount();

    // A readable picture is scaled to the view's client size.
    const wxString strPicture = testSourcePath("resources/images/jpg/user_note_2.jpg");
    deliver(EVT_TURBO_COMMAND_BACKGROUND_MSG, strPicture, -1, word("cat"), 301);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 1);
    ASSERT_TRUE(pView->getBackgroundBitmap().IsOk());
    EXPECT_EQ(pView->getBackgroundBitmap().GetSize(), pView->GetClientSize());

    // A file that cannot be read still gets its answer (ticket 302) and leaves no background
    // bitmap.
    deliver(EVT_TURBO_COMMAND_BACKGROUND_MSG, m_tmpDir.file("missing.jpg"), -1, word("cat"), 302);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 2);
    EXPECT_FALSE(pView->getBackgroundBitmap().IsOk());

    // The default background is valid again, and all three answers came after painting.
    deliver(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, "", -1, word("cat"), 303);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 3);
    EXPECT_TRUE(pView->getBackgroundBitmap().IsOk());
    EXPECT_EQ(pView->getUnpaintedSignalCount(), 0u);
}

TEST_F(TurboViewDisplay, AGraphicThatWaitsHidesTheWordPausesAndShowsTheInformationOnly)
{
    beginReading();
    CTurboViewPanel* pView = view();
    // A word is shown first, so the test can see the graphic hide it.
    deliver(EVT_TURBO_COMMAND_WORD_MSG, "cat", -1, word("cat"), 401);
    const uint64_t nAnswered = pView->getRenderedSignalCount();
    // m_nVal 1 makes the graphic wait: the word is hidden, the paused prompt is shown, the
    // information stays up without its hiding timer, and the engine is paused asynchronously.
    deliver(EVT_TURBO_COMMAND_BGRAPHIC_MSG, testSourcePath("resources/images/jpg/dogear_graphic.jpg"), 1, word("sat"),
            402);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 1);
    EXPECT_FALSE(pView->getTurboWordCtrl()->IsShown());
    EXPECT_TRUE(pView->getSpeedLabel()->IsShown());
    EXPECT_FALSE(pView->isTimerRunning(CTurboViewPanel::eInfoControlsTimerId));
    EXPECT_FALSE(pView->getToolBar()->IsShown());
    EXPECT_EQ(pView->getPromptLabel()->GetLabel(), CTurboViewPanel::kPausedPrompt);
    ASSERT_TRUE(waitFor([&] { return m_pTurboManager->getState() == CTurboManager::eStatePaused; }));

    // A graphic that does not wait only replaces the word.
    m_pTurboManager->setState(CTurboManager::eStateRunning);
    // With m_nVal -1 the graphic is answered, but the engine is left running, which is checked
    // after a short run.
    deliver(EVT_TURBO_COMMAND_BGRAPHIC_MSG, testSourcePath("resources/images/jpg/dogear_graphic.jpg"), -1,
            word("sat"), 403);
    EXPECT_EQ(pView->getRenderedSignalCount(), nAnswered + 2);
    guitest::runFor(30);
    EXPECT_EQ(m_pTurboManager->getState(), CTurboManager::eStateRunning);
}

TEST_F(TurboViewDisplay, AnImageThatIsMissingFailsTheInitialisationWithItsName)
{
    // Only three of the view's images are copied into the temporary program folder, and
    // quor_note_2.jpg is not among them.
    const wxString strFrom = testSourcePath("resources/images/jpg/");
    const wxString strTo = m_tmpDir.path() + "app/resources/images/jpg/";
    wxFileName::Mkdir(strTo, 0700, wxPATH_MKDIR_FULL);
    for (const char* pszName : {"turbobackground.jpg", "course_note_2.jpg", "glossary_note_2.jpg"})
        wxCopyFile(strFrom + pszName, strTo + pszName);
    CDataManager dm(m_tmpDir.path());
    // The data manager is initialised on the temporary folder, so the view looks for its images
    // there.
    ASSERT_TRUE(dm.initialize(m_tmpDir.path() + "app"));
    CTurboViewPanel* pView = new CTurboViewPanel(m_pFrame, 9);
    // Initialisation fails, and the message names the file that could not be loaded.
    EXPECT_FALSE(pView->initialize(&dm, m_pTurboManager.get()));
    EXPECT_EQ(m_messages.lastText(), "Failed to load quor_note_2.jpg");
    pView->Destroy();
}
