/*
 * Checks the dog-ear and highlight viewer dialogs against a document loaded through the shared
 * dialog fixture. Each test loads words and adds markers or highlighted ranges through the data
 * manager. It then builds a viewer, calls initialize() and reads the viewer's list control and
 * buttons. Interaction runs either directly on a viewer that is never shown, or inside runModal,
 * whose callback clicks buttons or sends list events while the dialog is modal. The modal result,
 * the viewer's selection and the rendered document afterwards show what the viewer did.
 */
#include <wx/button.h>
#include <wx/listctrl.h>

#include "DialogTestSupport.h"
#include "app/DogearsViewerDlg.h"
#include "app/HighlightsViewerDlg.h"

namespace {

// Adds shorthand on top of the dialog fixture for placing markers and for reading or selecting
// list rows.
class MarkupViewersTest : public CDialogTest {
protected:
    // Inserts a dog-ear after pNode and returns the new marker node; the insert is only an EXPECT,
    // so on failure the test goes on with NULL returned.
    wxCDataInfoListNode* dogearAfter(wxCDataInfoListNode* pNode)
    {
        wxCDataInfoListNode* pDogear = NULL;
        EXPECT_TRUE(m_dm.appendDogearAt(pNode, &pDogear));
        return pDogear;
    }
    // Toggles highlight over the words from strFrom to strTo; an ASSERT inside a void helper only
    // returns from the helper, so the calling test keeps running after a failure.
    void highlight(const wxString& strFrom, const wxString& strTo)
    {
        ASSERT_TRUE(m_dm.toggleHighlightStyleForRange(word(strFrom), word(strTo)));
    }
    static wxString cell(wxListCtrl* pList, long lRow, int nColumn) { return pList->GetItemText(lRow, nColumn); }
    // Sets only the selected flag of the row, since mask and state are both wxLIST_STATE_SELECTED;
    // focus and the other states are left as they were.
    static void selectRow(wxListCtrl* pList, long lRow)
    {
        pList->SetItemState(lRow, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
};

// ---- Dog-ears ----------------------------------------------------------------------

TEST_F(MarkupViewersTest, DogearsAreListedWithPageAndContext)
{
    // Three hundred numbered words, so the third dog-ear, after w290, falls on page 2 as the
    // expected rows show.
    loadText(numberedWords(300));
    // At the very start (after the first page mark), mid-text and on page 2.
    dogearAfter(m_dm.getDataHeadNode());
    dogearAfter(word("w5"));
    dogearAfter(word("w290"));
    CDogearsViewerDlg viewer(&m_dm, NULL, wxID_ANY, "Dog-ears Viewer");
    ASSERT_TRUE(viewer.initialize());
    wxListCtrl* pList = viewer.getListCtrl();
    // One row per dog-ear, in document order.
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->GetColumnCount(), 3);
    wxListItem column;
    // In a plain document column 1 is headed by page; the email test below shows it headed by
    // email number instead.
    pList->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "Page Number");
    struct Row {
        const char* pszNumber;
        const char* pszPage;
        const char* pszContext;
    };
    // Context is up to three words ending at the marker plus three after, each followed by a
    // space: after w5 that gives w3 w4 w5 and then w6 w7 w8; the marker after the head node has no
    // word before it, so only w1 w2 w3 appear.
    const Row rows[] = {
        {"Dog001", "1", "w1 w2 w3 "},
        {"Dog002", "1", "w3 w4 w5 w6 w7 w8 "},
        {"Dog003", "2", "w288 w289 w290 w291 w292 w293 "},
    };
    for (long lRow = 0; lRow < 3; ++lRow) {
        EXPECT_EQ(cell(pList, lRow, 0), rows[lRow].pszNumber);
        EXPECT_EQ(cell(pList, lRow, 1), rows[lRow].pszPage);
        EXPECT_EQ(cell(pList, lRow, 2), rows[lRow].pszContext);
    }
    // From the menu nothing is selected, so Remove and Goto start disabled.
    EXPECT_FALSE(viewer.FindWindow(CDogearsViewerDlg::kRemoveButtonId)->IsEnabled());
    EXPECT_FALSE(viewer.FindWindow(CDogearsViewerDlg::kGotoButtonId)->IsEnabled());
    // With no node to look for, selectRowOfNode reports failure and the list stays unselected.
    EXPECT_FALSE(viewer.selectRowOfNode(NULL));
}

// An empty word between one and two adds nothing to the context, not even a separator space.
TEST_F(MarkupViewersTest, EmptyWordsAreSkippedInTheContext)
{
    loadText("one two");
    m_dm.insertDataInfoAfterNode(word("one"), new CDITWord(""));
    wxCDataInfoListNode* pDogear = dogearAfter(word("two"));
    // contextText is static and works from the manager and the marker alone, so no dialog is
    // needed.
    EXPECT_EQ(CDogearsViewerDlg::contextText(m_dm, pDogear), "one two ");
}

// With the email list active, the second column counts mails from 1, although the first email item
// is built with 0.
TEST_F(MarkupViewersTest, InAnEmailDocumentTheFirstMailCountsAsOne)
{
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    m_dm.addData(new CDITEmailItem(0));
    loadText("first mail", false);
    m_dm.addData(new CDITEmailItem(1));
    CDocBuilder::appendText(m_dm, " second mail");
    dogearAfter(word("first"));
    dogearAfter(word("second"));
    CDogearsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    wxListItem column;
    viewer.getListCtrl()->GetColumn(1, column);
    EXPECT_EQ(column.GetText(), "Email Number");
    // The dog-ear in the mail built with item 0 shows as 1, the next as 2.
    EXPECT_EQ(cell(viewer.getListCtrl(), 0, 1), "1");
    EXPECT_EQ(cell(viewer.getListCtrl(), 1, 1), "2");
}

TEST_F(MarkupViewersTest, OpenedFromAMarkerTheDogearIsSelectedAndCanBeRemoved)
{
    loadText(numberedWords(20));
    dogearAfter(word("w2"));
    wxCDataInfoListNode* pMarker = dogearAfter(word("w9"));
    // Clears the dog-ear store's flag, so the flags read after Remove reflect the removal rather
    // than the markers just added.
    m_dm.getDogearManager()->setModifiedFlag(false);
    CDogearsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    // Selecting the marker's row is what the frame does when the viewer is opened from a marker;
    // it is also what enables Remove.
    ASSERT_TRUE(viewer.selectRowOfNode(pMarker));
    wxCDataInfoListNode* pSelected = NULL;
    ASSERT_TRUE(viewer.getSelectedNode(&pSelected));
    EXPECT_EQ(pSelected, pMarker);
    EXPECT_TRUE(viewer.FindWindow(CDogearsViewerDlg::kRemoveButtonId)->IsEnabled());
    // runModal shows the viewer modally and runs the callback while it is up; the buttons clicked
    // there decide the returned code.
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        saveScreenGrab(&dlg, "dogears_viewer");
        simulateClick(dlg.FindWindow(CDogearsViewerDlg::kRemoveButtonId));
        auto& dogears = static_cast<CDogearsViewerDlg&>(dlg);
        EXPECT_EQ(dogears.getListCtrl()->GetItemCount(), 1);
        // After the removal no row is selected, so Remove is disabled again.
        EXPECT_FALSE(dlg.FindWindow(CDogearsViewerDlg::kRemoveButtonId)->IsEnabled());
        simulateClick(dlg.FindWindow(CDogearsViewerDlg::kDoneButtonId));
    });
    EXPECT_EQ(nResult, wxID_OK);
    // Both the viewer and the document report the change, so the frame can ask for a save.
    EXPECT_TRUE(viewer.getModifiedFlag());
    EXPECT_TRUE(m_dm.getModifiedFlag());
    // The second marker is gone from the rendered text and the first still follows w2.
    EXPECT_EQ(CDocBuilder::render(m_dm).Find("{Dog2}"), wxNOT_FOUND);
    EXPECT_NE(CDocBuilder::render(m_dm).Find("w2{Dog1}"), wxNOT_FOUND);
}

