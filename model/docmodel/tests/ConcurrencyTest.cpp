// The engine walks the document list under the model lock, one item at a
// time, while the user interface inserts reference items. Run under a
// thread sanitizer this shows the lock covers both sides; here it must
// simply finish with a consistent list.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DocBuilder.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"

namespace {

TEST(ModelLockTest, WalkerAndInserterShareTheList)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize("/app"));
    for (int i = 0; i < 200; ++i)
        CDocBuilder::appendText(dm, "word ");
    const size_t nInitial = dm.getDataSize();
    const int kInserts = 500;

    std::atomic<bool> bInserterDone{false};
    std::atomic<size_t> nWordsSeen{0};
    std::thread walker([&] {
        // Like the engine: lock, handle one item, step on, unlock.
        while (!bInserterDone) {
            wxCDataInfoListNode* pNode = NULL;
            {
                CDataManager::CModelLock lock(dm);
                pNode = dm.getDataHeadNode();
            }
            while (pNode) {
                CDataManager::CModelLock lock(dm);
                if (pNode->GetData()->getDataInfoType() == eDITWord)
                    ++nWordsSeen;
                pNode = pNode->GetNext();
            }
        }
    });

    std::thread inserter([&] {
        for (int i = 0; i < kInserts; ++i) {
            wxCDataInfoListNode* pAt = CDocBuilder::nthNode(dm, static_cast<size_t>(i * 7) % nInitial);
            if (i % 2)
                dm.insertDataInfoAfterNode(pAt, new CDITDogearRef(static_cast<wxUint32>(i)));
            else
                dm.insertDataInfoBeforeNode(pAt, new CDITUserNoteRef(static_cast<wxUint32>(i)));
        }
        bInserterDone = true;
    });

    inserter.join();
    walker.join();

    EXPECT_EQ(dm.getDataSize(), nInitial + kInserts);
    size_t nCounted = 0;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext())
        ++nCounted;
    EXPECT_EQ(nCounted, dm.getDataSize());
    EXPECT_EQ(dm.getWordCounter(), 200u);
    EXPECT_GT(nWordsSeen.load(), 0u);
}

TEST(ModelLockTest, TheLockIsRecursive)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize("/app"));
    CDataManager::CModelLock outer(dm);
    // Edits take the lock themselves; a holder may still make them.
    EXPECT_NE(dm.addData(new CDITWord("a")), nullptr);
    EXPECT_TRUE(dm.initExamDataInfoList());
    EXPECT_TRUE(dm.initPerFileParams());
    EXPECT_TRUE(dm.getModelLock().try_lock());
    dm.getModelLock().unlock();
}

}  // namespace
