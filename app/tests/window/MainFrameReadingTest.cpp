// The main frame with the real engine on its worker thread: reading
// started from the Navigate menu flashes the words in the turbo view in
// full screen, and Esc in the turbo view brings back the paragraph view
// at the last word shown. The tutorial course, read so, tells the truth
// about where the words appear and where it ends.
#include <gtest/gtest.h>

// First: its helpers are defined before the paragraph-view tests' helpers
// of the same names exist.
#include "support/velmogui/tests/window/GuiTestSupport.h"

#include "MainFrameTestSupport.h"

#include <wx/display.h>
#include <wx/uiaction.h>
#include "app/ParaViewWindow.h"
#include "app/TurboView.h"
#include "app/TurboWordCtrl.h"
#include "docmodel/DataInfo.h"
#include "examdata/examdata.h"
#include "flashcore/TurboCommandEvent.h"
#include "velmodata/VelmoColours.h"

namespace {

using T = CMainFrameCommandTable;

std::string sentences(int nCount)
{
    std::string text;
    for (int n = 0; n < nCount; ++n)
        text += "Sentence number " + std::to_string(n) + " has seven words here." + ((n % 4 == 3) ? "\n\n" : " ");
    return text;
}

wxCDataInfoListNode* nthWord(CDataManager& dm, const wxString& strWord, int nOccurrence)
{
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem && pItem->getDataInfoType() == eDITWord &&
            static_cast<const CDITWord*>(pItem)->getWord() == strWord && --nOccurrence == 0)
            return pNode;
    }
    return nullptr;
}

// What of the window's client area lies on the screen, read back from the
// X server at once (no events handled meanwhile).
wxImage grabVisibleClientArea(wxWindow* pWindow, wxRect& visible)
{
    int nWidth = 0, nHeight = 0;
    wxDisplaySize(&nWidth, &nHeight);
    visible = wxRect(pWindow->ClientToScreen(wxPoint(0, 0)), pWindow->GetClientSize()).Intersect(wxRect(0, 0, nWidth, nHeight));
    if (visible.IsEmpty())
        return wxImage();
    Display* pDisplay = static_cast<Display*>(wxGetDisplay());
    XSync(pDisplay, 0);
    XImage* pXImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), visible.x, visible.y, unsigned(visible.width),
                                unsigned(visible.height), AllPlanes, ZPixmap);
    if (!pXImage)
        return wxImage();
    wxImage image(visible.width, visible.height);
    for (int y = 0; y < visible.height; ++y) {
        for (int x = 0; x < visible.width; ++x) {
            const unsigned long ulPixel = XGetPixel(pXImage, x, y);
            image.SetRGB(x, y, (ulPixel >> 16) & 0xFF, (ulPixel >> 8) & 0xFF, ulPixel & 0xFF);
        }
    }
    XDestroyImage(pXImage);
    return image;
}

// The words of the course's last text line before its last view change.
wxString lineBeforeLastViewChange(CDataManager& dm)
{
    wxCDataInfoListNode* pChange = nullptr;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() == eDITChangeView)
            pChange = pNode;
    }
    wxString strLine;
    for (wxCDataInfoListNode* pNode = pChange ? pChange->GetPrevious() : nullptr; pNode; pNode = pNode->GetPrevious()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem->getDataInfoType() == eDITNewline && !strLine.empty())
            break;
        if (pItem->getDataInfoType() == eDITWord)
            strLine = static_cast<const CDITWord*>(pItem)->getWord() + (strLine.empty() ? "" : " ") + strLine;
    }
    return strLine;
}

// Presses a key as the user does, on whichever window has the keyboard;
// the caller waits for what the key does.
void pressKey(int nKeyCode)
{
    wxUIActionSimulator simulator;
    simulator.Char(nKeyCode);
}

class MainFrameReadingTest : public MainFrameTestBase {};

