/*
 * Exercises the .qvd export through CQVDFileWriter and the qvd encoding helpers. readQVD parses
 * either layout: the plain Palm database header, or the masked one that starts with "<encqvd10>".
 * It undoes the masks and rebuilds the text by unscrambling each text record and running it
 * through a local PalmDOC decompressor. Tests check header fields, 7500-byte records, newline
 * normalisation, compression bounds, that masked output changes with the time while the content
 * does not, and that txt2pdbdoc decodes a converted copy. Failure tests check that the old file
 * survives and that the user gets one error message.
 */
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "ImportTestSupport.h"
#include "MessageRecorder.h"
#include "RunProgram.h"
#include "docmodel_serializer/QVDEncoder.h"
#include "docmodel_serializer/QVDFileWriter.h"
#include "velmodata/BuildSettings.h"

namespace {

// Views a string's bytes as unsigned for the qvd helpers.
const unsigned char* bytesOf(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// PalmDOC decompression, as a handheld reader does it.
std::string decompress(const std::string& strIn)
{
    // Byte 0 and bytes 0x09 to 0x7F are literal. 1 to 8 give a count of raw bytes that follow.
    // 0xC0 and up stand for a space plus that byte with its high bit cleared. 0x80 to 0xBF start a
    // two-byte copy: an 11-bit distance back and a 3-bit length plus 3. Example: bytes 0x80 0x13
    // make token 0x8013, distance (0x8013 >> 3) & 0x7FF = 2, length 3 + 3 = 6.
    std::string out;
    for (size_t i = 0; i < strIn.size();) {
        const unsigned char c = static_cast<unsigned char>(strIn[i++]);
        if (c == 0 || (c >= 0x09 && c <= 0x7F)) {
            out += static_cast<char>(c);
        } else if (c <= 0x08) {
            out += strIn.substr(i, c);
            i += c;
        } else if (c >= 0xC0) {
            out += ' ';
            out += static_cast<char>(c ^ 0x80);
        } else {
            const unsigned uiToken = (unsigned(c) << 8) | static_cast<unsigned char>(strIn[i++]);
            const size_t nDistance = (uiToken >> 3) & 0x7FF;
            const size_t nLength = (uiToken & 7) + 3;
            // A distance of zero or beyond the output returns a marker text, so any comparison
            // with the expected text fails.
            if (nDistance == 0 || nDistance > out.size())
                return "<bad distance>";
            // Byte by byte, so an overlapping copy repeats what it has just written; at distance 1
            // it repeats the last byte.
            for (size_t k = 0; k < nLength; ++k)
                out += out[out.size() - nDistance];
        }
    }
    return out;
}

std::string compressed(const std::string& strIn)
{
    std::vector<unsigned char> out;
    qvd::compress(bytesOf(strIn), strIn.size(), out);
    return std::string(out.begin(), out.end());
}

std::string unscrambled(std::string s)
{
    // Scrambling is its own inverse, so applying it again undoes a stored record.
    qvd::scramble(reinterpret_cast<unsigned char*>(s.data()), s.size());
    return s;
}

wxUint16 le16(const std::string& s, size_t at)
{
    // Little-endian, for the masked layout's record 0; big-endian reads go through the library
    // helpers.
    return static_cast<wxUint16>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

wxUint32 le32(const std::string& s, size_t at)
{
    return le16(s, at) | (wxUint32(le16(s, at + 2)) << 16);
}

wxUint16 be16(const std::string& s, size_t at)
{
    return qvd::getBE16(bytesOf(s) + at);
}

wxUint32 be32(const std::string& s, size_t at)
{
    return qvd::getBE32(bytesOf(s) + at);
}

// A database read back in either layout, the masks undone.
struct CQVD {
    std::string name;
    wxUint32 creationTime = 0;  // as stored
    wxUint16 numRecords = 0;
    std::vector<wxUint32> offsets;
    std::vector<wxUint32> attributes;
    wxUint16 compression = 0, recordCount = 0, recordSize = 0;
    wxUint32 textLength = 0;
    std::vector<std::string> records;  // as stored
    std::string text;                  // unscrambled and decompressed
};

// In the masked layout a 12-byte marker comes first. The name follows at 12, the time at 44 and
// the masked count at 48, with the record list at 50. In the plain layout the name is at 0, the
// time at 36, the count at 76 and the list at 78. Each list entry takes eight bytes: offset, then
// attributes.
CQVD readQVD(const std::string& f, eQVDFormat eLayout)
{
    CQVD q;
    size_t nList = 0;
    wxUint32 uiMask = 0;
    if (eLayout == eQVDMaskedFormat) {
        EXPECT_EQ(f.substr(0, 12), "<encqvd10>\r\n");
        q.name = std::string(f.c_str() + 12, strnlen(f.c_str() + 12, 32));
        q.creationTime = be32(f, 44);
        // The mask is derived from the stored time, so the same text exported at another time has
        // different masked bytes.
        uiMask = q.creationTime * qv_build::kQVDMaskMultiplier;
        // Stored count less the low 15 bits of the mask, wrapping in 16 bits.
        q.numRecords = static_cast<wxUint16>(be16(f, 48) - (uiMask & 0x7FFF));
        nList = 50;
    } else {
        q.name = std::string(f.c_str(), strnlen(f.c_str(), 32));
        q.creationTime = be32(f, 36);
        q.numRecords = be16(f, 76);
        nList = 78;
    }
    for (size_t r = 0; r < q.numRecords; ++r) {
        wxUint32 uiOffset = be32(f, nList + 8 * r);
        // Record 0's offset is stored plain; each later offset has the mask subtracted, and the
        // mask grows by the multiplier for the next record.
        if (eLayout == eQVDMaskedFormat && r > 0) {
            uiOffset -= uiMask;
            uiMask += qv_build::kQVDMaskMultiplier;
        }
        q.offsets.push_back(uiOffset);
        q.attributes.push_back(be32(f, nList + 8 * r + 4));
    }
    const size_t r0 = q.offsets.at(0);
    if (eLayout == eQVDMaskedFormat) {
        // In the masked layout record 0 keeps its fields little-endian with the values at +2 and
        // +12 added. They are subtracted, then byte-swapped to recover the big-endian value.
        const wxUint16 uiR1 = le16(f, r0 + 2);
        const wxUint32 uiR2 = le32(f, r0 + 12);
        q.compression = qvd::swap16(static_cast<wxUint16>(le16(f, r0) - uiR1));
        q.textLength = qvd::swap32(le32(f, r0 + 4) - uiR2);
        q.recordCount = qvd::swap16(static_cast<wxUint16>(le16(f, r0 + 8) - uiR1));
        q.recordSize = qvd::swap16(static_cast<wxUint16>(le16(f, r0 + 10) - uiR1));
        // The count field carries the header's masked count less one.
        q.recordCount = static_cast<wxUint16>(q.recordCount - (be16(f, 48) - q.numRecords));
    } else {
        q.compression = be16(f, r0);
        q.textLength = be32(f, r0 + 4);
        q.recordCount = be16(f, r0 + 8);
        q.recordSize = be16(f, r0 + 10);
    }
    for (size_t r = 1; r < q.numRecords; ++r) {
        // Each text record runs to the next offset, the last one to the end of the file.
        const size_t nEnd = r + 1 < q.numRecords ? q.offsets[r + 1] : f.size();
        q.records.push_back(f.substr(q.offsets[r], nEnd - q.offsets[r]));
        q.text += decompress(unscrambled(q.records.back()));
    }
    return q;
}

// The plain layout made into a PalmDOC database that other readers take:
// records unscrambled, compression 2, the usual type and creator.
std::string asPalmDOC(std::string f)
{
    const CQVD q = readQVD(f, eQVDPalmDatabaseFormat);
    f.replace(60, 8, "TEXtREAd");
    qvd::putBE16(reinterpret_cast<unsigned char*>(f.data()) + q.offsets[0], qvd::kCompressionPalmDOC);
    for (size_t r = 1; r < q.numRecords; ++r)
        f.replace(q.offsets[r], q.records[r - 1].size(), unscrambled(q.records[r - 1]));
    return f;
}

std::string sampleText(size_t nBytes, unsigned uiSeed)
{
    // Deterministic for a seed. Some words carry two-byte UTF-8 letters, and about one separator
    // in nine is a line end. The final resize can cut a word or a UTF-8 sequence.
    static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog",
                                         "caf\xC3\xA9", "na\xC3\xAFve", "reading", "speed"};
    std::mt19937 random(uiSeed);
    std::string s;
    while (s.size() < nBytes) {
        s += kWords[random() % 12];
        s += (random() % 9 == 0) ? "\n" : " ";
    }
    s.resize(nBytes);
    return s;
}

class QVDFileWriterTest : public CImportTest {
protected:
    bool exportTo(const wxString& strPath, eQVDFormat eLayout)
    {
        CQVDFileWriter writer(&m_dm, strPath, eLayout);
        const bool bOk = writer.store();
        // Kept so that tests can check the intermediate file was removed.
        m_strLastTmp = writer.getTmpFileName().GetFullPath();
        return bOk;
    }

    wxString encodeBytes(const std::string& strInput, eQVDFormat eLayout, std::time_t tNow = 0)
    {
        const wxString strIn = writeFile("input.txt", strInput);
        const wxString strOut = m_filesDir.file("direct.qvd");
        // Encodes a file directly under the name "direct"; an empty result means success. The
        // fixed times that tests pass make output comparable between runs.
        EXPECT_EQ(qvd::encodeFile(strIn, strOut, "direct", true, true, eLayout, tNow), "");
        return strOut;
    }

    wxString m_strLastTmp;
};

}  // namespace

TEST_F(QVDFileWriterTest, PlainLayoutFields)
{
    CDocBuilder::appendText(m_dm, "Hello world");
    ASSERT_TRUE(m_dm.generateVirtualPages());
    const wxString strPath = m_filesDir.file("Book One.qvd");
    // The plain layout stores the Unix time plus the Palm epoch offset; up to 60 seconds are
    // allowed for the export.
    const wxUint32 uiBefore = static_cast<wxUint32>(std::time(NULL)) + qvd::kPalmEpochOffset;
    ASSERT_TRUE(exportTo(strPath, eQVDPalmDatabaseFormat));
    const std::string f = readTestFile(strPath);
    const CQVD q = readQVD(f, eQVDPalmDatabaseFormat);

    EXPECT_EQ(q.name, "Book One");
    // The name field is 32 bytes, zero-filled after the name.
    EXPECT_EQ(f.substr(q.name.size(), 32 - q.name.size()), std::string(32 - q.name.size(), '\0'));
    EXPECT_EQ(be16(f, 32), 0u);
    EXPECT_EQ(be16(f, 34), 16u);
    EXPECT_GE(q.creationTime, uiBefore);
    EXPECT_LE(q.creationTime, uiBefore + 60);
    // Both stored times are equal.
    EXPECT_EQ(be32(f, 40), q.creationTime);
    EXPECT_EQ(f.substr(44, 16), std::string(16, '\0'));
    EXPECT_EQ(f.substr(60, 8), "QvDcQVDX");
    EXPECT_EQ(f.substr(68, 8), std::string(8, '\0'));
    ASSERT_EQ(q.numRecords, 2u);
    // The 78-byte header and two 8-byte entries end at 94, and a two-byte gap puts record 0 at 96.
    // Record 0 is 16 bytes, so text starts at 112.
    EXPECT_EQ(q.offsets[0], 78u + 16u + 2u);
    EXPECT_EQ(q.offsets[1], 96u + 16u);
    EXPECT_EQ(q.attributes[0], 0x406F8000u);
    // The attributes differ only in their low bits, which hold the record index.
    EXPECT_EQ(q.attributes[1], 0x406F8001u);
    EXPECT_EQ(be16(f, 94), 0u);  // the gap
    EXPECT_EQ(q.compression, 16u);
    EXPECT_EQ(be16(f, 98), 0u);
    // The count is taken before scrambling and compression.
    EXPECT_EQ(q.textLength, 12u);  // "Hello world" and the LF added
    EXPECT_EQ(q.recordCount, 1u);
    EXPECT_EQ(q.recordSize, 7500u);
    EXPECT_EQ(be32(f, 108), 0u);
    EXPECT_EQ(q.text, "Hello world\n");
    // Scrambled: the text does not stand in the file.
    EXPECT_EQ(f.find("world"), std::string::npos);
}

TEST_F(QVDFileWriterTest, RecordsOf7500InputBytes)
{
    const struct {
        size_t nBytes;
        size_t nTextRecords;
    } cases[] = {{1, 1}, {7500, 1}, {7501, 2}, {15000, 2}, {15001, 3}};
    for (const auto& c : cases) {
        const std::string strText = sampleText(c.nBytes, static_cast<unsigned>(c.nBytes));
        for (eQVDFormat eLayout : {eQVDPalmDatabaseFormat, eQVDMaskedFormat}) {
            const CQVD q = readQVD(readTestFile(encodeBytes(strText, eLayout)), eLayout);
            // Record 0 comes on top of the text records.
            EXPECT_EQ(q.numRecords, c.nTextRecords + 1) << c.nBytes;
            EXPECT_EQ(q.recordCount, c.nTextRecords) << c.nBytes;
            EXPECT_EQ(q.textLength, c.nBytes);
            EXPECT_EQ(q.text, strText) << c.nBytes;
        }
    }
}

// Even an empty document gets one text record, holding a single LF.
TEST_F(QVDFileWriterTest, EmptyDocumentGivesOneRecordWithALineEnd)
{
    const wxString strPath = m_filesDir.file("empty.qvd");
    ASSERT_TRUE(exportTo(strPath, eQVDPalmDatabaseFormat));
    const CQVD q = readQVD(readTestFile(strPath), eQVDPalmDatabaseFormat);
    EXPECT_EQ(q.numRecords, 2u);
    EXPECT_EQ(q.textLength, 1u);
    EXPECT_EQ(q.text, "\n");
}

TEST_F(QVDFileWriterTest, LongNameIsCutTo31Characters)
{
    const wxString strName = "A name that is rather longer than thirty-one characters";
    ASSERT_TRUE(exportTo(m_filesDir.file(strName + ".qvd"), eQVDPalmDatabaseFormat));
    const std::string f = readTestFile(m_filesDir.file(strName + ".qvd"));
    // 31 characters plus the terminating zero fill the 32-byte field.
    EXPECT_EQ(f.substr(0, 32), strName.substr(0, 31).ToStdString() + '\0');
}

TEST_F(QVDFileWriterTest, NewlinesAreNormalisedPerRecord)
{
    const struct {
        std::string in, out;
    } cases[] = {{"a\r\nb", "a\nb"}, {"a\rb\r", "a\nb\n"}, {"a\x01\x08\tb\x7f", "a\tb\x7f"}, {"\r\r\n", "\n\n"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        s.resize(qvd::normalizeNewlines(reinterpret_cast<unsigned char*>(s.data()), s.size()));
        EXPECT_EQ(s, c.out);
    }
    // A CR LF pair split between two records gives two line ends.
    std::string strText = sampleText(7499, 3) + "\r\n" + "tail";
    const CQVD q = readQVD(readTestFile(encodeBytes(strText, eQVDPalmDatabaseFormat)), eQVDPalmDatabaseFormat);
    EXPECT_EQ(q.text, sampleText(7499, 3) + "\n\ntail");
    // textLength counts input bytes; here normalising does not change the length.
    EXPECT_EQ(q.textLength, strText.size());
}

TEST_F(QVDFileWriterTest, CompressionRoundTripsAndBoundsHighBytes)
{
    std::mt19937 random(7);
    std::string strHigh(8000, '\0');
    for (char& ch : strHigh)
        ch = static_cast<char>(0x80 | (random() & 0x7F));
    const std::string strHighPacked = compressed(strHigh);
    // Bytes of 0x80 and above cannot be plain literals; the bound is nine output bytes for every
    // eight input bytes, a count byte plus up to eight raw bytes.
    EXPECT_LE(strHighPacked.size(), (strHigh.size() + 7) / 8 * 9);
    EXPECT_EQ(decompress(strHighPacked), strHigh);

    const std::string strText = sampleText(7500, 11);
    const std::string strTextPacked = compressed(strText);
    // Repetitive word text must shrink below three quarters.
    EXPECT_LT(strTextPacked.size(), strText.size() * 3 / 4);
    EXPECT_EQ(decompress(strTextPacked), strText);

    // Edge cases: empty and one-byte input, a space before a letter or another byte, control bytes
    // that need a count, long runs, repeats and mixed high bytes.
    const std::string cases[] = {std::string(7500, 'a'), "", "x", "ab", " A", "  @@ ~~ \x7f", "\x01\x02\x03 x",
                                 std::string(3000, ' '), "abcabcabcabcabcabc", "A\x80 B\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7"};
    for (const std::string& s : cases)
        EXPECT_EQ(decompress(compressed(s)), s) << s.substr(0, 20);
    // A run takes the longest match (10, distance 1); the last three
    // bytes refer to the earliest place in the window (distance 11).
    EXPECT_EQ(compressed(std::string(14, 'a')), std::string("a\x80\x0f\x80\x58", 5));
}

TEST_F(QVDFileWriterTest, ScramblingIsItsOwnInverse)
{
    const std::string s = sampleText(500, 5);
    // Scrambling must change the text and must undo itself.
    EXPECT_NE(unscrambled(s), s);
    EXPECT_EQ(unscrambled(unscrambled(s)), s);
}

TEST_F(QVDFileWriterTest, MaskedLayoutReadsBackAndDiffersEachTime)
{
    const std::string strText = sampleText(16000, 21);
    // Two exports 777 seconds apart.
    const std::string f1 = readTestFile(encodeBytes(strText, eQVDMaskedFormat, 1700000000));
    const std::string f2 = readTestFile(encodeBytes(strText, eQVDMaskedFormat, 1700000777));
    const CQVD q1 = readQVD(f1, eQVDMaskedFormat);
    const CQVD q2 = readQVD(f2, eQVDMaskedFormat);
    EXPECT_EQ(q1.creationTime, 1700000000u);
    EXPECT_EQ(q1.numRecords, 4u);
    EXPECT_EQ(q1.compression, 16u);
    EXPECT_EQ(q1.recordSize, 7500u);
    EXPECT_EQ(q1.recordCount, 3u);
    EXPECT_EQ(q1.textLength, 16000u);
    EXPECT_EQ(q1.text, strText);
    EXPECT_EQ(q2.text, strText);
    // Unmasked offsets and stored records are equal, so only the masking changes between the two
    // files.
    EXPECT_EQ(q1.offsets, q2.offsets);
    EXPECT_EQ(q1.records, q2.records);
    ASSERT_EQ(f1.size(), f2.size());
    // The masked count, the masked offsets, the random ids, the gap and
    // record 0 all differ.
    EXPECT_NE(f1.substr(44, 6), f2.substr(44, 6));
    for (size_t r = 0; r < 4; ++r) {
        if (r > 0) {
            // Record 0's offset is unmasked, so it is compared only from record 1 on.
            EXPECT_NE(f1.substr(50 + 8 * r, 4), f2.substr(50 + 8 * r, 4)) << r;
        }
        EXPECT_NE(f1.substr(54 + 8 * r, 4), f2.substr(54 + 8 * r, 4)) << r;
    }
    EXPECT_NE(f1.substr(q1.offsets[0], 16), f2.substr(q2.offsets[0], 16));
}

TEST_F(QVDFileWriterTest, PlainLayoutDiffersOnlyInItsTimes)
{
    const std::string strText = sampleText(9000, 4);
    std::string f1 = readTestFile(encodeBytes(strText, eQVDPalmDatabaseFormat, 1700000000));
    std::string f2 = readTestFile(encodeBytes(strText, eQVDPalmDatabaseFormat, 1800000000));
    // Bytes 36 to 44 hold the two equal times that the plain layout stores; zeroed, the files are
    // identical.
    EXPECT_NE(f1.substr(36, 8), f2.substr(36, 8));
    f1.replace(36, 8, 8, '\0');
    f2.replace(36, 8, 8, '\0');
    EXPECT_EQ(f1, f2);
}

// Made into a standard PalmDOC database, the export decodes with Debian's
// txt2pdbdoc to the text, in both layouts.
TEST_F(QVDFileWriterTest, Txt2pdbdocDecodesTheRecords)
{
    for (eQVDFormat eLayout : {eQVDPalmDatabaseFormat, eQVDMaskedFormat}) {
        // Several records, with CR LF line ends that become LF.
        std::string strText;
        // Lines of 40 bytes plus CR LF up to 20000 bytes, so the text spans several records.
        while (strText.size() < 20000)
            strText += sampleText(40, static_cast<unsigned>(strText.size())) + "\r\n";
        std::string f = readTestFile(encodeBytes(strText, eLayout, 1700000000));
        // The masked layout is checked by decoding its records and comparing them with a plain
        // export made with the same time; that plain file is then converted.
        if (eLayout == eQVDMaskedFormat) {
            // Rebuild the plain layout from what the masked one carries.
            const CQVD q = readQVD(f, eQVDMaskedFormat);
            std::string strPlain;
            for (const std::string& strRecord : q.records)
                strPlain += decompress(unscrambled(strRecord));
            f = readTestFile(encodeBytes(strText, eQVDPalmDatabaseFormat, q.creationTime));
            ASSERT_EQ(readQVD(f, eQVDPalmDatabaseFormat).text, strPlain);
        }
        const wxString strPdb = writeFile("palmdoc.pdb", asPalmDOC(f));
        const wxString strOut = m_filesDir.file("decoded.txt");
        ASSERT_EQ(runProgram({"txt2pdbdoc", "-d", strPdb.utf8_string(), strOut.utf8_string()}), 0)
            << "txt2pdbdoc must be installed (scripts/setup.sh)";
        // The export turns CR LF into LF, so the expected text is the normalised input.
        std::string strExpected = strText;
        strExpected.resize(qvd::normalizeNewlines(reinterpret_cast<unsigned char*>(strExpected.data()),
                                                  strExpected.size()));
        EXPECT_EQ(readTestFile(strOut), strExpected);
    }
}

TEST_F(QVDFileWriterTest, ExportLeavesTheDocumentAndTheWorkingFolderAlone)
{
    CDocBuilder::appendText(m_dm, "some text");
    const wxFileName docName(m_filesDir.file("story.q2d"));
    m_dm.setFileName(docName);
    m_dm.setModifiedFlag(true);
    // Exporting must not rename the document or clear its modified flag, and the intermediate file
    // is removed in both layouts.
    for (eQVDFormat eLayout : {eQVDMaskedFormat, eQVDPalmDatabaseFormat}) {
        ASSERT_TRUE(exportTo(m_filesDir.file("mobile.qvd"), eLayout));
        EXPECT_EQ(m_dm.getFileName(), docName);
        EXPECT_TRUE(m_dm.getModifiedFlag());
        EXPECT_FALSE(testFileExists(m_strLastTmp));
    }
}

TEST_F(QVDFileWriterTest, FailedExportKeepsTheOldFileAndTellsTheUser)
{
    // Letters from U+0100 to U+07FF, two UTF-8 bytes of 0x80 and above
    // each: the export comes out larger than the intermediate file.
    std::mt19937 random(3);
    wxString strWord;
    // 100000 letters of two UTF-8 bytes make about 200000 bytes of intermediate text, within the
    // 210000-byte limit. Bytes of 0x80 and above grow under compression, so the export needs more
    // room.
    for (int i = 0; i < 100000; ++i)
        strWord += wxUniChar(0x100 + random() % 0x700);
    CDocBuilder::appendText(m_dm, strWord);
    const wxString strPath = m_filesDir.file("old.qvd");
    ASSERT_TRUE(writeTestFile(strPath, "old export"));
    CMessageRecorder messages;
    {
        // Room for the intermediate file but not for the export.
        CFileSizeLimit limit(210000);
        ASSERT_TRUE(limit.isOk());
        EXPECT_FALSE(exportTo(strPath, eQVDMaskedFormat));
    }
    EXPECT_EQ(readTestFile(strPath), "old export");
    // The failure is reported to the user as exactly one message.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.lastText(), "ERROR: Failed to encode output file.\n");
    EXPECT_FALSE(testFileExists(m_strLastTmp));

    // A missing target folder also fails and adds a second message.
    EXPECT_FALSE(exportTo(m_filesDir.file("no/such/folder.qvd"), eQVDPalmDatabaseFormat));
    EXPECT_EQ(messages.messages().size(), 2u);
    // A missing input makes encodeFile return error text instead of the empty success result.
    EXPECT_EQ(qvd::encodeFile(m_filesDir.file("missing.txt"), m_filesDir.file("x.qvd"), "x", true, true,
                              eQVDPalmDatabaseFormat),
              "error opening files");
}
