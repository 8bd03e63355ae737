/*
 * Tests CBlowfishCodec against fixed known-answer vectors, its self-test, key length limits,
 * buffer length rules and the sign extension of high key bytes. It then compares the codec with an
 * outside Python implementation on random keys and 4096 random bytes. Last comes CBlowfishFile,
 * which encrypts a file in place after padding it with spaces to 8-byte blocks. Hex helpers
 * convert between byte buffers and uppercase hex strings so that results compare as text.
 * outsideEncrypt writes each input to a temporary file and runs one Python process for all jobs.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <wx/dir.h>

#include "FileSizeLimit.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "velmodata/BlowfishCodec.h"
#include "velmodata/BlowfishFile.h"

namespace {

std::vector<unsigned char> fromHex(const std::string& strHex)
{
    std::vector<unsigned char> out;
    // Two digits are read at a time and a trailing odd digit is ignored, so "ABC" gives the single
    // byte 0xAB.
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(strHex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const unsigned char* p, size_t n)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // High nibble first, so the byte 0x3C gives "3C".
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 0xF];
    }
    return out;
}

std::string toHex(const std::vector<unsigned char>& bytes)
{
    return toHex(bytes.data(), bytes.size());
}

// Uses EXPECT rather than ASSERT, so a failure still returns a string for the caller's comparison.
std::string encryptHex(const std::string& strKey, const std::string& strPlainHex)
{
    CBlowfishCodec codec;
    EXPECT_TRUE(codec.setPassword(strKey.c_str()));
    std::vector<unsigned char> block = fromHex(strPlainHex);
    EXPECT_TRUE(codec.encrypt(block.data(), static_cast<unsigned int>(block.size())));
    return toHex(block);
}

struct CKnownAnswer {
    const char* pszKey;
    const char* pszPlainHex;
    const char* pszCipherHex;
};

// Published vectors whose keys hold no NUL byte and no byte of 0x80 or
// above, so the signed key bytes give the published cipher exactly.
const CKnownAnswer kPublishedVectors[] = {
    {"abcdefghijklmnopqrstuvwxyz", "424C4F5746495348", "324ED0FEF413A203"},  // "BLOWFISH"
    {"Who is John Galt?", "FEDCBA9876543210", "CC91732B8022F684"},
    {"\x11\x11\x11\x11\x11\x11\x11\x11", "1111111111111111", "2466DD878B963C9D"},
    {"\x01\x01\x01\x01\x01\x01\x01\x01", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"\x1F\x1F\x1F\x1F\x0E\x0E\x0E\x0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"TESTKEY", "0000000100000002", "DF333FD230A71BB4"},
};

}  // namespace

TEST(BlowfishCodecTest, PublishedVectorsEncryptAndDecrypt)
{
    // Each vector is checked both ways: the plaintext must encrypt to the cipher, and a second
    // codec must decrypt the cipher back to the plaintext.
    for (const CKnownAnswer& vector : kPublishedVectors) {
        SCOPED_TRACE(vector.pszKey);
        EXPECT_EQ(encryptHex(vector.pszKey, vector.pszPlainHex), vector.pszCipherHex);
        CBlowfishCodec codec;
        ASSERT_TRUE(codec.setPassword(vector.pszKey));
        std::vector<unsigned char> block = fromHex(vector.pszCipherHex);
        ASSERT_TRUE(codec.decrypt(block.data(), 8));
        EXPECT_EQ(toHex(block), vector.pszPlainHex);
    }
}

TEST(BlowfishCodecTest, SelfTestPassesAndLeavesTheTestKey)
{
    CBlowfishCodec codec;
    EXPECT_FALSE(codec.isKeyed());
    // test() leaves the codec keyed with the key of its own check. The encipher call below shows
    // this by giving the TESTKEY vector's cipher for the words 1 and 2.
    EXPECT_TRUE(codec.test());
    EXPECT_TRUE(codec.isKeyed());
    wxUint32 uiLeft = 1, uiRight = 2;
    codec.encipher(uiLeft, uiRight);
    EXPECT_EQ(uiLeft, 0xDF333FD2u);
    EXPECT_EQ(uiRight, 0x30A71BB4u);
}

TEST(BlowfishCodecTest, KeyLengthsFiveToFiftyFiveOnly)
{
    const struct {
        size_t nLength;
        bool bAccepted;
    } cases[] = {{0, false}, {4, false}, {5, true}, {15, true}, {55, true}, {56, false}, {100, false}};
    for (const auto& c : cases) {
        CBlowfishCodec codec;
        EXPECT_EQ(codec.setPassword(std::string(c.nLength, 'k').c_str()), c.bAccepted) << c.nLength;
        EXPECT_EQ(codec.isKeyed(), c.bAccepted) << c.nLength;
    }
    CBlowfishCodec codec;
    // A null key is refused rather than read.
    EXPECT_FALSE(codec.setPassword(nullptr));
}

TEST(BlowfishCodecTest, RefusedKeyLeavesTheEarlierKey)
{
    CBlowfishCodec codec;
    ASSERT_TRUE(codec.setPassword("Who is John Galt?"));
    // The refused keys are one too short and one too long; the codec must still encrypt under the
    // earlier key.
    EXPECT_FALSE(codec.setPassword("abcd"));
    EXPECT_FALSE(codec.setPassword(std::string(56, 'x').c_str()));
    std::vector<unsigned char> block = fromHex("FEDCBA9876543210");
    ASSERT_TRUE(codec.encrypt(block.data(), 8));
    EXPECT_EQ(toHex(block), "CC91732B8022F684");
}

TEST(BlowfishCodecTest, BufferLengthsAndUnkeyedCodec)
{
    CBlowfishCodec unkeyed;
    unsigned char buffer[16] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
    const std::string strBefore = toHex(buffer, sizeof buffer);
    EXPECT_FALSE(unkeyed.encrypt(buffer, 16));
    EXPECT_FALSE(unkeyed.decrypt(buffer, 16));
    // Even a zero-length buffer fails without a key, while the keyed codec below accepts it.
    EXPECT_FALSE(unkeyed.encrypt(buffer, 0));

    CBlowfishCodec codec;
    ASSERT_TRUE(codec.setPassword("HW5LYE2JKU4SGAV"));
    EXPECT_TRUE(codec.encrypt(buffer, 0));
    // 12 is not a multiple of the 8-byte block, so both directions refuse it, and the comparison
    // below proves the buffer was not touched.
    EXPECT_FALSE(codec.encrypt(buffer, 12));
    EXPECT_FALSE(codec.decrypt(buffer, 12));
    EXPECT_EQ(toHex(buffer, sizeof buffer), strBefore);

    // Electronic codebook: equal blocks give equal ciphertext.
    unsigned char twins[16] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(codec.encrypt(twins, 16));
    EXPECT_EQ(toHex(twins, 8), toHex(twins + 8, 8));
    ASSERT_TRUE(codec.decrypt(twins, 16));
    EXPECT_EQ(toHex(twins, 16), "01020304050607080102030405060708");
}

// A key byte of 0x80 or above is widened with its sign: the bytes before
// it in the same 32-bit word read as 0xFF. For an 8-byte key that is the
// published cipher under the key with those bytes replaced.
TEST(BlowfishCodecTest, HighKeyBytesAreSignExtended)
{
    // The literal is split so the hex escape ends after E9; otherwise the following "c" would be
    // read as one more hex digit of the escape.
    const std::string strKey = "ab\xE9" "cdefg";
    // Published Blowfish under FF FF E9 63 64 65 66 67 gives this; under
    // the key as it stands it would give 906CE6F1A21EF1A8.
    EXPECT_EQ(encryptHex(strKey, "424C4F5746495348"), "A14A75B4139FC8D7");
}

namespace {

// The published cipher in ECB mode from Debian's python3-pycryptodome,
// for any number of (key, input, output) triples in one start.
const char* const kPyCryptoScript =
    "import sys\n"
    "from Cryptodome.Cipher import Blowfish\n"
    "args = sys.argv[1:]\n"
    "for i in range(0, len(args), 3):\n"
    "    data = open(args[i + 1], 'rb').read()\n"
    "    cipher = Blowfish.new(bytes.fromhex(args[i]), Blowfish.MODE_ECB)\n"
    "    open(args[i + 2], 'wb').write(cipher.encrypt(data))\n";

// Each (key bytes, data) pair encrypted by the outside implementation.
std::vector<std::string> outsideEncrypt(const CTestTempDir& dir,
                                        const std::vector<std::pair<std::string, std::string>>& jobs)
{
    // Arguments follow in triples of key hex, input file and output file, matching the script's
    // loop.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kPyCryptoScript};
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Each job gets its own numbered input and output file, so one run serves all of them.
        const wxString strIn = dir.file(wxString::Format("plain%zu.bin", i));
        EXPECT_TRUE(writeTestFile(strIn, jobs[i].second));
        const std::vector<unsigned char> key(jobs[i].first.begin(), jobs[i].first.end());
        args.push_back(toHex(key));
        args.push_back(strIn.utf8_string());
        args.push_back(dir.file(wxString::Format("cipher%zu.bin", i)).utf8_string());
    }
    EXPECT_EQ(runProgram(args), 0) << "python3-pycryptodome must be installed (scripts/setup.sh)";
    std::vector<std::string> out;
    for (size_t i = 0; i < jobs.size(); ++i)
        out.push_back(readTestFile(dir.file(wxString::Format("cipher%zu.bin", i))));
    return out;
}

std::string outsideEncrypt(const CTestTempDir& dir, const std::string& strKeyBytes, const std::string& strData)
{
    // One-job form; its only result is front().
    return outsideEncrypt(dir, {{strKeyBytes, strData}}).front();
}

// What the published key schedule sees of a key whose length is a
// multiple of 4: each byte followed in its word by a byte of 0x80 or
// above becomes 0xFF.
std::string signExtendedKey(std::string strKey)
{
    // For each 4-byte word, every byte that comes before a byte of 0x80 or above in that word
    // becomes 0xFF. Example: the word 61 62 E9 63 becomes FF FF E9 63, because E9 itself is
    // followed only by 63.
    for (size_t nWord = 0; nWord < strKey.size(); nWord += 4) {
        for (size_t j = nWord; j < nWord + 4; ++j) {
            for (size_t k = j + 1; k < nWord + 4; ++k) {
                if (static_cast<unsigned char>(strKey[k]) >= 0x80)
                    strKey[j] = '\xFF';
            }
        }
    }
    return strKey;
}

}  // namespace

TEST(BlowfishCodecTest, MatchesPyCryptodomeOnRandomKeysAndData)
{
    CTestTempDir dir;
    // The fixed seed gives every run the same keys and data, so a failing case can be reproduced.
    std::mt19937 random(20240611);
    const std::string strAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    std::string strData(4096, '\0');
    for (char& ch : strData)
        ch = static_cast<char>(random() & 0xFF);

    // Letters and digits, 15 characters as the document passwords, and
    // other lengths: the published cipher. Keys with bytes of 0x80 and
    // above (no NUL): the published cipher under the sign-extended key.
    std::vector<std::pair<std::string, std::string>> jobs;
    std::vector<std::string> ours;
    // Each case encrypts its own copy of the data with this codec, and queues the same data with
    // the key the outside cipher must use.
    auto addCase = [&](const std::string& strKey, const std::string& strOutsideKey) {
        CBlowfishCodec codec;
        ASSERT_TRUE(codec.setPassword(strKey.c_str()));
        std::string strOurs = strData;
        ASSERT_TRUE(codec.encrypt(reinterpret_cast<unsigned char*>(strOurs.data()), 4096));
        ours.push_back(strOurs);
        jobs.emplace_back(strOutsideKey, strData);
    };
    for (size_t nLength : {5u, 15u, 15u, 33u, 55u}) {
        std::string strKey;
        for (size_t i = 0; i < nLength; ++i)
            strKey += strAlphabet[random() % strAlphabet.size()];
        addCase(strKey, strKey);
    }
    for (size_t nLength : {8u, 16u, 40u}) {
        std::string strKey;
        for (size_t i = 0; i < nLength; ++i)
            strKey += static_cast<char>(1 + random() % 255);
        addCase(strKey, signExtendedKey(strKey));
    }
    // All cases go through one Python run.
    const std::vector<std::string> outside = outsideEncrypt(dir, jobs);
    ASSERT_EQ(outside.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], outside[i]) << "case " << i;
}

// ---- Whole files ---------------------------------------------------------------

namespace {
const char* const kFileKey = "GJ3WXP5SD8QCUM2";
}

TEST(BlowfishFileTest, PadsToBlocksAndKeepsThePaddingOnDecode)
{
    const struct {
        std::string strContent;
        size_t nEncodedSize;
    } cases[] = {{"", 0}, {"thirteen byte", 16}, {"exactly8", 8}, {std::string(7501, 'x'), 7504}};
    CTestTempDir dir;
    for (const auto& c : cases) {
        const wxString strPath = dir.file("data.bin");
        ASSERT_TRUE(writeTestFile(strPath, c.strContent));
        CBlowfishFile file(kFileKey, strPath);
        ASSERT_TRUE(file.encode());
        const std::string strEncoded = readTestFile(strPath);
        EXPECT_EQ(strEncoded.size(), c.nEncodedSize);
        // Only non-empty content can be compared; its first block must differ from the plaintext.
        if (!c.strContent.empty()) {
            EXPECT_NE(strEncoded.substr(0, 8), c.strContent.substr(0, 8));
        }
        ASSERT_TRUE(file.decode());
        std::string strExpected = c.strContent;
        strExpected.resize(c.nEncodedSize, ' ');
        EXPECT_EQ(readTestFile(strPath), strExpected);
    }
}

TEST(BlowfishFileTest, EncodedFileIsThePublishedCipherOfThePaddedData)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("data.bin");
    ASSERT_TRUE(writeTestFile(strPath, "thirteen byte"));
    ASSERT_TRUE(CBlowfishFile(kFileKey, strPath).encode());
    CTestTempDir pyDir;
    // "thirteen byte" plus three spaces is the 16-byte padded plaintext, so the encoded file must
    // equal the outside cipher of exactly that.
    EXPECT_EQ(readTestFile(strPath), outsideEncrypt(pyDir, kFileKey, "thirteen byte   "));
}

TEST(BlowfishFileTest, OtherKeyDecodesToOtherBytes)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("data.bin");
    ASSERT_TRUE(writeTestFile(strPath, "a secret of sixteen"));
    ASSERT_TRUE(CBlowfishFile(kFileKey, strPath).encode());
    // Decoding with the wrong key still succeeds; only the resulting bytes differ.
    EXPECT_TRUE(CBlowfishFile("TQ4ZKW7HD2LXE9A", strPath).decode());
    EXPECT_NE(readTestFile(strPath).substr(0, 8), "a secret");
}

TEST(BlowfishFileTest, FailuresLeaveTheFileAsItWas)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("data.bin");
    const std::string strContent(100000, 'q');
    ASSERT_TRUE(writeTestFile(strPath, strContent));

    // Each failing call must leave data.bin untouched, and the encode of the missing file must not
    // create it.
    EXPECT_FALSE(CBlowfishFile("abcd", strPath).encode());  // key too short
    EXPECT_FALSE(CBlowfishFile(nullptr, strPath).decode());
    EXPECT_FALSE(CBlowfishFile(kFileKey, dir.file("missing.bin")).encode());
    EXPECT_FALSE(testFileExists(dir.file("missing.bin")));
    EXPECT_EQ(readTestFile(strPath), strContent);

    // The disk fills up half-way through the write.
    {
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isOk());
        EXPECT_FALSE(CBlowfishFile(kFileKey, strPath).encode());
    }
    EXPECT_EQ(readTestFile(strPath), strContent);
    // No temporary file is left beside it.
    wxArrayString names;
    // Exactly one file remains: data.bin itself.
    EXPECT_EQ(wxDir::GetAllFiles(dir.path(), &names), 1u);
}

TEST(BlowfishFileTest, KeepsThePermissionsAndCopiesHaveNoData)
{
    CTestTempDir dir;
    const wxString strPath = dir.file("data.bin");
    ASSERT_TRUE(writeTestFile(strPath, "private!"));
    ASSERT_EQ(::chmod(strPath.utf8_string().c_str(), 0600), 0);
    CBlowfishFile file(kFileKey, strPath);
    CBlowfishFile copy(file);
    ASSERT_TRUE(copy.encode());
    struct stat st;
    ASSERT_EQ(::stat(strPath.utf8_string().c_str(), &st), 0);
    // Masked with 07777, the replaced file keeps mode 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    CBlowfishFile assigned("TQ4ZKW7HD2LXE9A", dir.file("other"));
    assigned = file;
    // Assignment takes the original's key and path but no loaded data, so the length reads 0. The
    // decode then uses that key and path and gives back the 8-byte plaintext, which needed no
    // padding.
    EXPECT_EQ(assigned.getDataLength(), 0u);
    ASSERT_TRUE(assigned.decode());
    EXPECT_EQ(readTestFile(strPath), "private!");
}
