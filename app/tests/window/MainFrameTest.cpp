// The main frame under Xvfb, driven through its command events as the
// menus, tools and accelerators send them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/filehistory.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "MainFrameTestSupport.h"
#include "app/LogoViewPanel.h"
#include "app/MainFrameMenuBar.h"
#include "app/ParaViewPanel.h"
#include "app/ParaViewWindow.h"
#include "app/TOCViewPanel.h"
#include "app/TurboView.h"
#include "velmogui/VelmoStaticCtrl.h"
#include "docmodel/DataInfo.h"
#include "flashcore/TurboCommandEvent.h"
#include "velmodata/UserMessage.h"
#include "MessageRecorder.h"

namespace {

using T = CMainFrameCommandTable;

// Three short paragraphs.
const char* const kStory = "The cat sat on the mat. It was warm there.\n\n"
                           "A dog came by. The dog barked at the cat.\n\n"
                           "Then the cat ran away. The end.\n";

// Enough words for several virtual pages of 280 words.
std::string longText(int nSentences)
{
    std::string text;
    for (int n = 0; n < nSentences; ++n) {
        text += "Sentence number " + std::to_string(n) + " has seven words here.";
        // Each sentence has seven words, and every fifth sentence (n % 5 == 4) ends its paragraph
        // with a blank line. So 190 sentences give 1330 words in 38 paragraphs, and 100 sentences
        // give 700 words.
        text += (n % 5 == 4) ? "\n\n" : " ";
    }
    return text;
}

// The first word node whose text is strWord, from the head.
wxCDataInfoListNode* findWord(CDataManager& dm, const wxString& strWord, int nOccurrence = 1)
{
    // The walk goes from the head and counts down nOccurrence only on word items whose text is
    // equal, punctuation included, so "cat" and "cat." differ. It returns null when there are
    // fewer matches, or when nOccurrence is 0 or less, because the count then never reaches zero.
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        if (pItem && pItem->getDataInfoType() == eDITWord &&
            static_cast<const CDITWord*>(pItem)->getWord() == strWord && --nOccurrence == 0)
            return pNode;
    }
    return nullptr;
}

wxString wordAt(wxCDataInfoListNode* pNode)
{
    // A null node, a node without data or any non-word item gives an empty string, so tests can
    // compare the selection's word without checking the node first.
    if (!pNode || !pNode->GetData() || pNode->GetData()->getDataInfoType() != eDITWord)
        return wxString();
    return static_cast<const CDITWord*>(pNode->GetData())->getWord();
}

size_t countItems(CDataManager& dm, eDataInfoType eType)
{
    size_t nCount = 0;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext())
        nCount += pNode->GetData() && pNode->GetData()->getDataInfoType() == eType;
    return nCount;
}

class MainFrameTest : public MainFrameTestBase {
protected:
    // Start nodes recorded by the extra handler in ReadingStartsAtSelectionElseLastWordElseHead,
    // in the order the start events reach the frame.
    std::vector<wxCDataInfoListNode*> m_startNodes;

    CParaViewWindow* paraWindow() { return m_pFrame->getParaViewWindow(); }

    void select(const wxString& strWord, int nOccurrence = 1)
    {
        // A failed ASSERT in a void helper returns only from the helper, so the calling test goes
        // on with the selection unchanged.
        wxCDataInfoListNode* pNode = findWord(m_dm, strWord, nOccurrence);
        ASSERT_NE(pNode, nullptr) << strWord;
        paraWindow()->selectNode(pNode);
    }

    // Queues an engine event to the frame as the engine or a view does.
    void postEngineEvent(wxEventType type, wxCDataInfoListNode* pNode, int nVal = -1, uint64_t nGeneration = 0)
    {
        CTurboCommandEvent event(type);
        event.m_pDataInfoListNode = pNode;
        event.m_nVal = nVal;
        // A generation of 0 stands for the current document's, so callers pass one only to imitate
        // an event from an earlier document.
        event.m_nDocumentGeneration = nGeneration ? nGeneration : m_dm.getDocumentGeneration();
        // The queue takes the heap copy made by Clone. Waiting for queued events lets the frame
        // handle it before the caller checks anything.
        wxQueueEvent(m_pFrame, event.Clone());
        waitForQueuedEvents();
    }
};

// ---- Menus, ids, toolbar --------------------------------------------------------------

TEST_F(MainFrameTest, MenusCarryTheCommandTableIdsAndKeyTextsStayDisplayTexts)
{
    makeFrame(true);
    wxMenuBar* pMenuBar = m_pFrame->GetMenuBar();
    const char* const kTitles[] = {"&File", "&Edit", "&Markup", "&Navigate", "Vie&w", "&Options",
                                   "&Resources", "Pra&cticums", "&Help", "&Debug"};
    // The Debug menu exists only when makeFrame gets true, which gives ten titles here against
    // nine in the next test.
    ASSERT_EQ(pMenuBar->GetMenuCount(), WXSIZEOF(kTitles));
    for (size_t n = 0; n < WXSIZEOF(kTitles); ++n)
        EXPECT_EQ(pMenuBar->GetMenuLabel(n), kTitles[n]);

    // Every entry of every menu has the id of its row.
    CMainFrameMenuBar builder;
    // Entries with a negative index have no command row and are skipped.
    for (const auto& menu : builder.getMenuDefinitions(true)) {
        for (const auto& entry : menu.m_entries) {
            if (entry.m_nIndex < 0)
                continue;
            const int nId = T::getMenuCommandId(entry.m_nIndex);
            wxMenuItem* pItem = pMenuBar->FindItem(nId);
            ASSERT_NE(pItem, nullptr) << entry.m_strLabel;
            // A definition's label may carry a tab and key text. Only the part before the tab,
            // with its mnemonic markers removed, is compared with the item's label.
            EXPECT_EQ(pItem->GetItemLabelText(), wxMenuItem::GetLabelText(entry.m_strLabel.BeforeFirst('\t')));
            EXPECT_EQ(pItem->GetHelp(), entry.m_strHelp);
        }
    }
    EXPECT_EQ(pMenuBar->FindItem(wxID_ABOUT)->GetItemLabelText(), "About");
    // The seven key texts of the Navigate menu are shown for the eye.
    EXPECT_EQ(builder.showDisplayKeyTexts(pMenuBar, true), 7);
    // The command table maps the Find Next row to menu id 24.
    EXPECT_EQ(T::getMenuCommandId(T::eCmdFindNextWord), 24);
    // Submit Bug is present in the menu but starts disabled.
    EXPECT_FALSE(pMenuBar->FindItem(T::getMenuCommandId(T::eCmdSubmitBug))->IsEnabled());

    // Keys the toolkit reads are accelerators; the paragraph view's keys
    // named in the Navigate menu are not, so no menu takes them.
    struct {
        int m_nIndex;
        bool m_bAccelerator;
    } const kAccelerators[] = {
        {T::eCmdOpen, true},           {T::eCmdOpenClipboard, true},      {T::eCmdSave, true},
        {T::eCmdFindWord, true},       {T::eCmdFindNextWord, true},       {T::eCmdBackSection, false},
        {T::eCmdBackSentence, false},  {T::eCmdQuorReadFromSelection, false}, {T::eCmdForwardSentence, false},
        {T::eCmdForwardParagraph, false},
    };
    // GetAccel returns a new object or null, so the result is held in a unique_ptr and freed on
    // each pass.
    for (const auto& c : kAccelerators) {
        std::unique_ptr<wxAcceleratorEntry> pAccel(pMenuBar->FindItem(T::getMenuCommandId(c.m_nIndex))->GetAccel());
        EXPECT_EQ(pAccel != nullptr, c.m_bAccelerator) << c.m_nIndex;
    }
}

TEST_F(MainFrameTest, WithoutTheDebugSettingThereIsNoDebugMenu)
{
    makeFrame(false);
    EXPECT_EQ(m_pFrame->GetMenuBar()->FindMenu("Debug"), wxNOT_FOUND);
    // Nine menus remain: the ten of the debug build minus Debug.
    EXPECT_EQ(m_pFrame->GetMenuBar()->GetMenuCount(), 9u);
}

