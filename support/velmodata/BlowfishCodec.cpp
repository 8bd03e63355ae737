/*
 * Implements the Blowfish cipher on eight-byte blocks held as two 32-bit halves. setPassword
 * rebuilds the subkey and S-box tables from the initial constants and the key, and only after that
 * may encrypt and decrypt run. They split the buffer into big-endian halves, pass each pair
 * through encipher or decipher, and write the halves back in place. test() keys the codec with a
 * fixed key and checks one known block in both directions.
 */
#include "velmodata/BlowfishCodec.h"

#include <cstring>

namespace {

wxUint32 readBigEndian(const unsigned char* p)
{
    return (wxUint32(p[0]) << 24) | (wxUint32(p[1]) << 16) | (wxUint32(p[2]) << 8) | wxUint32(p[3]);
}

void writeBigEndian(unsigned char* p, wxUint32 uiValue)
{
    p[0] = static_cast<unsigned char>(uiValue >> 24);
    p[1] = static_cast<unsigned char>(uiValue >> 16);
    p[2] = static_cast<unsigned char>(uiValue >> 8);
    p[3] = static_cast<unsigned char>(uiValue);
}

// The test key and answer of the cipher designer's reference code.
const char* const kSelfTestKey = "TESTKEY";
const wxUint32 kSelfTestLeft = 1;
const wxUint32 kSelfTestRight = 2;
const wxUint32 kSelfTestCipherLeft = 0xDF333FD2;
const wxUint32 kSelfTestCipherRight = 0x30A71BB4;

}  // namespace

CBlowfishCodec::CBlowfishCodec()
{
    loadInitialTables();
}

void CBlowfishCodec::loadInitialTables()
{
    m_bKeyed = false;
    std::memcpy(m_P, CBlowfishTables::kInitialP, sizeof(m_P));
    std::memcpy(m_S, CBlowfishTables::kInitialS, sizeof(m_S));
}

bool CBlowfishCodec::setPassword(const char* pszKey)
{
    const char* pKey = pszKey ? pszKey : "";
    const size_t nLength = std::strlen(pKey);
    // The length is checked before the tables are reloaded, so a rejected key leaves an earlier
    // key in force.
    if (nLength < kMinKeyLength || nLength > kMaxKeyLength)
        return false;

    loadInitialTables();
    size_t nPos = 0;
    for (wxUint32& uiSubkey : m_P) {
        wxUint32 uiWord = 0;
        for (int i = 0; i < 4; ++i) {
            // Signed on purpose: the saved documents were keyed this way.
            const wxInt32 iByte = static_cast<signed char>(pKey[nPos]);
            uiWord = (uiWord << 8) | static_cast<wxUint32>(iByte);
            // The key repeats cyclically. The 72 bytes needed for 18 subkeys take a 5-character
            // key through 14 full times plus 2 bytes.
            nPos = (nPos + 1) % nLength;
        }
        uiSubkey ^= uiWord;
    }

    wxUint32 uiLeft = 0;
    wxUint32 uiRight = 0;
    for (int i = 0; i < CBlowfishTables::kNumSubkeys; i += 2) {
        // Each encryption uses the tables as updated so far, and the block is chained from one
        // call to the next. Nine calls fill the subkeys, then 128 per S-box fill the boxes, 521
        // calls in all.
        encipher(uiLeft, uiRight);
        m_P[i] = uiLeft;
        m_P[i + 1] = uiRight;
    }
    for (auto& box : m_S) {
        for (int i = 0; i < CBlowfishTables::kSBoxSize; i += 2) {
            encipher(uiLeft, uiRight);
            box[i] = uiLeft;
            box[i + 1] = uiRight;
        }
    }
    m_bKeyed = true;
    return true;
}

void CBlowfishCodec::encipher(wxUint32& uiLeft, wxUint32& uiRight) const
{
    wxUint32 l = uiLeft;
    wxUint32 r = uiRight;
    for (int i = 0; i < 16; i += 2) {
        l ^= m_P[i];
        r ^= round(l);
        r ^= m_P[i + 1];
        l ^= round(r);
    }
    // The last round's swap is undone here: the halves trade places and each takes one of the last
    // two subkeys.
    uiLeft = r ^ m_P[17];
    uiRight = l ^ m_P[16];
}

void CBlowfishCodec::decipher(wxUint32& uiLeft, wxUint32& uiRight) const
{
    wxUint32 l = uiLeft;
    wxUint32 r = uiRight;
    // The subkeys are used backwards, from 17 down to 2, so this exactly reverses encipher.
    for (int i = 17; i > 1; i -= 2) {
        l ^= m_P[i];
        r ^= round(l);
        r ^= m_P[i - 1];
        l ^= round(r);
    }
    uiLeft = r ^ m_P[0];
    uiRight = l ^ m_P[1];
}

bool CBlowfishCodec::encrypt(unsigned char* pBuffer, unsigned int uiLength) const
{
    return transform(pBuffer, uiLength, &CBlowfishCodec::encipher);
}

bool CBlowfishCodec::decrypt(unsigned char* pBuffer, unsigned int uiLength) const
{
    return transform(pBuffer, uiLength, &CBlowfishCodec::decipher);
}

bool CBlowfishCodec::transform(unsigned char* pBuffer, unsigned int uiLength, BlockOperation operation) const
{
    // A null buffer is accepted only for length 0, which then transforms nothing and succeeds.
    if (!m_bKeyed || uiLength % kBlockSize != 0 || (uiLength && !pBuffer))
        return false;
    for (unsigned int i = 0; i < uiLength; i += kBlockSize) {
        wxUint32 uiLeft = readBigEndian(pBuffer + i);
        wxUint32 uiRight = readBigEndian(pBuffer + i + 4);
        (this->*operation)(uiLeft, uiRight);
        writeBigEndian(pBuffer + i, uiLeft);
        writeBigEndian(pBuffer + i + 4, uiRight);
    }
    return true;
}

bool CBlowfishCodec::test()
{
    if (!setPassword(kSelfTestKey))
        return false;
    wxUint32 uiLeft = kSelfTestLeft;
    wxUint32 uiRight = kSelfTestRight;
    encipher(uiLeft, uiRight);
    if (uiLeft != kSelfTestCipherLeft || uiRight != kSelfTestCipherRight)
        return false;
    decipher(uiLeft, uiRight);
    return uiLeft == kSelfTestLeft && uiRight == kSelfTestRight;
}
