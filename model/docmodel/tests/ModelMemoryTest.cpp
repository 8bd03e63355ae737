// How the model keeps its items small: exact-size block pools for items
// and list nodes, and word texts shared between the words that read the
// same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "DocBuilder.h"
#include "TestFiles.h"
#include "docmodel/BlockPool.h"
#include "docmodel/DataManager.h"

namespace {

// ---- Block pools ---------------------------------------------------------

TEST(BlockPoolTest, BlocksAreDistinctAlignedAndReusedOnceFreed)
{
    CBlockPool pool(24);
    // More than a slab holds, so that blocks come from several slabs.
    const size_t kBlocks = CBlockPool::kSlabBytes / 24 * 2 + 5;
    std::vector<void*> blocks;
    std::set<uintptr_t> addresses;
    for (size_t n = 0; n < kBlocks; ++n) {
        void* p = pool.allocate();
        blocks.push_back(p);
        addresses.insert(reinterpret_cast<uintptr_t>(p));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % CBlockPool::kAlignment, 0u);
        // Writing the whole block must not reach another block.
        std::memset(p, static_cast<int>(n & 0xFF), 24);
    }
    // The set keeps each address once, so its size equal to kBlocks proves no block was handed out
    // twice.
    EXPECT_EQ(addresses.size(), kBlocks);
    EXPECT_EQ(pool.getLiveBlocks(), kBlocks);
    // kBlocks is two slabs' worth of 24-byte blocks plus five, so the five extra blocks need a
    // third slab and no more.
    EXPECT_EQ(pool.getSlabCount(), 3u);
    // Byte 23 is the last of each 24-byte block; if it still holds the block's own fill value, no
    // later memset of a neighbour overran into it.
    for (size_t n = 0; n < kBlocks; ++n)
        ASSERT_EQ(static_cast<unsigned char*>(blocks[n])[23], n & 0xFF) << n;

    // A freed block is the next one handed out, while others live.
    void* pFreed = blocks[7];
    pool.deallocate(pFreed);
    // The pool hands out the freed block before carving a new one, so the slab count stays at
    // three.
    EXPECT_EQ(pool.allocate(), pFreed);
    EXPECT_EQ(pool.getSlabCount(), 3u);

    for (void* p : blocks)
        pool.deallocate(p);
    // Freeing NULL is accepted and changes no count.
    pool.deallocate(NULL);
    EXPECT_EQ(pool.getLiveBlocks(), 0u);
    // All free: every slab but one goes back, and that one is used again
    // from its start.
    EXPECT_EQ(pool.getSlabCount(), 1u);
    void* pFirst = pool.allocate();
    // The slab that is kept is the one that held blocks[0].
    EXPECT_EQ(pFirst, blocks[0]);
    pool.deallocate(pFirst);
}

TEST(BlockPoolTest, SizesShareOnePoolPerEightBytesAndLargerOnesUseTheHeap)
{
    // Size 0 and any size above kMaxPooledBytes get no pool.
    EXPECT_EQ(CBlockPools::forSize(0), nullptr);
    EXPECT_EQ(CBlockPools::forSize(CBlockPools::kMaxPooledBytes + 1), nullptr);
    ASSERT_NE(CBlockPools::forSize(1), nullptr);
    // Sizes round up to a multiple of eight: 1 and 8 share the 8-byte pool, 9 goes to the 16-byte
    // one, 17 to the 24-byte one.
    EXPECT_EQ(CBlockPools::forSize(1), CBlockPools::forSize(8));
    EXPECT_NE(CBlockPools::forSize(8), CBlockPools::forSize(9));
    EXPECT_EQ(CBlockPools::forSize(17)->getBlockSize(), 24u);
    EXPECT_EQ(CBlockPools::forSize(CBlockPools::kMaxPooledBytes)->getBlockSize(), CBlockPools::kMaxPooledBytes);

    void* pLarge = CBlockPools::allocate(1000);
    std::memset(pLarge, 0, 1000);
    // The size given to deallocate is the same one given to allocate.
    CBlockPools::deallocate(pLarge, 1000);
}