TEST_F(MainFrameTest, ToolbarHasItsToolsControlsAndCrispPictures)
{
    makeFrame();
    wxToolBar* pToolBar = m_pFrame->GetToolBar();
    ASSERT_NE(pToolBar, nullptr);
    EXPECT_EQ(pToolBar->GetToolBitmapSize(), wxSize(24, 24));
    // These are the ids and tips of the 14 button tools in toolbar order. Controls and separators
    // are skipped by the IsButton test below, so nTool counts buttons only.
    const int kIds[] = {31, 32, 33, 34, 35, 36, 37, 67, 25, 26, 27, 13, 19, 82};
    const char* const kTips[] = {"Back Section", "Back Paragraph", "Back Sentence", "QuorRead From Selection",
                                 "Forward Sentence", "Forward Paragraph", "Forward Section", "Adjust Speed",
                                 "Create User Note", "Create Dog-Ear", "Add Highlites", "Save To File",
                                 "Return To Previous App", "Display Help Contents Page"};
    int nTool = 0;
    for (size_t nPos = 0; nPos < pToolBar->GetToolsCount(); ++nPos) {
        const wxToolBarToolBase* pTool = pToolBar->GetToolByPos(int(nPos));
        if (!pTool->IsButton())
            continue;
        ASSERT_LT(nTool, 14);
        EXPECT_EQ(pTool->GetId(), kIds[nTool]);
        EXPECT_EQ(pTool->GetShortHelp(), kTips[nTool]);
        // Only the eleventh button (nTool 10, Add Highlites) is a check tool; every other button
        // is a plain one.
        EXPECT_EQ(pTool->GetKind(), nTool == 10 ? wxITEM_CHECK : wxITEM_NORMAL);
        ++nTool;
    }
    EXPECT_EQ(nTool, 14);
    // Each picture is 24 by 24, drawn with some opaque and some clear pixels.
    for (int n = 0; n < CMainFrameToolBar::kNumTools; ++n) {
        const wxImage& image = m_pFrame->getMainToolBar().getColdImage(n);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(24, 24));
        ASSERT_TRUE(image.HasAlpha());
        int nOpaque = 0, nClear = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Fully opaque and fully clear pixels are counted separately. More than 40 of each
                // out of 576 shows a picture that is neither blank nor a solid square.
                nOpaque += image.GetAlpha(x, y) == 255;
                nClear += image.GetAlpha(x, y) == 0;
            }
        }
        EXPECT_GT(nOpaque, 40) << n;
        EXPECT_GT(nClear, 40) << n;
    }
    // Each of the toolbar's controls, such as the labels and gauge, must be found by its id.
    for (int nCtrl = 0; nCtrl < T::kNumToolBarControls; ++nCtrl)
        EXPECT_NE(pToolBar->FindControl(T::getToolBarControlId(nCtrl)), nullptr);
}

TEST_F(MainFrameTest, AMissingToolbarPictureStopsTheBuildWithItsName)
{
    // A program folder of its own whose toolbar lacks the help picture.
    CTestTempDir appDir;
    // wxPATH_MKDIR_FULL also creates the intermediate resources and images folders.
    const wxString strImages = appDir.file("resources/images/qv_mainframe_toolbar/");
    ASSERT_TRUE(wxFileName::Mkdir(strImages, 0700, wxPATH_MKDIR_FULL));
    for (const auto& tool : CMainFrameToolBar::kTools) {
        const wxString strName = CMainFrameToolBar::coldImageFileName(tool);
        // Every toolbar picture except the help one is copied, so the build fails on exactly that
        // file.
        if (strName != "help_cold.png") {
            ASSERT_TRUE(wxCopyFile(testSourcePath("resources/images/qv_mainframe_toolbar/" + strName),
                                   strImages + strName));
        }
    }
    CTestTempDir workDir;
    CDataManager dm(workDir.path());
    // The data manager reads its resources from the private program folder, not from the source
    // tree.
    ASSERT_TRUE(dm.initialize(appDir.path()));
    CMainFrame::CManagers managers;
    managers.m_pDataManager = &dm;
    // The recorder is set up before createViews runs, so the failure message lands in it.
    CMessageRecorder messages;
    auto* pFrame = new CMainFrame(managers);
    EXPECT_FALSE(pFrame->createViews());
    EXPECT_EQ(messages.lastText(), "Failed to load help_cold.png");
    // Destroy leaves the actual deletion to the event loop, so events are pumped before the
    // temporary folders are removed.
    pFrame->Destroy();
    pumpEvents(30);
}

// ---- Enable rules, title and status bar ----------------------------------------------

TEST_F(MainFrameTest, EmptyDocumentShowsTheLogoAndDisablesDocumentCommands)
{
    makeFrame();
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eLogoView);
    // With no document, the title names it Untitled, status field 0 is empty and field 1 shows the
    // mode.
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Untitled]");
    EXPECT_EQ(statusText(0), "");
    EXPECT_EQ(statusText(1), "NORMAL MODE");
    // Every command that needs a document is disabled on the empty document. Return To Previous
    // App is also disabled here; a later test shows it needs the external-app flag as well.
    const int kDisabled[] = {T::eCmdClose,       T::eCmdSave,          T::eCmdSaveAs,          T::eCmdExportForMobile,
                             T::eCmdSaveUserNotes, T::eCmdSaveHighlights, T::eCmdFindWord,      T::eCmdBackSentence,
                             T::eCmdBackSection, T::eCmdGotoPage,      T::eCmdParagraphView,   T::eCmdTableOfContents,
                             T::eCmdAddHighlights, T::eCmdSpeed,       T::eCmdReturnToPreviousApp};
    for (int nIndex : kDisabled)
        EXPECT_FALSE(enabled(nIndex)) << nIndex;
    // Commands that need no document stay enabled.
    const int kEnabled[] = {T::eCmdOpen, T::eCmdExit, T::eCmdHelpContents, T::eCmdResourcesProductSite,
                            T::eCmdParaViewFont};
    for (int nIndex : kEnabled)
        EXPECT_TRUE(enabled(nIndex)) << nIndex;
    // The progress controls read 0 and are disabled.
    CMainFrameToolBar& toolBar = m_pFrame->getMainToolBar();
    // The progress labels keep their fixed formats, with spaces around the percentage.
    EXPECT_EQ(toolBar.getPercentLabel()->GetLabel(), " 0 % ");
    EXPECT_EQ(toolBar.getPageLabel()->GetLabel(), "Pg: 0");
    EXPECT_EQ(toolBar.getSpeedLabel()->GetLabel(), "WPM: 0");
    EXPECT_EQ(toolBar.getGauge()->GetValue(), 0);
    EXPECT_FALSE(toolBar.getGauge()->IsEnabled());
}

TEST_F(MainFrameTest, OpeningATextShowsItsNameParagraphsRecentFileAndEnablesCommands)
{
    makeFrame();
    const wxString strPath = writeText("report.txt", kStory);
    openThroughMenu(strPath);
    ASSERT_TRUE(m_dm.doesDataExist());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [report.txt]");
    EXPECT_EQ(statusText(0), "Opened " + strPath);
    EXPECT_EQ(m_pFrame->getFileHistory()->GetHistoryFile(0), strPath);
    ASSERT_EQ(m_pUser->m_fileDialogs.size(), 1u);
    const wxArrayString& filters = m_pUser->m_fileDialogs[0].m_arrFilters;
    // There are seven filters. The first joins every supported extension, and the second is the
    // Ombrel one.
    ASSERT_EQ(filters.size(), 7u);
    EXPECT_EQ(filters[0], "Supported Files (*.obl;*.q2d;*.txt;*.pdf;*.doc)|*.obl;*.q2d;*.txt;*.pdf;*.doc");
    EXPECT_EQ(filters[1], "Ombrel Files (*.obl)|*.obl");
    const int kEnabled[] = {T::eCmdClose, T::eCmdSave, T::eCmdSaveAs, T::eCmdExportForMobile, T::eCmdGotoPage,
                            T::eCmdQuorReadFromSelection, T::eCmdAddHighlights, T::eCmdSpeed};
    for (int nIndex : kEnabled)
        EXPECT_TRUE(enabled(nIndex)) << nIndex;
    // Navigation waits for a selected word.
    EXPECT_FALSE(enabled(T::eCmdForwardSentence));
    // Selecting any word enables sentence and section navigation and the progress gauge.
    select("cat");
    EXPECT_TRUE(enabled(T::eCmdForwardSentence));
    EXPECT_TRUE(enabled(T::eCmdBackSection));
    EXPECT_TRUE(m_pFrame->getMainToolBar().getGauge()->IsEnabled());
}

