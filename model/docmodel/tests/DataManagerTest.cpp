/*
 * Tests of CDataManager, the model that holds the document's master item list, a second assessment
 * list, a word counter for each list, the notes, dogear, page and attachment managers, and a
 * private working folder. The fixture builds a model on a temporary folder and initializes it
 * before each test. Tests fill lists through CDocBuilder, switch the active list, reset with
 * initPerFileParams or initExamDataInfoList, and check what is cleared and what stays. Most list
 * queries act on whichever list is active. The lifecycle tests build their own models so they can
 * watch construction, failure and destruction.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AssertRecorder.h"
#include "DocBuilder.h"
#include "ErrorLogRecorder.h"
#include "TestFiles.h"
#include "TestColours.h"
#include "docmodel/DataManager.h"

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    // The path given here is the app path that the names test reads back, and that the per-file
    // reset must keep.
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/opt/quorvel")); }

    wxUint32 indexOf(wxCDataInfoListNode* pNode) const
    {
        // The cast is unchecked, so callers pass only word nodes.
        return static_cast<CDITWord*>(pNode->GetData())->getWordIndex();
    }

    // Members are built in declaration order, so the temporary folder exists before the model is
    // given its path. They are destroyed in reverse order, so the model can remove its own folder
    // before the temporary folder goes.
    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
};

TEST_F(DataManagerTest, WordsAreNumberedFromOneAndGiveTheirPercentage)
{
    CDocBuilder::appendText(m_dm, "The cat sat");
    // Three words and the two spaces between them make five items.
    EXPECT_EQ(m_dm.getDataSize(), 5u);
    EXPECT_EQ(indexOf(CDocBuilder::nthWordNode(m_dm, 1)), 1u);
    EXPECT_EQ(indexOf(CDocBuilder::nthWordNode(m_dm, 2)), 2u);
    EXPECT_EQ(indexOf(CDocBuilder::nthWordNode(m_dm, 3)), 3u);
    EXPECT_EQ(m_dm.getWordCounter(), 3u);

    const unsigned int kUnchanged = 999;
    const struct {
        wxCDataInfoListNode* pNode;
        bool bResult;
        // The percentage is index times 100 divided by the word count, truncated: 1 gives 33, 2
        // gives 66, 3 gives 100. A space or a null node returns false and leaves the output at
        // 999.
        unsigned int uiPercent;
    } rows[] = {
        {CDocBuilder::findWordNode(m_dm, "The"), true, 33},
        {CDocBuilder::findWordNode(m_dm, "cat"), true, 66},
        {CDocBuilder::findWordNode(m_dm, "sat"), true, 100},
        {CDocBuilder::nthNode(m_dm, 1), false, kUnchanged},  // a space
        {NULL, false, kUnchanged},
    };
    for (const auto& row : rows) {
        unsigned int uiPercent = kUnchanged;
        EXPECT_EQ(m_dm.getDataNodeAsPercent(row.pNode, uiPercent), row.bResult);
        EXPECT_EQ(uiPercent, row.uiPercent);
    }
}

TEST_F(DataManagerTest, BuilderRendersTheTextItBuilt)
{
    const wxString strText = "The cat sat.\nIt ran.";
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, strText);
    EXPECT_EQ(pFirst, m_dm.getDataHeadNode());
    EXPECT_EQ(CDocBuilder::render(m_dm), strText);
    EXPECT_EQ(CDocBuilder::wordAt(CDocBuilder::nthWordNode(m_dm, 4)), "It");
    // Positions count every item from 0: The, space, cat, space, sat., newline, It, space put ran.
    // at 8.
    EXPECT_EQ(CDocBuilder::positionOf(m_dm, CDocBuilder::findWordNode(m_dm, "ran.")), 8);
    EXPECT_EQ(CDocBuilder::nthWordNode(m_dm, 6), nullptr);
    EXPECT_EQ(m_dm.getWordCounter(), 5u);
}

TEST_F(DataManagerTest, InsertsPlaceItemsWithoutNumberingWords)
{
    CDocBuilder::appendText(m_dm, "a b");
    wxCDataInfoListNode* pTail = m_dm.getDataTailNode();

    wxCDataInfoListNode* pNewTail = m_dm.insertDataInfoAfterNode(pTail, new CDITWord("c"));
    ASSERT_NE(pNewTail, nullptr);
    EXPECT_EQ(m_dm.getDataTailNode(), pNewTail);
    // An inserted word gets no number, and the counter stays at the two appended words.
    EXPECT_EQ(indexOf(pNewTail), CDITWord::kNoWordIndex);
    EXPECT_EQ(m_dm.getWordCounter(), 2u);

    m_dm.insertDataInfoAfterNode(CDocBuilder::findWordNode(m_dm, "a"), new CDITDogearRef(1));
    m_dm.insertDataInfoBeforeNode(m_dm.getDataHeadNode(), new CDITUserNoteRef(4));
    m_dm.insertDataInfoBeforeNode(CDocBuilder::findWordNode(m_dm, "b"), new CDITPageInfoRef(NULL));
    // The user note sits before the head, the dogear after a, the page before b, and c after the
    // tail with no space between.
    EXPECT_EQ(CDocBuilder::render(m_dm), "{N4}a{Dog1} {page?}bc");
    EXPECT_EQ(m_dm.getDataHeadNode()->GetData()->getDataInfoType(), eDITUserNoteRef);
}

TEST_F(DataManagerTest, InsertsWithoutANodeAreRefused)
{
    CDocBuilder::appendText(m_dm, "a");
    EXPECT_EQ(m_dm.insertDataInfoAfterNode(NULL, new CDITDogearRef(1)), nullptr);
    EXPECT_EQ(m_dm.insertDataInfoBeforeNode(NULL, new CDITDogearRef(1)), nullptr);
    EXPECT_EQ(m_dm.addData(NULL), nullptr);
    EXPECT_EQ(CDocBuilder::render(m_dm), "a");
}

TEST_F(DataManagerTest, InsertAfterTheTailOfTheOtherListIsRefused)
{
    CDocBuilder::appendText(m_dm, "a");
    wxCDataInfoListNode* pExamTail = m_dm.addExamData(new CDITWord("q"));
    // The node belongs to the assessment list, not the active master list. Both sizes stay as they
    // were.
    EXPECT_EQ(m_dm.insertDataInfoAfterNode(pExamTail, new CDITDogearRef(1)), nullptr);
    EXPECT_EQ(m_dm.getDataSize(), 1u);
    EXPECT_EQ(m_dm.getExamDataSize(), 1u);
}

TEST_F(DataManagerTest, AnUnknownListIdHasNoList)
{
    CDocBuilder::appendText(m_dm, "a b");
    // The value 2 names no list. Every query below answers as if empty, while the master list is
    // kept.
    m_dm.setActiveDataInfoListID(static_cast<CDataManager::eDataInfoListID>(2));
    EXPECT_EQ(m_dm.getActiveDataInfoList(), nullptr);
    EXPECT_EQ(m_dm.getDataSize(), 0u);
    EXPECT_FALSE(m_dm.doesDataExist());
    EXPECT_EQ(m_dm.getDataHeadNode(), nullptr);
    EXPECT_EQ(m_dm.getDataTailNode(), nullptr);
    EXPECT_EQ(m_dm.getWordCounter(), 0u);
    // Handed over with nowhere to go: the item is deleted, not leaked.
    EXPECT_EQ(m_dm.addData(new CDITWord("c")), nullptr);

    m_dm.setActiveDataInfoListID(CDataManager::eMasterDataInfoList);
    EXPECT_EQ(m_dm.getActiveDataInfoList(), m_dm.getMasterDataInfo());
    // Switching back shows the master list untouched by the calls made while no list was active.
    EXPECT_EQ(CDocBuilder::render(m_dm), "a b");
}

TEST_F(DataManagerTest, EmptyListsHaveNoNodes)
{
    EXPECT_FALSE(m_dm.doesDataExist());
    EXPECT_EQ(m_dm.getDataHeadNode(), nullptr);
    EXPECT_EQ(m_dm.getDataTailNode(), nullptr);
    EXPECT_EQ(m_dm.getDataAt(NULL), nullptr);
    EXPECT_EQ(m_dm.getExamDataHeadNode(), nullptr);
    EXPECT_EQ(m_dm.getExamDataTailNode(), nullptr);
}

TEST_F(DataManagerTest, EachListHasItsOwnWordCounter)
{
    CDocBuilder::appendText(m_dm, "one two three");
    wxCDataInfoListNode* pTwo = CDocBuilder::findWordNode(m_dm, "two");

    // An assessment review is built in the assessment list.
    m_dm.setActiveDataInfoListID(CDataManager::eExamDataInfoList);
    m_dm.initExamDataInfoList();
    unsigned int uiPercent = 0;
    // The percentage uses the active list's counter. The fresh assessment list has no words, so
    // even a master node gets false.
    EXPECT_FALSE(m_dm.getDataNodeAsPercent(pTwo, uiPercent)) << "a review without words divides by nothing";

    CDocBuilder::appendText(m_dm, "q1 q2 q3 q4 q5");
    EXPECT_EQ(m_dm.getActiveDataInfoList(), m_dm.getExamDataInfo());
    EXPECT_EQ(indexOf(CDocBuilder::findWordNode(m_dm, "q1")), 1u);
    EXPECT_EQ(indexOf(CDocBuilder::findWordNode(m_dm, "q5")), 5u);
    EXPECT_EQ(m_dm.getWordCounter(), 5u);
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eMasterDataInfoList), 3u);
    EXPECT_TRUE(m_dm.getDataNodeAsPercent(CDocBuilder::findWordNode(m_dm, "q4"), uiPercent));
    // q4 is word 4 of 5: 4 * 100 / 5 = 80.
    EXPECT_EQ(uiPercent, 80u);

    // Back in the document, its percentages are as they were.
    m_dm.setActiveDataInfoListID(CDataManager::eMasterDataInfoList);
    EXPECT_TRUE(m_dm.getDataNodeAsPercent(pTwo, uiPercent));
    // With the master list active again: 2 * 100 / 3 = 66.
    EXPECT_EQ(uiPercent, 66u);
    EXPECT_EQ(indexOf(pTwo), 2u);

    // A second review starts again from 1 and leaves the document alone.
    m_dm.initExamDataInfoList();
    // This reset runs with the master list active, yet it empties only the assessment list and its
    // counter.
    EXPECT_EQ(m_dm.getExamDataSize(), 0u);
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eExamDataInfoList), 0u);
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eMasterDataInfoList), 3u);
    EXPECT_EQ(m_dm.getDataSize(), 5u);
}

TEST_F(DataManagerTest, AddExamDataAppendsToTheAssessmentListWithoutNumbering)
{
    CDocBuilder::appendText(m_dm, "doc");
    // addExamData appends to the assessment list even while the master list is active, and leaves
    // the word unnumbered.
    wxCDataInfoListNode* pNode = m_dm.addExamData(new CDITWord("review"));
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(m_dm.getExamDataHeadNode(), pNode);
    EXPECT_EQ(m_dm.getExamDataTailNode(), pNode);
    EXPECT_EQ(indexOf(pNode), CDITWord::kNoWordIndex);
    EXPECT_EQ(m_dm.getDataSize(), 1u);
    EXPECT_EQ(CDocBuilder::render(*m_dm.getExamDataInfo()), "review");
}

TEST_F(DataManagerTest, ModifiedFlagCombinesDogearsUserNotesAndHighlights)
{
    // The model's flag reads true when the dogear or user notes manager is set. The other notes
    // managers are not consulted.
    EXPECT_FALSE(m_dm.getModifiedFlag());

    CNoteData note;
    m_dm.getCourseNotesManager()->append(note);
    m_dm.getGlossaryNotesManager()->append(note);
    m_dm.getQuorNotesManager()->append(note);
    EXPECT_FALSE(m_dm.getModifiedFlag()) << "course, glossary and quick notes do not count";

    m_dm.getDogearManager()->setModifiedFlag(true);
    EXPECT_TRUE(m_dm.getModifiedFlag());
    // Clearing through the model also clears the dogear manager's own flag.
    m_dm.setModifiedFlag(false);
    EXPECT_FALSE(m_dm.getModifiedFlag());
    EXPECT_FALSE(m_dm.getDogearManager()->getModifiedFlag());

    m_dm.getUserNotesManager()->append(note);
    EXPECT_TRUE(m_dm.getModifiedFlag());
    m_dm.setModifiedFlag(false);
    EXPECT_FALSE(m_dm.getUserNotesManager()->getModifiedFlag());

    m_dm.setModifiedFlag(true);
    EXPECT_TRUE(m_dm.getDogearManager()->getModifiedFlag());
    EXPECT_TRUE(m_dm.getUserNotesManager()->getModifiedFlag());
    EXPECT_TRUE(m_dm.getModifiedFlag());
    // The append above set the course manager's flag, and the model's set and clear calls never
    // reached it.
    EXPECT_TRUE(m_dm.getCourseNotesManager()->getModifiedFlag()) << "left as it was";
}

TEST_F(DataManagerTest, NamesAndFlags)
{
    EXPECT_EQ(m_dm.getAppPath(), "/opt/quorvel");
    m_dm.setFileName(wxFileName("/docs/book.txt"));
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), "/docs/book.txt");
    m_dm.setEmbeddedFileTitle("course1");
    EXPECT_EQ(m_dm.getEmbeddedFileTitle(), "course1");
    m_dm.setExternalAppFlag(true);
    EXPECT_TRUE(m_dm.getExternalAppFlag());
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    EXPECT_EQ(m_dm.getActiveDataInfoListType(), CDataManager::eEmailDataInfoList);
    // The course import's clean-up after loading keeps every item.
    CDocBuilder::appendText(m_dm, "kept words");
    const wxString strBefore = CDocBuilder::render(m_dm);
    m_dm.removeExtraneousDataInfoItems();
    EXPECT_EQ(CDocBuilder::render(m_dm), strBefore);
    // "kept words" is two words and one space.
    EXPECT_EQ(m_dm.getDataSize(), 3u);
}

TEST_F(DataManagerTest, InitPerFileParamsLeavesAnEmptyModel)
{
    // Fill every part of the model.
    CDocBuilder::appendText(m_dm, "a b c");
    m_dm.addExamData(new CDITWord("q"));
    m_dm.addLink(new CLinkInfo);
    m_dm.addTag(new CTagInfo("R", kRed, true));
    m_dm.addTOC(new CTOCInfo("t", 1, m_dm.getDataHeadNode()));
    CNoteData note;
    m_dm.getCourseNotesManager()->append(note);
    m_dm.getGlossaryNotesManager()->append(note);
    m_dm.getQuorNotesManager()->append(note);
    m_dm.getUserNotesManager()->append(note);
    m_dm.getOBLDataFileLocationInfo()->Append(new CDataFileLocationInfo("intro.jpg", 0, 10));
    m_dm.getPageManager()->appendStartPage();
    m_dm.getDogearManager()->incrementNextNum();
    m_dm.getDogearManager()->setModifiedFlag(true);
    unsigned int uiIndex = 0;
    m_dm.getEmailItemAttachmentManager()->appendEmailItemAttachment(new CEmailItemAttachment, uiIndex);
    ASSERT_TRUE(m_dm.getAssessmentsMgr()->addAssessment(CAssessmentMgr("quiz")));
    m_dm.setModifiedFlag(true);
    m_dm.setExternalAppFlag(true);
    m_dm.setFileName(wxFileName("/docs/book.obl"));
    m_dm.setEmbeddedFileTitle("book");
    m_dm.setActiveDataInfoListID(CDataManager::eExamDataInfoList);
    m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    // One file with an extension and one without, to show the reset deletes both kinds.
    ASSERT_TRUE(writeTestFile(m_dm.getTmpDirPath() + "book.dtz", "data"));
    ASSERT_TRUE(writeTestFile(m_dm.getTmpDirPath() + "noext", "data"));
    // A subfolder, to show the reset deletes only files.
    ASSERT_EQ(mkdir((m_dm.getTmpDirPath() + "sub").fn_str(), 0700), 0);

    m_dm.initPerFileParams();

    EXPECT_EQ(m_dm.getMasterDataInfo()->GetCount(), 0u);
    EXPECT_EQ(m_dm.getExamDataSize(), 0u);
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eMasterDataInfoList), 0u);
    EXPECT_EQ(m_dm.getWordCounter(CDataManager::eExamDataInfoList), 0u);
    EXPECT_TRUE(m_dm.getLinkInfo()->IsEmpty());
    EXPECT_TRUE(m_dm.getTagInfo()->IsEmpty());
    EXPECT_FALSE(m_dm.tocsExist());
    for (CNotesManager* pNotes : {static_cast<CNotesManager*>(m_dm.getCourseNotesManager()),
                                  static_cast<CNotesManager*>(m_dm.getGlossaryNotesManager()),
                                  static_cast<CNotesManager*>(m_dm.getQuorNotesManager()),
                                  static_cast<CNotesManager*>(m_dm.getUserNotesManager())}) {
        EXPECT_EQ(pNotes->getCount(), 0u);
        EXPECT_EQ(pNotes->getNextNum(), 1u);
        EXPECT_FALSE(pNotes->getModifiedFlag());
    }
    EXPECT_TRUE(m_dm.getOBLDataFileLocationInfo()->IsEmpty());
    EXPECT_TRUE(m_dm.getPageManager()->getDataColl()->IsEmpty());
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 0);
    EXPECT_EQ(m_dm.getDogearManager()->getNextNum(), 1);
    EXPECT_EQ(m_dm.getEmailItemAttachmentManager()->getNumEmailItemAttachments(), 0u);
    EXPECT_EQ(m_dm.getAssessmentsMgr()->getAssessmentCount(), 0u);
    EXPECT_FALSE(m_dm.getModifiedFlag());
    EXPECT_FALSE(m_dm.getExternalAppFlag());
    EXPECT_FALSE(m_dm.getFileName().IsOk());
    EXPECT_TRUE(m_dm.getEmbeddedFileTitle().empty());
    EXPECT_EQ(m_dm.getActiveDataInfoListID(), CDataManager::eMasterDataInfoList);
    EXPECT_EQ(m_dm.getActiveDataInfoListType(), CDataManager::eNormalDataInfoList);
    EXPECT_FALSE(testFileExists(m_dm.getTmpDirPath() + "book.dtz"));
    EXPECT_FALSE(testFileExists(m_dm.getTmpDirPath() + "noext"));
    EXPECT_TRUE(testFileExists(m_dm.getTmpDirPath() + "sub")) << "folders stay";
    EXPECT_EQ(m_dm.getAppPath(), "/opt/quorvel") << "belongs to the program, not the document";

    // The model is ready for the next document.
    CDocBuilder::appendText(m_dm, "x");
    // Numbering starts again from 1, so the master counter was truly reset.
    EXPECT_EQ(indexOf(m_dm.getDataHeadNode()), 1u);
}

TEST(DataManagerLifeTest, InitializeMakesThePrivateWorkingFolder)
{
    CTestTempDir tmpDir;
    const wxString strFolder = tmpDir.path() + "work";
    // The constructor only stores the folder. initialize creates it, with a per-process subfolder
    // whose name starts docs-.
    CDataManager dm(strFolder);
    EXPECT_TRUE(dm.getTmpDirPath().empty()) << "no folder before initialize";
    ASSERT_TRUE(dm.initialize("/app"));
    // The process's own folder inside the user's one.
    const wxString strOwn = dm.getTmpDirPath();
    EXPECT_TRUE(strOwn.StartsWith(strFolder + "/docs-")) << strOwn;
    EXPECT_TRUE(strOwn.EndsWith("/")) << strOwn;
    // Dropping the trailing slash and taking the parent gives the user's folder, so the process
    // folder sits directly inside it.
    EXPECT_EQ(strOwn.Mid(0, strOwn.length() - 1).BeforeLast('/'), strFolder);
    for (const wxString& strDir : {strFolder, strOwn}) {
        struct stat info;
        ASSERT_EQ(stat(strDir.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Both the user's folder and the process folder are private to their owner.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST(DataManagerLifeTest, InitializeFailsWithoutAWorkingFolder)
{
    CTestTempDir tmpDir;
    ASSERT_TRUE(writeTestFile(tmpDir.file("plain"), "x"));
    CErrorLogRecorder log;
    CDataManager dm(tmpDir.file("plain"));
    // The path names an existing plain file, so it cannot serve as the folder.
    EXPECT_FALSE(dm.initialize("/app"));
    CDataManager dmBelowFile(tmpDir.file("plain") + "/work");
    // A folder below a file cannot be made, and the toolkit's error names the file.
    EXPECT_FALSE(dmBelowFile.initialize("/app"));
    // The toolkit says why the folder below a file cannot be made.
    EXPECT_TRUE(log.allErrors().Contains(tmpDir.file("plain"))) << log.allErrors();
}

TEST(DataManagerLifeTest, DestroyingTheModelRemovesItsWorkingFolder)
{
    CTestTempDir tmpDir;
    wxString strOwn;
    {
        CDataManager dm(tmpDir.path());
        ASSERT_TRUE(dm.initialize("/app"));
        CDocBuilder::appendText(dm, "left behind");
        strOwn = dm.getTmpDirPath();
        ASSERT_TRUE(writeTestFile(strOwn + "page1.xml", "x"));
    }
    EXPECT_FALSE(testFileExists(strOwn + "page1.xml"));
    // Destruction removes the process folder with the files in it, but leaves the user's folder in
    // place.
    EXPECT_FALSE(wxFileName::DirExists(strOwn));
    EXPECT_TRUE(wxFileName::DirExists(tmpDir.path()));
}

TEST(DataManagerLifeTest, AResetWhileTheEngineWalksIsCaught)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize("/app"));
    CAssertRecorder asserts;
    // While the engine is marked as walking, each reset raises one assertion failure, which the
    // recorder captures. Two resets give two failures.
    dm.markEngineWalk(true);
    dm.initPerFileParams();
    dm.initExamDataInfoList();
    EXPECT_EQ(asserts.failures().size(), 2u);
    // Once the engine has stopped, resets are quiet.
    dm.markEngineWalk(false);
    dm.initPerFileParams();
    dm.initExamDataInfoList();
    EXPECT_EQ(asserts.failures().size(), 2u);
}

TEST(DataManagerLifeTest, AnAssessmentResetKeepsTheContentsGeneration)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize("/app"));
    const uint64_t nDocument = dm.getDocumentGeneration(), nContents = dm.getContentsGeneration();
    dm.initExamDataInfoList();
    // Resetting the assessment list advances the document generation only. The per-file reset
    // below advances both.
    EXPECT_FALSE(dm.isCurrentDocumentGeneration(nDocument)) << "nodes of the old assessment list are stale";
    EXPECT_TRUE(dm.isCurrentContentsGeneration(nContents)) << "the document and its contents stay";
    dm.initPerFileParams();
    EXPECT_FALSE(dm.isCurrentContentsGeneration(nContents));
    EXPECT_FALSE(dm.isCurrentDocumentGeneration(nDocument));
}

TEST(DataManagerLifeTest, ItemsHandedOverBeforeInitializeBelongToTheModel)
{
    // Run under a leak checker, this shows the items are freed.
    CDataManager dm;
    CDocBuilder::appendText(dm, "early words");
    EXPECT_EQ(dm.getDataSize(), 3u);
}

}  // namespace
