// The paragraph view as a user meets it, under Xvfb: a text document
// opened through the text importer, scrolled, clicked, highlighted by a
// mouse drag, double-clicked, driven by its keys and its context
// commands, and stopped into by the engine's events.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "WindowPlacement.h"
#include "ViewTestSupport.h"
#include "app/ParaViewPanel.h"
#include "app/ViewCommandEvent.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "flashcore/TurboCommandEvent.h"
#include "model/docmodel/tests/DocBuilder.h"
#include "velmodata/VelmoColours.h"

namespace {

// Paragraphs of numbered words: "p1w1 p1w2 ... p1w40\n\np2w1 ...".
std::string numberedParagraphs(int iParagraphs, int iWords)
{
    std::string text;
    for (int p = 1; p <= iParagraphs; ++p) {
        for (int w = 1; w <= iWords; ++w)
            text += "p" + std::to_string(p) + "w" + std::to_string(w) + (w < iWords ? " " : ".\n\n");
    }
    return text;
}

class ParaViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureImageHandlers();
        ASSERT_TRUE(m_dm.initialize(testSourcePath("")));
        m_pFrame = new CViewTestFrame(&m_dm);
        m_pPanel = new CParaViewPanel(m_pFrame);
        ASSERT_TRUE(m_pPanel->initialize(&m_dm));
        m_pFrame->Show();
        ASSERT_TRUE(waitFor([this] { return m_pFrame->IsShownOnScreen() && window()->GetClientSize().x > 700; }));
        ASSERT_TRUE(waitUntilPlaced(m_pFrame));
        // What reaches the window, so a test can wait until it was handled
        // (dynamic handlers run before the window's own, in one dispatch).
        window()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            ++m_nLeftUps;
            event.Skip();
        });
        window()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
            ++m_nDoubleClicks;
            event.Skip();
        });
        const auto countStop = [this](CTurboCommandEvent& event) {
            ++m_nStops;
            event.Skip();
        };
        window()->Bind(EVT_TURBO_COMMAND_STOP_MSG, countStop);
        window()->Bind(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, countStop);
        pumpEvents(100);
    }

    void TearDown() override
    {
        m_pFrame->Destroy();
        pumpEvents(50);
    }

    CParaViewWindow* window() { return m_pPanel->getParaViewWindow(); }
    CParaViewScreenRep& rep() { return window()->getScreenRep(); }

    void openText(const std::string& text)
    {
        const wxString strPath = m_docDir.file("document.txt");
        ASSERT_TRUE(writeTestFile(strPath, text));
        m_dm.initPerFileParams();
        window()->reset();
        CTXTFileParser parser(&m_dm, strPath);
        ASSERT_TRUE(parser.load());
        ASSERT_TRUE(m_pPanel->refreshView());
        pumpEvents(100);
    }

    wxCDataInfoListNode* word(const char* pszWord) { return CDocBuilder::findWordNode(m_dm, pszWord); }

    // The layout rectangle of a node's record.
    wxRect rectOf(wxCDataInfoListNode* pNode)
    {
        CParaViewScreenRep::CRecordPos pos;
        EXPECT_TRUE(rep().findRecordForNode(pNode, pos));
        const CLineData* pRecord = rep().recordAt(pos);
        return pRecord ? pRecord->getRect() : wxRect();
    }

    // Where a node's record is on the screen (its centre) and in the
    // window's client area.
    wxPoint clientPointOf(wxCDataInfoListNode* pNode)
    {
        const wxRect rect = rectOf(pNode);
        return window()->CalcScrolledPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    wxPoint screenPointOf(wxCDataInfoListNode* pNode) { return window()->ClientToScreen(clientPointOf(pNode)); }
    // A pixel of the record's background above its letters, in the client area.
    wxPoint cornerOf(wxCDataInfoListNode* pNode)
    {
        const wxRect rect = rectOf(pNode);
        return window()->CalcScrolledPosition(wxPoint(rect.x + 1, rect.y + 1));
    }

    wxCDataInfoListNode* selectedNode()
    {
        wxCDataInfoListNode* pNode = NULL;
        return rep().getSelectedNode(pNode) ? pNode : NULL;
    }

    // Moves the pointer there and waits until it is.
    void moveTo(const wxPoint& screenPoint)
    {
        m_sim.MouseMove(screenPoint);
        EXPECT_TRUE(waitFor([&screenPoint] { return wxGetMousePosition() == screenPoint; }));
    }
    // A click, waited for until the window has handled it.
    void click(const wxPoint& screenPoint)
    {
        moveTo(screenPoint);
        const int nBefore = m_nLeftUps;
        m_sim.MouseClick();
        EXPECT_TRUE(waitFor([this, nBefore] { return m_nLeftUps > nBefore; })) << "the click did not arrive";
    }

    void queueStop(wxCDataInfoListNode* pNode, uint64_t nGeneration, wxEventType type = EVT_TURBO_COMMAND_STOP_MSG)
    {
        CTurboCommandEvent event(type);
        event.m_pDataInfoListNode = pNode;
        event.m_nDocumentGeneration = nGeneration;
        event.m_nVal = eTCEParaView;
        const int nBefore = m_nStops;
        wxQueueEvent(m_pPanel, event.Clone());
        EXPECT_TRUE(waitFor([this, nBefore] { return m_nStops > nBefore; })) << "the stop did not arrive";
    }

    // The line index at the window's top edge.
    size_t topLine()
    {
        return rep().findLineIndexAt(window()->CalcUnscrolledPosition(wxPoint(0, 0)).y);
    }

    CTestTempDir m_tmpDir;
    CTestTempDir m_docDir;  // the model empties its own folder per document
    CDataManager m_dm{m_tmpDir.path()};
    CViewTestFrame* m_pFrame = NULL;
    CParaViewPanel* m_pPanel = NULL;
    wxUIActionSimulator m_sim;
    int m_nLeftUps = 0;
    int m_nDoubleClicks = 0;
    int m_nStops = 0;
};