TEST(BlockPoolTest, ThreadsAllocateAndFreeAtOnce)
{
    // A 16-byte block holds the two uint64_t values each thread writes: its own number and the
    // round.
    CBlockPool pool(16);
    const int kThreads = 4;
    const int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, t] {
            std::vector<uint64_t*> mine;
            for (int i = 0; i < kRounds; ++i) {
                uint64_t* p = static_cast<uint64_t*>(pool.allocate());
                p[0] = static_cast<uint64_t>(t);
                p[1] = static_cast<uint64_t>(i);
                mine.push_back(p);
                // Every third round the thread frees its second-newest block, so allocations and
                // frees of all threads interleave; about two thirds of the kRounds blocks stay
                // held until the end.
                if (i % 3 == 2) {
                    // No other thread was handed this block meanwhile.
                    uint64_t* pOld = mine[mine.size() - 2];
                    // Had another thread been handed this block meanwhile, its own number would be
                    // in pOld[0].
                    EXPECT_EQ(pOld[0], static_cast<uint64_t>(t));
                    pool.deallocate(pOld);
                    mine.erase(mine.end() - 2);
                }
            }
            for (size_t n = 0; n < mine.size(); ++n)
                EXPECT_EQ(mine[n][0], static_cast<uint64_t>(t));
            for (uint64_t* p : mine)
                pool.deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Once every thread has freed all it held, no block is live and the pool is back to one slab,
    // as in the single-thread test.
    EXPECT_EQ(pool.getLiveBlocks(), 0u);
    EXPECT_EQ(pool.getSlabCount(), 1u);
}

TEST(BlockPoolTest, ItemsOfEveryAllocationFormComeBackThroughDelete)
{
    // With kModelUsesPools off, the model's objects come from the heap and the pool counts below
    // would not move.
    if (!CBlockPools::kModelUsesPools)
        GTEST_SKIP() << "this build gives the model's objects from the heap";
    // Other classes whose sizes round to the same multiple of eight share this pool, so the test
    // compares counts before and after rather than absolute ones.
    CBlockPool* pSpacePool = CBlockPools::forSize(sizeof(CDITSpace));
    const size_t nLiveBefore = pSpacePool->getLiveBlocks();
    {
        std::unique_ptr<CDataInfo> pSpace(new CDITSpace);
        // The nothrow form takes its block from the same pool as plain new.
        std::unique_ptr<CDataInfo> pNoThrow(new (std::nothrow) CDITSpace);
        ASSERT_NE(pNoThrow, nullptr);
        EXPECT_EQ(pSpacePool->getLiveBlocks(), nLiveBefore + 2);
        EXPECT_EQ(pNoThrow->getDataInfoType(), eDITSpace);
    }
    // Deleting through the CDataInfo pointer gives both blocks back to the pool they came from.
    EXPECT_EQ(pSpacePool->getLiveBlocks(), nLiveBefore);

    // Placement into storage of the caller's own touches no pool.
    alignas(CDITRest) unsigned char storage[sizeof(CDITRest)];
    // Placement new into stack storage; the object is destroyed by an explicit destructor call
    // below, and the storage itself is never freed.
    CDITRest* pRest = new (storage) CDITRest(4);
    EXPECT_EQ(pRest->getValue(), 4u);
    pRest->~CDITRest();
    EXPECT_EQ(pSpacePool->getLiveBlocks(), nLiveBefore);
}

// ---- The model's memory over documents --------------------------------------

class ModelMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dm.initialize("/app")); }

    // Pools are shared by size class, so the tests work with differences in their counts, not
    // absolute values.
    static CBlockPool& nodePool() { return *CBlockPools::forSize(sizeof(wxCDataInfoListNode)); }
    static CBlockPool& wordPool() { return *CBlockPools::forSize(sizeof(CDITWord)); }

    void buildDocument(size_t nWords)
    {
        for (size_t n = 0; n < nWords; ++n) {
            // n % 5000 gives at most 5000 distinct texts: 20000 words are w0 to w4999, four times
            // each.
            m_dm.addData(new CDITWord(wxString::Format("w%zu", n % 5000)));
            m_dm.addData(new CDITSpace);
        }
        m_dm.generateVirtualPages();
    }

    CTestTempDir m_tmpDir;
    CDataManager m_dm{m_tmpDir.path()};
};