TEST_F(MainFrameTest, HighlightModeDisablesTheCommonRuleButKeepsItsOwnExitHelpAndResources)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    select("dog");
    // Toggling Add Highlights enters highlight mode, which status field 1 reports.
    command(T::eCmdAddHighlights);
    EXPECT_TRUE(m_pFrame->isHighlightMode());
    EXPECT_EQ(statusText(1), "HIGHLIGHT MODE");
    // Switching clears the selection, so select again: the mode alone must
    // disable the commands.
    select("dog");
    // In highlight mode the common enable rule switches off even document and navigation commands,
    // with a word selected.
    const int kDisabled[] = {T::eCmdOpen,        T::eCmdClose,         T::eCmdSave,          T::eCmdFindWord,
                             T::eCmdForwardSentence, T::eCmdBackSection, T::eCmdCreateDogear, T::eCmdDogearsViewer,
                             T::eCmdParaViewFont, T::eCmdTurboWordLocation1, T::eCmdSpeed, T::eCmdGotoPage};
    for (int nIndex : kDisabled)
        EXPECT_FALSE(enabled(nIndex)) << nIndex;
    // Add Highlights itself stays enabled and checked, so the reader can leave the mode.
    EXPECT_TRUE(enabled(T::eCmdAddHighlights));
    EXPECT_TRUE(item(T::eCmdAddHighlights)->IsChecked());
    const int kEnabled[] = {T::eCmdExit, T::eCmdHelpContents, T::eCmdHelpReadme, T::eCmdResourcesLibrarySite};
    for (int nIndex : kEnabled)
        EXPECT_TRUE(enabled(nIndex)) << nIndex;
    // A disabled command does nothing even when its event comes anyway.
    const wxCDataInfoListNode* pBefore = m_pFrame->getSelectedNode();
    // The event is sent directly, not through the disabled item, so the frame's own check is what
    // leaves the selection unchanged.
    command(T::eCmdForwardSentence);
    EXPECT_EQ(m_pFrame->getSelectedNode(), pBefore);
    // A second toggle leaves the mode and brings back NORMAL MODE.
    command(T::eCmdAddHighlights);
    EXPECT_FALSE(m_pFrame->isHighlightMode());
    EXPECT_EQ(statusText(1), "NORMAL MODE");
}

// ---- Navigation and search -------------------------------------------------------------

TEST_F(MainFrameTest, SentenceAndParagraphCommandsMoveTheSelection)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    select("cat");  // "The cat sat on the mat."
    // Each move starts from the previous result. Sentence moves go from "cat" to "It", then "A",
    // then back to "It". Paragraph moves go to the first word of the next paragraph ("A", then
    // "Then") and back to "A".
    struct {
        int m_nIndex;
        const char* m_pszExpected;
    } const kMoves[] = {
        {T::eCmdForwardSentence, "It"},    {T::eCmdForwardSentence, "A"}, {T::eCmdBackSentence, "It"},
        {T::eCmdForwardParagraph, "A"},     {T::eCmdForwardParagraph, "Then"}, {T::eCmdBackParagraph, "A"},
    };
    for (const auto& move : kMoves) {
        command(move.m_nIndex);
        EXPECT_EQ(wordAt(m_pFrame->getSelectedNode()), move.m_pszExpected) << move.m_nIndex;
    }
}

TEST_F(MainFrameTest, SectionCommandsMoveByPageAndStopAtTheEnds)
{
    makeFrame();
    openThroughMenu(writeText("long.txt", longText(190)));
    // The 1330 words must make at least three pages for the section moves below.
    const wxUint32 uiPages = m_dm.getPageManager()->getNumPages();
    ASSERT_GE(uiPages, 3u);
    select("Sentence");
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 1u);
    // Back from page 1 stays on page 1, just as forward from the last page stays there further
    // down.
    command(T::eCmdBackSection);
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 1u);
    command(T::eCmdForwardSection);
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 2u);
    command(T::eCmdForwardSection);
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 3u);
    command(T::eCmdBackSection);
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 2u);
    // gotoPage jumps straight to the last page to check the forward limit.
    m_pFrame->gotoPage(uiPages);
    command(T::eCmdForwardSection);
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), uiPages);
    // The toolbar follows the view.
    EXPECT_TRUE(waitFor([this] { return m_pFrame->getMainToolBar().getPageLabel()->GetLabel() != "Pg: 0"; }));
}

TEST_F(MainFrameTest, FindWordSearchesFromTheSelectionTrimmedWithAndWithoutCase)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    // log.contains checks the messages shown while this recorder exists.
    CFrameLogRecorder log;
    auto find = [this](const wxString& strText, int nFlags) {
        wxFindDialogEvent event(wxEVT_FIND, wxID_ANY);
        event.SetFindString(strText);
        event.SetFlags(nFlags);
        // The handler is called directly, so no dialog needs to be open for these searches.
        m_pFrame->handleFindWordCommon(event);
    };
    // With no word selected the search is refused with a message.
    find("cat", wxFR_DOWN);
    EXPECT_TRUE(log.contains("A word must be selected for searching."));

    select("The");
    // The search starts after the selected "The". The padding is trimmed, so the first "cat" is
    // found.
    find("  cat  ", wxFR_DOWN);
    EXPECT_EQ(m_pFrame->getSelectedNode(), findWord(m_dm, "cat", 1));
    // The next search starts after that "cat" and lands on "cat.", so a word with a trailing full
    // stop still matches.
    find("cat", wxFR_DOWN);
    EXPECT_EQ(m_pFrame->getSelectedNode(), findWord(m_dm, "cat.", 1));
    // With case matching, "CAT" finds nothing and the frame reports it.
    find("CAT", wxFR_DOWN | wxFR_MATCHCASE);
    EXPECT_TRUE(log.contains("No matches found."));
    const wxCDataInfoListNode* pBefore = m_pFrame->getSelectedNode();
    // Text that trims to nothing leaves the selection where it was.
    find("   ", wxFR_DOWN);
    EXPECT_EQ(m_pFrame->getSelectedNode(), pBefore);
    // Backward from "cat." finds the first "cat" again.
    find("cat", 0);
    EXPECT_EQ(m_pFrame->getSelectedNode(), findWord(m_dm, "cat", 1));

    // Find Next goes through the frame's queue with the find data.
    m_pFrame->getFindData().SetFindString("dog");
    m_pFrame->getFindData().SetFlags(wxFR_DOWN);
    // Once the find data holds text, Find Next is enabled.
    EXPECT_TRUE(enabled(T::eCmdFindNextWord));
    command(T::eCmdFindNextWord);
    EXPECT_EQ(m_pFrame->getSelectedNode(), findWord(m_dm, "dog", 1));
}

TEST_F(MainFrameTest, FindWordOpensOneModelessDialog)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    select("cat");
    command(T::eCmdFindWord);
    ASSERT_NE(m_pFrame->getFindDialog(), nullptr);
    EXPECT_EQ(m_pFrame->getFindDialog()->GetTitle(), "Find Word");
    EXPECT_FALSE(m_pFrame->getFindDialog()->IsModal());
    wxFindReplaceDialog* pFirst = m_pFrame->getFindDialog();
    // A second Find Word returns the same dialog object instead of opening another.
    command(T::eCmdFindWord);
    EXPECT_EQ(m_pFrame->getFindDialog(), pFirst);
    // The find data starts set to a downward search.
    EXPECT_EQ(m_pFrame->getFindData().GetFlags(), int(wxFR_DOWN));
}

// ---- Reading: the engine's events -------------------------------------------------------

TEST_F(MainFrameTest, StartGoesFullScreenWithoutScreenSaverAndStopComesBackToTheLastWord)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    select("dog");
    // Reading from the selection switches to the turbo view in full screen and makes one
    // screen-saver call, false, to switch it off.
    command(T::eCmdQuorReadFromSelection);
    EXPECT_TRUE(waitFor([this] { return m_pFrame->isReading(); }));
    EXPECT_TRUE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eTurboView);
    ASSERT_EQ(m_screenSaverCalls, std::vector<bool>{false});

    wxCDataInfoListNode* pLast = findWord(m_dm, "barked");
    // A stop event carries the last word shown. The frame leaves full screen, switches the screen
    // saver back on, and keeps and selects that word.
    postEngineEvent(EVT_TURBO_COMMAND_STOP_MSG, pLast);
    EXPECT_TRUE(waitFor([this] { return !m_pFrame->isReading(); }));
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
    EXPECT_EQ(m_screenSaverCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_pFrame->getLastTurboWordNode(), pLast);
    EXPECT_EQ(m_pFrame->getSelectedNode(), pLast);
}

