// The engine walks the document list under the model lock while the user
// interface inserts reference items. Each time it holds the lock the
// walker checks the whole list: an insert that did not take the lock
// would be seen half done (a count that does not match the links, or a
// link without its way back). Run under a thread sanitizer this also
// shows the lock covers both sides.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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
    std::vector<wxCDataInfoListNode*> initialNodes;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext())
        initialNodes.push_back(pNode);
    const int kInserts = 20000;

    std::atomic<bool> bInserterDone{false};
    std::atomic<size_t> nWalks{0};
    std::atomic<size_t> nTorn{0};
    std::thread walker([&] {
        // Like the engine, but reading the whole list under one hold.
        do {
            CDataManager::CModelLock lock(dm);
            size_t nCounted = 0;
            const wxCDataInfoListNode* pPrevious = NULL;
            for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
                if (pNode->GetPrevious() != pPrevious)
                    ++nTorn;
                pPrevious = pNode;
                ++nCounted;
            }
            if (nCounted != dm.getDataSize() || pPrevious != dm.getDataTailNode())
                ++nTorn;
            ++nWalks;
        } while (!bInserterDone);
    });

    std::thread inserter([&] {
        // The inserts start once the walker walks: on a busy machine the
        // walker might otherwise first run when they are all done.
        while (nWalks == 0)
            std::this_thread::yield();
        for (int i = 0; i < kInserts; ++i) {
            wxCDataInfoListNode* pAt = initialNodes[static_cast<size_t>(i * 7) % nInitial];
            if (i % 2)
                dm.insertDataInfoAfterNode(pAt, new CDITDogearRef(static_cast<wxUint32>(i)));
            else
                dm.insertDataInfoBeforeNode(pAt, new CDITUserNoteRef(static_cast<wxUint32>(i)));
        }
        bInserterDone = true;
    });

    inserter.join();
    walker.join();

    EXPECT_EQ(nTorn.load(), 0u);
    EXPECT_EQ(dm.getDataSize(), nInitial + kInserts);
    EXPECT_EQ(dm.getWordCounter(), 200u);
}

TEST(ModelLockTest, TheLockIsRecursive)
{
    CTestTempDir tmpDir;
    CDataManager dm(tmpDir.path());
    ASSERT_TRUE(dm.initialize("/app"));
    CDataManager::CModelLock outer(dm);
    // Edits take the lock themselves; a holder may still make them.
    EXPECT_NE(dm.addData(new CDITWord("a")), nullptr);
    dm.addExamData(new CDITWord("q"));
    dm.initExamDataInfoList();
    EXPECT_EQ(dm.getExamDataSize(), 0u);
    dm.initPerFileParams();
    EXPECT_EQ(dm.getDataSize(), 0u);
    EXPECT_TRUE(dm.getModelLock().try_lock());
    dm.getModelLock().unlock();
}

}  // namespace