TEST_F(ModelMemoryTest, NodesAndItemsComeFromThePools)
{
    if (!CBlockPools::kModelUsesPools)
        GTEST_SKIP() << "this build gives the model's objects from the heap";
    const size_t nNodesBefore = nodePool().getLiveBlocks();
    const size_t nWordsBefore = wordPool().getLiveBlocks();
    CDocBuilder::appendText(m_dm, "one two three");
    // Three words and two spaces make five nodes but only three word blocks.
    EXPECT_EQ(nodePool().getLiveBlocks(), nNodesBefore + 5);
    EXPECT_EQ(wordPool().getLiveBlocks(), nWordsBefore + 3);

    // A node removed from the list gives its block back, and so does its item.
    ASSERT_TRUE(m_dm.getMasterDataInfo()->DeleteNode(CDocBuilder::findWordNode(m_dm, "two")));
    // Deleting the node frees its node block and its word, so both counts drop by one.
    EXPECT_EQ(nodePool().getLiveBlocks(), nNodesBefore + 4);
    EXPECT_EQ(wordPool().getLiveBlocks(), nWordsBefore + 2);
    // The two spaces that surrounded "two" are now next to each other.
    EXPECT_EQ(CDocBuilder::render(m_dm), "one  three");

    m_dm.initPerFileParams();
    // A new document frees every node and item the test made.
    EXPECT_EQ(nodePool().getLiveBlocks(), nNodesBefore);
    EXPECT_EQ(wordPool().getLiveBlocks(), nWordsBefore);
}

TEST_F(ModelMemoryTest, AResetGivesTheMemoryBackAndTheNextDocumentReusesIt)
{
    if (!CBlockPools::kModelUsesPools)
        GTEST_SKIP() << "this build gives the model's objects from the heap";
    const size_t nNodesBefore = nodePool().getLiveBlocks();
    // The count grows only for a text no word held before and falls when a text's last word goes.
    const size_t nTextsBefore = CWordText::getDistinctCount();
    const size_t kWords = 20000;  // several slabs of nodes and of words

    buildDocument(kWords);
    const size_t nNodeSlabs = nodePool().getSlabCount();
    const size_t nWordSlabs = wordPool().getSlabCount();
    EXPECT_GT(nNodeSlabs, 3u);
    // 20000 words add exactly 5000 texts, since equal texts share one record.
    EXPECT_EQ(CWordText::getDistinctCount(), nTextsBefore + 5000);

    m_dm.initPerFileParams();
    EXPECT_EQ(nodePool().getLiveBlocks(), nNodesBefore);
    EXPECT_EQ(CWordText::getDistinctCount(), nTextsBefore);
    // When other code already held nodes, their slabs stay in use and the slab count cannot be
    // checked.
    if (nNodesBefore == 0) {
        // Nothing else held a node: all but one slab went back.
        EXPECT_EQ(nodePool().getSlabCount(), 1u);
    }

    // Three documents more cost no more than the first did.
    for (int i = 0; i < 3; ++i) {
        buildDocument(kWords);
        // Rebuilding the same document must reuse the freed blocks rather than take more slabs.
        EXPECT_LE(nodePool().getSlabCount(), nNodeSlabs);
        EXPECT_LE(wordPool().getSlabCount(), nWordSlabs);
        // nthWordNode counts from 1, so 4999 + 1 picks the 5000th word, whose text is w4999.
        EXPECT_EQ(CDocBuilder::wordAt(CDocBuilder::nthWordNode(m_dm, 4999 + 1)), "w4999");
        m_dm.initPerFileParams();
    }
}

TEST_F(ModelMemoryTest, AListCopyAndItsOwnNodesLiveApart)
{
    CDataInfoList list;
    CDITSpace space;
    CDITNewline newline;
    list.Append(&space);
    list.Append(&newline);
    // Both the copy and the assigned list get nodes of their own that point at the same items as
    // the original.
    CDataInfoList copy(list);
    CDataInfoList assigned;
    assigned = list;
    ASSERT_EQ(copy.GetCount(), 2u);
    ASSERT_EQ(assigned.GetCount(), 2u);
    EXPECT_EQ(copy.GetFirst()->GetData(), &space);
    EXPECT_EQ(assigned.GetLast()->GetData(), &newline);
    EXPECT_NE(copy.GetFirst(), list.GetFirst());
    list.Clear();
    // Clearing the original leaves the copy's nodes and their links intact.
    EXPECT_EQ(copy.GetLast()->GetPrevious()->GetData(), &space);
}

// ---- Word texts ----------------------------------------------------------------

struct CTextRow {
    // The row's name becomes the suffix of the test's name.
    const char* pszName;
    wxString strText;
};

wxString longWord()
{
    wxString str;
    for (int i = 0; i < 20000; ++i)
        str += static_cast<wxChar>('a' + i % 26);
    return str + wxString::FromUTF8("\xC3\xA9");
}