TEST_F(MainFrameTest, ReadingStartsAtSelectionElseLastWordElseHead)
{
    makeFrame();
    // The extra handler records each start node and calls Skip, so the frame's own handler still
    // runs.
    m_pFrame->Bind(EVT_TURBO_COMMAND_START_MSG, [this](CTurboCommandEvent& event) {
        m_startNodes.push_back(event.m_pDataInfoListNode);
        event.Skip();
    });
    openThroughMenu(writeText("story.txt", kStory));
    wxCDataInfoListNode* pLast = findWord(m_dm, "warm");
    // The first read has no selection and no earlier stop, so it starts at the head.
    command(T::eCmdQuorReadFromSelection);
    postEngineEvent(EVT_TURBO_COMMAND_STOP_MSG, pLast);
    // The stop selected "warm", so the selection is cleared to test the last-word rule; the second
    // read starts at "warm". With "came" selected, the third read starts there.
    paraWindow()->getScreenRep().clearSelection();
    command(T::eCmdQuorReadFromSelection);
    postEngineEvent(EVT_TURBO_COMMAND_STOP_MSG, pLast);
    select("came");
    command(T::eCmdQuorReadFromSelection);
    ASSERT_EQ(m_startNodes.size(), 3u);
    EXPECT_EQ(m_startNodes[0], m_dm.getDataHeadNode());
    EXPECT_EQ(m_startNodes[1], pLast);
    EXPECT_EQ(m_startNodes[2], findWord(m_dm, "came"));
}

TEST_F(MainFrameTest, ViewChangesOfTheEngine)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    command(T::eCmdQuorReadFromSelection);
    ASSERT_TRUE(m_pFrame->IsFullScreen());
    // To the paragraph view: exactly a stop, so the view shows the word.
    wxCDataInfoListNode* pWord = findWord(m_dm, "away.");
    // A change to the paragraph view carries the word. It becomes the last turbo word, full screen
    // ends and the last screen-saver call is true.
    postEngineEvent(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, pWord, eTCEParaView);
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_pFrame->getLastTurboWordNode(), pWord);
    EXPECT_EQ(m_screenSaverCalls.back(), true);

    // To the logo while reading: full screen and the screen saver come back.
    command(T::eCmdQuorReadFromSelection);
    ASSERT_TRUE(m_pFrame->isReading());
    // Changing to the logo while reading also ends reading, full screen and the screen-saver
    // block.
    postEngineEvent(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, pWord, eTCELogoView);
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eLogoView);
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_FALSE(m_pFrame->isReading());
    EXPECT_EQ(m_screenSaverCalls.back(), true);

    const struct {
        int m_nVal;
        int m_nView;
    } kViews[] = {{eTCETurboView, CMainFrame::eTurboView}, {eTCEAssessmentView, CMainFrame::eAssessmentView},
                  {7, CMainFrame::eAssessmentView}};
    for (const auto& change : kViews) {
        postEngineEvent(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, nullptr, change.m_nVal);
        EXPECT_EQ(m_pFrame->getShownView(), change.m_nView) << change.m_nVal;
    }
}

TEST_F(MainFrameTest, DisabledFullScreenStillSwitchesTheScreenSaver)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    // The option is a check item. With it on, reading starts in a normal window but still switches
    // the screen saver off once.
    command(T::eCmdDisableFullScreen);
    EXPECT_TRUE(item(T::eCmdDisableFullScreen)->IsChecked());
    command(T::eCmdQuorReadFromSelection);
    EXPECT_TRUE(m_pFrame->isReading());
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_screenSaverCalls, std::vector<bool>{false});
}

TEST_F(MainFrameTest, EventsOfAnEarlierDocumentAreDropped)
{
    makeFrame();
    openThroughMenu(writeText("first.txt", kStory));
    const uint64_t nOldGeneration = m_dm.getDocumentGeneration();
    wxCDataInfoListNode* pOldNode = findWord(m_dm, "dog");
    openThroughMenu(writeText("second.txt", "Another text here.\n"));
    ASSERT_NE(m_dm.getDocumentGeneration(), nOldGeneration);
    // Each engine event kind is posted with the old generation and a logo-view value. Every one
    // must be dropped, leaving view, reading, highlight mode, iconized state and last word as they
    // were.
    const wxEventType kTypes[] = {EVT_TURBO_COMMAND_START_MSG, EVT_TURBO_COMMAND_STOP_MSG,
                                  EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG,
                                  EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG};
    for (wxEventType type : kTypes) {
        postEngineEvent(type, pOldNode, eTCELogoView, nOldGeneration);
        EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
        EXPECT_FALSE(m_pFrame->isReading());
        EXPECT_FALSE(m_pFrame->isHighlightMode());
        EXPECT_FALSE(m_pFrame->IsIconized());
        EXPECT_EQ(m_pFrame->getLastTurboWordNode(), nullptr);
    }
}

TEST_F(MainFrameTest, OpeningWhileReadingStopsReadingFirst)
{
    makeFrame();
    openThroughMenu(writeText("first.txt", kStory));
    command(T::eCmdQuorReadFromSelection);
    ASSERT_TRUE(m_pFrame->isReading());
    // A dog-ear marker points into the first document while it is read.
    CTurboViewPanel* pView = m_pFrame->getTurboViewPanel();
    // The dog-ear message goes to the turbo view's queue, not the frame's, and makes its marker
    // label show.
    CTurboCommandEvent dogear(EVT_TURBO_COMMAND_DOGEAR_MSG);
    dogear.m_pDataInfoListNode = findWord(m_dm, "dog");
    dogear.m_nVal = 1;
    dogear.m_nDocumentGeneration = m_dm.getDocumentGeneration();
    wxQueueEvent(pView, dogear.Clone());
    ASSERT_TRUE(waitFor([pView] { return pView->getMarkerLabel()->IsShown(); }));
    // Opening another document while reading hides the marker label and every marker button. It
    // also stops the engine with no node, leaves full screen and gives the screen saver back.
    openThroughMenu(writeText("second.txt", "Second document.\n"));
    EXPECT_FALSE(pView->getMarkerLabel()->IsShown());
    for (int nKind = 0; nKind < CTurboViewPanel::kNumMarkerKinds; ++nKind)
        EXPECT_FALSE(pView->getMarkerButton(CTurboViewPanel::eMarkerKind(nKind))->IsShown()) << nKind;
    EXPECT_FALSE(m_pFrame->isReading());
    EXPECT_FALSE(m_pFrame->IsFullScreen());
    EXPECT_EQ(m_screenSaverCalls.back(), true);
    EXPECT_EQ(m_tm.getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(m_tm.getDataInfoListNode(), nullptr);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [second.txt]");
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
}

// ---- Documents ----------------------------------------------------------------------------

TEST_F(MainFrameTest, SaveAsQ2DAndReopenKeepsDogearsAndWritesBackWithoutDialog)
{
    makeFrame();
    openThroughMenu(writeText("notes.txt", kStory));
    select("dog");
    command(T::eCmdCreateDogear);
    ASSERT_EQ(countItems(m_dm, eDITDogearRef), 1u);
    EXPECT_TRUE(m_dm.getModifiedFlag());

    // A name typed without extension gets the document's.
    m_pUser->m_filePaths.push_back(m_files.file("kept"));
    command(T::eCmdSave);
    const wxString strSaved = m_files.file("kept.q2d");
    ASSERT_TRUE(testFileExists(strSaved));
    EXPECT_FALSE(m_dm.getModifiedFlag());
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [kept.q2d]");
    EXPECT_EQ(statusText(0), "Saved " + strSaved);
    // Save on a text document offers only the Q2D filter.
    EXPECT_EQ(m_pUser->m_fileDialogs.back().m_arrFilters, wxArrayString(1, "Quorvel Files (*.q2d)|*.q2d"));

    command(T::eCmdClose);
    EXPECT_FALSE(m_dm.doesDataExist());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eLogoView);
    openThroughMenu(strSaved);
    ASSERT_TRUE(m_dm.doesDataExist());
    EXPECT_EQ(countItems(m_dm, eDITDogearRef), 1u);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [kept.q2d]");

    // Save on a Q2D document writes back to it, asking nothing.
    select("cat");
    command(T::eCmdCreateDogear);
    const size_t nDialogs = m_pUser->m_fileDialogs.size();
    command(T::eCmdSave);
    EXPECT_EQ(m_pUser->m_fileDialogs.size(), nDialogs);
    command(T::eCmdClose);
    openThroughMenu(strSaved);
    EXPECT_EQ(countItems(m_dm, eDITDogearRef), 2u);
}

