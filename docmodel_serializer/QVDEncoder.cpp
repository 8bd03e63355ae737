/*
 * Turns a plain text file into the QVD export. The input is read in 7500-byte records, each
 * normalised and then optionally compressed and scrambled. All records are kept in memory until
 * done, so the header, record list and record 0 can be built with final offsets and counts before
 * anything is written. The byte-order helpers lay out the big-endian Palm fields and the
 * little-endian masked fields, and the compressor uses a hash index over each record to find back
 * references. The whole output goes through one CSafeFileOutput, committed only after every write
 * succeeded.
 */
#include "docmodel_serializer/QVDEncoder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <wx/ffile.h>
#include <wx/log.h>

#include "serializer/SafeFileOutput.h"
#include "velmodata/BuildSettings.h"

namespace qvd {

wxUint16 swap16(wxUint16 v)
{
    return static_cast<wxUint16>((v >> 8) | (v << 8));
}

wxUint32 swap32(wxUint32 v)
{
    // Reverses all four bytes: 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void putBE16(unsigned char* p, wxUint16 v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void putBE32(unsigned char* p, wxUint32 v)
{
    // The high half goes first, so 0x01020304 is stored as 01 02 03 04.
    putBE16(p, static_cast<wxUint16>(v >> 16));
    putBE16(p + 2, static_cast<wxUint16>(v));
}

void putLE16(unsigned char* p, wxUint16 v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLE32(unsigned char* p, wxUint32 v)
{
    // The low half goes first, so 0x01020304 is stored as 04 03 02 01.
    putLE16(p, static_cast<wxUint16>(v));
    putLE16(p + 2, static_cast<wxUint16>(v >> 16));
}

wxUint16 getBE16(const unsigned char* p)
{
    return static_cast<wxUint16>((p[0] << 8) | p[1]);
}

wxUint32 getBE32(const unsigned char* p)
{
    return (wxUint32(getBE16(p)) << 16) | getBE16(p + 2);
}

const unsigned char* findSubstring(const unsigned char* pHaystack, size_t nHaystack, const unsigned char* pNeedle,
                                   size_t nNeedle)
{
    // An empty needle matches at the start of the haystack.
    if (nNeedle == 0)
        return pHaystack;
    const unsigned char* pEnd = pHaystack + nHaystack;
    const unsigned char* pFound = std::search(pHaystack, pEnd, pNeedle, pNeedle + nNeedle);
    return pFound == pEnd ? NULL : pFound;
}

size_t normalizeNewlines(unsigned char* p, size_t n)
{
    size_t nOut = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ch = p[i];
        if (ch < 9)
            continue;
        // Example: a, CR, LF, b, CR, c (6 bytes) becomes a, LF, b, LF, c and gives 5. The output
        // never outruns the input, so rewriting in place never overwrites an unread byte.
        if (ch == '\r') {
            if (i + 1 < n && p[i + 1] == '\n')
                continue;
            p[nOut++] = '\n';
            continue;
        }
        p[nOut++] = ch;
    }
    return nOut;
}

namespace {

// A distance up to 2047 fits 11 bits, and a length of 3 to 10 fits 3 bits once 3 is subtracted.
constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 10;
// There are 4096 hash buckets, and collisions do no harm because find compares the actual bytes.
constexpr unsigned kHashBits = 12;

unsigned hash3(const unsigned char* p)
{
    return ((unsigned(p[0]) << 8) ^ (unsigned(p[1]) << 4) ^ p[2]) & ((1u << kHashBits) - 1);
}

bool needsCount(unsigned char ch)
{
    // Bytes 1-8 would read as a count and 0x80 and above as a token, so they cannot stand alone
    // and must be counted literals.
    return (ch >= 0x01 && ch <= 0x08) || ch >= 0x80;
}

// The record's positions grouped by the hash of their first three bytes,
// ascending within a group, so the earliest candidates in the window come
// first and a long run of one character is answered at its first place.
class CMatchIndex {
public:
    // This is a counting sort by hash. Each bucket is first counted into m_start[h+1]; prefix sums
    // then make m_start[h] the bucket's first slot and m_start[h+1] its end. Positions are then
    // placed in ascending order, stored as wxUint16, which holds every index of a 7500-byte
    // record.
    CMatchIndex(const unsigned char* p, size_t n) : m_p(p), m_n(n), m_start((1u << kHashBits) + 1, 0)
    {
        // Only positions with three bytes from them get a key, so a record shorter than 3 gives
        // none.
        const size_t nKeys = n >= kMinMatch ? n - kMinMatch + 1 : 0;
        for (size_t i = 0; i < nKeys; ++i)
            ++m_start[hash3(p + i) + 1];
        for (size_t h = 1; h < m_start.size(); ++h)
            m_start[h] += m_start[h - 1];
        m_positions.resize(nKeys);
        std::vector<size_t> fill(m_start.begin(), m_start.end() - 1);
        for (size_t i = 0; i < nKeys; ++i)
            m_positions[fill[hash3(p + i)]++] = static_cast<wxUint16>(i);
    }

    // The longest match (up to 10) for position i and its earliest place.
    size_t find(size_t i, size_t& nDistance) const
    {
        // Position 0 has nothing before it, and fewer than three remaining bytes cannot form a
        // match.
        if (i + kMinMatch > m_n || i == 0)
            return 0;
        const unsigned h = hash3(m_p + i);
        const wxUint16* pBegin = m_positions.data() + m_start[h];
        const wxUint16* pEnd = m_positions.data() + m_start[h + 1];
        // lower_bound on the ascending bucket skips candidates farther back than 2047, and the
        // loop stops at the current position.
        const size_t nWindowStart = i > kMaxDistance ? i - kMaxDistance : 0;
        // The comparison reads at most m_n - i bytes ahead, so overlapping matches, such as
        // distance 1 over a run of one byte, stay in bounds.
        const size_t nLimit = std::min(kMaxMatch, m_n - i);
        size_t nBest = 0;
        for (const wxUint16* pPos = std::lower_bound(pBegin, pEnd, nWindowStart); pPos != pEnd && *pPos < i; ++pPos) {
            size_t nLength = 0;
            while (nLength < nLimit && m_p[*pPos + nLength] == m_p[i + nLength])
                ++nLength;
            // Only a strictly longer match replaces the best, so among equal lengths the earliest
            // place wins. Reaching the limit ends the search.
            if (nLength >= kMinMatch && nLength > nBest) {
                nBest = nLength;
                nDistance = i - *pPos;
                if (nBest == nLimit)
                    break;
            }
        }
        return nBest;
    }

private:
    const unsigned char* m_p;
    size_t m_n;
    std::vector<size_t> m_start;
    std::vector<wxUint16> m_positions;
};

}  // namespace

void compress(const unsigned char* p, size_t n, std::vector<unsigned char>& out)
{
    out.clear();
    // Two bytes per input byte is the most the tokens can take before
    // count bytes are shared.
    out.reserve(2 * n);
    const CMatchIndex index(p, n);
    size_t nCountAt = 0;  // the open count byte, 0 when none is open
    bool bCountOpen = false;
    size_t i = 0;
    while (i < n) {
        size_t nDistance = 0;
        const size_t nLength = index.find(i, nDistance);
        if (nLength) {
            // Bit 15 is set, the distance goes in bits 3-13 and the length minus 3 in bits 0-2.
            // Example: distance 5, length 4 gives 0x8000 | 40 | 1 = 0x8029, written 0x80 0x29, so
            // the high byte is always 0x80-0xBF.
            const wxUint16 uiToken =
                static_cast<wxUint16>(0x8000u | (nDistance << 3) | (nLength - kMinMatch));
            out.push_back(static_cast<unsigned char>(uiToken >> 8));
            out.push_back(static_cast<unsigned char>(uiToken));
            i += nLength;
            // Any token that is not a counted byte closes the open count, so later counted bytes
            // start a new one.
            bCountOpen = false;
        } else if (p[i] == ' ' && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0x7F) {
            // A blank followed by 0x40-0x7F becomes that byte XOR 0x80, in 0xC0-0xFF: a blank then
            // 'A' (0x41) gives 0xC1.
            out.push_back(static_cast<unsigned char>(p[i + 1] ^ 0x80));
            i += 2;
            bCountOpen = false;
        } else if (needsCount(p[i])) {
            // A new count byte starts when none is open or the open one already holds 8. Example:
            // the UTF-8 pair 0xC3 0xA9 becomes 0x02 0xC3 0xA9.
            if (!bCountOpen || out[nCountAt] == 8) {
                nCountAt = out.size();
                out.push_back(0);
                bCountOpen = true;
            }
            ++out[nCountAt];
            out.push_back(p[i]);
            ++i;
        } else {
            // Bytes 0x00 and 0x09-0x7F go out unchanged and also end the open count.
            out.push_back(p[i]);
            ++i;
            bCountOpen = false;
        }
    }
}

void scramble(unsigned char* p, size_t n)
{
    // The key stays 16 bits, and only its low byte enters each byte. It advances with the byte
    // index, so the stream depends on position and build settings alone, never on the data.
    wxUint32 uiKey = qv_build::kQVDScrambleStart & 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        p[i] = static_cast<unsigned char>(~p[i] ^ (uiKey & 0xFF));
        uiKey = (uiKey * qv_build::kQVDScrambleMultiplier + static_cast<wxUint32>(i) + qv_build::kQVDScrambleAddend) &
                0xFFFF;
    }
}

namespace {

// A 16-bit field of record 0 in the masked layout.
void putMasked16(unsigned char* p, wxUint16 uiValue, wxUint16 uiR1)
{
    // Example: value 2 with R1 0x0105 gives 0x0200 + 0x0105 = 0x0305, stored as 05 03.
    putLE16(p, static_cast<wxUint16>(swap16(uiValue) + uiR1));
}

wxUint16 compressionValue(bool bCompress, bool bScramble)
{
    if (bCompress)
        return bScramble ? kCompressionScrambled : kCompressionPalmDOC;
    return bScramble ? kCompressionScrambledOnly : kCompressionNone;
}

}  // namespace

wxString encodeFile(const wxString& strInputPath, const wxString& strOutputPath, const wxString& strName,
                    bool bCompress, bool bScramble, eQVDFormat eLayout, std::time_t tNow)
{
    // wx log messages stay silent while files are opened, and failures come back as error texts
    // instead.
    wxLogNull noLog;
    wxFFile input;
    if (!input.Open(strInputPath, "rb"))
        return kErrorOpeningFiles;
    CSafeFileOutput output(strOutputPath);
    if (!output.open())
        return kErrorOpeningFiles;

    // Every record is encoded first, so the record list can carry the
    // offsets before the records follow it.
    std::vector<std::vector<unsigned char>> records;
    wxUint32 uiTextLength = 0;
    std::vector<unsigned char> buffer(kRecordSize);
    std::vector<unsigned char> compressed;
    for (;;) {
        // Each read takes up to 7500 bytes, and the last record may be shorter. An empty input
        // yields no text records.
        const size_t nRead = input.Read(buffer.data(), kRecordSize);
        if (nRead == 0)
            break;
        // The text length counts bytes as read, before newline normalisation shortens the record.
        uiTextLength += static_cast<wxUint32>(nRead);
        const size_t nLength = normalizeNewlines(buffer.data(), nRead);
        if (bCompress)
            compress(buffer.data(), nLength, compressed);
        else
            compressed.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(nLength));
        if (bScramble)
            scramble(compressed.data(), compressed.size());
        // The record is copied into the list, so compressed can be reused for the next one.
        records.push_back(compressed);
    }
    if (input.Error())
        return kErrorOpeningFiles;
    // Record 0 joins the count, which must fit 16 bits: 0xFFFE text records give 0xFFFF.
    if (records.size() > 0xFFFE)
        return "too much text for one database";

