// The encoder of the handheld export (QVD): a Palm database whose record 0
// is a PalmDOC header and whose other records hold the text, at most 7500
// input bytes each, with newlines normalised, PalmDOC-compressed and then
// scrambled. Two container layouts (eQVDFormat):
//
//   1  a plain Palm database: a 78-byte header (name, version 16, times
//      counted from 1904, type "QvDc", creator "QVDX", record count), the
//      record list (offset, attribute 0x40 and id 0x6F8000 + index), a
//      2-byte gap, record 0, the text records. All numbers big-endian.
//   0  the line "<encqvd10>" CR LF, a 38-byte header (name, creation time
//      counted from 1970, masked record count), then the same parts with
//      masked offsets, random attributes, ids and gap, and record 0's
//      fields mixed with two random values R1 and R2: each stored
//      little-endian as (the field's big-endian encoding, read as a
//      native number) + R1 (16-bit fields) or + R2 (the text length); R1
//      itself in the reserved field, R2 in the current-position field.
//      The mask is the creation time times a fixed multiplier; the header
//      count adds its low 15 bits, and each text record's offset adds the
//      mask, which grows by the multiplier after every record.
//
// Record 0's compression value is 16 for compressed and scrambled records
// (2 compressed only, 1 plain, 17 scrambled only); no PalmDOC reader knows
// 16. The scrambler and the multiplier are build settings.
//
// The output replaces an existing file only once it is complete.
#pragma once

#include <cstddef>
#include <ctime>
#include <vector>
#include <wx/defs.h>
#include <wx/string.h>

enum eQVDFormat { eQVDMaskedFormat = 0, eQVDPalmDatabaseFormat = 1 };

namespace qvd {

constexpr size_t kRecordSize = 7500;
constexpr wxUint16 kDatabaseVersion = 16;
constexpr wxUint16 kCompressionScrambled = 16;
constexpr wxUint16 kCompressionPalmDOC = 2;
constexpr wxUint16 kCompressionNone = 1;
constexpr wxUint16 kCompressionScrambledOnly = 17;
constexpr wxUint32 kFirstRecordId = 0x6F8000;
constexpr unsigned char kRecordAttributes = 0x40;
constexpr const char* kType = "QvDc";
constexpr const char* kCreator = "QVDX";
constexpr const char* kMaskedMagic = "<encqvd10>\r\n";
constexpr size_t kMaskedMagicLength = 12;
constexpr size_t kNameLength = 32;
constexpr size_t kPalmHeaderSize = 78;
constexpr size_t kMaskedHeaderSize = 38;
constexpr size_t kRecordEntrySize = 8;
constexpr size_t kGapSize = 2;
constexpr size_t kRecord0Size = 16;
// Seconds from 1904-01-01 to 1970-01-01.
constexpr wxUint32 kPalmEpochOffset = 2082844800u;
constexpr const char* kErrorOpeningFiles = "error opening files";
constexpr const char* kErrorWritingOutput = "error writing output file";

// Byte order.
wxUint16 swap16(wxUint16 uiValue);
wxUint32 swap32(wxUint32 uiValue);
void putBE16(unsigned char* p, wxUint16 uiValue);
void putBE32(unsigned char* p, wxUint32 uiValue);
void putLE16(unsigned char* p, wxUint16 uiValue);
void putLE32(unsigned char* p, wxUint32 uiValue);
wxUint16 getBE16(const unsigned char* p);
wxUint32 getBE32(const unsigned char* p);

// The first occurrence of the needle in the haystack; NULL when none.
const unsigned char* findSubstring(const unsigned char* pHaystack, size_t nHaystack, const unsigned char* pNeedle,
                                   size_t nNeedle);

// Drops bytes below 9 and a CR before an LF, turns other CRs into LFs;
// gives the new length.
size_t normalizeNewlines(unsigned char* pRecord, size_t nLength);

// PalmDOC compression of one record: back references (distance 1 to
// 2047, length 3 to 10, the longest there is and its earliest place), a
// blank and a byte 0x40-0x7F as one byte, bytes 0x01-0x08 and 0x80-0xFF
// after a count byte (up to 8 share one), other bytes as they are.
void compress(const unsigned char* pRecord, size_t nLength, std::vector<unsigned char>& out);

// Complements each byte and XORs it with the key stream; its own inverse.
void scramble(unsigned char* pRecord, size_t nLength);

// Encodes the input file into the output file. Gives an empty text on
// success, kErrorOpeningFiles when either file cannot be opened, or
// another error text. tNow 0 takes the clock's time.
wxString encodeFile(const wxString& strInputPath, const wxString& strOutputPath, const wxString& strName,
                    bool bCompress, bool bScramble, eQVDFormat eLayout, std::time_t tNow = 0);

}  // namespace qvd