TEST_F(MainFrameTest, SaveQuestionCancelKeepsTheDocumentNoDiscardsYesSaves)
{
    makeFrame();
    const wxString strFirst = writeText("first.txt", kStory);
    const wxString strSecond = writeText("second.txt", "Second document.\n");
    openThroughMenu(strFirst);
    select("dog");
    command(T::eCmdCreateDogear);

    // Queued answers are used in order by the next questions. Cancel keeps the first document with
    // its dog-ear.
    m_pUser->m_messageAnswers.push_back(wxCANCEL);
    openThroughMenu(strSecond);
    ASSERT_EQ(m_pUser->m_messages.size(), 1u);
    EXPECT_EQ(m_pUser->m_messages[0].m_strText, CMainFrame::kSaveChangesQuestion);
    EXPECT_EQ(m_pUser->m_messages[0].m_strCaption, "Quorvel");
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [first.txt]");
    EXPECT_EQ(countItems(m_dm, eDITDogearRef), 1u);

    // No discards the change: the second document opens and the first file on disk keeps its text.
    m_pUser->m_messageAnswers.push_back(wxNO);
    openThroughMenu(strSecond);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [second.txt]");
    EXPECT_EQ(readTestFile(strFirst), kStory);
}

TEST_F(MainFrameTest, ReopeningGoesToTheLastWordRead)
{
    makeFrame();
    const wxString strPath = writeText("story.txt", kStory);
    openThroughMenu(strPath);
    command(T::eCmdQuorReadFromSelection);
    postEngineEvent(EVT_TURBO_COMMAND_STOP_MSG, findWord(m_dm, "barked"));
    command(T::eCmdClose);
    // Closing stores the last word read under the file's path in the settings.
    ASSERT_TRUE(m_settings.getLastTurboWordIndexList()->contains(strPath));
    // Recent files bring it back.
    wxCommandEvent event(wxEVT_MENU, T::kFirstRecentFileId);
    m_pFrame->ProcessWindowEvent(event);
    EXPECT_TRUE(waitFor([this] { return m_pFrame->getLastTurboWordNode() != nullptr; }));
    EXPECT_EQ(wordAt(m_pFrame->getLastTurboWordNode()), "barked");
    EXPECT_EQ(wordAt(m_pFrame->getSelectedNode()), "barked");
}

TEST_F(MainFrameTest, AFailedOpenLeavesAnEmptyDocumentAndTellsTheUser)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    CFrameLogRecorder log;
    // The file is 100 'x' bytes named .q2d, so parsing fails. The result is an empty document, the
    // logo view, the Untitled title and a message naming the path.
    const wxString strBroken = writeText("broken.q2d", std::string(100, 'x'));
    openThroughMenu(strBroken);
    EXPECT_FALSE(m_dm.doesDataExist());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eLogoView);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Untitled]");
    EXPECT_FALSE(enabled(T::eCmdSave));
    EXPECT_TRUE(log.contains(wxString::Format(CMainFrame::kOpenFailedMessage, strBroken)));
    // A type that no parser reads: told, and still an empty document.
    openThroughMenu(writeText("archive.zip", "PK"));
    EXPECT_TRUE(log.contains(CMainFrame::kNoParserMessage));
    EXPECT_FALSE(m_dm.doesDataExist());
}

TEST_F(MainFrameTest, DroppedFilesOpenTheFirst)
{
    makeFrame();
    // The event owns the array.
    auto* pFiles = new wxString[2]{writeText("dropped.txt", kStory), writeText("other.txt", "Other.\n")};
    wxDropFilesEvent event(wxEVT_DROP_FILES, 2, pFiles);
    m_pFrame->ProcessWindowEvent(event);
    EXPECT_TRUE(waitFor([this] { return m_pFrame->GetTitle() == "Quorvel6 - [dropped.txt]"; })) << m_pFrame->GetTitle();
}

TEST_F(MainFrameTest, ExportForMobileWritesTheFileAndReportsAFailure)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    m_pUser->m_filePaths.push_back(m_files.file("book"));
    command(T::eCmdExportForMobile);
    // Export adds .qvd to the typed name, offers only the QVD filter and leaves the title on the
    // open document.
    EXPECT_TRUE(testFileExists(m_files.file("book.qvd")));
    EXPECT_EQ(m_pUser->m_fileDialogs.back().m_arrFilters, wxArrayString(1, "QVD Files (*.qvd)|*.qvd"));
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [story.txt]");

    CMessageRecorder messages;
    // Writing into a folder that does not exist fails with one message naming the file or the
    // encoding.
    EXPECT_FALSE(m_pFrame->exportForMobile(m_files.file("no/such/folder/book.qvd")));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.lastText().Contains("book.qvd") || messages.lastText().Contains("encode"))
        << messages.lastText();
}

TEST_F(MainFrameTest, CourseStartsReadingCannotBeSavedAndListsItsPracticums)
{
    makeFrame();
    const wxString strCourse = m_files.file("course.obl");
    ASSERT_TRUE(wxCopyFile(testSourcePath("resources/obl_files/QV_Tutorial.obl"), strCourse));
    const wxString strPracticums = m_files.file("Practicums/");
    ASSERT_TRUE(wxMkdir(strPracticums, 0700));
    // Each file is a small shell script, and its mode decides whether it counts as a program.
    auto makeFile = [](const wxString& strPath, int nMode) {
        writeTestFile(strPath, "#!/bin/sh\nexit 0\n");
        ::chmod(strPath.fn_str(), nMode);
    };
    // The folder holds an executable, a non-executable text file, a link to an executable outside
    // it, and a subfolder.
    makeFile(strPracticums + "drill", 0700);
    makeFile(strPracticums + "readme.txt", 0600);
    makeFile(m_files.file("outside"), 0700);
    ASSERT_EQ(::symlink(m_files.file("outside").fn_str(), (strPracticums + "link").fn_str()), 0);
    ASSERT_TRUE(wxMkdir(strPracticums + "folder", 0700));

    openThroughMenu(strCourse);
    ASSERT_TRUE(m_dm.doesDataExist());
    // A course starts reading at its head.
    EXPECT_TRUE(waitFor([this] { return m_pFrame->isReading(); }));
    // Stopping at the head ends the course's automatic reading, so its commands can be checked.
    postEngineEvent(EVT_TURBO_COMMAND_STOP_MSG, m_dm.getDataHeadNode());
    // A course cannot be saved or exported, but its table of contents is enabled.
    EXPECT_FALSE(enabled(T::eCmdSave));
    EXPECT_FALSE(enabled(T::eCmdExportForMobile));
    EXPECT_TRUE(enabled(T::eCmdTableOfContents));

    wxMenu* pMenu = CMainFrameMenuBar::findPracticumsMenu(m_pFrame->GetMenuBar());
    ASSERT_NE(pMenu, nullptr);
    wxArrayString arrLabels;
    for (size_t n = 0; n < pMenu->GetMenuItemCount(); ++n)
        arrLabels.Add(pMenu->FindItemByPosition(n)->GetItemLabelText());
    arrLabels.Sort();
    // The link to a program outside the folder is listed by the model, but
    // only a regular file in the folder is ever started.
    ASSERT_GE(arrLabels.size(), 1u);
    EXPECT_NE(arrLabels.Index("drill"), wxNOT_FOUND);
    EXPECT_EQ(arrLabels.Index("readme.txt"), wxNOT_FOUND);
    EXPECT_EQ(arrLabels.Index("folder"), wxNOT_FOUND);
    // Every listed item is clicked, yet only drill is launched, with its full path in the folder.
    for (size_t n = 0; n < pMenu->GetMenuItemCount(); ++n) {
        wxCommandEvent event(wxEVT_MENU, pMenu->FindItemByPosition(n)->GetId());
        m_pFrame->ProcessWindowEvent(event);
    }
    ASSERT_EQ(m_pUser->m_programs.size(), 1u);
    EXPECT_EQ(m_pUser->m_programs[0], wxArrayString(1, strPracticums + "drill"));

    // Changes cannot be saved: closing asks whether to go on.
    select("the");
    command(T::eCmdCreateDogear);
    // No to the unsaveable-close question keeps the document. Yes then closes it and empties the
    // practicum menu.
    m_pUser->m_messageAnswers.push_back(wxNO);
    command(T::eCmdClose);
    ASSERT_FALSE(m_pUser->m_messages.empty());
    EXPECT_EQ(m_pUser->m_messages.back().m_strText, CMainFrame::kUnsaveableCloseQuestion);
    EXPECT_TRUE(m_dm.doesDataExist());
    m_pUser->m_messageAnswers.push_back(wxYES);
    command(T::eCmdClose);
    EXPECT_FALSE(m_dm.doesDataExist());
    EXPECT_EQ(pMenu->GetMenuItemCount(), 0u);
}

