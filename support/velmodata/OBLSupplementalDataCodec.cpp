/*
 * Holds an owned copy of supplemental data, with one spare byte past its length, and scrambles or
 * unscrambles it in place. setBuffer or a constructor fills the buffer. decodeBuffer and
 * encodeBuffer run the same transform, which transformBlock splits into blocks of kCodecBufferSize
 * with the state restarted at each. transformBlock also serves callers that stream data a block at
 * a time.
 */
#include "velmodata/OBLSupplementalDataCodec.h"

#include <algorithm>
#include <cstring>

#include "velmodata/BuildSettings.h"

static_assert(qv_build::kSupplementalScrambleDivisor != 0, "the scrambler divides by this");
static_assert(qv_build::kSupplementalScrambleStep != 0, "the scrambler divides by this");
static_assert(qv_build::kSupplementalScrambleMod1 != 0, "the scrambler divides by this");
static_assert(qv_build::kSupplementalScrambleMod2 != 0, "the scrambler divides by this");

namespace {
// One block with the state at its start value. Each key byte depends only
// on the byte's index within the block, so the transform is its own inverse.
void transformOneBlock(unsigned char* pData, int nLength)
{
    using namespace qv_build;
    int nState = kSupplementalScrambleStart;
    for (int i = 0; i < nLength; ++i) {
        // Each key byte is the complement of the low byte of the index over the divisor plus the
        // state. After the byte is used, the state changes at every index divisible by the step,
        // index 0 included.
        const unsigned char byKey = static_cast<unsigned char>(~static_cast<unsigned char>(i / kSupplementalScrambleDivisor + nState));
        pData[i] ^= byKey;
        if (i % kSupplementalScrambleStep == 0)
            nState = kSupplementalScrambleStart - (nState % kSupplementalScrambleMod1) * (i % kSupplementalScrambleMod2);
    }
}
}  // namespace

COBLSupplementalDataCodec::COBLSupplementalDataCodec(const unsigned char* pData, int nLength)
{
    setBuffer(pData, nLength);
}

COBLSupplementalDataCodec::COBLSupplementalDataCodec(const COBLSupplementalDataCodec& other)
{
    // A codec without a buffer copies as an empty one: a null buffer and length 0.
    if (other.m_pBuffer) {
        // The data and its spare byte, counted in size_t: a length of
        // INT_MAX plus one must not wrap.
        const size_t nBytes = static_cast<size_t>(other.m_nLength) + 1;
        m_pBuffer.reset(new unsigned char[nBytes]);
        std::memcpy(m_pBuffer.get(), other.m_pBuffer.get(), nBytes);
        m_nLength = other.m_nLength;
    }
}

COBLSupplementalDataCodec& COBLSupplementalDataCodec::operator=(const COBLSupplementalDataCodec& other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this codec unchanged.
        COBLSupplementalDataCodec copy(other);
        m_pBuffer = std::move(copy.m_pBuffer);
        m_nLength = copy.m_nLength;
    }
    return *this;
}

COBLSupplementalDataCodec::~COBLSupplementalDataCodec() = default;

void COBLSupplementalDataCodec::setBuffer(const unsigned char* pData, int nLength)
{
    const size_t nCopy = (pData && nLength > 0) ? static_cast<size_t>(nLength) : 0;
    // There is always at least one byte: null or empty input, such as nLength -5, still gives a
    // buffer holding one NUL, with length 0. The old buffer is replaced only after the copy, so
    // pData may point into it.
    std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[nCopy + 1]);
    if (nCopy > 0)
        std::memcpy(pBuffer.get(), pData, nCopy);
    pBuffer[nCopy] = 0;
    m_pBuffer = std::move(pBuffer);
    m_nLength = static_cast<int>(nCopy);
}

void COBLSupplementalDataCodec::freeBuffer()
{
    m_pBuffer.reset();
    m_nLength = 0;
}

bool COBLSupplementalDataCodec::copyBufferInfo(unsigned char* pDest, int nCount) const
{
    // A negative nCount or a missing buffer copies nothing. nCount 10 with a length of 4 copies 4
    // bytes.
    const int nCopy = std::min(nCount, m_nLength);
    if (pDest && m_pBuffer && nCopy > 0)
        std::memcpy(pDest, m_pBuffer.get(), static_cast<size_t>(nCopy));
    return true;
}

void COBLSupplementalDataCodec::transformBlock(unsigned char* pData, size_t nLength)
{
    if (!pData)
        return;
    for (size_t nStart = 0; nStart < nLength; nStart += kCodecBufferSize) {
        const size_t nBlock = std::min<size_t>(kCodecBufferSize, nLength - nStart);
        // Each block is at most kCodecBufferSize, so the cast to int cannot lose bits. For
        // example, 20000 bytes are taken as 16384 and then 3616, each from the start state.
        transformOneBlock(pData + nStart, static_cast<int>(nBlock));
    }
}

void COBLSupplementalDataCodec::transformBuffer()
{
    if (m_pBuffer)
        transformBlock(m_pBuffer.get(), static_cast<size_t>(m_nLength));
}

bool COBLSupplementalDataCodec::decodeBuffer()
{
    if (m_pBuffer) {
        transformBuffer();
        m_pBuffer[m_nLength] = 0;
    }
    return true;
}

bool COBLSupplementalDataCodec::encodeBuffer()
{
    transformBuffer();
    return true;
}
