/*
 * Tests how the data manager's attachment manager numbers, finds and clears attachment records.
 * The fixture builds a data manager in a temporary directory with the e-mail list active. Its
 * appendMail helper adds a mail item and a body, then, for each attachment, appends a record to
 * the manager and a reference item carrying the index it got back, so rendering the list shows
 * where each index lands. The tests check indexes, lookup by index and by node, out-of-range
 * lookups, and that initialize or a new document empties the manager.
 */
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"

namespace {

class EmailItemAttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dm.initialize("/app"));
        // With the e-mail list active, addData and CDocBuilder::render both work on that list, so
        // the mails below land there.
        m_dm.setActiveDataInfoListType(CDataManager::eEmailDataInfoList);
    }

    // Appends a mail as the e-mail import does: the mail item, its body,
    // then one attachment record and reference per attachment.
    wxCDataInfoListNode* appendMail(wxUint32 uiMailNumber, std::initializer_list<const char*> attachments,
                                    std::vector<unsigned int>* pIndexes = NULL)
    {
        wxCDataInfoListNode* pMailNode = m_dm.addData(new CDITEmailItem(uiMailNumber));
        CDocBuilder::appendText(m_dm, "body\n");
        for (const char* pszName : attachments) {
            // 999 starts the index away from any value the first few appends give, so the check
            // below shows that appendEmailItemAttachment wrote it.
            unsigned int uiIndex = 999;
            const size_t nBefore = m_dm.getEmailItemAttachmentManager()->getNumEmailItemAttachments();
            m_dm.getEmailItemAttachmentManager()->appendEmailItemAttachment(
                new CEmailItemAttachment(wxFileName(pszName), pMailNode), uiIndex);
            // The index given back equals the count before the append, e.g. 2 for a third record,
            // which is what ties each reference item to its record.
            EXPECT_EQ(uiIndex, nBefore);
            m_dm.addData(new CDITEmailItemAttachmentInfoRef(uiIndex));
            if (pIndexes)
                pIndexes->push_back(uiIndex);
        }
        return pMailNode;
    }

    CEmailItemAttachmentManager& attachments() { return *m_dm.getEmailItemAttachmentManager(); }

    CTestTempDir m_tmpDir;
    // m_dm is declared after m_tmpDir, so it is built after the directory exists and destroyed
    // before the directory goes.
    CDataManager m_dm{m_tmpDir.path()};
};

TEST_F(EmailItemAttachmentTest, IndexesCountFromZeroInAppendOrder)
{
    std::vector<unsigned int> indexes;
    wxCDataInfoListNode* pFirstMail = appendMail(0, {"a.txt", "b.doc"}, &indexes);
    wxCDataInfoListNode* pSecondMail = appendMail(1, {"c.pdf"}, &indexes);

    EXPECT_EQ(indexes, (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(attachments().getNumEmailItemAttachments(), 3u);
    // Indexes run on across mails: the second mail's only attachment renders as {attachment2}, not
    // {attachment0}.
    EXPECT_EQ(CDocBuilder::render(m_dm), "{mail0}body\n{attachment0}{attachment1}{mail1}body\n{attachment2}");

    const struct {
        long lIndex;
        const char* pszName;
        wxCDataInfoListNode* pMailNode;
    } rows[] = {{0, "a.txt", pFirstMail}, {1, "b.doc", pFirstMail}, {2, "c.pdf", pSecondMail}};
    for (const auto& row : rows) {
        const CEmailItemAttachment* pAttachment = attachments().getEmailItemAttachmentAtIndex(row.lIndex);
        ASSERT_NE(pAttachment, nullptr);
        EXPECT_EQ(pAttachment->getFileName().GetFullName(), row.pszName);
        EXPECT_EQ(pAttachment->getEmailItemNode(), row.pMailNode);
    }
}

TEST_F(EmailItemAttachmentTest, NodesGiveTheirPositions)
{
    unsigned int uiIndex = 0;
    wxCEmailItemAttachmentListNode* pNodes[3] = {};
    for (wxCEmailItemAttachmentListNode*& pNode : pNodes)
        attachments().appendEmailItemAttachment(new CEmailItemAttachment, uiIndex, &pNode);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(pNodes[i], nullptr);
        EXPECT_EQ(attachments().getIndexOf(pNodes[i]), i);
        EXPECT_EQ(attachments().getEmailItemAttachmentAt(pNodes[i]), pNodes[i]->GetData());
    }
    EXPECT_EQ(attachments().getIndexOf(NULL), -1);

    // A node owned by a second manager is not found in this one and gives -1, like NULL.
    CEmailItemAttachmentManager other;
    wxCEmailItemAttachmentListNode* pForeign = NULL;
    other.appendEmailItemAttachment(new CEmailItemAttachment, uiIndex, &pForeign);
    EXPECT_EQ(attachments().getIndexOf(pForeign), -1);
}

TEST_F(EmailItemAttachmentTest, IndexesOutsideTheListGiveNoRecord)
{
    appendMail(0, {"a.txt"});
    EXPECT_EQ(attachments().getEmailItemAttachmentAtIndex(1), nullptr);
    // The index is signed, so -1 is passed as is and gives no record, as does one past the last
    // index.
    EXPECT_EQ(attachments().getEmailItemAttachmentAtIndex(-1), nullptr);
}

TEST_F(EmailItemAttachmentTest, InitializeEmptiesAndIndexesStartAgain)
{
    appendMail(0, {"a.txt", "b.txt"});
    attachments().initialize();
    EXPECT_EQ(attachments().getNumEmailItemAttachments(), 0u);
    EXPECT_TRUE(attachments().getDataColl()->IsEmpty());
    unsigned int uiIndex = 999;
    attachments().appendEmailItemAttachment(new CEmailItemAttachment, uiIndex);
    // After initialize, numbering starts again from 0.
    EXPECT_EQ(uiIndex, 0u);

    // A new document does the same.
    m_dm.initPerFileParams();
    // initPerFileParams on the data manager empties the attachment manager as well.
    EXPECT_EQ(attachments().getNumEmailItemAttachments(), 0u);
}

TEST(EmailItemAttachmentRecordTest, NewRecordIsEmpty)
{
    CEmailItemAttachment attachment;
    // A default record has an empty wxFileName, for which IsOk is false.
    EXPECT_FALSE(attachment.getFileName().IsOk());
    EXPECT_EQ(attachment.getEmailItemNode(), nullptr);
}

}  // namespace