TEST_F(MainFrameTest, TooManyPracticumsListsTen)
{
    makeFrame();
    const wxString strCourse = m_files.file("course.obl");
    ASSERT_TRUE(wxCopyFile(testSourcePath("resources/obl_files/QV_Tutorial.obl"), strCourse));
    const wxString strPracticums = m_files.file("Practicums/");
    ASSERT_TRUE(wxMkdir(strPracticums, 0700));
    // There are twelve executables, named p&00 to p&11. Only ten are listed, and a message reports
    // the rest.
    for (int n = 0; n < 12; ++n) {
        const wxString strPath = strPracticums + wxString::Format("p&%02d", n);
        writeTestFile(strPath, "#!/bin/sh\n");
        ::chmod(strPath.fn_str(), 0700);
    }
    CFrameLogRecorder log;
    openThroughMenu(strCourse);
    wxMenu* pMenu = CMainFrameMenuBar::findPracticumsMenu(m_pFrame->GetMenuBar());
    EXPECT_EQ(pMenu->GetMenuItemCount(), 10u);
    EXPECT_TRUE(log.contains("Too many practicums to display."));
    // An ampersand in a name is shown, not taken as a mnemonic.
    EXPECT_TRUE(pMenu->FindItemByPosition(0)->GetItemLabelText().StartsWith("p&"));
}

TEST_F(MainFrameTest, HelpPagesReadmeTutorialAndWebSites)
{
    makeFrame();
    command(T::eCmdHelpContents);
    command(T::eCmdHelpHowDoI);
    ASSERT_EQ(m_pUser->m_browserUrls.size(), 2u);
    for (const wxString& strUrl : m_pUser->m_browserUrls) {
        ASSERT_TRUE(strUrl.StartsWith("file://")) << strUrl;
        EXPECT_TRUE(wxFileName::FileExists(wxFileName::URLToFileName(strUrl).GetFullPath())) << strUrl;
    }
    EXPECT_TRUE(m_pUser->m_browserUrls[0].EndsWith("/help/contents.html"));

    // The readme is handed to the default application as a path that exists.
    command(T::eCmdHelpReadme);
    ASSERT_EQ(m_pUser->m_defaultAppPaths.size(), 1u);
    EXPECT_TRUE(wxFileName::FileExists(m_pUser->m_defaultAppPaths[0]));
    EXPECT_TRUE(m_pUser->m_defaultAppPaths[0].EndsWith("/help/readme.txt"));
    CFrameLogRecorder log;
    // With the default-application call scripted to fail, the frame logs the execution-failed
    // message with that path.
    m_pUser->m_bDefaultAppResult = false;
    command(T::eCmdHelpReadme);
    EXPECT_TRUE(log.contains(wxString::Format(CMainFrame::kExecutionFailedMessage, m_pUser->m_defaultAppPaths[0])));

    command(T::eCmdResourcesProductSite);
    EXPECT_EQ(m_pUser->m_browserUrls.back(), CMainFrame::kDefaultProductSiteAddress);
    // A stored address that is no web page is not opened.
    m_pConfig->Write("ResourcesGroup/LibrarySiteAddress", "file:///etc/passwd");
    command(T::eCmdResourcesLibrarySite);
    EXPECT_EQ(m_pUser->m_browserUrls.back(), CMainFrame::kDefaultLibrarySiteAddress);
    m_pConfig->Write("ResourcesGroup/LibrarySiteAddress", "https://library.example/");
    command(T::eCmdResourcesLibrarySite);
    EXPECT_EQ(m_pUser->m_browserUrls.back(), "https://library.example/");

    // The tutorial opens as a course and starts reading at once.
    command(T::eCmdHelpTutorial);
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [QV_Tutorial.obl]");
    EXPECT_TRUE(m_pFrame->isReading());
}

TEST_F(MainFrameTest, ClipboardAnswerIsCachedUntilAMenuOpens)
{
    makeFrame();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("Copied words to read."));
        wxTheClipboard->Close();
    }
    // The answer is kept: after the clipboard is cleared below, Open Clipboard stays enabled until
    // a menu-open event refreshes it.
    EXPECT_TRUE(m_pFrame->isClipboardReadable(true));
    EXPECT_TRUE(enabled(T::eCmdOpenClipboard));
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    // Idle-time rules keep the answer...
    EXPECT_TRUE(enabled(T::eCmdOpenClipboard));
    // ...until the reader opens a menu.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, m_pFrame->GetMenuBar()->GetMenu(0));
    // Opening menu 0 is enough to refresh the answer.
    m_pFrame->ProcessWindowEvent(open);
    EXPECT_FALSE(enabled(T::eCmdOpenClipboard));
}

TEST_F(MainFrameTest, OpeningTheClipboardNamesTheDocumentClipboard)
{
    makeFrame();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("Copied words to read. And more of them."));
        wxTheClipboard->Close();
    }
    command(T::eCmdOpenClipboard);
    ASSERT_TRUE(m_dm.doesDataExist());
    // Clipboard text is named Clipboard, is not added to recent files and leaves the status text
    // empty.
    EXPECT_EQ(m_pFrame->GetTitle(), "Quorvel6 - [Clipboard]");
    EXPECT_EQ(m_pFrame->getFileHistory()->GetCount(), 0u);
    EXPECT_EQ(statusText(0), "");
}

TEST_F(MainFrameTest, ParagraphFontCommandsAndSettingsAtClose)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    // The font dialog answers 17 points, Restore gives 12, and the last choice of 15 points in
    // DejaVu Serif is saved when the frame closes.
    m_pUser->m_fontAnswer = wxFont(wxFontInfo(17).FaceName("DejaVu Sans"));
    command(T::eCmdParaViewFont);
    EXPECT_EQ(paraWindow()->getScreenRep().getNormalFont().GetPointSize(), 17);
    command(T::eCmdRestoreDefaultParaViewFont);
    EXPECT_EQ(paraWindow()->getScreenRep().getNormalFont().GetPointSize(), 12);
    m_pUser->m_fontAnswer = wxFont(wxFontInfo(15).FaceName("DejaVu Serif"));
    command(T::eCmdParaViewFont);
    closeFrame();
    EXPECT_EQ(m_settings.getParaViewFontPointSize(0), 15);
    EXPECT_EQ(m_settings.getParaViewFontFaceName(""), "DejaVu Serif");
}

TEST_F(MainFrameTest, ClosingWhileReadingEndsTheEngineAndGivesTheScreenSaverBack)
{
    makeFrame();
    // The engine gets the frame but no views. Closing while reading must end its worker thread and
    // give the screen saver back.
    ASSERT_TRUE(m_tm.initialize(&m_dm, m_pFrame, nullptr, nullptr));
    ASSERT_TRUE(m_tm.hasThread());
    openThroughMenu(writeText("long.txt", longText(100)));
    command(T::eCmdQuorReadFromSelection);
    ASSERT_TRUE(m_pFrame->isReading());
    closeFrame();
    EXPECT_FALSE(m_tm.hasThread());
    EXPECT_EQ(m_screenSaverCalls.back(), true);
}