// Activating a row, as a double-click or Enter would, ends the modal loop with kGotoResult and
// leaves that row's node readable afterwards.
TEST_F(MarkupViewersTest, ActivatingADogearRowGoesToIt)
{
    loadText(numberedWords(20));
    wxCDataInfoListNode* pDogear = dogearAfter(word("w12"));
    CDogearsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        wxListCtrl* pList = static_cast<CDogearsViewerDlg&>(dlg).getListCtrl();
        selectRow(pList, 0);
        // Builds the activation event by hand and hands it straight to the list's own handlers.
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, pList->GetId());
        activated.SetEventObject(pList);
        activated.m_itemIndex = 0;
        pList->HandleWindowEvent(activated);
    });
    EXPECT_EQ(nResult, CDogearsViewerDlg::kGotoResult);
    wxCDataInfoListNode* pSelected = NULL;
    ASSERT_TRUE(viewer.getSelectedNode(&pSelected));
    EXPECT_EQ(pSelected, pDogear);
}

// ---- Highlights --------------------------------------------------------------------

TEST_F(MarkupViewersTest, PassagesRunFromWordToWordAcrossNonWords)
{
    // Highlighted words separated only by non-words form one passage, and a plain word ends a
    // passage.
    loadText("a b c d e f g h i j k");
    highlight("a", "b");  // a and b, only a space between: one passage
    highlight("d", "d");
    highlight("f", "f");  // e is a plain word: d and f are two passages
    highlight("j", "k");  // the document's last words
    CHighlightsViewerDlg viewer(&m_dm, NULL, wxID_ANY, "Highlites Viewer");
    ASSERT_TRUE(viewer.initialize());
    wxListCtrl* pList = viewer.getListCtrl();
    EXPECT_EQ(pList->GetColumnCount(), 2);
    ASSERT_EQ(pList->GetItemCount(), 4);
    // Each context starts at the passage's first word and runs to six words where the text allows:
    // a–b gives a b c d e f, while j–k at the end gives only j k.
    const char* const contexts[] = {"a b c d e f ", "d e f g h i ", "f g h i j k ", "j k "};
    for (long lRow = 0; lRow < 4; ++lRow) {
        // All four passages are on page 1.
        EXPECT_EQ(cell(pList, lRow, 0), "1");
        EXPECT_EQ(cell(pList, lRow, 1), contexts[lRow]);
    }
    // At least one passage exists, so Save to File is enabled.
    EXPECT_TRUE(viewer.FindWindow(CHighlightsViewerDlg::kSaveToFileButtonId)->IsEnabled());
}