// The first word of a line, if it holds one.
wxCDataInfoListNode* firstWordOfLine(const CLineDataList& line)
{
    for (const CLineData& record : line.records()) {
        if (record.getKind() == CLineData::eKindWord)
            return record.getNode();
    }
    return NULL;
}

TEST_F(ParaViewWindowTest, OpenScrollSelectAndHighlightByDrag)
{
    openText(numberedParagraphs(60, 40));
    ASSERT_GT(rep().getLineCount(), 100u);

    // One scroll step is the line height; three spare lines below the end.
    int iCharWidth = 0, iLineHeight = 0;
    rep().getMetrics(iCharWidth, iLineHeight);
    int iStepX = -1, iStepY = 0;
    window()->GetScrollPixelsPerUnit(&iStepX, &iStepY);
    EXPECT_EQ(iStepX, 0) << "no horizontal scrolling";
    EXPECT_EQ(iStepY, iLineHeight);
    EXPECT_EQ(window()->GetVirtualSize().y, rep().getTotalHeight() + 3 * iLineHeight);
    // Words lie between the margins.
    const wxRect first = rectOf(word("p1w1"));
    EXPECT_EQ(first.x, CParaViewWindow::kMargin);

    // Scroll by dragging the scroll bar's thumb down, as a user does.
    const wxRect screenRect = window()->GetScreenRect();
    const wxPoint thumb(screenRect.GetRight() - 4, screenRect.GetTop() + 12);
    m_sim.MouseMove(thumb.x - 40, thumb.y);
    pumpEvents(100);
    m_sim.MouseMove(thumb);
    pumpEvents(400);
    saveGrab(grabScreenRect(screenRect), "paraview_window");
    m_sim.MouseDown();
    pumpEvents(30);
    for (int dy = 20; dy <= 160; dy += 20) {
        m_sim.MouseMove(thumb.x, thumb.y + dy);
        pumpEvents(20);
    }
    m_sim.MouseUp();
    int iStartX = 0, iStartY = 0;
    ASSERT_TRUE(waitFor([&] {
        window()->GetViewStart(&iStartX, &iStartY);
        return iStartY > 10;
    })) << "the thumb drag scrolled the view";
    size_t nFirst = 0, nLast = 0;
    ASSERT_TRUE(rep().getVisibleLines(nFirst, nLast));
    EXPECT_EQ(nFirst, topLine()) << "painted from the line at the top edge";
    EXPECT_GT(m_pFrame->m_nProgressUpdates, 0) << "each paint refreshes the progress";

    // Click a visible word: it is selected. The first line from the fourth
    // visible one down that holds a word (a paragraph's separator holds
    // none).
    size_t nLine = nFirst + 3;
    wxCDataInfoListNode* pClicked = NULL;
    for (; nLine <= nLast && nLine < rep().getLineCount(); ++nLine) {
        pClicked = firstWordOfLine(rep().getLines().lines()[nLine]);
        if (pClicked)
            break;
    }
    ASSERT_NE(pClicked, nullptr);
    click(screenPointOf(pClicked));
    const wxStopWatch sinceClick;
    EXPECT_EQ(selectedNode(), pClicked);
    wxImage grab;
    EXPECT_TRUE(waitForPixel(window(), cornerOf(pClicked), CVelmoColours::kBlue, &grab))
        << "the selection is drawn white on blue";
    saveGrab(grab, "paraview_selected");

    // Highlight mode: drag from a word on one line to the last word of a
    // line at least two lines down (a while after the click, so it is no
    // double click). Which lines hold words depends on where the scroll
    // stopped: a paragraph's separator line has none.
    window()->toggleHighlightMode();
    EXPECT_EQ(selectedNode(), nullptr) << "switching modes clears the selection";
    const long lDoubleClickMs = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), 500);
    waitFor([&sinceClick, lDoubleClickMs] { return sinceClick.Time() > lDoubleClickMs + 100; }, 5000);
    wxCDataInfoListNode* pEnd = NULL;
    for (size_t nEndLine = nLine + 2; !pEnd && nEndLine <= nLast; ++nEndLine) {
        for (const CLineData& record : rep().getLines().lines()[nEndLine].records()) {
            if (record.getKind() == CLineData::eKindWord)
                pEnd = record.getNode();  // the line's last word
        }
    }
    ASSERT_NE(pEnd, nullptr);
    const wxPoint from = screenPointOf(pClicked), to = screenPointOf(pEnd);
    moveTo(from);
    m_sim.MouseDown();
    for (int i = 1; i <= 8; ++i) {
        m_sim.MouseMove(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
        pumpEvents(20);
    }
    EXPECT_TRUE(waitFor([this] { return rep().isDragging(); }));
    const int nUpsBefore = m_nLeftUps;
    m_sim.MouseUp();
    ASSERT_TRUE(waitFor([this, nUpsBefore] { return m_nLeftUps > nUpsBefore; })) << "the drag did not end";
    EXPECT_FALSE(rep().isDragging());

    // The model holds the highlight from the first word to the last, and
    // nothing outside.
    size_t nHighlighted = 0;
    bool bInside = false;
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode == pClicked)
            bInside = true;
        if (pNode->GetData()->getDataInfoType() == eDITWord) {
            const bool bOn = static_cast<CDITWord*>(pNode->GetData())->getStyleInfo().isOn(eStyleHighlight);
            EXPECT_EQ(bOn, bInside) << CDocBuilder::wordAt(pNode);
            nHighlighted += bOn;
        }
        if (pNode == pEnd)
            bInside = false;
    }
    EXPECT_GT(nHighlighted, 10u);
    EXPECT_TRUE(m_dm.highlightsExist());
    CParaViewScreenRep::CRecordPos pos;
    ASSERT_TRUE(rep().findRecordForNode(pClicked, pos));
    EXPECT_TRUE(rep().recordAt(pos)->hasFlag(CLineData::eFlagHighlighted));

    // ... and draws it in the highlight colour.
    EXPECT_TRUE(waitForPixel(window(), cornerOf(pEnd), CVelmoColours::kHighlightColour, &grab));
    saveGrab(grab, "paraview_highlighted");
    wxCDataInfoListNode* pAfter = NULL;
    ASSERT_TRUE(m_dm.getWordNodeCommon(CDataManager::eSearchForward, pEnd->GetNext(), true, &pAfter));
    EXPECT_EQ(pixelAt(grab, cornerOf(pAfter).x, cornerOf(pAfter).y), CVelmoColours::kWhite);
}