TEST_F(MainFrameTest, ScreenGrabOfTheFrameWithADocument)
{
    makeFrame(true, wxSize(1000, 640));
    openThroughMenu(writeText("story.txt", kStory));
    select("dog");
    m_pFrame->updateCommandStates();
    // The toolbar's pictures are drawn: the play tool's amber shows.
    const wxRect toolbar = m_pFrame->GetToolBar()->GetScreenRect();
    wxImage bar;
    int nAmber = 0;
    // The toolbar is grabbed again until more than 20 pixels are amber (red over 200, green
    // between 130 and 190, blue under 100), because its pictures may appear after the first grab.
    EXPECT_TRUE(waitFor([&] {
        bar = grabScreenRect(toolbar);
        nAmber = 0;
        for (int y = 0; y < bar.GetHeight(); ++y) {
            for (int x = 0; x < bar.GetWidth(); ++x) {
                const wxColour c = pixelAt(bar, x, y);
                nAmber += c.Red() > 200 && c.Green() > 130 && c.Green() < 190 && c.Blue() < 100;
            }
        }
        return nAmber > 20;
    })) << nAmber << " amber pixels";
    saveGrab(grabScreenRect(m_pFrame->GetScreenRect()), "mainframe_document");
    // The toolbar grab is enlarged three times with nearest-neighbour scaling, so single pixels
    // stay sharp.
    saveGrab(bar.Scale(bar.GetWidth() * 3, bar.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST), "mainframe_toolbar_x3");
}

}  // namespace

namespace {

// Opens each menu with the mouse, as the reader does, and grabs it.
TEST_F(MainFrameTest, ScreenGrabsOfTheMenus)
{
    makeFrame(true, wxSize(1000, 640));
    openThroughMenu(writeText("story.txt", kStory));
    select("dog");
    wxUIActionSimulator sim;
    wxMenuBar* pMenuBar = m_pFrame->GetMenuBar();
    const char* const kNames[] = {"file", "edit", "markup", "navigate", "view", "options"};
    int nOpened = 0;
    for (int nMenu = 0; nMenu < int(WXSIZEOF(kNames)); ++nMenu) {
        // The titles lie left to right; the menu bar's own rectangle is
        // enough to find each one by its label's width.
        wxClientDC dc(pMenuBar);
        // A title's x is the sum of the label widths of the titles before it, plus 18 pixels each.
        // The click lands 12 pixels into the title at half the bar's height.
        int nX = 0;
        for (int n = 0; n < nMenu; ++n)
            nX += dc.GetTextExtent(wxMenuItem::GetLabelText(pMenuBar->GetMenuLabel(n))).x + 18;
        const wxPoint title = pMenuBar->ClientToScreen(wxPoint(nX + 12, pMenuBar->GetSize().y / 2));
        // The area grabbed is 760 by 420 pixels from the frame's top-left corner.
        const wxRect area(m_pFrame->GetScreenPosition(), wxSize(760, 420));
        const wxImage before = grabScreenRect(area);
        // How much of the picture below the title differs from before.
        const auto changed = [&](const wxImage& grab) {
            int nChanged = 0;
            // Pixels in rows 60 to 199 and 150 columns from the title's x are compared with the
            // grab before the click. More than 500 differing pixels counts as an open menu.
            for (int y = 60; y < 200; ++y) {
                for (int x = nX; x < nX + 150 && x < grab.GetWidth(); ++x)
                    nChanged += pixelAt(grab, x, y) != pixelAt(before, x, y);
            }
            return nChanged;
        };
        sim.MouseMove(title);
        // The click waits until the pointer has reached the title.
        waitFor([&title] { return wxGetMousePosition() == title; });
        sim.MouseClick();
        // The open menu changes the picture below its title.
        wxImage grab;
        // waitFor's result adds one for each menu seen open.
        nOpened += waitFor([&] {
            grab = grabScreenRect(area);
            return changed(grab) > 500;
        });
        saveGrab(grab, wxString("mainframe_menu_") + kNames[nMenu]);
        // Escape closes the menu, and the loop waits for the picture to return before moving to
        // the next title.
        sim.Char(WXK_ESCAPE);
        // Closed again before the next title is clicked.
        waitFor([&] { return changed(grabScreenRect(area)) < 500; });
    }
    // All six menus must have been seen open.
    EXPECT_EQ(nOpened, int(WXSIZEOF(kNames)));
}

}  // namespace

#include "updatecheck/vetstore/tests/UpdateTestServer.h"
#include "vetstore/VerifyManager.h"

namespace {

TEST_F(MainFrameTest, CheckForUpdateShowsTheAnswerOrTheConnectionMessage)
{
    CUpdateTestServer server;
    ASSERT_NE(server.port(), 0);
    CVerifyManager verifyManager;
    ASSERT_TRUE(verifyManager.initialize(&m_dm, &m_constants));
    verifyManager.setConfig(m_pConfig);
    // The checker reads host and port from the configuration. The port changed below is used by
    // the next check.
    m_pConfig->Write("UpdateCheckGroup/ServerHost", "127.0.0.1");
    m_pConfig->Write("UpdateCheckGroup/ServerPort", long(server.port()));
    makeFrame();
    CMainFrame::CManagers managersWithCheck = m_pFrame->getManagers();
    managersWithCheck.m_pVerifyManager = &verifyManager;
    // A frame of its own, so the checker is among its managers.
    closeFrame();
    m_pFrame = new CMainFrame(managersWithCheck, NULL, wxID_ANY, "Quorvel6", wxPoint(10, 10), wxSize(800, 600));
    auto pInteraction = std::make_unique<CRecordingInteraction>();
    m_pUser = pInteraction.get();
    m_pFrame->setInteraction(std::move(pInteraction));
    m_pFrame->setOsSpecific(std::make_unique<CRecordingFrameOs>(&m_screenSaverCalls));
    ASSERT_TRUE(m_pFrame->createViews());
    ASSERT_TRUE(m_pFrame->initPanelsAndSettings());

    // The server's reply is turned into one modal dialog titled QV Update Check.
    server.setReply(httpReply("HTTP/1.0 200 OK",
                              updateReplyXml("<version>01.00</version><return_code>100</return_code>"
                                             "<error_identifier_str>current</error_identifier_str>"
                                             "<error_msg_str></error_msg_str>")));
    command(T::eCmdCheckForUpdate);
    ASSERT_EQ(m_pUser->m_modalTitles.size(), 1u);
    EXPECT_EQ(m_pUser->m_modalTitles[0], "QV Update Check");

    // A port that refuses connections gives exactly one message and no new modal dialog.
    CRefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    m_pConfig->Write("UpdateCheckGroup/ServerPort", long(refusing.port()));
    CMessageRecorder messages;
    command(T::eCmdCheckForUpdate);
    EXPECT_EQ(m_pUser->m_modalTitles.size(), 1u);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_FALSE(messages.lastText().empty());
}

TEST_F(MainFrameTest, DebugMenuCommands)
{
    makeFrame(true);
    openThroughMenu(writeText("story.txt", kStory));
    const struct {
        int m_nIndex;
        int m_nView;
    } kViews[] = {{T::eCmdDisplayLogoView, CMainFrame::eLogoView}, {T::eCmdDisplayTurboView, CMainFrame::eTurboView},
                  {T::eCmdDisplayTOCView, CMainFrame::eTOCView}, {T::eCmdDisplayParaView, CMainFrame::eParaView}};
    // Each debug display command shows its view directly, even the turbo and contents views.
    for (const auto& c : kViews) {
        command(c.m_nIndex);
        EXPECT_EQ(m_pFrame->getShownView(), c.m_nView) << c.m_nIndex;
    }
    // The paragraph view answers the display event it is sent.
    CMessageRecorder messages;
    // The display event is answered through the message recorder, so the test waits for it.
    command(T::eCmdParaViewDisplayEvent);
    EXPECT_TRUE(waitFor([&messages] { return !messages.empty(); }));
    EXPECT_EQ(messages.lastText(), "OnParaViewDisplay entered...");

    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject("some words"));
        wxTheClipboard->Close();
    }
    // After Empty Clipboard, a fresh query finds nothing to read.
    command(T::eCmdEmptyClipboard);
    EXPECT_FALSE(m_pFrame->isClipboardReadable(true));

    // The file dialog answers with the help contents page, and the HTML test dialog opens with the
    // HTML-only filter.
    m_pUser->m_filePaths.push_back(m_pFrame->getHelpFilePath(CMainFrame::kHelpContentsFileName));
    command(T::eCmdHtmlWindow);
    EXPECT_EQ(m_pUser->m_fileDialogs.back().m_arrFilters, wxArrayString(1, "HTML Files (*.html)|*.html"));
    ASSERT_FALSE(m_pUser->m_modalTitles.empty());
    EXPECT_EQ(m_pUser->m_modalTitles.back(), "HTML Test");
}