// Each row's text is checked for an exact round trip: empty, one letter, several scripts, a
// character outside the basic plane, an embedded NUL and a 20000-letter text.
const CTextRow kTextRows[] = {
    {"Empty", wxString()},
    {"Short", "a"},
    {"Ascii", "sentence."},
    {"Latin", wxString::FromUTF8("Stra\xC3\x9F" "e")},
    {"Cyrillic", wxString::FromUTF8("\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE")},
    {"Cjk", wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")},
    {"BeyondTheBasicPlane", wxString::FromUTF8("\xF0\x9F\x98\x80x")},
    {"EmbeddedNul", wxString(L"a\0b", 3)},
    {"Long", longWord()},
};

class WordTextTest : public ::testing::TestWithParam<CTextRow> {};

TEST_P(WordTextTest, WordsGiveBackTheirTextExactly)
{
    const wxString& strText = GetParam().strText;
    const size_t nBefore = CWordText::getDistinctCount();
    {
        CDITWord fromString(strText);
        EXPECT_EQ(fromString.getWord(), strText);
        EXPECT_EQ(fromString.getWord().length(), strText.length());
        // A copy of the word reads the same text.
        EXPECT_EQ(CDITWord(fromString).getWord(), strText);
        // A C string ends at its first NUL; the others read the same.
        if (strText.find(wxUniChar(0)) == wxString::npos) {
            // Built from a UTF-8 C string, the word finds the record already made for the same
            // text.
            CDITWord fromUtf8(strText.utf8_str().data());
            EXPECT_EQ(fromUtf8.getWord(), strText);
            // Equal addresses show the two words share one text record.
            EXPECT_EQ(&fromUtf8.getWord(), &fromString.getWord());
        }
        // All the words made above, with one text between them, add a single record.
        EXPECT_EQ(CWordText::getDistinctCount(), nBefore + 1);
    }
    // Once the last word holding the text is destroyed, its record goes as well.
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore);
}

INSTANTIATE_TEST_SUITE_P(Texts, WordTextTest, ::testing::ValuesIn(kTextRows),
                         [](const ::testing::TestParamInfo<CTextRow>& info) { return info.param.pszName; });

TEST(WordTextSharingTest, EqualTextsShareOneRecordAndOthersDoNot)
{
    const size_t nBefore = CWordText::getDistinctCount();
    auto pA = std::make_unique<CDITWord>("Word");
    // A C string and a wxString of the same text share one record; "word" differs only in case and
    // still counts apart, so the three distinct texts add three.
    auto pB = std::make_unique<CDITWord>(wxString("Word"));
    CDITWord lower("word");
    CDITWord other("Words");
    EXPECT_EQ(&pA->getWord(), &pB->getWord());
    EXPECT_NE(&pA->getWord(), &lower.getWord());
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore + 3);

    // The text stays with its last user, unchanged.
    pA.reset();
    EXPECT_EQ(pB->getWord(), "Word");
    // pB still holds the shared text, so the count is unchanged.
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore + 3);
    pB.reset();
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore + 2);
}

TEST(WordTextSharingTest, SetWordChangesOnlyItsOwnWord)
{
    const size_t nBefore = CWordText::getDistinctCount();
    CDITWord first("same");
    CDITWord second("same");
    // setWord moves only this word to a new record; first keeps the shared "same".
    second.setWord("changed");
    EXPECT_EQ(first.getWord(), "same");
    EXPECT_EQ(second.getWord(), "changed");
    // Its own text, given back to it, while it is the only user.
    second.setWord(second.getWord());
    EXPECT_EQ(second.getWord(), "changed");
    first.setWord(wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(first.getWord(), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    // Two texts remain, "changed" and first's new one; "same" went when first, its last user,
    // changed.
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore + 2);
}

TEST(WordTextSharingTest, ThreadsMakeAndDeleteWordsOfTheSameTexts)
{
    const size_t nBefore = CWordText::getDistinctCount();
    const int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            std::vector<std::unique_ptr<CDITWord>> words;
            for (int i = 0; i < 5000; ++i) {
                // (i * 7 + t) % 300 gives the texts t0 to t299 in every thread, so threads make
                // and drop words of the same texts at the same time.
                words.push_back(std::make_unique<CDITWord>(wxString::Format("t%d", (i * 7 + t) % 300)));
                // On odd rounds the word at i / 4 is erased, so words of earlier rounds are
                // destroyed while new ones are made.
                if (i % 2)
                    words.erase(words.begin() + i / 4);
            }
            for (const auto& pWord : words)
                EXPECT_EQ(pWord->getWord()[0], 't');
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // After all threads end, the count is back where it started, so no text record is left behind.
    EXPECT_EQ(CWordText::getDistinctCount(), nBefore);
}

}  // namespace
