/*
 * Tests the records kept beside the document's main node list: links, table of contents entries,
 * tags and page records, with the page manager's numbering and the data manager's tag, link and
 * table of contents lists. Defaults and copies are checked on records made directly. The page
 * tests add records through a page manager that has been initialised first. The list tests go
 * through a data manager that SetUp has initialised.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TestFiles.h"
#include "TestColours.h"
#include "docmodel/DataManager.h"

namespace {

TEST(LinkInfoTest, NewRecordIsAGraphicWithEmptyTexts)
{
    CLinkInfo link;
    // A new link's type is 1, the value of eLinkLGraphic in the table of kinds below.
    EXPECT_EQ(link.getType(), 1);
    for (const wxString& str : {link.getKeyword(), link.getArg1(), link.getArg2(), link.getArg3(), link.getArg4()})
        EXPECT_TRUE(str.empty());

    link.setType(CLinkInfo::eLinkHyperlink);
    link.setKeyword("hyperlink");
    link.setArg1("http://example.org/");
    link.setArg4("four");
    // The copy keeps the type, the keyword and the arguments that were set.
    CLinkInfo copy(link);
    EXPECT_EQ(copy.getType(), 128);
    EXPECT_EQ(copy.getKeyword(), "hyperlink");
    EXPECT_EQ(copy.getArg1(), "http://example.org/");
    EXPECT_EQ(copy.getArg4(), "four");
}

TEST(LinkInfoTest, KindsAreOneBitEach)
{
    // The kinds run in powers of two from 1 to 256, so no two kinds share a bit.
    const std::pair<CLinkInfo::eLinkType, int> rows[] = {
        {CLinkInfo::eLinkLGraphic, 1},    {CLinkInfo::eLinkBGraphic, 2},    {CLinkInfo::eLinkSound, 4},
        {CLinkInfo::eLinkBackground, 8},  {CLinkInfo::eLinkSpeed, 16},      {CLinkInfo::eLinkAssessment, 32},
        {CLinkInfo::eLinkVideo, 64},      {CLinkInfo::eLinkHyperlink, 128}, {CLinkInfo::eLinkMailto, 256},
    };
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<int>(row.first), row.second);
}

TEST(TOCInfoTest, NewEntryHasLevelZeroAndNoNode)
{
    CTOCInfo toc;
    EXPECT_TRUE(toc.getTitle().empty());
    EXPECT_EQ(toc.getLevel(), 0);
    EXPECT_EQ(toc.getNode(), nullptr);
}

TEST(TagInfoTest, DefaultAndFullRecords)
{
    CTagInfo tag;
    EXPECT_TRUE(tag.getName().empty());
    // A default tag's colour is not a valid colour.
    EXPECT_FALSE(tag.getColour().IsOk());
    EXPECT_FALSE(tag.getFlag());
    CTagInfo red("R", kRed, true);
    EXPECT_EQ(red.getName(), "R");
    EXPECT_EQ(red.getColour(), kRed);
    EXPECT_TRUE(red.getFlag());
}

TEST(PageInfoTest, NewRecordIsAStartWithoutNumber)
{
    CPageInfo page;
    EXPECT_EQ(page.getType(), 1);
    // A new page record's number is the largest 32-bit value, not 0.
    EXPECT_EQ(page.getPageNum(), 0xFFFFFFFFu);
}

TEST(PageManagerTest, StartAndEndPagesAreNumberedByTheCounter)
{
    CPageManager pages;
    // initialize is called before the first append.
    pages.initialize();
    EXPECT_EQ(pages.getNumPages(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(pages.appendStartPage(), nullptr);
        ASSERT_NE(pages.appendEndPage(), nullptr);
    }
    std::vector<std::pair<int, wxUint32>> records;
    for (wxCPageInfoListNode* pNode = pages.getDataColl()->GetFirst(); pNode; pNode = pNode->GetNext())
        records.emplace_back(pages.getPageInfoAt(pNode)->getType(), pNode->GetData()->getPageNum());
    // Start pages (type 1) take the next number from the counter, and each end page (type 2)
    // repeats the number of the start before it. getNumPages then gives 3, the number of start
    // pages.
    const std::vector<std::pair<int, wxUint32>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(records, expected);
    EXPECT_EQ(pages.getNumPages(), 3);

    pages.clear();
    EXPECT_TRUE(pages.getDataColl()->IsEmpty());
    EXPECT_EQ(pages.getNumPages(), 0);
    // clear resets the counter as well, so the next start page is numbered 1 again.
    EXPECT_EQ(pages.appendStartPage()->GetData()->getPageNum(), 1u);
}

TEST(PageManagerTest, AppendPageInfoKeepsTheRecordUnchanged)
{
    CPageManager pages;
    pages.initialize();
    CPageInfo* pRecord = new CPageInfo(CPageInfo::eEndPage, 42);
    // The record is stored as given: it keeps number 42, and the page count stays 0.
    wxCPageInfoListNode* pNode = pages.appendPageInfo(pRecord);
    EXPECT_EQ(pages.getPageInfoAt(pNode), pRecord);
    EXPECT_EQ(pRecord->getPageNum(), 42u);
    EXPECT_EQ(pages.getNumPages(), 0);
}

class DataManagerSideListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dataManager.initialize("/app")); }

    CTestTempDir m_tmpDir;
    // Declared after m_tmpDir, so the folder exists before the data manager is given its path.
    CDataManager m_dataManager{m_tmpDir.path()};
};

TEST_F(DataManagerSideListTest, TagLookupIsExactAndTakesTheFirst)
{
    m_dataManager.addTag(new CTagInfo("b", kBlue, false));
    m_dataManager.addTag(new CTagInfo("B", kRed, true));
    m_dataManager.addTag(new CTagInfo("B", kGreen, true));

    // Names are matched with exact case. Of the two "B" tags, the first one added (red) is
    // returned. "C" and an empty name find no tag.
    wxCTagInfoListNode* pNode = m_dataManager.getTagNodeFor("B");
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(m_dataManager.getTagAtNode(pNode)->getColour(), kRed);
    EXPECT_EQ(m_dataManager.getTagNodeFor("b")->GetData()->getColour(), kBlue);
    EXPECT_EQ(m_dataManager.getTagNodeFor("C"), nullptr);
    EXPECT_EQ(m_dataManager.getTagNodeFor(""), nullptr);
}

TEST_F(DataManagerSideListTest, LinksGiveTheirNodesAndTocsAreCounted)
{
    CLinkInfo* pLink = new CLinkInfo;
    pLink->setKeyword("backgrnd");
    // addLink returns the node that holds the record, and getLinkAt on that node gives back the
    // same pointer.
    wxCLinkInfoListNode* pNode = m_dataManager.addLink(pLink);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(m_dataManager.getLinkAt(pNode), pLink);
    EXPECT_EQ(m_dataManager.getLinkInfo()->GetCount(), 1u);

    EXPECT_FALSE(m_dataManager.tocsExist());
    // tocsExist turns true once an entry is added; this entry points at the current tail node.
    m_dataManager.addTOC(new CTOCInfo("Intro", 1, m_dataManager.getDataTailNode()));
    EXPECT_TRUE(m_dataManager.tocsExist());
    EXPECT_EQ(m_dataManager.getTOCInfo()->GetFirst()->GetData()->getTitle(), "Intro");
}

}  // namespace
