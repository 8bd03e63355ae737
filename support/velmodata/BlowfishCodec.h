// The Blowfish block cipher (16 rounds, the standard tables and key
// schedule) on buffers, in electronic codebook mode with big-endian block
// halves and no padding.
//
// One difference from the published cipher is kept on purpose, since the
// saved documents depend on it: each key byte is read as a signed 8-bit
// value and widened before it is or-ed into the 32-bit word being built.
// A key character of 0x80 or above therefore sets every bit above its own
// eight in that word (the characters before it in the same word read as
// all ones). Keys of characters below 0x80, such as letters and digits,
// give the published cipher exactly.
//
// Plain value: copying copies the tables. One thread at a time.
#pragma once

#include <wx/defs.h>

#include "velmodata/BlowfishTables.h"

class CBlowfishCodec {
public:
    // Keys of 5 to 55 characters (8 * length at least 33 and below 448).
    static constexpr unsigned int kMinKeyLength = 5;
    static constexpr unsigned int kMaxKeyLength = 55;
    static constexpr unsigned int kBlockSize = 8;

    // The standard initial tables; not keyed.
    CBlowfishCodec();
    ~CBlowfishCodec() = default;
    CBlowfishCodec(const CBlowfishCodec&) = default;
    CBlowfishCodec& operator=(const CBlowfishCodec&) = default;

    // Keys the codec with the C string (NULL is the empty key). A key of
    // the wrong length gives false and leaves the codec exactly as it was.
    bool setPassword(const char* pszKey);
    bool isKeyed() const { return m_bKeyed; }

    // Transform the buffer in place, block by block. False, with the
    // buffer untouched, when the codec is not keyed or the length is not a
    // multiple of 8; true otherwise (also for length 0).
    bool encrypt(unsigned char* pBuffer, unsigned int uiLength) const;
    bool decrypt(unsigned char* pBuffer, unsigned int uiLength) const;

    // One block as two 32-bit halves, in place; the codec must be keyed.
    void encipher(wxUint32& uiLeft, wxUint32& uiRight) const;
    void decipher(wxUint32& uiLeft, wxUint32& uiRight) const;

    // Known-answer self-test with the reference implementation's test key
    // and block (1, 2); the codec stays keyed with that key. True when
    // both directions give the published answer.
    bool test();

private:
    using BlockOperation = void (CBlowfishCodec::*)(wxUint32&, wxUint32&) const;

    void loadInitialTables();
    bool transform(unsigned char* pBuffer, unsigned int uiLength, BlockOperation operation) const;
    wxUint32 round(wxUint32 x) const
    {
        return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xFF]) ^ m_S[2][(x >> 8) & 0xFF]) + m_S[3][x & 0xFF];
    }

    bool m_bKeyed;
    wxUint32 m_P[CBlowfishTables::kNumSubkeys];
    wxUint32 m_S[CBlowfishTables::kNumSBoxes][CBlowfishTables::kSBoxSize];
};