TEST_F(ParaViewWindowTest, AResizeKeepsTheSelectionInViewAndTheSameSizeDoesNothing)
{
    openText(numberedParagraphs(40, 40));
    ASSERT_TRUE(window()->selectNode(word("p30w5")));
    ASSERT_TRUE(window()->scrollToSelection());
    int x = 0, yBefore = 0, yAfter = 0;
    ASSERT_TRUE(waitFor([&] {
        window()->GetViewStart(&x, &yBefore);
        return yBefore > 0;
    }));
    ASSERT_TRUE(waitForQueuedEvents());
    const size_t nLines = rep().getLineCount();
    window()->GetViewStart(&x, &yBefore);

    // The same size again: no new layout, no jump to the top.
    window()->Scroll(0, yBefore - 2);
    m_pFrame->SetSize(m_pFrame->GetSize());
    ASSERT_TRUE(waitForQueuedEvents());
    window()->GetViewStart(&x, &yAfter);
    EXPECT_EQ(yAfter, yBefore - 2);

    // Narrower: more lines, and the selection's line still at the top.
    m_pFrame->SetSize(wxSize(500, 600));
    ASSERT_TRUE(waitFor([this, nLines] { return rep().getLineCount() > nLines; }));
    EXPECT_EQ(selectedNode(), word("p30w5"));
    CParaViewScreenRep::CRecordPos pos;
    EXPECT_TRUE(waitFor([this, &pos] {
        return rep().findRecordForNode(word("p30w5"), pos) && topLine() == pos.m_nLine;
    })) << "the selection's line is at the top";

    // A frozen view does not lay out; thawed, the next size change does.
    m_pPanel->Freeze();
    EXPECT_TRUE(window()->isFrozen()) << "the panel freezes its window";
    const size_t nNarrow = rep().getLineCount();
    const int iNarrowWidth = window()->GetClientSize().x;
    m_pFrame->SetSize(wxSize(800, 600));
    ASSERT_TRUE(waitFor([this, iNarrowWidth] { return window()->GetClientSize().x > iNarrowWidth; }));
    EXPECT_EQ(rep().getLineCount(), nNarrow);
    m_pPanel->Thaw();
    EXPECT_FALSE(window()->isFrozen());
    m_pFrame->SetSize(wxSize(801, 600));
    EXPECT_TRUE(waitFor([this, nNarrow] { return rep().getLineCount() < nNarrow; }));
}

