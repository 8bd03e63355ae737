/*
 * Tests CTextCodec, which writes a file of two header lines (an encoding tag and a title) followed
 * by the payload run through a byte key stream, and which also turns such a file back into the
 * payload. Inputs are built by hand: scrambled applies CTextCodec::transform from stream offset 0,
 * and decoding a scrambled payload must give back the original bytes. Header parsing, caching,
 * decoding across chunks, folder destinations, write failures under a file-size limit and
 * replacement of a symlinked destination are checked through the files left in m_dir and m_outDir.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>

#include "TestFiles.h"
#include "velmodata/BuildSettings.h"
#include "velmodata/TextCodec.h"

namespace {

// The i >> 8 term keeps the bytes from repeating every 256: byte 0 is 7, byte 1 is 38 and byte 256
// is 6, not 7 again.
std::string patternBytes(size_t nLength)
{
    std::string bytes(nLength, '\0');
    for (size_t i = 0; i < nLength; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) ^ (i >> 8));
    return bytes;
}

// The payload as an encoder writes it: one running key stream from the
// first payload byte.
std::string scrambled(std::string bytes)
{
    CTextCodec::transform(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), 0);
    return bytes;
}

// Writes beyond nBytes fail (EFBIG) in this process while it lives.
class CFileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of ending the
    // test process.
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = nBytes;
        // Only the soft limit changes, and active() reports whether setrlimit took it.
        m_bActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Puts back both the saved limit and the saved signal handler; copying is deleted so that this
    // restore happens only once.
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
    bool active() const { return m_bActive; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_bActive = false;
};

// Counts the files directly in strDir, hidden ones included, so a leftover dot-named temporary
// file would show up in the count.
size_t fileCount(const wxString& strDir)
{
    wxArrayString names;
    return wxDir::GetAllFiles(strDir, &names, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
}

class TextCodecTest : public ::testing::Test {
protected:
    wxString write(const wxString& strName, const std::string& bytes)
    {
        const wxString strPath = m_dir.file(strName);
        EXPECT_TRUE(writeTestFile(strPath, bytes));
        return strPath;
    }

    CTestTempDir m_dir;
    CTestTempDir m_outDir;
};

}  // namespace

TEST(TextCodec, VersionTags)
{
    // The current version tag is version 1's tag, so newly encoded files start with "<encver22>".
    EXPECT_STREQ(CTextCodec::kEncodingVersion1, "<encver22>");
    EXPECT_STREQ(CTextCodec::kEncodingVersionCurrent, CTextCodec::kEncodingVersion1);
}

TEST(TextCodec, KeyStreamStartsAtTheStartConstantAndAddsTheAddend)
{
    // Across a wrap of the 8-bit key, and from the middle of the stream.
    std::string zeros(300, '\0');
    CTextCodec::transform(reinterpret_cast<unsigned char*>(zeros.data()), zeros.size(), 0);
    for (size_t i = 0; i < zeros.size(); ++i) {
        // Transforming zeros exposes the key stream itself: byte i is kTextCodecKeyStart + i *
        // kTextCodecKeyAddend, reduced to 8 bits.
        const unsigned char byExpected =
            static_cast<unsigned char>(qv_build::kTextCodecKeyStart + i * qv_build::kTextCodecKeyAddend);
        ASSERT_EQ(static_cast<unsigned char>(zeros[i]), byExpected) << i;
    }
    std::string tail(10, '\0');
    // Starting at offset 290 has to give the same bytes as positions 290 to 299 of the run from 0,
    // so the key at any offset does not depend on the bytes before it.
    CTextCodec::transform(reinterpret_cast<unsigned char*>(tail.data()), tail.size(), 290);
    EXPECT_EQ(tail, zeros.substr(290));
}

TEST_F(TextCodecTest, HeaderLineEndsAndBlanks)
{
    struct Case {
        const char* name;
        std::string header;
        const char* type;
        const wchar_t* title;
    } cases[] = {
        {"crlf_then_lone_cr", "<encver22>\r\nMy Course\r", "<encver22>", L"My Course"},
        {"lf", "<encver22>\nMy Course\n", "<encver22>", L"My Course"},
        {"trailing_blanks_go_leading_stay", "<encver22> \t\r\n  My Course  \n", "<encver22>", L"  My Course"},
        {"cp1252_title", "<encver22>\nCaf\xE9\n", "<encver22>", L"Caf\u00E9"},
        {"utf8_title", "<encver22>\nCaf\xC3\xA9\n", "<encver22>", L"Caf\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string payload = patternBytes(700);
        CTextCodec codec(wxFileName(write("in.obl", c.header + scrambled(payload))),
                         wxFileName(m_outDir.file("out.zip")));
        EXPECT_EQ(codec.getEncodingType(), c.type);
        EXPECT_EQ(codec.getEmbeddedFileTitle().ToStdWstring(), c.title);
        ASSERT_TRUE(codec.decode());
        // The payload starts right after the second line's end (a lone CR
        // takes no LF after it).
        EXPECT_EQ(readTestFile(m_outDir.file("out.zip")), payload);
    }
}

TEST_F(TextCodecTest, OnlyHeaderLinesDecodeToAnEmptyFile)
{
    // A file holding only the two header lines decodes to an output file that exists but is empty.
    CTextCodec codec(wxFileName(write("in.obl", "<encver22>\nTitle\n")), wxFileName(m_outDir.file("out.zip")));
    ASSERT_TRUE(codec.decode());
    EXPECT_TRUE(testFileExists(m_outDir.file("out.zip")));
    EXPECT_EQ(readTestFile(m_outDir.file("out.zip")), "");
}

TEST_F(TextCodecTest, KeyStreamRunsOnAcrossChunks)
{
    // Larger than the transform's chunks, so the key goes on from chunk to
    // chunk rather than restarting.
    for (size_t nLength : {size_t(3000), size_t(200000)}) {
        const std::string payload = patternBytes(nLength);
        CTextCodec codec(wxFileName(write("in.obl", "<encver22>\nT\n" + scrambled(payload))),
                         wxFileName(m_outDir.file("out.zip")));
        ASSERT_TRUE(codec.decode());
        EXPECT_EQ(readTestFile(m_outDir.file("out.zip")), payload) << nLength;
    }
}

TEST_F(TextCodecTest, FolderDestinationTakesTheSourceName)
{
    // When the destination is a folder, the output takes the source's full name, extension
    // included: "lesson one.obl" in m_outDir.
    CTextCodec codec(wxFileName(write("lesson one.obl", "<encver22>\nT\n")), wxFileName(m_outDir.path()));
    EXPECT_EQ(codec.getDestFileName().GetFullPath(), m_outDir.file("lesson one.obl"));
    ASSERT_TRUE(codec.decode());
    EXPECT_TRUE(testFileExists(m_outDir.file("lesson one.obl")));
}

TEST_F(TextCodecTest, MissingSourceAndSourceWithoutLineEnd)
{
    // A missing source yields empty header values, and decode fails without creating the output.
    CTextCodec missing(wxFileName(m_dir.file("none.obl")), wxFileName(m_outDir.file("out.zip")));
    EXPECT_EQ(missing.getEncodingType(), "");
    EXPECT_EQ(missing.getEmbeddedFileTitle(), "");
    EXPECT_FALSE(missing.decode());
    EXPECT_FALSE(testFileExists(m_outDir.file("out.zip")));

    // With no line end, the whole content is read as the encoding line and the title is empty.
    CTextCodec oneLine(wxFileName(write("one.obl", "no line end at all")), wxFileName(m_outDir.file("out.zip")));
    EXPECT_EQ(oneLine.getEncodingType(), "no line end at all");
    EXPECT_EQ(oneLine.getEmbeddedFileTitle(), "");
}

TEST_F(TextCodecTest, OverlongHeaderLineIsCutAndThePayloadStillFound)
{
    // A title 5000 bytes over the limit is cut to exactly kMaxHeaderLineLength characters, but
    // reading goes on to the real line end so the payload start is not shifted.
    const std::string longTitle(CTextCodec::kMaxHeaderLineLength + 5000, 'x');
    const std::string payload = patternBytes(100);
    CTextCodec codec(wxFileName(write("in.obl", "<encver22>\n" + longTitle + "\n" + scrambled(payload))),
                     wxFileName(m_outDir.file("out.zip")));
    EXPECT_EQ(codec.getEmbeddedFileTitle().length(), CTextCodec::kMaxHeaderLineLength);
    ASSERT_TRUE(codec.decode());
    EXPECT_EQ(readTestFile(m_outDir.file("out.zip")), payload);
}

TEST_F(TextCodecTest, HeaderValuesAreCachedUntilZeroInit)
{
    const wxString strPath = write("in.obl", "<encver22>\nFirst\n");
    CTextCodec codec(wxFileName(strPath), wxFileName(m_outDir.file("out.zip")));
    // The first getter reads the header once; rewriting the file afterwards does not change the
    // values returned.
    EXPECT_EQ(codec.getEmbeddedFileTitle(), "First");
    write("in.obl", "<other>\nSecond\n");
    EXPECT_EQ(codec.getEncodingType(), "<encver22>");
    EXPECT_EQ(codec.getEmbeddedFileTitle(), "First");

    // A copy keeps the cached values and the source name.
    CTextCodec copy(codec);
    EXPECT_EQ(copy.getEmbeddedFileTitle(), "First");
    EXPECT_EQ(copy.getSrcFileName().GetFullPath(), strPath);

    // zeroInit clears the source name and the cache, so after a new setSrcFileName the header is
    // read again and gives "Second".
    codec.zeroInit();
    EXPECT_FALSE(codec.getSrcFileName().IsOk());
    codec.setSrcFileName(wxFileName(strPath));
    EXPECT_EQ(codec.getEmbeddedFileTitle(), "Second");
}

TEST_F(TextCodecTest, EncodeThenDecodeGivesTheBytesBack)
{
    const std::string plain = patternBytes(150000);
    const wxString strPlain = write("archive.zip", plain);

    CTextCodec encoder(wxFileName(strPlain), wxFileName(m_outDir.file("course.obl")));
    ASSERT_TRUE(encoder.encode("Course \xC3\xBC"));
    const std::string encoded = readTestFile(m_outDir.file("course.obl"));
    // The header is 21 bytes: "<encver22>\n" is 11, "Course " is 7, the UTF-8 ü is 2, and the
    // final line end is 1.
    EXPECT_EQ(encoded.substr(0, 21), "<encver22>\nCourse \xC3\xBC\n");
    EXPECT_NE(encoded.substr(21), plain);

    CTextCodec decoder(wxFileName(m_outDir.file("course.obl")), wxFileName(m_outDir.file("back.zip")));
    EXPECT_EQ(decoder.getEncodingType(), CTextCodec::kEncodingVersionCurrent);
    EXPECT_EQ(decoder.getEmbeddedFileTitle().ToStdWstring(), L"Course \u00FC");
    ASSERT_TRUE(decoder.decode());
    EXPECT_EQ(readTestFile(m_outDir.file("back.zip")), plain);

    // No title: the source's name without its extension.
    CTextCodec untitled(wxFileName(strPlain), wxFileName(m_outDir.file("u.obl")));
    // encode() with no title uses the source file's name without its extension: archive.zip gives
    // "archive".
    ASSERT_TRUE(untitled.encode());
    CTextCodec reader(wxFileName(m_outDir.file("u.obl")), wxFileName(m_outDir.file("u.zip")));
    EXPECT_EQ(reader.getEmbeddedFileTitle(), "archive");
    // The encoder's own sibling file is gone once it is done.
    EXPECT_EQ(fileCount(m_outDir.path()), 3u);
}

TEST_F(TextCodecTest, FailedWritesAreFailuresAndLeaveTheOldFile)
{
    const wxString strPlain = write("archive.zip", patternBytes(20000));
    const wxString strTarget = m_outDir.file("course.obl");
    ASSERT_TRUE(writeTestFile(strTarget, "previous course"));
    {
        // A 20000-byte payload cannot be written under a 4096-byte limit, so the encoder's write
        // fails partway.
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        CTextCodec encoder{wxFileName(strPlain), wxFileName(strTarget)};
        EXPECT_FALSE(encoder.encode("T"));
    }
    // The earlier target keeps its content and is the only file in m_outDir, so the failed
    // encoding left no partial or temporary file behind.
    EXPECT_EQ(readTestFile(strTarget), "previous course");
    EXPECT_EQ(fileCount(m_outDir.path()), 1u);

    const wxString strEncoded = write("in.obl", "<encver22>\nT\n" + scrambled(patternBytes(20000)));
    {
        CFileSizeLimit limit(4096);
        CTextCodec decoder(wxFileName(strEncoded), wxFileName(m_outDir.file("out.zip")));
        EXPECT_FALSE(decoder.decode());
    }
    // A partly written archive is not left behind.
    EXPECT_FALSE(testFileExists(m_outDir.file("out.zip")));
}

TEST_F(TextCodecTest, DecodeNeverWritesThroughALink)
{
    const wxString strVictim = m_dir.file("victim.txt");
    ASSERT_TRUE(writeTestFile(strVictim, "keep me"));
    const wxString strDest = m_outDir.file("out.zip");
    // The destination starts out as a symlink to a file that must not change.
    ASSERT_EQ(symlink(strVictim.utf8_string().c_str(), strDest.utf8_string().c_str()), 0);

    const std::string payload = patternBytes(500);
    CTextCodec codec(wxFileName(write("in.obl", "<encver22>\nT\n" + scrambled(payload))), wxFileName(strDest));
    // Decoding replaces the link: the target file keeps "keep me", and the destination becomes a
    // regular file of its own that holds the payload.
    ASSERT_TRUE(codec.decode());
    EXPECT_EQ(readTestFile(strVictim), "keep me");
    EXPECT_EQ(readTestFile(strDest), payload);
    struct stat info;
    ASSERT_EQ(lstat(strDest.utf8_string().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The new output gets owner-only read and write permission (0600).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