TEST_F(MainFrameReadingTest, WordsFlashFullScreenAndEscReturnsToTheLastWordShown)
{
    makeFrame(true, wxSize(1000, 640));
    CTurboViewPanel* pView = m_pFrame->getTurboViewPanel();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(m_tm.initialize(&m_dm, m_pFrame, pView, m_pFrame->getAssessmentViewPanel()));
    openThroughMenu(writeText("reading.txt", sentences(60)));
    wxCDataInfoListNode* pStart = nthWord(m_dm, "Sentence", 3);
    ASSERT_NE(pStart, nullptr);
    m_pFrame->getParaViewWindow()->selectNode(pStart);
    m_tm.setTargetSpeed(300);
    ASSERT_TRUE(guitest::focusTopLevelOf(m_pFrame));
    ASSERT_TRUE(waitForQueuedEvents());

    // Grabbed while the engine waits for this very word to be drawn.
    wxImage grab;
    wxRect wordRect;
    bool bGrabbed = false;
    pView->setRenderedObserver([&](const CTurboCommandEvent& event) {
        if (!bGrabbed && event.m_strVal == "seven") {
            wxRect visible;
            grab = grabVisibleClientArea(pView, visible);
            // The word control's place in the grab.
            wordRect = pView->getTurboWordCtrl()->GetScreenRect();
            wordRect.Offset(-visible.GetTopLeft());
            bGrabbed = true;
        }
    });
    command(T::eCmdQuorReadFromSelection);
    ASSERT_TRUE(waitFor([&] { return bGrabbed; }, 20000));
    pView->setRenderedObserver(nullptr);
    saveGrab(grab, "mainframe_turbo_reading");
    EXPECT_TRUE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eTurboView);
    EXPECT_EQ(m_screenSaverCalls, std::vector<bool>{false});
    // The word is drawn in the word control's colour inside its band.
    ASSERT_TRUE(grab.IsOk());
    ASSERT_TRUE(wxRect(grab.GetSize()).Contains(wordRect));
    const wxRect ink =
        guitest::boxOfColour(grab.GetSubImage(wordRect), CVelmoColours::kTurboWordTextColorYellow, 40);
    EXPECT_FALSE(ink.IsEmpty());

    // Esc where the reader presses it: the turbo view has the keyboard.
    // (Without a window manager the full-screen window gets no keys from
    // the X server: the key's events are handed to the focused window as
    // the toolkit hands them on.)
    ASSERT_TRUE(waitFor([&] { return wxWindow::FindFocus() == pView; }));
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(pView);
        wxWindow::FindFocus()->GetEventHandler()->ProcessEvent(key);
    }
    ASSERT_TRUE(waitFor([&] { return m_pFrame->getShownView() == CMainFrame::eParaView; }, 5000));
    // The stop the frame hands to the paragraph view.
    waitForQueuedEvents();
    EXPECT_FALSE(m_pFrame->isReading());
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_screenSaverCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_tm.getState(), CTurboManager::eStateStopped);
    // The paragraph view marks and selects the word the turbo view showed
    // last, after the selection reading began at.
    wxCDataInfoListNode* pLast = m_pFrame->getLastTurboWordNode();
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(m_pFrame->getSelectedNode(), pLast);
    ASSERT_EQ(pLast->GetData()->getDataInfoType(), eDITWord);
    EXPECT_GT(static_cast<const CDITWord*>(pLast->GetData())->getWordIndex(),
              static_cast<const CDITWord*>(pStart->GetData())->getWordIndex());
    EXPECT_EQ(static_cast<const CDITWord*>(pLast->GetData())->getWord(), pView->getLastWord());
}