TEST_F(ParaViewWindowTest, StoppingMarksTheLastWordReadAndDropsEventsOfAnEarlierDocument)
{
    openText(numberedParagraphs(40, 40));
    // Reading ended on the space after p25w7: that word is marked.
    wxCDataInfoListNode* pSpace = word("p25w7")->GetNext();
    ASSERT_EQ(pSpace->GetData()->getDataInfoType(), eDITSpace);
    const int iProgress = m_pFrame->m_nProgressUpdates;
    queueStop(pSpace, m_dm.getDocumentGeneration());
    wxCDataInfoListNode* pLast = NULL;
    ASSERT_TRUE(rep().getLastTurboWordNode(pLast));
    EXPECT_EQ(pLast, word("p25w7"));
    EXPECT_EQ(selectedNode(), word("p25w7"));
    CParaViewScreenRep::CRecordPos pos;
    ASSERT_TRUE(rep().findRecordForNode(pLast, pos));
    EXPECT_EQ(topLine(), pos.m_nLine) << "scrolled to the last word read";
    EXPECT_GT(m_pFrame->m_nProgressUpdates, iProgress);
    EXPECT_TRUE(window()->HasFocus());
    saveGrab(grabClientArea(window()), "paraview_stopped");

    // The change-view event to this view is handled the same way.
    // The change-view event, sent to the window itself, is handled alike
    // (the panel passes on only stops).
    CTurboCommandEvent change(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG);
    change.m_pDataInfoListNode = word("p3w3");
    change.m_nDocumentGeneration = m_dm.getDocumentGeneration();
    change.m_nVal = eTCEParaView;
    const int nStops = m_nStops;
    wxQueueEvent(window(), change.Clone());
    ASSERT_TRUE(waitFor([this, nStops] { return m_nStops > nStops; }));
    EXPECT_EQ(selectedNode(), word("p3w3"));

    // A stop of an earlier document's reading is dropped unread.
    const uint64_t nOld = m_dm.getDocumentGeneration();
    wxCDataInfoListNode* pOldNode = word("p10w1");
    openText(numberedParagraphs(5, 10));
    window()->selectNode(word("p2w2"));
    queueStop(pOldNode, nOld);
    EXPECT_EQ(selectedNode(), word("p2w2"));

    // Reading ran to the end: no node, no marks, the top shown.
    window()->markLastTurboWord(word("p4w4"));
    window()->Scroll(0, 5);
    queueStop(NULL, 0);
    EXPECT_EQ(selectedNode(), nullptr);
    EXPECT_FALSE(rep().getLastTurboWordNode(pLast));
    int x = 0, y = -1;
    window()->GetViewStart(&x, &y);
    EXPECT_EQ(y, 0);
}