TEST_F(MarkupViewersTest, WithoutHighlightsTheListIsEmptyAndNothingCanBeSaved)
{
    loadText("plain words only");
    CHighlightsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    EXPECT_EQ(viewer.getListCtrl()->GetItemCount(), 0);
    // With no rows, Save to File and Goto both stay disabled.
    EXPECT_FALSE(viewer.FindWindow(CHighlightsViewerDlg::kSaveToFileButtonId)->IsEnabled());
    EXPECT_FALSE(viewer.FindWindow(CHighlightsViewerDlg::kGotoButtonId)->IsEnabled());
}

TEST_F(MarkupViewersTest, RemovingAHighlightClearsItsPassageOnly)
{
    loadText("a b c d e f");
    highlight("a", "b");
    highlight("d", "e");
    // Cleared so that only the Remove click can set the flag again.
    m_dm.setModifiedFlag(false);
    CHighlightsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        wxListCtrl* pList = static_cast<CHighlightsViewerDlg&>(dlg).getListCtrl();
        selectRow(pList, 0);
        saveScreenGrab(&dlg, "highlights_viewer");
        simulateClick(dlg.FindWindow(CHighlightsViewerDlg::kRemoveButtonId));
        EXPECT_EQ(pList->GetItemCount(), 1);
        simulateClick(dlg.FindWindow(CHighlightsViewerDlg::kDoneButtonId));
    });
    EXPECT_EQ(nResult, wxID_OK);
    EXPECT_TRUE(viewer.getModifiedFlag());
    EXPECT_TRUE(m_dm.getModifiedFlag());
    // Rendering with true marks highlighted words with asterisks; cutting after the first '}' and
    // before the last '{' keeps only the body, where d and e stay marked and a, b are plain.
    EXPECT_EQ(CDocBuilder::render(m_dm, true).AfterFirst('}').BeforeLast('{'), "a b c *d* *e* f");
}

TEST_F(MarkupViewersTest, GotoGivesThePassagesFirstWord)
{
    loadText("a b c d e f");
    highlight("c", "d");
    CHighlightsViewerDlg viewer(&m_dm, NULL);
    ASSERT_TRUE(viewer.initialize());
    // A passage's row is found by its first word.
    ASSERT_TRUE(viewer.selectRowOfNode(word("c")));
    const int nResult = runModal(viewer, [](wxDialog& dlg) {
        simulateClick(dlg.FindWindow(CHighlightsViewerDlg::kGotoButtonId));
    });
    EXPECT_EQ(nResult, CHighlightsViewerDlg::kGotoResult);
    wxCDataInfoListNode* pNode = NULL;
    ASSERT_TRUE(viewer.getSelectedNode(&pNode));
    // Goto hands back the passage's first word, c, rather than its last.
    EXPECT_EQ(pNode, word("c"));
}

TEST_F(MarkupViewersTest, HighlightsAreExportedToTheChosenFile)
{
    loadText("alpha beta gamma delta");
    highlight("beta", "gamma");
    // The frame's save command uses a viewer that is never shown.
    CHighlightsViewerDlg viewer(&m_dm, NULL);
    const wxString strPath = m_filesDir.file("marks.txt");
    wxString strDefaultName;
    bool bSaved = false;
    // wxTEST_DIALOG runs saveToFile while answering the file dialog it opens with strPath and OK,
    // and captures the default file name that dialog proposed.
    wxTEST_DIALOG(bSaved = viewer.saveToFile(), expectFileDialog(strPath, wxID_OK, nullptr, nullptr, &strDefaultName));
    EXPECT_TRUE(bSaved);
    EXPECT_EQ(strDefaultName, "highlites.txt");
    // Only the highlighted passage is written, not the rest of the text.
    EXPECT_NE(readTestFile(strPath).find("beta gamma"), std::string::npos);
    EXPECT_EQ(readTestFile(strPath).find("alpha"), std::string::npos);
}

}  // namespace