// The tutorial is our own text: where it says the words appear and what
// comes after its end, the program does.
TEST_F(MainFrameReadingTest, TheTutorialTellsWhereTheWordsAppearAndWhereItEnds)
{
    makeFrame(true, wxSize(1000, 640));
    CTurboViewPanel* pView = m_pFrame->getTurboViewPanel();
    ASSERT_TRUE(m_tm.initialize(&m_dm, m_pFrame, pView, m_pFrame->getAssessmentViewPanel()));
    const wxString strCourse = m_files.file("QV_Tutorial.obl");
    ASSERT_TRUE(wxCopyFile(testSourcePath("resources/obl_files/QV_Tutorial.obl"), strCourse));

    // The course reads from its head at once: where its words stand on the
    // screen, with the settings as they come (the first word seen drawn).
    wxImage grab;
    double dWordCentre = -1;
    pView->setRenderedObserver([&](const CTurboCommandEvent& event) {
        if (dWordCentre >= 0 || event.GetEventType() != EVT_TURBO_COMMAND_WORD_MSG || event.m_strVal.empty())
            return;
        wxRect visible;
        const wxImage now = grabVisibleClientArea(pView, visible);
        wxRect word = pView->getTurboWordCtrl()->GetScreenRect();
        word.Offset(-visible.GetTopLeft());
        if (!now.IsOk() || !wxRect(now.GetSize()).Contains(word))
            return;
        wxRect ink = guitest::boxOfColour(now.GetSubImage(word), CVelmoColours::kTurboWordTextColorYellow, 40);
        if (ink.IsEmpty())
            return;
        ink.Offset(word.GetTopLeft());
        grab = now;
        dWordCentre = (ink.GetTop() + ink.GetHeight() / 2.0) / now.GetHeight();
    });
    openThroughMenu(strCourse);
    ASSERT_TRUE(waitFor([&] { return dWordCentre >= 0; }, 20000));
    pView->setRenderedObserver(nullptr);
    saveGrab(grab, "tutorial_first_word");
    struct CPart {
        const char* m_pszName;
        double m_dEnd;
    };
    const CPart arrParts[] = {{"top", 1 / 3.0}, {"middle", 2 / 3.0}, {"bottom", 1.0}};
    const CPart* pPart = arrParts;
    while (dWordCentre > pPart->m_dEnd)
        ++pPart;

    // The quiz's right answer, and the course's sentence it refers to, say so.
    const CAssessmentMgr* pQuiz = m_dm.getAssessmentsMgr()->getAssessmentMgrFromShortName("tutorial_quiz");
    ASSERT_NE(pQuiz, nullptr);
    const CQuestionData* pQuestion = nullptr;
    for (unsigned n = 0; n < pQuiz->getQuestionDataMgr().getCount(); ++n) {
        const CQuestionData* pCandidate = pQuiz->getQuestionDataMgr().getQuestionDataAtIndex(n);
        if (pCandidate->getQuestion().StartsWith("Where do the words"))
            pQuestion = pCandidate;
    }
    ASSERT_NE(pQuestion, nullptr);
    wxArrayInt arrRight;
    pQuestion->getCorrectAnswerIndexes(arrRight);
    ASSERT_EQ(arrRight.size(), 1u);
    EXPECT_TRUE(pQuestion->getAnswerText(arrRight[0]).Contains(pPart->m_pszName))
        << "the words stand at " << dWordCentre << " of the height; the quiz says "
        << pQuestion->getAnswerText(arrRight[0]);
    EXPECT_TRUE(pQuestion->getReferenceText().Contains(pPart->m_pszName)) << pQuestion->getReferenceText();

    // Esc, then the space bar on the last lesson's first word: read to the
    // course's end.
    ASSERT_TRUE(waitFor([&] { return wxWindow::FindFocus() == pView; }));
    pressKey(WXK_ESCAPE);
    ASSERT_TRUE(waitFor([&] { return !m_pFrame->isReading(); }, 5000));
    wxCDataInfoListNode* pLastLesson = nthWord(m_dm, "Open", 1);
    ASSERT_NE(pLastLesson, nullptr);
    m_pFrame->getParaViewWindow()->selectNode(pLastLesson);
    m_tm.setTargetSpeed(950);
    ASSERT_TRUE(waitFor([&] { return wxWindow::FindFocus() == m_pFrame->getParaViewWindow(); }));
    pressKey(WXK_SPACE);
    ASSERT_TRUE(waitFor([&] { return m_pFrame->isReading(); }, 5000));
    ASSERT_TRUE(waitFor([&] { return !m_pFrame->isReading(); }, 20000));
    // The course's last words name the view the reader is left in.
    ASSERT_TRUE(waitFor([&] {
        return m_pFrame->getShownView() == CMainFrame::eParaView && m_pFrame->getParaViewWindow()->IsShownOnScreen();
    }));
    ASSERT_TRUE(waitForQueuedEvents());
    saveGrab(grabClientArea(m_pFrame), "tutorial_end");
    const wxString strLastLine = lineBeforeLastViewChange(m_dm);
    EXPECT_TRUE(strLastLine.Contains("paragraph view")) << strLastLine;
}

}  // namespace