    const bool bMasked = eLayout == eQVDMaskedFormat;
    const wxUint16 uiNumRecords = static_cast<wxUint16>(records.size() + 1);
    const wxUint32 uiNow = static_cast<wxUint32>(tNow ? tNow : std::time(NULL));
    // The generator feeds only the masked layout's attributes, gap, R1 and R2. Its seed mixes
    // clock ticks with the creation time.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count() ^ uiNow));
    auto draw = [&random]() { return static_cast<wxUint32>(random()); };
    const wxUint32 uiMultiplier = qv_build::kQVDMaskMultiplier;
    // Products wrap modulo 2^32, as all mask arithmetic below does.
    wxUint32 uiMask = uiNow * uiMultiplier;

    std::vector<unsigned char> head;
    char szName[kNameLength] = {};
    // At most 31 bytes of the UTF-8 name are copied, and the zero-initialised array keeps the rest
    // of the 32 bytes zero.
    std::snprintf(szName, sizeof szName, "%.31s", strName.utf8_string().c_str());
    // This is computed for both layouts but used only by the masked one, in its header and in
    // record 0.
    const wxUint16 uiMaskedCount = static_cast<wxUint16>(uiNumRecords + (uiMask & 0x7FFF));
    if (bMasked) {
        head.assign(kMaskedMagic, kMaskedMagic + kMaskedMagicLength);
        head.resize(kMaskedMagicLength + kMaskedHeaderSize, 0);
        unsigned char* h = head.data() + kMaskedMagicLength;
        std::memcpy(h, szName, kNameLength);
        putBE32(h + 32, uiNow);
        putBE16(h + 36, uiMaskedCount);
    } else {
        // Bytes not set here, including the attributes at 32, stay zero from resize.
        head.resize(kPalmHeaderSize, 0);
        unsigned char* h = head.data();
        std::memcpy(h, szName, kNameLength);
        putBE16(h + 34, kDatabaseVersion);
        putBE32(h + 36, uiNow + kPalmEpochOffset);
        putBE32(h + 40, uiNow + kPalmEpochOffset);
        std::memcpy(h + 60, kType, 4);
        std::memcpy(h + 64, kCreator, 4);
        putBE16(h + 76, uiNumRecords);
    }