TEST_F(ParaViewWindowTest, DoubleClicksStartReadingOrOpenWhatTheMarkerNames)
{
    openText("alpha beta gamma delta.\n");
    // Markers and links after the text.
    wxCDataInfoListNode* pTail = m_dm.getDataTailNode();
    wxCDataInfoListNode* pDogear = NULL;
    ASSERT_TRUE(m_dm.appendDogearAt(word("gamma"), &pDogear));
    wxUint32 uiNote = 0;
    wxCDataInfoListNode* pNote = NULL;
    ASSERT_TRUE(m_dm.insertUserNote(word("beta"), uiNote, &pNote));
    auto* pLink = new CLinkInfo;
    pLink->setType(CLinkInfo::eLinkHyperlink);
    pLink->setArg1("http://www.example.com/page");
    wxCDataInfoListNode* pHyperlink = m_dm.insertDataInfoAfterNode(pTail, new CDITLinkInfoRef(m_dm.addLink(pLink)));
    auto* pMail = new CLinkInfo;
    pMail->setType(CLinkInfo::eLinkMailto);
    pMail->setArg1("someone@example.com");
    wxCDataInfoListNode* pMailLink = m_dm.insertDataInfoAfterNode(pHyperlink, new CDITLinkInfoRef(m_dm.addLink(pMail)));
    auto* pBad = new CLinkInfo;
    pBad->setType(CLinkInfo::eLinkHyperlink);
    pBad->setArg1("file:///etc/passwd");
    wxCDataInfoListNode* pBadLink = m_dm.insertDataInfoAfterNode(pMailLink, new CDITLinkInfoRef(m_dm.addLink(pBad)));
    std::vector<wxString> opened;
    window()->setLinkOpener([&opened](const wxString& strUrl) {
        opened.push_back(strUrl);
        return true;
    });
    ASSERT_TRUE(m_pPanel->refreshView());
    pumpEvents(100);
    saveGrab(grabClientArea(window()), "paraview_markers");

    // Waited for until the window has handled it.
    const auto doubleClick = [this](wxCDataInfoListNode* pNode) {
        moveTo(screenPointOf(pNode));
        const int nBefore = m_nDoubleClicks;
        m_sim.MouseDblClick();
        EXPECT_TRUE(waitFor([this, nBefore] { return m_nDoubleClicks > nBefore; })) << "the double click did not arrive";
    };
    doubleClick(word("delta."));
    ASSERT_EQ(m_pFrame->m_startNodes.size(), 1u);
    EXPECT_EQ(m_pFrame->m_startNodes[0], word("delta."));
    doubleClick(pDogear);
    EXPECT_EQ(m_pFrame->m_dogearViewerNodes, std::vector<wxCDataInfoListNode*>{pDogear});
    doubleClick(pNote);
    EXPECT_EQ(m_pFrame->m_noteNodes, std::vector<wxCDataInfoListNode*>{pNote});
    doubleClick(pHyperlink);
    doubleClick(pMailLink);
    doubleClick(pBadLink);
    EXPECT_EQ(opened, std::vector<wxString>{"http://www.example.com/page"}) << "mail links and other schemes stay shut";
    doubleClick(word("alpha")->GetNext());  // a space
    EXPECT_EQ(m_pFrame->m_startNodes.size(), 1u);

    // In highlight mode a double click does nothing.
    window()->toggleHighlightMode();
    doubleClick(word("alpha"));
    EXPECT_EQ(m_pFrame->m_startNodes.size(), 1u);
}

TEST_F(ParaViewWindowTest, NavigationKeysSendTheFramesCommands)
{
    openText("one two three.\n");
    click(screenPointOf(word("two")));
    ASSERT_EQ(selectedNode(), word("two"));
    const struct {
        int iKey;
        int iModifiers;
        int iCommandId;
    } cases[] = {
        {WXK_RIGHT, wxMOD_NONE, 35},
        {WXK_LEFT, wxMOD_NONE, 33},
        {WXK_RIGHT, wxMOD_CONTROL, 36},
        {WXK_LEFT, wxMOD_CONTROL, 32},
        {WXK_RIGHT, wxMOD_CONTROL | wxMOD_ALT, 37},
        {WXK_LEFT, wxMOD_CONTROL | wxMOD_ALT, 31},
        {WXK_SPACE, wxMOD_NONE, 34},
    };
    for (const auto& c : cases) {
        m_pFrame->m_commandIds.clear();
        m_sim.Char(c.iKey, c.iModifiers);
        EXPECT_TRUE(waitFor([this] { return !m_pFrame->m_commandIds.empty(); }, 1500)) << c.iCommandId;
        EXPECT_EQ(m_pFrame->m_commandIds, std::vector<int>{c.iCommandId});
    }
}

