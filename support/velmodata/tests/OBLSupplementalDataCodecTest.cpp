/*
 * Tests the scrambling codec, which keeps its own copy of a byte buffer with one spare byte past
 * its length, and encodes or decodes it in place with a transform that is its own inverse and
 * restarts at every 16384-byte block. The same transform is reachable as a static call on any
 * block, which is what the codec applies internally and what streaming consumers use. Round trips,
 * block independence, the key stream for the build's scrambler settings, the NUL that decode
 * writes into the spare byte, copying and assignment, and empty, freed, zero and negative lengths
 * are each checked against raw byte vectors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "velmodata/BuildSettings.h"
#include "velmodata/OBLSupplementalDataCodec.h"

namespace {
// A fixed seed gives the same bytes on every run, so any failure can be repeated.
std::vector<unsigned char> randomBytes(size_t nLength, unsigned int nSeed)
{
    std::mt19937 rng(nSeed);
    std::vector<unsigned char> bytes(nLength);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

// Copies exactly getLength bytes, leaving out the spare byte that follows the data.
std::vector<unsigned char> bufferOf(const COBLSupplementalDataCodec& codec)
{
    const unsigned char* p = codec.getBuffer();
    return std::vector<unsigned char>(p, p + codec.getLength());
}

constexpr size_t kBlock = COBLSupplementalDataCodec::kCodecBufferSize;
}  // namespace

TEST(OBLSupplementalDataCodec, BlockSize)
{
    EXPECT_EQ(COBLSupplementalDataCodec::kCodecBufferSize, 16384);
}

TEST(OBLSupplementalDataCodec, ScramblingThenUnscramblingRestores40000Bytes)
{
    // 40000 bytes span two full blocks and a partial third one.
    const std::vector<unsigned char> original = randomBytes(40000, 1);
    COBLSupplementalDataCodec codec(original.data(), static_cast<int>(original.size()));
    codec.encodeBuffer();
    // Encoding random data must change it; an identity transform would pass the round trip alone.
    EXPECT_NE(bufferOf(codec), original);
    codec.decodeBuffer();
    EXPECT_EQ(bufferOf(codec), original);
    // The buffer holds one byte past the length, and decode sets it to 0.
    EXPECT_EQ(codec.getBuffer()[40000], 0);
}

TEST(OBLSupplementalDataCodec, TransformIsItsOwnInverseAndBlocksRestart)
{
    const std::vector<unsigned char> original = randomBytes(40000, 2);
    std::vector<unsigned char> whole = original;
    // The whole 40000 bytes go through in one call; applying the transform again must restore the
    // original.
    COBLSupplementalDataCodec::transformBlock(whole.data(), whole.size());
    std::vector<unsigned char> twice = whole;
    COBLSupplementalDataCodec::transformBlock(twice.data(), twice.size());
    EXPECT_EQ(twice, original);

    // Each block transforms like a buffer of its own: 0..16383,
    // 16384..32767, 32768..39999.
    for (size_t nStart = 0; nStart < original.size(); nStart += kBlock) {
        // The last piece is min(16384, 40000 - 32768) = 7232 bytes long.
        const size_t nLength = std::min(kBlock, original.size() - nStart);
        std::vector<unsigned char> piece(original.begin() + nStart, original.begin() + nStart + nLength);
        COBLSupplementalDataCodec::transformBlock(piece.data(), piece.size());
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + nStart)) << nStart;
    }

    // The key stream of block 1 is the key stream of block 0.
    std::vector<unsigned char> zeros(2 * kBlock, 0);
    // Transforming zeros leaves the key stream itself, so equal halves show block 1 reuses block
    // 0's stream.
    COBLSupplementalDataCodec::transformBlock(zeros.data(), zeros.size());
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.begin() + kBlock, zeros.begin() + kBlock));
}

TEST(OBLSupplementalDataCodec, CodecUsesTheBlockTransform)
{
    const std::vector<unsigned char> original = randomBytes(20000, 3);
    std::vector<unsigned char> viaBlocks = original;
    // The first 16384 bytes and the remaining 3616 are transformed as two separate calls, which is
    // what decoding 20000 bytes must match.
    COBLSupplementalDataCodec::transformBlock(viaBlocks.data(), kBlock);
    COBLSupplementalDataCodec::transformBlock(viaBlocks.data() + kBlock, viaBlocks.size() - kBlock);
    COBLSupplementalDataCodec codec(original.data(), static_cast<int>(original.size()));
    // Decoding data that was never encoded still applies the transform, since decode and encode
    // use the same operation.
    codec.decodeBuffer();
    EXPECT_EQ(bufferOf(codec), viaBlocks);
}

TEST(OBLSupplementalDataCodec, KeyStreamOfTheShippedSettings)
{
    using namespace qv_build;
    // The expected bytes hold only for these five settings, so a build with others skips instead
    // of failing.
    if (kSupplementalScrambleStart != 40503 || kSupplementalScrambleDivisor != 3 || kSupplementalScrambleStep != 5 ||
        kSupplementalScrambleMod1 != 17 || kSupplementalScrambleMod2 != 7)
        GTEST_SKIP() << "the build uses other scrambler settings";
    // Worked out by hand from the scrambler's steps for these settings.
    const unsigned char expected[16] = {200, 200, 200, 199, 199, 199, 243, 243, 243, 242, 242, 242, 241, 241, 241, 240};
    // Zeroed input makes the output equal to the key stream for the first 16 positions.
    unsigned char data[16] = {};
    COBLSupplementalDataCodec::transformBlock(data, sizeof data);
    EXPECT_EQ(0, std::memcmp(data, expected, sizeof data));
}

TEST(OBLSupplementalDataCodec, DecodeEndsTheTextWithNulButEncodeDoesNot)
{
    const unsigned char text[] = {'a', 'b', 'c'};
    COBLSupplementalDataCodec codec(text, 3);
    // The spare byte is set by hand to see whether encode touches it.
    codec.getBuffer()[3] = 'X';
    codec.encodeBuffer();
    EXPECT_EQ(codec.getBuffer()[3], 'X');
    codec.decodeBuffer();
    // Decode writes a NUL right after the 3 data bytes, so the buffer reads as the C string abc.
    EXPECT_STREQ(reinterpret_cast<const char*>(codec.getBuffer()), "abc");
}

TEST(OBLSupplementalDataCodec, CopyBufferInfoCopiesAtMostTheLength)
{
    const unsigned char data[] = {1, 2, 3, 4};
    COBLSupplementalDataCodec codec(data, 4);
    // Pairs are requested count and expected copied count: 100 is clipped to the length 4, and -1
    // copies nothing.
    const std::pair<int, int> rows[] = {{0, 0}, {2, 2}, {4, 4}, {100, 4}, {-1, 0}};
    for (const auto& row : rows) {
        // Filling with 0xEE shows exactly which destination bytes were written.
        std::vector<unsigned char> dest(8, 0xEE);
        codec.copyBufferInfo(dest.data(), row.first);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(dest[i], i < row.second ? data[i] : 0xEE) << row.first << " " << i;
    }
}

TEST(OBLSupplementalDataCodec, EmptyAndFreedCodecsAreLeftAlone)
{
    // A default codec has no buffer; encode, decode and copy leave it and the destination as they
    // were.
    COBLSupplementalDataCodec empty;
    EXPECT_EQ(empty.getBuffer(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);
    empty.decodeBuffer();
    empty.encodeBuffer();
    EXPECT_EQ(empty.getBuffer(), nullptr);
    EXPECT_EQ(empty.getLength(), 0);
    unsigned char dest = 7;
    empty.copyBufferInfo(&dest, 1);
    EXPECT_EQ(dest, 7);

    const unsigned char data[] = {9, 9};
    COBLSupplementalDataCodec codec(data, 2);
    // After freeBuffer the codec is in the same state as a default one, and decode stays a no-op.
    codec.freeBuffer();
    EXPECT_EQ(codec.getBuffer(), nullptr);
    EXPECT_EQ(codec.getLength(), 0);
    codec.decodeBuffer();
    EXPECT_EQ(codec.getBuffer(), nullptr);
    EXPECT_EQ(codec.getLength(), 0);
}

TEST(OBLSupplementalDataCodec, ZeroAndNegativeLengthsGiveAnEmptyBuffer)
{
    const unsigned char data[] = {'q'};
    // Zero and negative lengths still allocate the spare byte, which decode sets to 0.
    for (int nLength : {0, -5}) {
        COBLSupplementalDataCodec codec(data, nLength);
        ASSERT_NE(codec.getBuffer(), nullptr);
        EXPECT_EQ(codec.getLength(), 0);
        codec.getBuffer()[0] = 'X';
        codec.decodeBuffer();
        EXPECT_EQ(codec.getBuffer()[0], 0);
    }
}

TEST(OBLSupplementalDataCodec, CopiesOwnTheirBuffers)
{
    const unsigned char data[] = {1, 2, 3};
    COBLSupplementalDataCodec original(data, 3);
    COBLSupplementalDataCodec copy(original);
    COBLSupplementalDataCodec assigned;
    assigned = original;
    // Self-assignment must keep the buffer rather than free it before copying.
    assigned = assigned;  // self-assignment keeps the buffer
    EXPECT_NE(copy.getBuffer(), original.getBuffer());
    EXPECT_NE(assigned.getBuffer(), original.getBuffer());
    // Encoding the original must leave the copy and the assigned codec untouched, which proves
    // each owns separate memory.
    original.encodeBuffer();
    EXPECT_EQ(bufferOf(copy), std::vector<unsigned char>(data, data + 3));
    EXPECT_EQ(bufferOf(assigned), std::vector<unsigned char>(data, data + 3));

    // The extra parentheses make this an object rather than a function declaration; copying an
    // empty codec yields no buffer.
    COBLSupplementalDataCodec fromEmpty((COBLSupplementalDataCodec()));
    EXPECT_EQ(fromEmpty.getBuffer(), nullptr);

    // The source bytes lie inside the buffer being replaced, yet the new length of 2 must be
    // taken.
    original.setBuffer(original.getBuffer(), 2);  // from its own bytes
    EXPECT_EQ(original.getLength(), 2);
}

TEST(OBLSupplementalDataCodec, CopiesKeepTheSpareNul)
{
    const unsigned char data[] = {'a', 'b', 'c', 'd'};
    COBLSupplementalDataCodec original(data, 4);
    // Encoding and then decoding leaves the data restored and a NUL in the spare byte.
    original.encodeBuffer();
    original.decodeBuffer();
    const COBLSupplementalDataCodec copy(original);
    ASSERT_EQ(copy.getLength(), 4);
    // Comparing 5 bytes checks that the copy constructor also carries the spare NUL.
    EXPECT_EQ(std::memcmp(copy.getBuffer(), "abcd", 5), 0);
}