    // Record list, gap and record 0.
    const size_t nListAt = head.size();
    // One 8-byte entry per record, the gap and record 0 share this buffer, and the text records
    // are written after it.
    head.resize(nListAt + kRecordEntrySize * uiNumRecords + kGapSize + kRecord0Size, 0);
    // Example for the plain layout with text records of 3000 and 2500 bytes: the list starts at 78
    // with three entries, so record 0 sits at 78 + 24 + 2 = 104, record 1 at 120 and record 2 at
    // 3120.
    wxUint32 uiOffset = static_cast<wxUint32>(nListAt + kRecordEntrySize * uiNumRecords + kGapSize);
    for (size_t r = 0; r < uiNumRecords; ++r) {
        unsigned char* e = head.data() + nListAt + r * kRecordEntrySize;
        if (r == 0) {
            // Record 0's offset is never masked.
            putBE32(e, uiOffset);
            uiOffset += kRecord0Size;
        } else {
            // Each masked offset adds the current mask, which then grows by the multiplier, so
            // every text record carries a different addend.
            putBE32(e, bMasked ? uiOffset + uiMask : uiOffset);
            if (bMasked)
                uiMask += uiMultiplier;
            uiOffset += static_cast<wxUint32>(records[r - 1].size());
        }
        if (bMasked)
            putBE32(e + 4, draw() * draw() * draw());
        else
            putBE32(e + 4, (wxUint32(kRecordAttributes) << 24) | (kFirstRecordId + static_cast<wxUint32>(r)));
    }
    unsigned char* pGap = head.data() + nListAt + kRecordEntrySize * uiNumRecords;
    if (bMasked)
        putBE16(pGap, static_cast<wxUint16>(draw()));
    // In the plain layout the reserved bytes 2-3 and the current position 12-15 stay zero.
    unsigned char* r0 = pGap + kGapSize;
    const wxUint16 uiCompression = compressionValue(bCompress, bScramble);
    const wxUint16 uiTextRecords = static_cast<wxUint16>(records.size());
    if (bMasked) {
        // R1 is stored at 2 and R2 at 12, in the same record as the fields they are added to.
        const wxUint16 uiR1 = static_cast<wxUint16>(draw());
        const wxUint32 uiR2 = draw() * draw();
        putMasked16(r0, uiCompression, uiR1);
        putLE16(r0 + 2, uiR1);
        putLE32(r0 + 4, swap32(uiTextLength) + uiR2);
        // This stores the masked count minus record 0: the text record count plus the mask's low
        // 15 bits.
        putMasked16(r0 + 8, static_cast<wxUint16>(uiMaskedCount - 1), uiR1);
        putMasked16(r0 + 10, static_cast<wxUint16>(kRecordSize), uiR1);
        putLE32(r0 + 12, uiR2);
    } else {
        putBE16(r0, uiCompression);
        putBE32(r0 + 4, uiTextLength);
        putBE16(r0 + 8, uiTextRecords);
        putBE16(r0 + 10, static_cast<wxUint16>(kRecordSize));
    }

    wxOutputStream* pStream = output.getStream();
    pStream->Write(head.data(), head.size());
    // LastWrite checks that each block went out in full, and the loop stops at the first short
    // write.
    bool bOk = pStream->LastWrite() == head.size();
    for (size_t r = 0; bOk && r < records.size(); ++r) {
        pStream->Write(records[r].data(), records[r].size());
        bOk = pStream->LastWrite() == records[r].size();
    }
    // Commit runs only after every block was written in full.
    if (!bOk || !output.commit())
        return kErrorWritingOutput;
    return wxString();
}

}  // namespace qvd
