#include "docmodel/BlockPool.h"

#include <array>
#include <cassert>
#include <new>

#include <sys/mman.h>

CBlockPool::CBlockPool(size_t nBlockSize) : m_nBlockSize(nBlockSize)
{
    assert(nBlockSize >= sizeof(CFreeBlock) && nBlockSize % kAlignment == 0 && nBlockSize <= kSlabBytes);
}

CBlockPool::~CBlockPool()
{
    for (void* pSlab : m_slabs)
        munmap(pSlab, kSlabBytes);
}

void* CBlockPool::allocate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    void* pBlock = nullptr;
    if (m_pFreeList) {
        pBlock = m_pFreeList;
        m_pFreeList = m_pFreeList->m_pNext;
    } else {
        if (static_cast<size_t>(m_pCarveEnd - m_pCarve) < m_nBlockSize)
            addSlabLocked();
        pBlock = m_pCarve;
        m_pCarve += m_nBlockSize;
    }
    ++m_nLiveBlocks;
    return pBlock;
}

void CBlockPool::deallocate(void* pBlock)
{
    if (!pBlock)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    CFreeBlock* pFree = static_cast<CFreeBlock*>(pBlock);
    pFree->m_pNext = m_pFreeList;
    m_pFreeList = pFree;
    if (--m_nLiveBlocks == 0)
        releaseSlabsLocked();
}

size_t CBlockPool::getLiveBlocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLiveBlocks;
}

size_t CBlockPool::getSlabCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slabs.size();
}

void CBlockPool::addSlabLocked()
{
    // Reserve the slot first, so that a failure below leaks nothing.
    m_slabs.reserve(m_slabs.size() + 1);
    // Populated at once: one call maps the whole slab, where touching its
    // pages one by one would take a fault each (the greater part of the
    // time to build a large document).
    void* pSlab =
        mmap(nullptr, kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pSlab == MAP_FAILED)
        throw std::bad_alloc();
    m_slabs.push_back(pSlab);
    m_pCarve = static_cast<char*>(pSlab);
    m_pCarveEnd = m_pCarve + kSlabBytes;
}

// Every block is free: the free list only threads through slabs that are
// about to go, so it is dropped, and the first slab is carved afresh. One
// slab stays, so that a pool whose only block comes and goes does not map
// and unmap a slab each time.
void CBlockPool::releaseSlabsLocked()
{
    if (m_slabs.empty())
        return;
    for (size_t n = 1; n < m_slabs.size(); ++n)
        munmap(m_slabs[n], kSlabBytes);
    m_slabs.resize(1);
    m_slabs.shrink_to_fit();
    m_pFreeList = nullptr;
    m_pCarve = static_cast<char*>(m_slabs[0]);
    m_pCarveEnd = m_pCarve + kSlabBytes;
}

CBlockPool* CBlockPools::forSize(size_t nBytes)
{
    constexpr size_t kPoolCount = kMaxPooledBytes / CBlockPool::kAlignment;
    // Made once, never destroyed (see the header).
    static const std::array<CBlockPool*, kPoolCount> s_pools = [] {
        std::array<CBlockPool*, kPoolCount> pools;
        for (size_t n = 0; n < kPoolCount; ++n)
            pools[n] = new CBlockPool((n + 1) * CBlockPool::kAlignment);
        return pools;
    }();
    if (nBytes == 0 || nBytes > kMaxPooledBytes)
        return nullptr;
    return s_pools[(nBytes + CBlockPool::kAlignment - 1) / CBlockPool::kAlignment - 1];
}

void* CBlockPools::allocate(size_t nBytes)
{
    CBlockPool* pPool = kModelUsesPools ? forSize(nBytes) : nullptr;
    return pPool ? pPool->allocate() : ::operator new(nBytes);
}

void CBlockPools::deallocate(void* pBlock, size_t nBytes)
{
    if (!pBlock)
        return;
    CBlockPool* pPool = kModelUsesPools ? forSize(nBytes) : nullptr;
    if (pPool)
        pPool->deallocate(pBlock);
    else
        ::operator delete(pBlock);
}
