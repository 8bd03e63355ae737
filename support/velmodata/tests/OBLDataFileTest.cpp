/*
 * Tests the data file reader, which hands out a byte range of a file either as one newly allocated
 * buffer or as successive blocks passed to a consumer callback. Before each fixture test, 100
 * bytes of a known pattern are written to a temporary file, so any range read can be checked
 * against a substring of that pattern. A failing read must leave the output pointer null and set
 * an open or read message, and streaming must fail on the same ranges before any block reaches the
 * consumer. The large streaming case scrambles a 40000-byte item with the codec's block transform
 * and unscrambles it block by block in the consumer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"

namespace {
// Byte i holds i * 7 + 3 cut to a char, so byte 2 is 17. Neighbouring bytes always differ, so a
// read from the wrong offset shows up as a mismatch.
std::string patternBytes(size_t nLength)
{
    std::string bytes(nLength, '\0');
    for (size_t i = 0; i < nLength; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Builds the expected read failure text character for character, because the tests compare the
// whole message with what the reader reports.
wxString readFailure(int nLength, const wxString& strPath)
{
    return wxString::Format("ERRROR: Failed to read '%d' bytes the data file '%s'.", nLength, strPath);
}

class OBLDataFileTest : public ::testing::Test {
protected:
    // Each test gets a freshly written file, and ASSERT_TRUE stops the test at once if the write
    // fails.
    void SetUp() override { ASSERT_TRUE(writeTestFile(m_strPath, m_bytes)); }

    CTestTempDir m_dir;
    // Members are initialised in declaration order, so m_dir already exists when its file() is
    // called here; declaring m_strPath above m_dir would use it before construction.
    wxString m_strPath = m_dir.file("course.dtz");
    std::string m_bytes = patternBytes(100);
};
}  // namespace

TEST(OBLDataFile, Extensions)
{
    EXPECT_STREQ(COBLDataFile::kDTZ_FileExtension, "dtz");
    EXPECT_STREQ(COBLDataFile::kAIF_FileExtension, "aif");
}

TEST_F(OBLDataFileTest, ReadsRangesInsideTheFile)
{
    // Pairs are offset and length: {99, 1} is the last byte, and {50, 0} and {100, 0} are empty
    // ranges, the second ending exactly at the file end, which must still succeed with a non-null
    // buffer.
    const std::pair<int, int> rows[] = {{0, 100}, {10, 20}, {99, 1}, {50, 0}, {100, 0}};
    for (const auto& row : rows) {
        COBLDataFile file{wxFileName(m_strPath)};
        unsigned char* pData = nullptr;
        // A new reader for each row keeps an error message from one row out of the next.
        ASSERT_TRUE(file.getBinaryData(row.first, row.second, &pData)) << row.first << "+" << row.second;
        ASSERT_NE(pData, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), row.second), m_bytes.substr(row.first, row.second));
        EXPECT_EQ(file.getErrorMsg(), "");
        // The caller owns the returned buffer and frees it with delete[].
        delete[] pData;
    }
}

TEST_F(OBLDataFileTest, RangesOutsideTheFileFailWithTheReadMessage)
{
    // Ranges running past the 100 bytes, negative offsets or lengths, and pairs whose sum
    // overflows int, such as INT_MAX + 1, must all be refused.
    const std::pair<int, int> rows[] = {
        {90, 20}, {0, 101}, {101, 0}, {-1, 5}, {5, -1}, {INT_MIN, 10}, {10, INT_MIN}, {INT_MAX, 1}, {1, INT_MAX},
        {INT_MAX, INT_MAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << "+" << row.second);
        COBLDataFile file{wxFileName(m_strPath)};
        // Starting from a sentinel rather than null proves that a failed read resets the pointer
        // to null instead of leaving it alone.
        unsigned char sentinel = 0;
        unsigned char* pData = &sentinel;
        EXPECT_FALSE(file.getBinaryData(row.first, row.second, &pData));
        EXPECT_EQ(pData, nullptr);
        // The message names the requested length, not the offset: for {90, 20} it says 20 bytes,
        // together with the full path.
        EXPECT_EQ(file.getErrorMsg(), readFailure(row.second, wxFileName(m_strPath).GetFullPath()));

        int nCalls = 0;
        COBLDataFile streamed{wxFileName(m_strPath)};
        // Streaming has to reject the same range up front, so the consumer is never called and the
        // message matches the one-shot read.
        EXPECT_FALSE(streamed.streamBinaryData(row.first, row.second, [&](unsigned char*, size_t) {
            ++nCalls;
            return true;
        }));
        EXPECT_EQ(nCalls, 0);
        EXPECT_EQ(streamed.getErrorMsg(), file.getErrorMsg());
    }
}

TEST(OBLDataFile, MissingFileGivesTheOpenMessage)
{
    CTestTempDir dir;
    const wxFileName name(dir.file("missing.dtz"));
    COBLDataFile file(name);
    // Construction alone does not open the file; the open message appears only once a read is
    // tried.
    EXPECT_EQ(file.getErrorMsg(), "");
    unsigned char* pData = nullptr;
    EXPECT_FALSE(file.getBinaryData(0, 1, &pData));
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(file.getErrorMsg(),
              wxString::Format("The given data file '%s' could not be opened.", name.GetFullPath()));
}

TEST_F(OBLDataFileTest, CopiesKeepNameAndMessage)
{
    COBLDataFile file{wxFileName(m_strPath)};
    unsigned char* pData = nullptr;
    // Asking for 1000 bytes of a 100-byte file fails and leaves a message for the copy to carry.
    EXPECT_FALSE(file.getBinaryData(0, 1000, &pData));
    const COBLDataFile copy(file);
    EXPECT_EQ(copy.getErrorMsg(), file.getErrorMsg());
    COBLDataFile assigned{wxFileName(m_dir.file("x"))};
    // Assignment takes over the file name as well: the assigned reader now reads course.dtz
    // instead of the never-written file x.
    assigned = file;
    EXPECT_TRUE(assigned.getBinaryData(0, 2, &pData));
    delete[] pData;
}

TEST(OBLDataFile, StreamsALargeItemBlockByBlock)
{
    CTestTempDir dir;
    const std::string prefix = patternBytes(17);
    const std::string item = patternBytes(40000);
    std::string scrambled = item;
    // The item is scrambled in one call over all 40000 bytes; because the transform restarts at
    // every block, the consumer can undo it one delivered block at a time.
    COBLSupplementalDataCodec::transformBlock(reinterpret_cast<unsigned char*>(&scrambled[0]), scrambled.size());
    ASSERT_TRUE(writeTestFile(dir.file("data.dtz"), prefix + scrambled + "tail"));

    COBLDataFile file{wxFileName(dir.file("data.dtz"))};
    std::string restored;
    std::vector<size_t> sizes;
    EXPECT_TRUE(file.streamBinaryData(17, 40000, [&](unsigned char* pBlock, size_t nLength) {
        COBLSupplementalDataCodec::transformBlock(pBlock, nLength);
        restored.append(reinterpret_cast<char*>(pBlock), nLength);
        sizes.push_back(nLength);
        return true;
    }));
    // Blocks are 16384 bytes, so 40000 bytes arrive as 16384 + 16384 + 7232.
    EXPECT_EQ(sizes, (std::vector<size_t>{16384, 16384, 7232}));
    EXPECT_EQ(restored, item);
}

TEST_F(OBLDataFileTest, StreamingStopsWhenTheConsumerSaysSo)
{
    COBLDataFile file{wxFileName(m_strPath)};
    int nCalls = 0;
    // A consumer returning false after the first block ends the stream, makes the call fail, and
    // sets no error message.
    EXPECT_FALSE(file.streamBinaryData(0, 100, [&](unsigned char*, size_t) {
        ++nCalls;
        return false;
    }));
    EXPECT_EQ(nCalls, 1);
    EXPECT_EQ(file.getErrorMsg(), "");

    // A zero-length range succeeds without calling the consumer, so the count stays at 1.
    EXPECT_TRUE(file.streamBinaryData(40, 0, [&](unsigned char*, size_t) {
        ++nCalls;
        return false;
    }));
    EXPECT_EQ(nCalls, 1);
}
