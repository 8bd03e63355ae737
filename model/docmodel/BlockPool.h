// Fixed-size block pools for the many small objects of a document model:
// the items, the nodes of the item lists and the shared word texts.
//
// A book holds millions of these objects of a handful of sizes. The
// general heap adds a header and rounds every block up (a 24-byte space
// item costs 32 bytes there, a 48-byte list node 64); a pool hands out
// blocks of exactly the asked size, carved from large slabs mapped from
// the system.
//
// Threads: every operation takes the pool's own lock, so any thread may
// allocate and free (the user-interface thread builds and clears the
// model; tests and importers may do so on other threads).
//
// Memory: a freed block is reused by the next allocation of its size.
// When the last block of a pool is freed (a document reset clears every
// list), the pool unmaps all its slabs but one, so a large document's
// memory goes back to the system rather than staying with the program;
// the slab it keeps is reused from its start.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

class CBlockPool {
public:
    // Blocks are aligned to this, so every size is a multiple of it.
    static constexpr size_t kAlignment = 8;
    // A slab is mapped whole and resident at once, so a pool in use holds
    // up to one slab more than its blocks need.
    static constexpr size_t kSlabBytes = 256 * 1024;

    // nBlockSize: a multiple of kAlignment, at least one pointer, at most
    // a slab.
    explicit CBlockPool(size_t nBlockSize);
    // Unmaps every slab: only for pools whose blocks are all freed.
    ~CBlockPool();
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // A block of getBlockSize() bytes; throws std::bad_alloc when the
    // system gives no memory.
    void* allocate();
    // A block that allocate() of this pool gave; NULL is ignored.
    void deallocate(void* pBlock);

    size_t getBlockSize() const { return m_nBlockSize; }
    // Blocks handed out and not yet freed.
    size_t getLiveBlocks() const;
    // Slabs mapped (each kSlabBytes).
    size_t getSlabCount() const;

private:
    struct CFreeBlock {
        CFreeBlock* m_pNext;
    };

    void addSlabLocked();
    void releaseSlabsLocked();

    const size_t m_nBlockSize;
    mutable std::mutex m_mutex;
    CFreeBlock* m_pFreeList = nullptr;
    // The part of the newest slab that no block has used yet.
    char* m_pCarve = nullptr;
    char* m_pCarveEnd = nullptr;
    std::vector<void*> m_slabs;
    size_t m_nLiveBlocks = 0;
};

// One pool per block size of up to kMaxPooledBytes, shared by the whole
// program. The pools are never destroyed: a model held by a static object
// may free its items after static destruction has begun.
class CBlockPools {
public:
    static constexpr size_t kMaxPooledBytes = 64;
    // Under AddressSanitizer the model's objects come from the ordinary
    // heap instead: a pool reuses a freed block at once, so a read of a
    // freed item or node (a stale position into a replaced document)
    // would go unreported. The pools themselves still work and are tested.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kModelUsesPools = false;
#else
    static constexpr bool kModelUsesPools = true;
#endif

    // The pool for blocks of nBytes rounded up to CBlockPool::kAlignment;
    // NULL for 0 and for more than kMaxPooledBytes.
    static CBlockPool* forSize(size_t nBytes);

    // Through the pool of the size, or the general heap for sizes that
    // have none; a block must be freed with the size it was allocated for.
    static void* allocate(size_t nBytes);
    static void deallocate(void* pBlock, size_t nBytes);
};
