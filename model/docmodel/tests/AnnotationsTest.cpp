/*
 * Tests the data manager's annotations on documents built by CDocBuilder: pages of 280 words, page
 * lookups, dog-ears, highlights and user notes, and edits made while a second thread walks the
 * words under the model lock. Each test fills a fresh manager over a temporary folder with text,
 * then checks the rendered form, where {pageN}…{/pageN}, {DogN}, {NN} and *word* mark pages,
 * dog-ears, notes and highlights. Most tests also check the modified flag: edits by the reader set
 * it, while page making and refused calls leave it alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AssertRecorder.h"
#include "DocBuilder.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"

namespace {

class AnnotationsTest : public ::testing::Test {
protected:
    // The manager must initialize before any test body runs; an ASSERT here ends the test instead
    // of running it on a half-made model.
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/opt/quorvel")); }

    // nOccurrence counts from 1, so the second "w300" of a doubled text is word("w300", 2).
    wxCDataInfoListNode* word(const char* pszWord, size_t nOccurrence = 1) const
    {
        return CDocBuilder::findWordNode(m_dm, pszWord, nOccurrence);
    }

    wxString rendered() const { return CDocBuilder::render(m_dm, true); }

    // "w1 w2 ... wN"
    static wxString numberedWords(int iCount)
    {
        // For example, numberedWords(3) gives "w1 w2 w3" with no leading or trailing blank, so a
        // caller that appends a second run adds its own " ".
        wxString strText;
        for (int i = 1; i <= iCount; ++i)
            strText << (i > 1 ? " " : "") << "w" << i;
        return strText;
    }

    wxUint32 pageOf(const char* pszWord, size_t nOccurrence = 1) const
    {
        // 0 stands for "no page", since page numbers start at 1.
        wxUint32 uiPage = 0;
        return m_dm.getPageNum(word(pszWord, nOccurrence), uiPage) ? uiPage : 0;
    }

    std::vector<wxUint32> userNoteNumbers()
    {
        // The note numbers in store order; the note tests compare them after removals to see which
        // rows went.
        std::vector<wxUint32> numbers;
        const CNoteDataArray& notes = m_dm.getUserNotesManager()->getDataColl();
        for (size_t i = 0; i < notes.GetCount(); ++i)
            numbers.push_back(notes[i].getNum());
        return numbers;
    }

    // Declared before m_dm: members are built in declaration order, so the folder exists when the
    // manager is given its path.
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
};

// ---- Pages ---------------------------------------------------------------------

TEST_F(AnnotationsTest, VirtualPagesHold280Words)
{
    const struct {
        wxString strText;
        wxUint16 uiPages;
        const char* pszStart;   // how the rendered document begins
        const char* pszInside;  // a piece it holds
        const char* pszEnd;     // and how it ends
    } rows[] = {
        {numberedWords(600), 3, "{page1}w1 w2", "w560{/page2}{page3} w561", "w599 w600{/page3}"},
        {numberedWords(560) + "\n", 3, "{page1}w1 w2", "w280{/page1}{page2} w281", "w560{/page2}{page3}\n{/page3}"},
        {numberedWords(560), 2, "{page1}w1 w2", "w280{/page1}{page2} w281", "w559 w560{/page2}"},
        {"", 0, "", "", ""},
        {" ", 1, "{page1} {/page1}", "", "{page1} {/page1}"},
    };
    // 600 words give pages of 280, 280 and 40. 560 words fill exactly two pages. A trailing
    // newline after 560 words opens a third page holding only that newline. Empty text makes no
    // page at all, and a lone blank makes one page.
    for (const auto& row : rows) {
        // Resets the model between rows, so each row's page count starts from nothing again.
        m_dm.initPerFileParams();
        CDocBuilder::appendText(m_dm, row.strText);
        m_dm.generateVirtualPages();
        EXPECT_EQ(m_dm.getPageManager()->getNumPages(), row.uiPages);
        const wxString strOut = rendered();
        EXPECT_TRUE(strOut.StartsWith(row.pszStart)) << strOut.Left(40);
        EXPECT_TRUE(strOut.Contains(row.pszInside)) << row.pszInside;
        EXPECT_TRUE(strOut.EndsWith(row.pszEnd)) << strOut.Right(40);
        // Making pages is no change of the reader's.
        EXPECT_FALSE(m_dm.getModifiedFlag());
    }
}

TEST_F(AnnotationsTest, PageNumbersOfA600WordDocument)
{
    CDocBuilder::appendText(m_dm, numberedWords(600));
    m_dm.generateVirtualPages();
    // Page 1 ends after the 280th word; the next page's start reference and then the blank before
    // w281 follow.
    EXPECT_TRUE(rendered().Contains("w280{/page1}{page2} w281"));
    EXPECT_TRUE(rendered().EndsWith("w600{/page3}"));

    const struct {
        const char* pszWord;
        wxUint32 uiPage;
    } rows[] = {{"w1", 1}, {"w280", 1}, {"w281", 2}, {"w560", 2}, {"w561", 3}, {"w600", 3}};
    // The words on each side of both page breaks, at 280/281 and 560/561.
    for (const auto& row : rows)
        EXPECT_EQ(pageOf(row.pszWord), row.uiPage) << row.pszWord;

    // A node between two pages counts to the page before it.
    wxCDataInfoListNode* pEndOfFirst = word("w280")->GetNext();
    wxUint32 uiPage = 0;
    // The end-page reference after w280 counts to page 1, and the start-page reference after it
    // counts to page 2.
    ASSERT_TRUE(m_dm.getPageNum(pEndOfFirst, uiPage));
    EXPECT_EQ(uiPage, 1u);
    ASSERT_TRUE(m_dm.getPageNum(pEndOfFirst->GetNext(), uiPage));
    EXPECT_EQ(uiPage, 2u);

    wxCDataInfoListNode* pFound = NULL;
    // The node found for page 2 is its start-page reference.
    ASSERT_TRUE(m_dm.getDataInfoListNodeForPage(2, &pFound));
    EXPECT_EQ(pFound, pEndOfFirst->GetNext());
    pFound = NULL;
    // Only three pages exist, so page 4 fails and pFound stays NULL.
    EXPECT_FALSE(m_dm.getDataInfoListNodeForPage(4, &pFound));
    EXPECT_EQ(pFound, nullptr);
}

TEST_F(AnnotationsTest, CuttingPagesAgainReplacesTheOldOnes)
{
    // A second import into one model cuts its pages a second time; the
    // first cut's references must not outlive their records.
    CDocBuilder::appendText(m_dm, numberedWords(300));
    // 300 words are cut into two pages.
    m_dm.generateVirtualPages();
    CDocBuilder::appendText(m_dm, " " + numberedWords(300));
    // Now 600 words, cut into three pages. Three start and three end references remain, and the
    // page list holds exactly those six records, so none of the first cut's survives.
    m_dm.generateVirtualPages();
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 3u);
    size_t nReferences = 0;
    for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getDataInfoType() == eDITPageInfoRef)
            ++nReferences;
        wxUint32 uiPage = 0;
        if (m_dm.getPageNum(pNode, uiPage)) {
            EXPECT_LE(uiPage, 3u);
        }
    }
    EXPECT_EQ(nReferences, 6u);
    EXPECT_EQ(m_dm.getPageManager()->getPageInfo()->GetCount(), 6u);
    EXPECT_TRUE(rendered().StartsWith("{page1}w1 w2"));
    EXPECT_EQ(pageOf("w281"), 2u);
    // The second "w300" is the 600th word, on page 3.
    EXPECT_EQ(pageOf("w300", 2), 3u);
}

TEST_F(AnnotationsTest, ThePageCounterIsNeverPassed)
{
    // 16 bits of page numbers: page 65,536 would be numbered 0 and the
    // next one 1 again.
    const unsigned kTop = CPageManager::kMaxPageNum;
    // Start pages 1 to 65535 are all accepted.
    for (unsigned i = 0; i < kTop; ++i)
        ASSERT_TRUE(m_dm.appendStartPage()) << i;
    // Once the counter reaches kMaxPageNum, each further start page is refused.
    EXPECT_FALSE(m_dm.appendStartPage());
    EXPECT_FALSE(m_dm.appendStartPage());
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), kTop);
    EXPECT_EQ(m_dm.getPageManager()->getPageInfo()->GetCount(), kTop);
    // Each accepted start page added one reference item to the document and each refused one added
    // none.
    EXPECT_EQ(m_dm.getDataSize(), kTop);
    wxUint32 uiPage = 0;
    // The last reference is that of page 65535.
    ASSERT_TRUE(m_dm.getPageNum(m_dm.getDataTailNode(), uiPage));
    EXPECT_EQ(uiPage, kTop);
}

TEST_F(AnnotationsTest, APageWhoseReferenceCannotGoInLeavesNoRecord)
{
    CDocBuilder::appendText(m_dm, "a b");
    // A node of the other list cannot take an insert into the active one.
    m_dm.addExamData(new CDITWord("elsewhere"));
    // The head of the exam list, which is not the active list.
    wxCDataInfoListNode* pForeign = m_dm.getExamDataHeadNode();
    {
        // The toolkit's list checks the node with a debug check of its own.
        CAssertRecorder asserts;
        // Both inserts fail, and the page manager keeps no record for either, so the counter is
        // still 0.
        EXPECT_FALSE(m_dm.insertStartPageBefore(pForeign));
        EXPECT_FALSE(m_dm.insertEndPageBefore(pForeign));
    }
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 0u);
    EXPECT_EQ(m_dm.getPageManager()->getPageInfo()->GetCount(), 0u);
    // The next page is still page 1.
    EXPECT_TRUE(m_dm.insertStartPageBefore(word("a")));
    EXPECT_EQ(pageOf("a"), 1u);
}

TEST_F(AnnotationsTest, PagesAroundNodesAndAtTheEnd)
{
    CDocBuilder::appendText(m_dm, "a b");
    // The 77 shows that getPageNum leaves its output alone when it fails.
    wxUint32 uiPage = 77;
    EXPECT_FALSE(m_dm.getPageNum(word("a"), uiPage));  // no page precedes
    EXPECT_EQ(uiPage, 77u);

    EXPECT_TRUE(m_dm.insertStartPageBefore(word("a")));
    // With NULL the end page goes at the end of the list, closing page 1 after "b".
    EXPECT_TRUE(m_dm.insertEndPageBefore(NULL));
    EXPECT_TRUE(m_dm.appendStartPage());
    CDocBuilder::appendText(m_dm, "c");
    EXPECT_TRUE(m_dm.appendEndPage());
    EXPECT_EQ(rendered(), "{page1}a b{/page1}{page2}c{/page2}");
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 2u);
    EXPECT_EQ(pageOf("c"), 2u);
    // Page references made by hand do not mark the document modified either.
    EXPECT_FALSE(m_dm.getModifiedFlag());
}

TEST_F(AnnotationsTest, AnEmailDocumentHasNoPages)
{
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    m_dm.addData(new CDITEmailItem(0));
    CDocBuilder::appendText(m_dm, numberedWords(300));
    const wxString strBefore = rendered();

    // With the e-mail list active, both calls report success yet add no reference and no page.
    EXPECT_TRUE(m_dm.insertStartPageBefore(m_dm.getDataHeadNode()));
    EXPECT_TRUE(m_dm.appendEndPage());
    m_dm.generateVirtualPages();
    EXPECT_EQ(rendered(), strBefore);
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 0u);
    wxUint32 uiPage = 0;
    EXPECT_FALSE(m_dm.getPageNum(word("w10"), uiPage));
}

// ---- Dog-ears ------------------------------------------------------------------

TEST_F(AnnotationsTest, DogearNumbersAreNotReused)
{
    CDocBuilder::appendText(m_dm, "The cat sat.");
    wxCDataInfoListNode* pFirst = NULL;
    wxCDataInfoListNode* pSecond = NULL;
    // The dog-ear goes right after the node, and its new node is handed back.
    ASSERT_TRUE(m_dm.appendDogearAt(word("The"), &pFirst));
    ASSERT_TRUE(m_dm.appendDogearAt(word("sat."), &pSecond));
    EXPECT_EQ(rendered(), "The{Dog1} cat sat.{Dog2}");
    // Dog2 follows the last word, so its node is the tail.
    EXPECT_EQ(pSecond, m_dm.getDataTailNode());
    EXPECT_TRUE(m_dm.getModifiedFlag());
    EXPECT_TRUE(m_dm.getDogearManager()->getModifiedFlag());

    m_dm.setModifiedFlag(false);
    // Removing Dog1 sets the modified flag. The next dog-ear takes 3, not the freed 1, and the
    // counter moves on to 4.
    ASSERT_TRUE(m_dm.removeDogearAt(pFirst));
    EXPECT_TRUE(m_dm.getModifiedFlag());
    ASSERT_TRUE(m_dm.appendDogearAt(word("cat"), NULL));
    EXPECT_EQ(rendered(), "The cat{Dog3} sat.{Dog2}");
    EXPECT_EQ(m_dm.getDogearManager()->getNextNum(), 4u);
}

TEST_F(AnnotationsTest, DogearRefusalsChangeNothing)
{
    // An empty document has no node to mark.
    wxCDataInfoListNode* pNew = NULL;
    // A NULL node is refused: pNew stays NULL and the counter stays at 1.
    EXPECT_FALSE(m_dm.appendDogearAt(NULL, &pNew));
    EXPECT_EQ(pNew, nullptr);
    EXPECT_EQ(m_dm.getDogearManager()->getNextNum(), 1u);
    EXPECT_FALSE(m_dm.getModifiedFlag());
    EXPECT_EQ(m_dm.getDataSize(), 0u);

    CDocBuilder::appendText(m_dm, "a b");
    // Only a dog-ear is removed as one.
    EXPECT_FALSE(m_dm.removeDogearAt(word("a")));
    EXPECT_FALSE(m_dm.removeDogearAt(NULL));
    EXPECT_EQ(rendered(), "a b");
    EXPECT_FALSE(m_dm.getModifiedFlag());

    // The last 16-bit number is given once; then the numbers are spent.
    m_dm.getDogearManager()->setNextNum(65535);
    EXPECT_TRUE(m_dm.appendDogearAt(word("a"), NULL));
    m_dm.setModifiedFlag(false);
    EXPECT_FALSE(m_dm.appendDogearAt(word("b"), NULL));
    EXPECT_EQ(rendered(), "a{Dog65535} b");
    EXPECT_FALSE(m_dm.getModifiedFlag());
}

// ---- Highlights ------------------------------------------------------------------

TEST_F(AnnotationsTest, ToggleHighlightOverARange)
{
    CDocBuilder::appendText(m_dm, "one two three four five");
    EXPECT_FALSE(m_dm.highlightsExist());
    // A range of one word; start and end are the same node.
    ASSERT_TRUE(m_dm.toggleHighlightStyleForRange(word("three"), word("three")));
    EXPECT_TRUE(m_dm.highlightsExist());
    m_dm.setModifiedFlag(false);

    // The end before the start: nothing changes.
    EXPECT_FALSE(m_dm.toggleHighlightStyleForRange(word("five"), word("two")));
    EXPECT_EQ(rendered(), "one two *three* four five");
    EXPECT_FALSE(m_dm.getModifiedFlag());

    // Each word of the range is toggled on its own. two and four gain the bit, and three, already
    // on, loses it.
    EXPECT_TRUE(m_dm.toggleHighlightStyleForRange(word("two"), word("four")));
    EXPECT_EQ(rendered(), "one *two* three *four* five");
    EXPECT_TRUE(m_dm.getModifiedFlag());
    // A NULL start is refused.
    EXPECT_FALSE(m_dm.toggleHighlightStyleForRange(NULL, word("four")));
}

TEST_F(AnnotationsTest, RemoveHighlightClearsOnePassage)
{
    const struct {
        const char* pszMarked;  // the words to highlight, first to last, each on its own
        const char* pszFrom;
        const char* pszExpected;
    } rows[] = {
        // The newline has no style and does not end the passage.
        {"b c d e", "b", "a b c d\ne f"},
        {"b c e", "b", "a b c d\n*e* f"},
        {"b c", "a", "a *b* *c* d\ne f"},  // starts at a word without the bit
        {"c d", "b", "a b *c* *d*\ne f"},
        {"e f", "d", "a b c d\n*e* *f*"},
        // From a non-word node: the first word from there on.
        {"c d", " ", "a b c d\ne f"},
    };
    // removeHighlight clears the run of highlighted words that starts at pFrom, skipping non-word
    // nodes. A newline does not end the run, but an unmarked word does. When pFrom is an unmarked
    // word, as in rows three to five, it clears nothing yet still returns true.
    for (const auto& row : rows) {
        m_dm.initPerFileParams();
        CDocBuilder::appendText(m_dm, "a b c d\ne f");
        // Each word is toggled as a range of its own, so every listed word gains the bit.
        const wxArrayString marked = wxSplit(row.pszMarked, ' ');
        for (const wxString& strWord : marked)
            m_dm.toggleHighlightStyleForRange(word(strWord.utf8_str()), word(strWord.utf8_str()));
        // " " names the blank before the first marked word.
        wxCDataInfoListNode* pFrom =
            wxString(row.pszFrom) == " " ? word(marked[0].utf8_str())->GetPrevious() : word(row.pszFrom);
        EXPECT_TRUE(m_dm.removeHighlight(pFrom));
        EXPECT_EQ(rendered(), row.pszExpected) << row.pszMarked << " from " << row.pszFrom;
    }
    // A NULL start is refused.
    EXPECT_FALSE(m_dm.removeHighlight(NULL));
}

TEST_F(AnnotationsTest, RemoveHighlightMarksTheDocumentModified)
{
    CDocBuilder::appendText(m_dm, "a b");
    m_dm.toggleHighlightStyleForRange(word("a"), word("b"));
    m_dm.setModifiedFlag(false);
    EXPECT_TRUE(m_dm.removeHighlight(word("a")));
    EXPECT_FALSE(m_dm.highlightsExist());
    EXPECT_TRUE(m_dm.getModifiedFlag());
}

// ---- User notes ------------------------------------------------------------------

TEST_F(AnnotationsTest, UserNotesByPositionRemoveTheirReferences)
{
    CDocBuilder::appendText(m_dm, "one two three");
    const char* const words[] = {"one", "two", "three"};
    for (wxUint32 i = 0; i < 3; ++i) {
        wxUint32 uiNum = 0;
        wxCDataInfoListNode* pNew = NULL;
        // Notes are numbered 1, 2, 3 in the order made, and each reference node follows its word.
        ASSERT_TRUE(m_dm.insertUserNote(word(words[i]), uiNum, &pNew));
        EXPECT_EQ(uiNum, i + 1);
        EXPECT_EQ(CDocBuilder::renderItem(*pNew->GetData()), wxString::Format("{N%u}", i + 1));
    }
    EXPECT_EQ(rendered(), "one{N1} two{N2} three{N3}");
    EXPECT_EQ(userNoteNumbers(), (std::vector<wxUint32>{1, 2, 3}));
    EXPECT_TRUE(m_dm.getModifiedFlag());

    m_dm.setModifiedFlag(false);
    // The argument is a 0-based row of the note store. Row 1 is note 2, so {N2} goes; then note 3
    // moves up to row 1.
    ASSERT_TRUE(m_dm.removeUserNote(1u));
    EXPECT_EQ(rendered(), "one{N1} two three{N3}");
    EXPECT_EQ(userNoteNumbers(), (std::vector<wxUint32>{1, 3}));
    EXPECT_TRUE(m_dm.getModifiedFlag());

    // Row 1 now holds note 3.
    ASSERT_TRUE(m_dm.removeUserNote(1u));
    EXPECT_EQ(rendered(), "one{N1} two three");
    EXPECT_EQ(userNoteNumbers(), (std::vector<wxUint32>{1}));

    // A row that no longer exists.
    m_dm.setModifiedFlag(false);
    // Only row 0 is left. Neither a missing row nor the largest index changes anything.
    EXPECT_FALSE(m_dm.removeUserNote(1u));
    EXPECT_FALSE(m_dm.removeUserNote(0xFFFFFFFFu));
    EXPECT_EQ(rendered(), "one{N1} two three");
    EXPECT_FALSE(m_dm.getModifiedFlag());

    // A new note takes a new number.
    wxUint32 uiNum = 0;
    // Numbers are not reused: after notes 1 to 3, the new note is 4.
    ASSERT_TRUE(m_dm.insertUserNote(word("three"), uiNum, NULL));
    EXPECT_EQ(uiNum, 4u);
}

TEST_F(AnnotationsTest, UserNoteByReference)
{
    CDocBuilder::appendText(m_dm, "one two");
    wxUint32 uiNum = 0;
    wxCDataInfoListNode* pFirst = NULL;
    wxCDataInfoListNode* pSecond = NULL;
    ASSERT_TRUE(m_dm.insertUserNote(word("one"), uiNum, &pFirst));
    ASSERT_TRUE(m_dm.insertUserNote(word("two"), uiNum, &pSecond));
    m_dm.setModifiedFlag(false);

    // Removing by the reference node takes both the reference and its note.
    ASSERT_TRUE(m_dm.removeUserNote(pFirst));
    EXPECT_EQ(rendered(), "one two{N2}");
    EXPECT_EQ(userNoteNumbers(), (std::vector<wxUint32>{2}));
    EXPECT_TRUE(m_dm.getModifiedFlag());

    // The note has gone from the store: the reference stays.
    m_dm.getUserNotesManager()->getDataColl().RemoveAt(0);
    m_dm.setModifiedFlag(false);
    // With no note left for it, removal fails and the reference is kept.
    EXPECT_FALSE(m_dm.removeUserNote(pSecond));
    EXPECT_EQ(rendered(), "one two{N2}");
    EXPECT_FALSE(m_dm.getModifiedFlag());

    // Only a user-note reference is removed as one.
    EXPECT_FALSE(m_dm.removeUserNote(word("one")));
    // The cast picks the node overload, since a bare NULL could also convert to the row index.
    EXPECT_FALSE(m_dm.removeUserNote(static_cast<wxCDataInfoListNode*>(NULL)));
}

TEST_F(AnnotationsTest, UserNoteWithoutANodeChangesNothing)
{
    // The 42 shows that a refused insert leaves uiNum alone.
    wxUint32 uiNum = 42;
    wxCDataInfoListNode* pNew = NULL;
    EXPECT_FALSE(m_dm.insertUserNote(NULL, uiNum, &pNew));
    EXPECT_EQ(uiNum, 42u);
    EXPECT_EQ(pNew, nullptr);
    EXPECT_EQ(m_dm.getUserNotesManager()->getCount(), 0u);
    EXPECT_EQ(m_dm.getUserNotesManager()->getNextNum(), 1u);
    EXPECT_FALSE(m_dm.getModifiedFlag());
    EXPECT_EQ(m_dm.getDataSize(), 0u);
}

TEST_F(AnnotationsTest, NoteWithoutReferenceGoesAlone)
{
    CDocBuilder::appendText(m_dm, "one");
    wxUint32 uiNum = 0;
    wxCDataInfoListNode* pRef = NULL;
    ASSERT_TRUE(m_dm.insertUserNote(word("one"), uiNum, &pRef));
    // The reference is deleted straight from the master list. Removing row 0 still takes the note,
    // and the missing reference does not make the call fail.
    m_dm.getMasterDataInfo()->DeleteNode(pRef);
    ASSERT_TRUE(m_dm.removeUserNote(0u));
    EXPECT_EQ(m_dm.getUserNotesManager()->getCount(), 0u);
    EXPECT_EQ(rendered(), "one");
}

// ---- Threads ---------------------------------------------------------------------

// The engine steps from word to word under the model lock while the user
// adds and removes dog-ears, notes and highlights. The walker never keeps a
// reference item as its position once it lets the lock go, since those are
// the items that the user may remove.
TEST_F(AnnotationsTest, MarksComeAndGoWhileTheEngineWalks)
{
    const int kWords = 300;
    CDocBuilder::appendText(m_dm, numberedWords(kWords));
    const wxString strBefore = rendered();

    std::atomic<bool> bEditorDone{false};
    std::atomic<long> lWordsSeen{0};
    std::atomic<long> lHighlightsSeen{0};
    // Each pass takes the first word under the lock, then takes the lock anew for every step. It
    // reads the word's highlight bit and looks for the next word. The lock is dropped between
    // steps, so the editor can run.
    std::thread walker([&] {
        do {
            wxCDataInfoListNode* pNode = NULL;
            {
                CDataManager::CModelLock lock(m_dm);
                pNode = CDocBuilder::nthWordNode(m_dm, 1);
            }
            while (pNode) {
                CDataManager::CModelLock lock(m_dm);
                // Reads the bit that the editor flips.
                if (static_cast<CDITWord*>(pNode->GetData())->getStyleInfo().isOn(eStyleHighlight))
                    ++lHighlightsSeen;
                ++lWordsSeen;
                wxCDataInfoListNode* pNext = NULL;
                // The search starts after the current node, so the walker moves on; a NULL pNext
                // ends the pass.
                m_dm.getWordNodeCommon(CDataManager::eSearchForward, pNode->GetNext(), true, &pNext);
                pNode = pNext;
            }
        } while (!bEditorDone);
    });

    bool bEditsOk = true;
    // 400 rounds at words 1, 8, 15, … ((i * 7) % 300 + 1). Each round adds and then removes a
    // dog-ear, a note and a highlight at one word, and && stops at the first failure.
    for (int i = 0; i < 400 && bEditsOk; ++i) {
        wxCDataInfoListNode* pAt = CDocBuilder::nthWordNode(m_dm, static_cast<size_t>(i * 7) % kWords + 1);
        wxCDataInfoListNode* pDogear = NULL;
        wxCDataInfoListNode* pNote = NULL;
        wxUint32 uiNum = 0;
        bEditsOk = m_dm.appendDogearAt(pAt, &pDogear) && m_dm.insertUserNote(pAt, uiNum, &pNote) &&
                   m_dm.toggleHighlightStyleForRange(pAt, pAt) && m_dm.removeHighlight(pAt) &&
                   m_dm.removeDogearAt(pDogear) && m_dm.removeUserNote(pNote);
    }
    bEditorDone = true;
    walker.join();

    EXPECT_TRUE(bEditsOk);
    // Every round undid itself, so the document renders as it did before.
    EXPECT_EQ(rendered(), strBefore);
    EXPECT_EQ(m_dm.getUserNotesManager()->getCount(), 0u);
    // At least one word was read, so the walker did run alongside the editor.
    EXPECT_GT(lWordsSeen.load(), 0);
}

}  // namespace
