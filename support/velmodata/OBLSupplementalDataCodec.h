// The block scrambler of a course's supplemental data (the location list
// and each item). Scrambling and unscrambling are the same transform.
#pragma once

#include <cstddef>
#include <memory>

class COBLSupplementalDataCodec {
public:
    // Block size of the scrambler: its state restarts at every block.
    static constexpr int kCodecBufferSize = 16384;

    COBLSupplementalDataCodec() = default;
    // Copies nLength bytes (a negative length or null data count as none).
    COBLSupplementalDataCodec(const unsigned char* pData, int nLength);
    COBLSupplementalDataCodec(const COBLSupplementalDataCodec& other);
    COBLSupplementalDataCodec& operator=(const COBLSupplementalDataCodec& other);
    virtual ~COBLSupplementalDataCodec();

    // Replaces the buffer with a copy of the data, as the constructor does.
    void setBuffer(const unsigned char* pData, int nLength);
    void freeBuffer();

    // Owned by the codec; valid until it changes or ends. Null without a
    // buffer. The byte at getLength() is a spare (NUL after decodeBuffer).
    unsigned char* getBuffer() const { return m_pBuffer.get(); }
    int getLength() const { return m_nLength; }

    // Copies the first min(nCount, length) bytes to pDest.
    bool copyBufferInfo(unsigned char* pDest, int nCount) const;

    // Unscrambles in place and ends the data with a NUL in the spare byte,
    // so a decoded text reads as a C string.
    bool decodeBuffer();
    // Scrambles in place; writes no NUL.
    bool encodeBuffer();

    // The transform of data that starts at a block boundary: a range longer
    // than kCodecBufferSize is taken block by block, each with the state
    // restarted. Lets a caller stream a large item a block at a time.
    static void transformBlock(unsigned char* pData, size_t nLength);

private:
    void transformBuffer();

    std::unique_ptr<unsigned char[]> m_pBuffer;
    int m_nLength = 0;
};
