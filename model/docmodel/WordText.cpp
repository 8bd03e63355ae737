#include "docmodel/WordText.h"

#include <cassert>
#include <mutex>
#include <vector>

#include "docmodel/BlockPool.h"
#include "velmodata/ThreadCopy.h"

namespace {

// FNV-1a over the characters; words are short, so a simple hash does.
wxUint32 hashOf(const wxString& strText)
{
    wxUint32 uiHash = 2166136261u;
    const wxStringCharType* p = strText.wx_str();
    for (size_t n = strText.length(); n; --n, ++p) {
        uiHash ^= static_cast<wxUint32>(*p);
        uiHash *= 16777619u;
    }
    return uiHash;
}

}  // namespace

// The records by text: chained buckets, a power of two of them, at most
// one record a bucket on average. Emptied, it gives its buckets back.
class CWordTextTable {
public:
    static CWordTextTable& instance()
    {
        // Never destroyed: words may die during static destruction.
        static CWordTextTable* s_pTable = new CWordTextTable;
        return *s_pTable;
    }

    const CWordText* acquire(const wxString& strText)
    {
        const wxUint32 uiHash = hashOf(strText);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_buckets.empty()) {
            for (CWordText* p = m_buckets[uiHash & (m_buckets.size() - 1)]; p; p = p->m_pNextInBucket) {
                if (p->m_uiHash == uiHash && p->m_strText == strText) {
                    // More users than words can exist in memory: cannot wrap.
                    ++p->m_uiUsers;
                    return p;
                }
            }
        }
        if (m_nCount >= m_buckets.size())
            grow();
        // A fresh copy: the record shares no buffer with the caller's string.
        CWordText* pText = new CWordText(CThreadCopy::of(strText), uiHash);
        CWordText*& pBucket = m_buckets[uiHash & (m_buckets.size() - 1)];
        pText->m_pNextInBucket = pBucket;
        pBucket = pText;
        ++m_nCount;
        return pText;
    }

    const CWordText* addUser(const CWordText* pText)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++const_cast<CWordText*>(pText)->m_uiUsers;
        return pText;
    }

    void release(const CWordText* pText)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CWordText* pRecord = const_cast<CWordText*>(pText);
        assert(pRecord->m_uiUsers > 0);
        if (--pRecord->m_uiUsers != 0)
            return;
        CWordText** ppLink = &m_buckets[pRecord->m_uiHash & (m_buckets.size() - 1)];
        while (*ppLink != pRecord)
            ppLink = &(*ppLink)->m_pNextInBucket;
        *ppLink = pRecord->m_pNextInBucket;
        delete pRecord;
        // The last word is gone (a reset): a large table goes back.
        if (--m_nCount == 0 && m_buckets.size() > kFirstBucketCount)
            std::vector<CWordText*>(kFirstBucketCount, nullptr).swap(m_buckets);
    }

    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nCount;
    }

private:
    static constexpr size_t kFirstBucketCount = 1024;

    void grow()
    {
        std::vector<CWordText*> buckets(m_buckets.empty() ? kFirstBucketCount : m_buckets.size() * 2, nullptr);
        const size_t nMask = buckets.size() - 1;
        for (CWordText* pChain : m_buckets) {
            while (pChain) {
                CWordText* pNext = pChain->m_pNextInBucket;
                CWordText*& pBucket = buckets[pChain->m_uiHash & nMask];
                pChain->m_pNextInBucket = pBucket;
                pBucket = pChain;
                pChain = pNext;
            }
        }
        m_buckets.swap(buckets);
    }

    mutable std::mutex m_mutex;
    std::vector<CWordText*> m_buckets;
    size_t m_nCount = 0;
};

CWordText::CWordText(const wxString& strText, wxUint32 uiHash) : m_strText(strText), m_uiHash(uiHash) {}

const CWordText* CWordText::acquire(const wxString& strText)
{
    return CWordTextTable::instance().acquire(strText);
}

void CWordText::release(const CWordText* pText)
{
    if (pText)
        CWordTextTable::instance().release(pText);
}

const CWordText* CWordText::addUser(const CWordText* pText)
{
    return CWordTextTable::instance().addUser(pText);
}

size_t CWordText::getDistinctCount()
{
    return CWordTextTable::instance().count();
}

void* CWordText::operator new(size_t nBytes)
{
    return CBlockPools::allocate(nBytes);
}

void CWordText::operator delete(void* pBlock, size_t nBytes)
{
    CBlockPools::deallocate(pBlock, nBytes);
}
