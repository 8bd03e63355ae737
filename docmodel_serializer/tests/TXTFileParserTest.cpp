/*
 * Checks text import: CTXTFileParser turns a file's bytes into word, space and newline items in a
 * CDataManager, using CTextLineReader to split a stream into lines. Table-driven cases write bytes
 * to a file, load them and compare the rendered text, covering encodings, line ends, blank runs
 * and paragraph reflow. Other tests subclass the parser to watch chunk sizes or to swap in a
 * stream that fails, drive the line reader directly with tiny read blocks, and time loads of long
 * runs to check that the work grows linearly.
 */
#include <gtest/gtest.h>

#include <wx/mstream.h>

#include "ImportTestSupport.h"
#include "LinearGrowth.h"
#include "docmodel_serializer/TXTFileParser.h"
#include "docmodel_serializer/TextLineReader.h"

namespace {

// Builds a parser bound to the model and path for one load and returns whether that load
// succeeded.
bool loadText(CDataManager& dm, const wxString& strPath)
{
    CTXTFileParser parser(&dm, strPath);
    return parser.load();
}

// name becomes the test's suffix through the generator lambda below, so it must be a plain
// identifier.
struct FileCase {
    const char* name;
    std::string bytes;
    std::wstring rendered;  // page markers left out
};

class TXTFileParserTextTest : public CImportTest, public ::testing::WithParamInterface<FileCase> {};

// Each case goes through a real file, so decoding and line splitting are tested as well as word
// splitting.
TEST_P(TXTFileParserTextTest, GivesTheExpectedWordsSpacesAndNewlines)
{
    ASSERT_TRUE(loadText(m_dm, writeFile("input.txt", GetParam().bytes)));
    EXPECT_EQ(renderedText().ToStdWstring(), GetParam().rendered);
}

// Short lines each become a paragraph, hence the blank line between them. Runs of empty lines
// shrink to one blank line and trailing ones vanish. CR LF and a lone CR both end a line, and a
// last line without an end still gets one. Tabs and blank runs become one space, trimmed at line
// ends. Each line is decoded as UTF-8 if it can be, else as Windows-1252, and a UTF-16 byte-order
// mark switches decoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, TXTFileParserTextTest,
    ::testing::Values(
        FileCase{"EmptyFile", "", L""},
        FileCase{"SentencesOnShortLines", "The cat sat.\nIt ran.\n", L"The cat sat.\n\nIt ran.\n"},
        // Lines at least as long as the RMS (43) continue their paragraph;
        // the blank line ends it.
        FileCase{"HardWrappedParagraphs",
                 "Call me Ishmael. Some years ago, never mind how long\n"
                 "precisely, having little or no money in my purse, and\n"
                 "nothing particular to interest me on shore.\n"
                 "\n"
                 "It is a way I have of driving off the spleen.\n",
                 L"Call me Ishmael. Some years ago, never mind how long precisely, having little or no money in my "
                 L"purse, and nothing particular to interest me on shore.\n\nIt is a way I have of driving off the "
                 L"spleen.\n"},
        FileCase{"EmptyLinesCollapse", "aaaa\n\n\n\n\nbbbb\n\n\n", L"aaaa\n\nbbbb\n"},
        FileCase{"WindowsAndOldMacLineEnds", "aaaa\r\n\r\nbbbb\r\rcccc", L"aaaa\n\nbbbb\n\ncccc\n"},
        FileCase{"TabsAndBlanks", "  one\t two  \n", L"one two\n"},
        FileCase{"Utf8", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC" "5\n", L"caf\u00E9 na\u00EFve \u20AC5\n"},
        FileCase{"Windows1252", "caf\xE9 \x93quoted\x94 \x80" "5\n", L"caf\u00E9 \u201Cquoted\u201D \u20AC5\n"},
        FileCase{"EncodingChosenPerLine", "caf\xC3\xA9\n\ncaf\xE9\n", L"caf\u00E9\n\ncaf\u00E9\n"},
        FileCase{"OtherScripts", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\x96\xE7\x95\x8C\n",
                 L"\u041F\u0440\u0438\u0432\u0435\u0442 \u4E16\u754C\n"},
        FileCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFword\n", L"word\n"},
        FileCase{"Utf16LittleEndian", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0 \0x\0\r\0\n\0", 18), L"caf\u00E9 x\n"},
        FileCase{"NoBreakSpaceSeparates", "a\xC2\xA0" "b\n", L"a b\n"},
        FileCase{"HtmlTagsAreWords", "<p>Hello <b>you</b></p>\n", L"<p>Hello <b>you</b></p>\n"},
        // A NUL is a blank like any other control character: nothing after it is lost.
        FileCase{"NulInTheMiddleOfALine", std::string("one tw\0o\0\0three.\n", 17), L"one tw o three.\n"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// An .html file goes through the text parser: tags are not stripped, so "<html>three" counts as
// one word.
TEST_F(CImportTest, TextFileNamesTheDocumentWithTheTxtExtensionAndMakesPages)
{
    const wxString strPath = writeFile("page.html", "<html>three small words</html>\n");
    ASSERT_TRUE(loadText(m_dm, strPath));
    // The expected name is the source path with only its extension replaced, so page.html is
    // recorded as page.txt in the same directory.
    wxFileName expected(strPath);
    expected.SetExt("txt");
    EXPECT_EQ(m_dm.getFileName().GetFullPath(), expected.GetFullPath());
    EXPECT_EQ(rendered(), "{page1}<html>three small words</html>\n{/page1}");
    EXPECT_EQ(m_dm.getPageManager()->getNumPages(), 1u);
}

TEST_F(CImportTest, MissingFileFailsAndAddsNothing)
{
    EXPECT_FALSE(loadText(m_dm, m_filesDir.file("absent.txt")));
    // A directory path fails just as a missing file does.
    EXPECT_FALSE(loadText(m_dm, m_filesDir.path()));
    EXPECT_EQ(m_dm.getDataSize(), 0u);
    // Even with a readable file, a parser without a model cannot load.
    CTXTFileParser noModel(NULL, writeFile("a.txt", "a\n"));
    EXPECT_FALSE(noModel.load());
}

// Records the length of every chunk that reaches processing.
class CChunkRecordingParser : public CTXTFileParser {
public:
    using CTXTFileParser::CTXTFileParser;
    std::vector<size_t> m_chunkLengths;

protected:
    // Records the length, then defers to the base so parsing is unchanged.
    bool processChunk(wxString& strChunk) override
    {
        m_chunkLengths.push_back(strChunk.length());
        return CTXTFileParser::processChunk(strChunk);
    }
};

TEST_F(CImportTest, TextFileIsProcessedInChunksOfWholeLines)
{
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += "x\n";
    CChunkRecordingParser parser(&m_dm, writeFile("lines.txt", bytes));
    ASSERT_TRUE(parser.load());
    // 10000 lines of "x\n" are 20000 characters: four full chunks of 4096 (2048 lines each), then
    // 20000 - 16384 = 3616.
    EXPECT_EQ(parser.m_chunkLengths, (std::vector<size_t>{4096, 4096, 4096, 4096, 3616}));
    EXPECT_EQ(words().size(), 10000u);

    // A line is never split: one long line is one chunk; an empty file
    // still gives its one (empty) chunk.
    CChunkRecordingParser longLine(&m_dm, writeFile("long.txt", std::string(10000, 'y') + "\nz"));
    ASSERT_TRUE(longLine.load());
    // 10000 'y' plus "\n" is 10001, over 4096 yet still one chunk; the last line "z" arrives as 2
    // characters, so it carries a line end the file does not have.
    EXPECT_EQ(longLine.m_chunkLengths, (std::vector<size_t>{10001, 2}));
    CChunkRecordingParser empty(&m_dm, writeFile("empty.txt", ""));
    ASSERT_TRUE(empty.load());
    EXPECT_EQ(empty.m_chunkLengths, (std::vector<size_t>{0}));
}

// A file of every size and encoding becomes its words in order, and is cut
// into pages of 280 words.
TEST_F(CImportTest, LargeTextFileGivesAllItsWordsAndPages)
{
    // The same words once as UTF-8 and once as Windows-1252, to show that the fallback decoding
    // holds across many chunks.
    for (const bool bWindows1252 : {false, true}) {
        std::string bytes;
        std::vector<wxString> expected;
        std::string line;
        for (int i = 0; i < 60000; ++i) {
            // Every 11th word (0, 11, 22, ...) gets an accented letter, so most lines hold a
            // non-ASCII byte.
            const bool bAccented = i % 11 == 0;
            std::string word = "w" + std::to_string(i);
            if (bAccented)
                word += bWindows1252 ? "\xE9" : "\xC3\xA9";
            expected.push_back(wxString::Format("w%d%s", i, bAccented ? L"\u00E9" : L""));
            // Lines are wrapped before passing 70 characters, ending in CR LF; when the word index
            // is a multiple of 97 the break is doubled into a blank line, which starts a new
            // paragraph.
            if (!line.empty() && line.size() + 1 + word.size() > 70) {
                bytes += line + (i % 97 == 0 ? "\r\n\r\n" : "\r\n");
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        bytes += line + "\r\n";
        ASSERT_GT(bytes.size(), 400000u);

        // Called before each of the two loads on the same model; the counts below expect only this
        // load's 60000 words.
        m_dm.initPerFileParams();
        ASSERT_TRUE(loadText(m_dm, writeFile("large.txt", bytes)));
        EXPECT_EQ(words(), expected) << (bWindows1252 ? "windows-1252" : "utf-8");
        EXPECT_EQ(m_dm.getWordCounter(), 60000u);
        // Pages hold 280 words, rounded up: (60000 + 279) / 280 = 215.
        EXPECT_EQ(m_dm.getPageManager()->getNumPages(), (60000u + 279u) / 280u);
        // Blanks never pile up: no two space items in a row.
        bool bPreviousSpace = false;
        for (wxCDataInfoListNode* pNode = m_dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            const bool bSpace = pNode->GetData()->isOfType(eDITSpace);
            ASSERT_FALSE(bSpace && bPreviousSpace);
            bPreviousSpace = bSpace;
        }
    }
}

// A stream of the given bytes that may fail after them.
class CBytesStream : public wxInputStream {
public:
    CBytesStream(const std::string& bytes, bool bFailAtEnd) : m_bytes(bytes), m_bFailAtEnd(bFailAtEnd) {}

protected:
    size_t OnSysRead(void* pBuffer, size_t nSize) override
    {
        // At the end, m_lasterror is set to a read error or to plain EOF, which is how the reader
        // can tell a failure from a normal end.
        if (m_nPos == m_bytes.size()) {
            m_lasterror = m_bFailAtEnd ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
            return 0;
        }
        // Never copies more than asked for, so a small block size cuts lines, CR LF pairs and
        // multi-byte characters between calls.
        const size_t n = std::min(nSize, m_bytes.size() - m_nPos);
        memcpy(pBuffer, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return n;
    }

private:
    std::string m_bytes;
    bool m_bFailAtEnd;
    size_t m_nPos = 0;
};

// Reads lines until readLine returns false, then reports through pbError, if given, whether the
// stream ended with an error.
std::vector<wxString> readAllLines(wxInputStream& stream, size_t nBlockSize, bool* pbError)
{
    CTextLineReader reader(stream, nBlockSize);
    std::vector<wxString> lines;
    wxString strLine;
    while (reader.readLine(strLine))
        lines.push_back(strLine);
    if (pbError)
        *pbError = reader.hasReadError();
    return lines;
}

TEST(TextLineReader, SplitsAtEveryKindOfLineEndWhereverTheReadsEnd)
{
    // An empty stream or a lone UTF-8 byte-order mark gives no lines, and only the first mark is
    // dropped (a second stays as U+FEFF). CR followed by CR LF is two line ends around an empty
    // line. In UTF-16 a high surrogate with no low one after it becomes U+FFFD.
    const struct {
        std::string bytes;
        std::vector<wxString> lines;
    } rows[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", {L"\uFEFFx"}},
        {"caf\xC3\xA9\r\ncaf\xE9\r", {L"caf\u00E9", L"caf\u00E9"}},
        // UTF-16 with its byte-order mark, as Windows editors save
        // "Unicode" text; an odd last byte is dropped.
        {std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10), {"a", L"\u00E9"}},
        {std::string("\xFE\xFF" "\0a\0\r\0\r\xD8\x3D\xDE\x00", 12), {"a", "", L"\U0001F600"}},
        {std::string("\xFF\xFE" "\x00\xD8x\0y", 7), {L"\uFFFDx"}},
    };
    for (const auto& row : rows) {
        // Blocks so small that line ends, CR LF pairs and characters are
        // cut between reads.
        for (size_t nBlockSize : {size_t(1), size_t(2), size_t(3), size_t(1000)}) {
            // A fresh stream for each block size, since a read consumes it.
            CBytesStream stream(row.bytes, false);
            // Starts true so the check shows readAllLines really clears it.
            bool bError = true;
            EXPECT_EQ(readAllLines(stream, nBlockSize, &bError), row.lines)
                << "bytes " << row.bytes << " block " << nBlockSize;
            EXPECT_FALSE(bError);
        }
    }
}

TEST(TextLineReader, ReportsAReadError)
{
    // The stream fails after its bytes: the partial line "thr" is still returned before the error
    // is reported.
    CBytesStream stream("one\ntwo\nthr", true);
    bool bError = false;
    EXPECT_EQ(readAllLines(stream, 4, &bError), (std::vector<wxString>{"one", "two", "thr"}));
    EXPECT_TRUE(bError);
}

// A parser whose file stream fails part-way.
class CFailingStreamParser : public CTXTFileParser {
public:
    using CTXTFileParser::CTXTFileParser;

    // Keeps the base's pre-load step, then replaces its input stream with one that fails after two
    // whole lines; the bytes written to x.txt are never read.
    bool doPreLoad() override
    {
        if (!CTXTFileParser::doPreLoad())
            return false;
        m_pInputStream = std::make_unique<CBytesStream>("some words\nmore words\n", true);
        return true;
    }
};

TEST_F(CImportTest, ReadErrorFailsTheLoad)
{
    CFailingStreamParser parser(&m_dm, writeFile("x.txt", "unused\n"));
    // A read error fails the whole load even though two full lines came through first.
    EXPECT_FALSE(parser.load());
}

// Long runs of blanks, line ends and '<' load in linear time (the time for
// runs four times as long over the time for the runs).
TEST_F(CImportTest, HostileRunsLoadInLinearTime)
{
    // 4n blanks between two words, a run of n newlines, and n '<' that make up a single word.
    const auto hostileBytes = [](size_t n) {
        return "a" + std::string(4 * n, ' ') + "b\n" + std::string(n, '\n') + "c " + std::string(n, '<') + " d\n";
    };
    const size_t nLongest = 80000;
    EXPECT_TRUE(growsLinearly(nLongest / kLinearGrowthFactor, [&](size_t n) {
        // A fresh model for each measured load, so earlier loads add no work to later ones.
        CDataManager dm(m_tmpDir.path());
        EXPECT_TRUE(dm.initialize("/opt/quorvel"));
        const wxString strPath = writeFile("hostile.txt", hostileBytes(n));
        return cpuSecondsOf([&] { EXPECT_TRUE(loadText(dm, strPath)); });
    }));
    // At the longest size, the blank and newline runs give only separators and the '<' run stays
    // one word.
    ASSERT_TRUE(loadText(m_dm, writeFile("hostile.txt", hostileBytes(nLongest))));
    EXPECT_EQ(words(), (std::vector<wxString>{"a", "b", "c", wxString(nLongest, '<'), "d"}));
}

}  // namespace