TEST_F(ParaViewWindowTest, ContextCommandsAddAndRemoveNotesAndDogears)
{
    openText("one two three.\n");
    const auto enabled = [this](int iId) {
        wxUpdateUIEvent event(iId);
        event.SetEventObject(window());
        window()->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    };
    const auto command = [this](int iId) {
        wxCommandEvent event(wxEVT_MENU, iId);
        event.SetEventObject(window());
        window()->GetEventHandler()->ProcessEvent(event);
        pumpEvents(50);
    };
    // Nothing selected: every command off, and none acts.
    for (int iId = 280; iId <= 283; ++iId)
        EXPECT_FALSE(enabled(iId)) << iId;
    command(CParaViewWindow::eCmdNewDogear);
    EXPECT_EQ(CDocBuilder::render(m_dm), "{page1}one two three.\n{/page1}");

    window()->selectNode(word("two"));
    EXPECT_TRUE(enabled(CParaViewWindow::eCmdNewUserNote));
    EXPECT_TRUE(enabled(CParaViewWindow::eCmdNewDogear));
    EXPECT_FALSE(enabled(CParaViewWindow::eCmdRemoveUserNote));
    EXPECT_FALSE(enabled(CParaViewWindow::eCmdRemoveDogear));
    command(CParaViewWindow::eCmdNewDogear);
    command(CParaViewWindow::eCmdNewUserNote);
    EXPECT_EQ(CDocBuilder::render(m_dm), "{page1}one two{N1}{Dog1} three.\n{/page1}");
    EXPECT_EQ(selectedNode(), word("two")) << "the selection survives the new layout";

    // Select the markers by clicking them, then remove them.
    CParaViewScreenRep::CRecordPos pos;
    wxCDataInfoListNode* pDogear = word("two")->GetNext()->GetNext();
    click(screenPointOf(pDogear));
    ASSERT_EQ(selectedNode(), pDogear);
    EXPECT_TRUE(enabled(CParaViewWindow::eCmdRemoveDogear));
    EXPECT_FALSE(enabled(CParaViewWindow::eCmdRemoveUserNote));
    command(CParaViewWindow::eCmdRemoveDogear);
    EXPECT_EQ(CDocBuilder::render(m_dm), "{page1}one two{N1} three.\n{/page1}");
    wxCDataInfoListNode* pNote = word("two")->GetNext();
    click(screenPointOf(pNote));
    EXPECT_TRUE(enabled(CParaViewWindow::eCmdRemoveUserNote));
    EXPECT_FALSE(enabled(CParaViewWindow::eCmdRemoveDogear));
    command(CParaViewWindow::eCmdRemoveUserNote);
    EXPECT_EQ(CDocBuilder::render(m_dm), "{page1}one two three.\n{/page1}");
    EXPECT_FALSE(rep().findRecordForNode(pNote, pos));
}

TEST_F(ParaViewWindowTest, TheContextMenuOffersItsCommandsAtTheSelection)
{
    openText("one two three.\n");
    click(screenPointOf(word("three.")));
    ASSERT_EQ(selectedNode(), word("three."));
    // While the menu is up (it runs its own loop), pick its second item,
    // "New Dog-ear", with the keyboard.
    wxTimer picker;
    picker.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_sim.Char(WXK_DOWN);
        m_sim.Char(WXK_DOWN);
        m_sim.Char(WXK_RETURN);
    });
    picker.StartOnce(400);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(waitFor([this] { return m_dm.getDogearManager()->getModifiedFlag(); }, 4000));
    EXPECT_EQ(CDocBuilder::render(m_dm), "{page1}one two three.{Dog1}\n{/page1}");
}

TEST_F(ParaViewWindowTest, TheDebugEventShowsItsMessage)
{
    CMessageRecorder recorder;
    CViewCommandEvent event(EVT_PARA_VIEW_DISPLAY);
    wxQueueEvent(m_pPanel, event.Clone());
    ASSERT_TRUE(waitFor([&recorder] { return !recorder.empty(); }));
    EXPECT_EQ(recorder.lastText(), "OnParaViewDisplay entered...");
    EXPECT_EQ(recorder.messages().size(), 1u) << "handled once, not bounced back up";
}

}  // namespace