TEST_F(MainFrameTest, ReturnToPreviousAppNeedsTheExternalAppFlag)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    // Without the external-app flag the command is disabled, and sending it anyway does not
    // minimise the frame.
    EXPECT_FALSE(enabled(T::eCmdReturnToPreviousApp));
    command(T::eCmdReturnToPreviousApp);
    EXPECT_FALSE(m_pFrame->IsIconized());
    m_dm.setExternalAppFlag(true);
    wxToolBar* pToolBar = m_pFrame->GetToolBar();
    // updateCommandStates runs the enable rules at once, so the toolbar follows the flag without
    // waiting for idle time.
    m_pFrame->updateCommandStates();
    EXPECT_TRUE(pToolBar->GetToolEnabled(T::getMenuCommandId(T::eCmdReturnToPreviousApp)));
    // From the turbo view: stop there, then step aside.
    command(T::eCmdQuorReadFromSelection);
    wxCDataInfoListNode* pWord = findWord(m_dm, "mat.");
    // The engine's return message stops reading at "mat.", shows the paragraph view and keeps that
    // word as the last one read.
    postEngineEvent(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, pWord);
    EXPECT_FALSE(m_pFrame->isReading());
    EXPECT_EQ(m_pFrame->getShownView(), CMainFrame::eParaView);
    // (Minimising needs a window manager, which the test display lacks.)
    EXPECT_EQ(m_pFrame->getLastTurboWordNode(), pWord);
}

}  // namespace

#include <wx/listctrl.h>
#include <wx/spinctrl.h>

#include "app/DogearsViewerDlg.h"
#include "app/GotoPageDlg.h"
#include "app/NoteDlg.h"
#include "app/SpeedDlg.h"

namespace {

// Returns the first direct child of the given type, or null. Grandchildren are not searched.
template <class TControl>
TControl* findChild(wxWindow* pParent)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        if (auto* pControl = dynamic_cast<TControl*>(pChild))
            return pControl;
    }
    return nullptr;
}

TEST_F(MainFrameTest, SpeedGotoPageAndViewerDialogsActOnTheirResults)
{
    makeFrame();
    openThroughMenu(writeText("long.txt", longText(190)));
    select("Sentence");

    // Speed: the reader picks 400.
    m_pUser->m_modalHandler = [](wxDialog& dialog) {
        auto* pSpeed = dynamic_cast<CSpeedDlg*>(&dialog);
        if (!pSpeed)
            return int(wxID_CANCEL);
        findChild<wxSpinCtrl>(pSpeed)->SetValue(400);
        return pSpeed->TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
    command(T::eCmdSpeed);
    EXPECT_EQ(m_pUser->m_modalTitles.back(), "Set Speed");
    EXPECT_EQ(m_tm.getTargetSpeed(), 400);
    // The toolbar shows it with the view's next paint.
    EXPECT_TRUE(waitFor([this] { return m_pFrame->getMainToolBar().getSpeedLabel()->GetLabel() == "WPM: 400"; }))
        << m_pFrame->getMainToolBar().getSpeedLabel()->GetLabel();

    // Goto Page 3.
    m_pUser->m_modalHandler = [](wxDialog& dialog) {
        auto* pGoto = dynamic_cast<CGotoPageDlg*>(&dialog);
        if (!pGoto)
            return int(wxID_CANCEL);
        // The dialog's values are loaded into its controls before 3 is set and read back.
        pGoto->TransferDataToWindow();
        findChild<wxSpinCtrl>(pGoto)->SetValue(3);
        return pGoto->TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
    command(T::eCmdGotoPage);
    EXPECT_EQ(m_pUser->m_modalTitles.back(), "Goto Page");
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 3u);

    // A dog-ear on page 4, reached again through the viewer's Goto.
    m_pFrame->gotoPage(4);
    wxCDataInfoListNode* pPageFour = m_pFrame->getSelectedNode();
    command(T::eCmdCreateDogear);
    m_pFrame->gotoPage(1);
    m_pUser->m_modalHandler = [](wxDialog& dialog) {
        auto* pViewer = dynamic_cast<CDogearsViewerDlg*>(&dialog);
        // The handler cancels unless the viewer lists exactly the one dog-ear, then selects row 0
        // and returns the viewer's goto result.
        if (!pViewer || pViewer->getListCtrl()->GetItemCount() != 1)
            return int(wxID_CANCEL);
        pViewer->getListCtrl()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return int(CMarkupViewerDlg::kGotoResult);
    };
    command(T::eCmdDogearsViewer);
    EXPECT_EQ(m_pUser->m_modalTitles.back(), "Dog-ears Viewer");
    EXPECT_EQ(m_pFrame->getCurrentPageNum(), 4u);
    EXPECT_NE(m_pFrame->getSelectedNode(), nullptr);
    (void)pPageFour;
}

TEST_F(MainFrameTest, UserNotesAndNotesFont)
{
    makeFrame();
    openThroughMenu(writeText("story.txt", kStory));
    CFrameLogRecorder log;
    command(T::eCmdCreateUserNote);  // nothing selected: disabled, and silent
    EXPECT_EQ(m_dm.getUserNotesManager()->getDataColl().size(), 0u);
    select("dog");
    {
        // While closer lives it collects the titles of the modal dialogs that appear. After the
        // scope, one note and one note reference exist.
        CModalCloser closer;
        command(T::eCmdCreateUserNote);
        ASSERT_TRUE(waitFor([&closer] { return !closer.m_titles.empty(); }));
        ASSERT_EQ(closer.m_titles.size(), 1u);
        EXPECT_EQ(closer.m_titles[0], "User Note");
    }
    EXPECT_EQ(m_dm.getUserNotesManager()->getDataColl().size(), 1u);
    EXPECT_EQ(countItems(m_dm, eDITUserNoteRef), 1u);
    EXPECT_TRUE(enabled(T::eCmdSaveUserNotes));

    // The notes font follows the dialog's answer of 16 points, and Restore gives 12-point Arial.
    m_pUser->m_fontAnswer = wxFont(wxFontInfo(16).FaceName("DejaVu Sans"));
    command(T::eCmdNotesFont);
    EXPECT_EQ(CNoteDlg::getNotesFontPointSize(), 16);
    EXPECT_EQ(CNoteDlg::getNotesFontFaceName(), "DejaVu Sans");
    command(T::eCmdRestoreDefaultNotesFont);
    EXPECT_EQ(CNoteDlg::getNotesFontPointSize(), 12);
    EXPECT_EQ(CNoteDlg::getNotesFontFaceName(), "Arial");
}

TEST_F(MainFrameTest, DogearsMadeWhileTheEngineWalksAreWhole)
{
    makeFrame();
    // The engine posts to the frame only; nothing waits for a drawing.
    ASSERT_TRUE(m_tm.initialize(&m_dm, m_pFrame, nullptr, nullptr));
    openThroughMenu(writeText("long.txt", longText(150)));
    select("Sentence", 3);
    // The walk runs on the worker thread while the reader dog-ears words.
    m_tm.setTargetSpeed(CTurboManager::kMaxWpmSpeed);
    CTurboCommandEvent start(EVT_TURBO_COMMAND_START_MSG);
    start.m_pDataInfoListNode = m_dm.getDataHeadNode();
    start.m_nDocumentGeneration = m_dm.getDocumentGeneration();
    // The start goes straight to the engine's queue from the head with the current generation. The
    // worker then walks while the main thread edits the list.
    wxQueueEvent(&m_tm, start.Clone());
    pumpEvents(50);
    // Forty sentence moves, each followed by a dog-ear, run against the walk, and each must add
    // one reference.
    for (int n = 0; n < 40; ++n) {
        command(T::eCmdForwardSentence);
        command(T::eCmdCreateDogear);
    }
    // stopAndWait ends the walk before the list is checked.
    m_tm.stopAndWait();
    EXPECT_EQ(countItems(m_dm, eDITDogearRef), 40u);
    // The list is whole: every node's neighbours point back at it.
    size_t nCount = 0;
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        ++nCount;
        if (pNode->GetNext()) {
            ASSERT_EQ(pNode->GetNext()->GetPrevious(), pNode);
        }
    }
    // Counting from the head must equal the manager's size, so no node was lost or added twice.
    EXPECT_EQ(nCount, m_dm.getDataSize());
}

}  // namespace
