// The working folder, extraction of a course's embedded files (course data
// file and assessment data file), resource folders, practice programs and
// the debug log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/log.h>

#include "ErrorLogRecorder.h"
#include "MessageRecorder.h"
#include "ScopedCtypeLocale.h"
#include "TestFiles.h"
#include "docmodel/DataManager.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"

namespace fs = std::filesystem;

namespace {

// Title shared by every course fixture; the data file the model reads is the working folder plus
// this title, a dot and the data file extension.
const char* const kTitle = "course";
// Filled in with the requested name through wxString::Format and compared whole with the logged
// error, so it has to match the model's text character for character.
const char* const kOBLCorrupt = "ERROR: Corrupt OBL Data File.\n\nThe given name '%s' was not found in the data "
                                "location list.";
const char* const kAssessmentCorrupt = "ERROR: Corrupt Assessment Data File.\n\nThe given name '%s' was not found in "
                                       "the data location list.";

// Keeps only the permission bits, so a file made with 0600 compares equal to 0600u whatever its
// type bits; a failed stat gives 0, which no mode check accepts.
mode_t modeOf(const wxString& strPath)
{
    struct stat info;
    return stat(strPath.fn_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The names of the folder's entries, sorted.
std::vector<std::string> entriesOf(const wxString& strDir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(strDir.utf8_string()))
        names.push_back(entry.path().filename().string());
    // Sorted so two listings of the same folder compare equal however the iterator orders them,
    // which the before/after checks rely on.
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that differ from block to block, so a block handled with the
// wrong scrambler state shows.
std::string patternBytes(size_t nLength, unsigned nSeed)
{
    // The same length and seed always give the same bytes, so each test can rebuild its
    // expectation; different seeds give different contents.
    std::string bytes(nLength, '\0');
    unsigned nState = nSeed;
    for (char& ch : bytes) {
        // The state advances once per byte, and the cast keeps the low eight bits of the shifted
        // state, so neighbouring bytes and blocks differ.
        nState = nState * 1103515245u + 12345u;
        ch = static_cast<char>(nState >> 16);
    }
    return bytes;
}

std::string scramble(const std::string& plain)
{
    // Encodes the whole item in one codec from its start and returns exactly plain.size() bytes,
    // so a scrambled item is as long as the plain one.
    COBLSupplementalDataCodec codec(reinterpret_cast<const unsigned char*>(plain.data()),
                                    static_cast<int>(plain.size()));
    codec.encodeBuffer();
    return std::string(reinterpret_cast<const char*>(codec.getBuffer()), plain.size());
}

// Lets byte vectors from the model compare with the std::string expectations.
std::string toString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}


// Changes the process's working folder for the test's lifetime (only tests
// do; the program never does).
class CWorkingDirGuard {
public:
    // The old folder is saved before the change; the constructor uses the throwing overload, so a
    // folder that cannot be entered fails the test at once.
    explicit CWorkingDirGuard(const wxString& strDir) : m_old(fs::current_path()) { fs::current_path(strDir.utf8_string()); }
    ~CWorkingDirGuard()
    {
        std::error_code ec;
        // The error_code overload keeps a failed restore from throwing out of the destructor.
        fs::current_path(m_old, ec);
    }

private:
    fs::path m_old;
};

// The name the model is asked for and the plain bytes it must give back.
struct CCourseItem {
    wxString m_strName;
    std::string m_bytes;
};

class TmpDirTest : public ::testing::Test {
protected:
    // Every fixture test stops here if the model cannot set up its working folder under the
    // application folder.
    void SetUp() override { ASSERT_TRUE(m_dm.initialize(m_appDir.path())); }

    wxString workDir() const { return m_dm.getTmpDirPath(); }
    wxString dataFilePath() const { return workDir() + kTitle + "." + COBLDataFile::kDTZ_FileExtension; }

    // Writes the course data file with the items one after the other, each
    // scrambled on its own, and gives the model their locations.
    void buildCourse(const std::vector<CCourseItem>& items)
    {
        std::string data;
        for (const CCourseItem& item : items) {
            // The offset is the data's length before this item is appended; for items of 4 and 13
            // bytes the offsets are 0 and 4, and this holds only because scramble keeps lengths
            // unchanged.
            m_dm.addOBLDataFileLocation(new CDataFileLocationInfo(item.m_strName, static_cast<int>(data.size()),
                                                                  static_cast<int>(item.m_bytes.size())));
            // Each item is scrambled on its own, so the codec state restarts at every item's
            // offset, as the model must when it reads one item.
            data += scramble(item.m_bytes);
        }
        ASSERT_TRUE(writeTestFile(dataFilePath(), data));
        // Set after the file is written; the title is what leads the model to that file.
        m_dm.setEmbeddedFileTitle(kTitle);
    }

    CTestTempDir m_appDir;
    CTestTempDir m_parentDir;
    // m_parentDir is declared before m_dm, so its path exists when m_dm is built and it outlives
    // m_dm; the working folder is created as a "docs-" folder under parentDir + "work".
    CDataManager m_dm{m_parentDir.path() + "work"};
};

// ---- Course data file ------------------------------------------------------

TEST_F(TmpDirTest, TheWorkingFolderIsPrivateAndItsCopiesToo)
{
    buildCourse({{"intro.jpg", "jpeg"}});
    // The working folder is a new "docs-" folder directly under the given parent, closed to other
    // users (0700), and each copy inside it is 0600.
    EXPECT_TRUE(workDir().StartsWith(m_parentDir.path() + "work/docs-")) << workDir();
    EXPECT_EQ(modeOf(workDir()), 0700u);
    wxString strPath;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strPath));
    EXPECT_EQ(wxFileName(strPath).GetPathWithSep(), workDir());
    EXPECT_EQ(modeOf(strPath), 0600u);
}

TEST_F(TmpDirTest, ANameIsExtractedOnceWhileItsCopyExists)
{
    buildCourse({{"intro.jpg", "first picture"}});
    wxString strFirst;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strFirst));
    EXPECT_EQ(readTestFile(strFirst), "first picture");

    // Without the data file only the copy can answer.
    ASSERT_EQ(::unlink(dataFilePath().fn_str()), 0);
    wxString strSecond;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strSecond));
    EXPECT_EQ(strSecond, strFirst);

    // Once the copy is gone the name is extracted again, to a new name.
    ASSERT_TRUE(writeTestFile(dataFilePath(), scramble("first picture")));
    // The data file is rewritten first so the second extraction has a source; the scrambled text
    // has the same length, so the recorded offset 0 and length 13 still hold.
    ASSERT_EQ(::unlink(strFirst.fn_str()), 0);
    wxString strThird;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strThird));
    EXPECT_NE(strThird, strFirst);
    EXPECT_EQ(readTestFile(strThird), "first picture");
}

TEST_F(TmpDirTest, LetterCaseFindsTheItemButIsAnEntryOfItsOwn)
{
    buildCourse({{"intro.jpg", "picture"}});
    wxString strLower;
    wxString strUpper;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strLower));
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "INTRO.JPG", strUpper));
    // Lookup ignores letter case, but the map keys on the name as asked, so "INTRO.JPG" gets its
    // own copy whose extension keeps the asked case, while "intro.jpg" still maps to its first
    // copy.
    EXPECT_NE(strUpper, strLower);
    EXPECT_EQ(readTestFile(strUpper), "picture");
    EXPECT_EQ(wxFileName(strUpper).GetExt(), "JPG");
    wxString strAgain;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strAgain));
    EXPECT_EQ(strAgain, strLower);
}

// In the program's character locale "C" as well, letters beyond ASCII
// find their item in either case.
TEST_F(TmpDirTest, LetterCaseBeyondAsciiFindsTheItem)
{
    CScopedCtypeLocale locale("C");
    // Asserting the locale took effect keeps the test from running under some other character
    // locale, where it would prove nothing.
    ASSERT_TRUE(locale.isSet());
    buildCourse({{wxString::FromUTF8("Übung.jpg"), "picture"}, {wxString::FromUTF8("Ελληνικά.png"), "greek"}});
    const struct {
        const char* pszName;
        const char* pszBytes;
    } rows[] = {
        {"übung.jpg", "picture"},
        {"ÜBUNG.JPG", "picture"},
        {"ΕΛΛΗΝΙΚΆ.png", "greek"},
    };
    for (const auto& row : rows) {
        const wxString strName = wxString::FromUTF8(row.pszName);
        SCOPED_TRACE(row.pszName);
        wxString strPath;
        // Each row is answered both as a copy on disk and as bytes in memory, so both lookups must
        // fold case beyond ASCII.
        ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, strName, strPath));
        EXPECT_EQ(readTestFile(strPath), row.pszBytes);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(m_dm.getOBLLinkFileData(strName, bytes));
        EXPECT_EQ(toString(bytes), row.pszBytes);
    }
}

TEST_F(TmpDirTest, TheCopyCarriesTheNamesExtension)
{
    struct SCase {
        const char* m_pszName;
        const char* m_pszExt;  // "" for none
    };
    // The copy keeps only the last dot's part ("music.box.mp3" gives "mp3"), keeps its case
    // ("Mpeg4") and accepts eight characters; a name without a dot gets no extension.
    const SCase cases[] = {
        {"intro.jpg", "jpg"},
        {"noextension", ""},
        {"music.box.mp3", "mp3"},
        {"clip.Mpeg4", "Mpeg4"},
        {"eight.abcdefgh", "abcdefgh"},
    };
    std::vector<CCourseItem> items;
    for (const SCase& c : cases)
        items.push_back({c.m_pszName, std::string("bytes of ") + c.m_pszName});
    buildCourse(items);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        wxString strPath;
        ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, c.m_pszName, strPath));
        const wxFileName copy(strPath);
        EXPECT_EQ(copy.GetExt(), c.m_pszExt);
        // The copy's name holds a dot exactly when an extension is expected, so "noextension" must
        // give a name with no dot at all.
        EXPECT_EQ(copy.GetFullName().Find('.') == wxNOT_FOUND, *c.m_pszExt == '\0');
        EXPECT_EQ(readTestFile(strPath), std::string("bytes of ") + c.m_pszName);
    }
}

TEST_F(TmpDirTest, AnItemOfSeveralBlocksIsExtractedByteForByte)
{
    // exact ends on a block boundary after two blocks, and large spans many blocks, so a codec
    // state carried wrongly between blocks changes the bytes.
    const int kBlock = COBLSupplementalDataCodec::kCodecBufferSize;
    const std::string small = patternBytes(100, 1);
    const std::string large = patternBytes(40000, 2);
    const std::string exact = patternBytes(2 * kBlock, 3);
    // empty.bin lies last, at an offset equal to the whole file's length, with length 0.
    buildCourse({{"small.bin", small}, {"large.bin", large}, {"exact.bin", exact}, {"empty.bin", ""}});
    const std::pair<const char*, const std::string*> cases[] = {
        {"large.bin", &large}, {"exact.bin", &exact}, {"small.bin", &small}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        wxString strPath;
        ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, c.first, strPath));
        // Compared with == so a mismatch reports without printing tens of thousands of binary
        // bytes.
        EXPECT_TRUE(readTestFile(strPath) == *c.second);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(m_dm.getOBLLinkFileData(c.first, bytes));
        EXPECT_TRUE(toString(bytes) == *c.second);
    }
    wxString strEmpty;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "empty.bin", strEmpty));
    // A zero-length item still succeeds and yields an empty copy.
    EXPECT_EQ(readTestFile(strEmpty), "");
}

TEST_F(TmpDirTest, WithoutLocationsEveryRequestIsACorruptDataFile)
{
    ASSERT_TRUE(writeTestFile(dataFilePath(), "data"));
    m_dm.setEmbeddedFileTitle(kTitle);
    CErrorLogRecorder log;
    CMessageRecorder messages;
    wxString strPath = "unchanged";
    // The output string keeps its old value on failure, so callers can't take a stale path for a
    // result.
    EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strPath));
    EXPECT_EQ(strPath, "unchanged");
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(m_dm.getOBLLinkFileData("intro.jpg", bytes));
    // One corrupt-file error per request, two in all; no message reaches the user.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0], wxString::Format(kOBLCorrupt, "intro.jpg"));
    EXPECT_TRUE(messages.empty());
}

// A title or extension that cannot name a file of the working folder
// fails the extraction as a corrupt data file and leaves nothing behind.
TEST_F(TmpDirTest, UnusableTitlesAndExtensionsAreRefused)
{
    struct SCase {
        wxString m_strTitle;
        wxString m_strName;
    };
    // Titles with separators, dot names, an empty title, a tab and an embedded NUL (the length 5
    // keeps the NUL inside the string), then extensions with a space, nine letters, none after the
    // dot, a slash or a non-ASCII letter.
    const SCase cases[] = {
        {"../x", "intro.jpg"},
        {"a/b", "intro.jpg"},
        {"a\\b", "intro.jpg"},
        {"..", "intro.jpg"},
        {".", "intro.jpg"},
        {"", "intro.jpg"},
        {wxString("tab\there"), "intro.jpg"},
        {wxString(L"nul\0x", 5), "intro.jpg"},
        {kTitle, "clip.bad ext!"},
        {kTitle, "clip.abcdefghi"},
        {kTitle, "clip."},
        {kTitle, "clip.j/pg"},
        {kTitle, wxString::FromUTF8("clip.j\xc3\xa9pg")},
    };
    // A data file lies wherever a title would lead, so only the refusal
    // can make the extraction fail.
    const wxString decoys[] = {m_parentDir.path() + "x.dtz", workDir() + "a/b.dtz", workDir() + "a\\b.dtz",
                               workDir() + "...dtz", workDir() + "..dtz", workDir() + ".dtz",
                               workDir() + "tab\there.dtz"};
    // Made once so the "a/b.dtz" decoy has a folder to go into.
    ASSERT_EQ(::mkdir((workDir() + "a").fn_str(), 0700), 0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_strTitle + " / " + c.m_strName);
        // Each round starts a new document, which empties the working folder's files and the
        // location list; the decoys are written again after it for that reason.
        m_dm.initPerFileParams();
        buildCourse({{c.m_strName, "inside"}});
        for (const wxString& strDecoy : decoys)
            ASSERT_TRUE(writeTestFile(strDecoy, scramble("inside")));
        // Overrides the title buildCourse set, after the course data file and decoys exist.
        m_dm.setEmbeddedFileTitle(c.m_strTitle);
        // Taken after the decoys are written, so only a file left by the refused request would
        // change the listing.
        const std::vector<std::string> before = entriesOf(workDir());

        CErrorLogRecorder log;
        CMessageRecorder messages;
        wxString strPath = "unchanged";
        EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, c.m_strName, strPath));
        EXPECT_EQ(strPath, "unchanged");
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errors()[0], wxString::Format(kOBLCorrupt, c.m_strName));
        EXPECT_TRUE(messages.empty());
        // Nothing was written, not even a partial copy.
        EXPECT_EQ(entriesOf(workDir()), before);
    }
}

// The data file cannot give the item: the user is told through the
// message seam, and neither a copy nor a map entry is left.
TEST_F(TmpDirTest, AnUnreadableItemIsReportedAndLeavesNothing)
{
    struct SCase {
        const char* m_pszWhat;
        int m_nOffset;
        int m_nLength;
        bool m_bRemoveDataFile;
    };
    const SCase cases[] = {
        {"range past the end", 10, 100, false},
        {"offset past the end", 1000, 1, false},
        {"negative offset", -1, 10, false},
        {"negative length", 0, -5, false},
        {"huge length", 0, 0x7fffffff, false},
        {"no data file", 0, 10, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        m_dm.initPerFileParams();
        // 50 scrambled bytes; the location is added by hand below, so ranges that buildCourse
        // would never produce can be given.
        ASSERT_TRUE(writeTestFile(dataFilePath(), scramble(std::string(50, 'x'))));
        if (c.m_bRemoveDataFile) {
            ASSERT_EQ(::unlink(dataFilePath().fn_str()), 0);
        }
        m_dm.setEmbeddedFileTitle(kTitle);
        m_dm.addOBLDataFileLocation(new CDataFileLocationInfo("clip.avi", c.m_nOffset, c.m_nLength));
        const std::vector<std::string> before = entriesOf(workDir());

        CMessageRecorder messages;
        wxString strPath = "unchanged";
        EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "clip.avi", strPath));
        EXPECT_EQ(strPath, "unchanged");
        EXPECT_EQ(entriesOf(workDir()), before);
        // An unreadable item reaches the user as exactly one message, with an empty caption and
        // the style wxOK | wxCENTRE, instead of a corrupt-file log entry.
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_FALSE(messages.lastText().empty());
        EXPECT_TRUE(messages.messages()[0].m_strCaption.empty());
        EXPECT_EQ(messages.messages()[0].m_lStyle, wxOK | wxCENTRE);

        // Nothing was recorded: a second request reads (and fails) again.
        EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "clip.avi", strPath));
        // A second failing request shows a second message, which proves no map entry was kept from
        // the first.
        EXPECT_EQ(messages.messages().size(), 2u);

        std::vector<unsigned char> bytes = {1, 2, 3};
        EXPECT_FALSE(m_dm.getOBLLinkFileData("clip.avi", bytes));
        // The in-memory lookup fails too and leaves the caller's vector as it was passed in.
        EXPECT_EQ(bytes.size(), 3u);
    }
}

// Limits the size of files the process may write, for the test's
// lifetime; a write past it fails instead of ending the process.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t nMaxBytes)
    {
        // SIGXFSZ is ignored before the limit is lowered, so a write past the limit returns an
        // error instead of ending the test process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit limit = m_old;
        // Only the soft limit changes; the hard limit is kept from m_old, and setrlimit fails if
        // the new soft limit would exceed it.
        limit.rlim_cur = nMaxBytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        // Undoes the constructor's steps in reverse order: the limit first, then the old handler.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_bSet; }

private:
    struct rlimit m_old;
    void (*m_oldHandler)(int);
    bool m_bSet = false;
};

TEST_F(TmpDirTest, ACopyThatCannotBeWrittenCompletelyFailsAndIsRemoved)
{
    const std::string content = patternBytes(40000, 5);
    buildCourse({{"clip.avi", content}});
    const std::vector<std::string> before = entriesOf(workDir());
    CMessageRecorder messages;
    wxString strPath = "unchanged";
    {
        // The block ends before the retry, so the destructor lifts the limit again. With 20000
        // bytes allowed, the 40000-byte copy can only be written partly.
        CFileSizeLimit limit(20000);
        ASSERT_TRUE(limit.isSet());
        EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "clip.avi", strPath));
    }
    EXPECT_EQ(strPath, "unchanged");
    // The partial copy is removed, and a failed write is not shown to the user, unlike an
    // unreadable item.
    EXPECT_EQ(entriesOf(workDir()), before);
    EXPECT_TRUE(messages.empty());

    // Nothing was recorded: with room again the item is extracted whole.
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "clip.avi", strPath));
    // The retry extracts the whole item, so the failed attempt left no map entry pointing at the
    // cut-off file.
    EXPECT_TRUE(readTestFile(strPath) == content);
}

TEST_F(TmpDirTest, TwoThreadsAskingForTheSameNameShareOneGoodCopy)
{
    // Twenty names, one round each, so each round races on a name nobody asked for before.
    const int kRounds = 20;
    const std::string content = patternBytes(40000, 7);
    std::vector<CCourseItem> items;
    for (int i = 0; i < kRounds; ++i)
        items.push_back({wxString::Format("clip%d.bin", i), content});
    buildCourse(items);

    for (int i = 0; i < kRounds; ++i) {
        const wxString strName = wxString::Format("clip%d.bin", i);
        std::atomic<int> nReady{0};
        wxString strPaths[2];
        bool bResults[2] = {false, false};
        auto ask = [&](int nThread) {
            ++nReady;
            // Each thread spins until both have started, so the two requests begin as close
            // together as the scheduler allows.
            while (nReady < 2) {
            }
            bResults[nThread] =
                m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, strName, strPaths[nThread]);
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        SCOPED_TRACE(strName);
        ASSERT_TRUE(bResults[0] && bResults[1]);
        // Both threads must get the same path with the whole content, not two copies or one
        // half-written file.
        EXPECT_EQ(strPaths[0], strPaths[1]);
        EXPECT_TRUE(readTestFile(strPaths[0]) == content);
    }
    // The data file and one copy per name; no half-written or spare files.
    EXPECT_EQ(entriesOf(workDir()).size(), static_cast<size_t>(kRounds + 1));
}

TEST_F(TmpDirTest, ANewDocumentEmptiesTheFolderAndTheMap)
{
    buildCourse({{"intro.jpg", "old picture"}});
    wxString strOld;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strOld));
    ASSERT_EQ(::mkdir((workDir() + "sub").fn_str(), 0700), 0);
    ASSERT_TRUE(writeTestFile(workDir() + "sub/kept.txt", "kept"));

    m_dm.initPerFileParams();
    // Files of the folder go, but a subfolder and its contents stay.
    EXPECT_EQ(entriesOf(workDir()), std::vector<std::string>{"sub"});
    EXPECT_EQ(readTestFile(workDir() + "sub/kept.txt"), "kept");
    EXPECT_EQ(m_dm.getOBLDataFileLocationInfo()->GetCount(), 0u);

    // Even a file at the old copy's path is not taken for the new course.
    ASSERT_TRUE(writeTestFile(strOld, "old picture"));
    // The old copy's path now holds a file again; if the map had kept its entry, the request would
    // answer "old picture".
    buildCourse({{"intro.jpg", "new picture"}});
    wxString strNew;
    ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strNew));
    EXPECT_EQ(readTestFile(strNew), "new picture");
}

// Reaches the last step of an extraction, as an extraction running on the
// engine's thread would when the document was reset meanwhile.
class CExtractionProbe : public CDataManager {
public:
    using CDataManager::CDataManager;
    using CDataManager::enterExtractedFile;
};

// Generations tie a finished extraction to the document it started in; a copy from an earlier
// generation must be refused.
TEST(TmpDirGenerationTest, AnExtractionThatOutlivesItsDocumentIsNotEntered)
{
    CTestTempDir appDir;
    CTestTempDir parentDir;
    CExtractionProbe dm(parentDir.path() + "work");
    ASSERT_TRUE(dm.initialize(appDir.path()));
    auto buildCourse = [&dm](const std::string& bytes) {
        dm.addOBLDataFileLocation(new CDataFileLocationInfo("intro.jpg", 0, static_cast<int>(bytes.size())));
        ASSERT_TRUE(writeTestFile(dm.getTmpDirPath() + kTitle + "." + COBLDataFile::kDTZ_FileExtension,
                                  scramble(bytes)));
        dm.setEmbeddedFileTitle(kTitle);
    };
    buildCourse("previous course");
    // Read before the reset, as the extraction would have noted it when it started.
    const uint64_t nPrevious = dm.getDocumentGeneration();
    // The engine copied the previous course's picture; before it could
    // enter the copy, the next course was opened.
    const wxString strLateCopy = dm.getTmpDirPath() + "late.jpg";
    dm.initPerFileParams();
    buildCourse("next course");
    // Written after the reset, because initPerFileParams removes the folder's files.
    ASSERT_TRUE(writeTestFile(strLateCopy, "previous course"));
    wxString strUsed;
    EXPECT_FALSE(dm.enterExtractedFile("intro.jpg", strLateCopy, nPrevious, strUsed));
    // A refused copy leaves the output path empty.
    EXPECT_TRUE(strUsed.empty());

    wxString strPath;
    ASSERT_TRUE(dm.getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, "intro.jpg", strPath));
    EXPECT_NE(strPath, strLateCopy);
    EXPECT_EQ(readTestFile(strPath), "next course");
    // Entered in its own generation, a copy is used.
    wxString strAgain;
    EXPECT_TRUE(dm.enterExtractedFile("intro.jpg", strLateCopy, dm.getDocumentGeneration(), strAgain));
    // Offered in the current generation for a name already in the map, the call succeeds and gives
    // back the mapped path, not the offered one.
    EXPECT_EQ(strAgain, strPath);
}

TEST(TmpDirInitTest, AWorkingFolderThatIsNoFolderFailsInitialisation)
{
    CTestTempDir dir;
    ASSERT_TRUE(writeTestFile(dir.file("plain"), "not a folder"));
    CDataManager dm(dir.file("plain"));
    // A plain file where the working folder should be fails initialisation, leaves no working
    // folder path and keeps the file untouched.
    EXPECT_FALSE(dm.initialize(dir.path()));
    EXPECT_TRUE(dm.getTmpDirPath().empty());
    EXPECT_EQ(readTestFile(dir.file("plain")), "not a folder");
}

// ---- Assessment data file --------------------------------------------------

class AssessmentFileTest : public TmpDirTest {
protected:
    void SetUp() override
    {
        TmpDirTest::SetUp();
        // Every test starts with the assessment files already generated and the title set.
        storeAssessments();
    }

    // The generated assessment files of the course, written into the
    // working folder as the course import leaves them.
    void storeAssessments()
    {
        CAssessmentDataMemberArray members;
        for (const CCourseItem& item : m_members) {
            CAssessmentDataMember member;
            member.m_strName = item.m_strName;
            member.m_bytes.assign(item.m_bytes.begin(), item.m_bytes.end());
            members.push_back(member);
        }
        // Given the course path inside the working folder, the assessment data file is written
        // beside it under the same title.
        ASSERT_TRUE(m_dm.getAssessmentsMgr()->storeGeneratedOutputFiles(workDir() + kTitle + ".obl", members));
        m_dm.setEmbeddedFileTitle(kTitle);
    }

    wxString adfPath() const { return workDir() + kTitle + "." + CAssessmentsADFSerializer::kExt; }

    // The banner's length 16 keeps its embedded NUL bytes; the empty member and the 20000-byte
    // picture cover zero and multi-block lengths.
    const std::vector<CCourseItem> m_members = {
        {"banner.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty.bin", ""},
        {"q7.jpg", patternBytes(20000, 9)},
    };
};

TEST_F(AssessmentFileTest, PicturesAreExtractedAsTheyAre)
{
    for (const CCourseItem& item : m_members) {
        SCOPED_TRACE(item.m_strName);
        wxString strPath;
        ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eAssessmentLinkFileData, item.m_strName, strPath));
        // Assessment files come back as stored, with the name's extension and mode 0600, and a
        // second request reuses the copy.
        EXPECT_TRUE(readTestFile(strPath) == item.m_bytes);
        EXPECT_EQ(wxFileName(strPath).GetExt(), wxFileName(item.m_strName).GetExt());
        EXPECT_EQ(modeOf(strPath), 0600u);
        wxString strAgain;
        ASSERT_TRUE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eAssessmentLinkFileData, item.m_strName, strAgain));
        EXPECT_EQ(strAgain, strPath);
    }
}

TEST_F(AssessmentFileTest, FailuresAreLoggedAsWritten)
{
    struct SCase {
        const char* m_pszWhat;
        wxString m_strName;
        std::function<void()> m_spoil;
        wxString m_strError;  // empty: no message
    };
    // Unlike the course data file, letter case matters here: "Q7.JPG" is an unknown name. Cutting
    // the file to 5 bytes fails with no log entry at all.
    const SCase cases[] = {
        {"letter case differs", "Q7.JPG", [] {}, wxString::Format(kAssessmentCorrupt, "Q7.JPG")},
        {"unknown name", "q8.jpg", [] {}, wxString::Format(kAssessmentCorrupt, "q8.jpg")},
        {"unusable title", "q7.jpg", [this] { m_dm.setEmbeddedFileTitle("../course"); },
         wxString::Format(kAssessmentCorrupt, "q7.jpg")},
        {"no data file", "q7.jpg", [this] { ::unlink(adfPath().fn_str()); }, "ERROR: Assessment Data File not found."},
        {"short data file", "q7.jpg", [this] { ::truncate(adfPath().fn_str(), 100); },
         "ERROR: Failed to read binary data from Assessment Data File."},
        {"offset past the end", "q7.jpg", [this] { ::truncate(adfPath().fn_str(), 5); }, wxString()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        m_dm.initPerFileParams();
        storeAssessments();
        // Runs after the fresh store, so each spoiling acts on an intact state; the snapshot after
        // it then holds only what the request adds.
        c.m_spoil();
        const std::vector<std::string> before = entriesOf(workDir());
        CErrorLogRecorder log;
        wxString strPath = "unchanged";
        EXPECT_FALSE(m_dm.getLinkFileDataStoreAsFile(CDataManager::eAssessmentLinkFileData, c.m_strName, strPath));
        EXPECT_EQ(strPath, "unchanged");
        EXPECT_EQ(entriesOf(workDir()), before);
        if (c.m_strError.empty()) {
            EXPECT_TRUE(log.errors().empty());
        } else {
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_EQ(log.errors()[0], c.m_strError);
        }
        std::vector<unsigned char> bytes = {1};
        // The in-memory lookup fails as well and leaves the caller's one byte in place.
        EXPECT_FALSE(m_dm.getAssessmentLinkFileData(c.m_strName, bytes));
        EXPECT_EQ(bytes.size(), 1u);
    }
}

// ---- Resource folders ------------------------------------------------------

TEST(ResourcePathsTest, FoldersLieUnderTheApplicationFolder)
{
    CTestTempDir tmpDir;
    // One object is initialised again for each case, so each call replaces the previous resource
    // paths.
    CDataManager dm(tmpDir.path());
    struct SCase {
        const char* m_pszAppPath;
        wxString m_strResources;
    };
    // A trailing slash gives no double separator, and a relative application path is made absolute
    // against the current folder.
    const SCase cases[] = {
        {"/opt/quorvel", "/opt/quorvel/resources"},
        {"/opt/quorvel/", "/opt/quorvel/resources"},
        {"build/bin", wxFileName::GetCwd() + "/build/bin/resources"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszAppPath);
        ASSERT_TRUE(dm.initialize(c.m_pszAppPath));
        EXPECT_EQ(dm.getResourcesDirPath(), c.m_strResources);
        EXPECT_EQ(dm.getResourcesImagesDirPath(), c.m_strResources + "/images");
        EXPECT_EQ(dm.getResourcesImageTypeDirPath("png"), c.m_strResources + "/images/png");
        EXPECT_EQ(dm.getResourcesImageTypeDirPath("turboview_toolbar"),
                  c.m_strResources + "/images/turboview_toolbar");
        // An empty image type gives the images folder itself, without a trailing separator.
        EXPECT_EQ(dm.getResourcesImageTypeDirPath(wxString()), c.m_strResources + "/images");
    }
}

// ---- Practice programs -----------------------------------------------------

class PracticumsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dm.initialize(m_courseDir.path())); }

    void makeFile(const wxString& strPath, mode_t mode)
    {
        ASSERT_TRUE(writeTestFile(strPath, "#!/bin/sh\n"));
        // chmod sets the exact mode, whatever the process umask did to the new file.
        ASSERT_EQ(::chmod(strPath.fn_str(), mode), 0);
    }
    // "Practicums" beside the course with two programs, a text file, a
    // folder and a hidden program.
    void makePracticums(const wxString& strDir)
    {
        const wxString strPracticums = strDir + "Practicums/";
        // Only drill (0755) and quiz.sh (0700) should be listed: the 0644 files aren't executable,
        // .hidden starts with a dot, and folder is a directory.
        ASSERT_EQ(::mkdir(strPracticums.fn_str(), 0700), 0);
        makeFile(strPracticums + "drill", 0755);
        makeFile(strPracticums + "quiz.sh", 0700);
        makeFile(strPracticums + "readme.txt", 0644);
        makeFile(strPracticums + "setup.exe", 0644);
        makeFile(strPracticums + ".hidden", 0755);
        ASSERT_EQ(::mkdir((strPracticums + "folder").fn_str(), 0755), 0);
    }

    CTestTempDir m_workDir;
    CTestTempDir m_courseDir;
    CDataManager m_dm{m_workDir.path()};
};

TEST_F(PracticumsTest, WithoutAFileNameThereAreNone)
{
    wxArrayString arrNames;
    arrNames.Add("stale");
    EXPECT_FALSE(m_dm.getPracticumNames(arrNames));
    // With no file name set, the call fails and still clears the stale entry.
    EXPECT_TRUE(arrNames.IsEmpty());
    EXPECT_FALSE(m_dm.doPracticumsExist());
}

TEST_F(PracticumsTest, TheProgramsBesideTheCourseAreListed)
{
    makePracticums(m_courseDir.path());
    m_dm.setFileName(wxFileName(m_courseDir.file("course.obl")));
    wxArrayString arrNames;
    ASSERT_TRUE(m_dm.getPracticumNames(arrNames));
    const std::set<wxString> names(arrNames.begin(), arrNames.end());
    // Names are full paths; a set compares without regard to order, and the count check then
    // catches duplicates.
    const std::set<wxString> expected = {m_courseDir.file("Practicums/drill"), m_courseDir.file("Practicums/quiz.sh")};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(arrNames.GetCount(), 2u);
    EXPECT_TRUE(m_dm.doPracticumsExist());
}

TEST_F(PracticumsTest, AMissingOrEmptyFolder)
{
    m_dm.setFileName(wxFileName(m_courseDir.file("course.obl")));
    wxArrayString arrNames;
    EXPECT_FALSE(m_dm.getPracticumNames(arrNames));
    EXPECT_FALSE(m_dm.doPracticumsExist());

    ASSERT_EQ(::mkdir(m_courseDir.file("Practicums").fn_str(), 0700), 0);
    // An existing but empty folder succeeds with no names, yet doPracticumsExist stays false.
    EXPECT_TRUE(m_dm.getPracticumNames(arrNames));
    EXPECT_TRUE(arrNames.IsEmpty());
    EXPECT_FALSE(m_dm.doPracticumsExist());
}

TEST_F(PracticumsTest, TheFolderIsNormalisedToAnAbsolutePath)
{
    makePracticums(m_courseDir.path());
    ASSERT_EQ(::mkdir(m_courseDir.file("sub").fn_str(), 0700), 0);
    const wxString strExpected = m_courseDir.file("Practicums/drill");

    // The "sub/.." part must be resolved, so the listed paths equal the plain course-folder paths.
    m_dm.setFileName(wxFileName(m_courseDir.file("sub/../course.obl")));
    wxArrayString arrNames;
    ASSERT_TRUE(m_dm.getPracticumNames(arrNames));
    EXPECT_NE(arrNames.Index(strExpected), wxNOT_FOUND);

    // A name without a folder: the current working folder.
    CWorkingDirGuard cwd(m_courseDir.path());
    // A bare file name is taken against the process's current folder, set by the guard above.
    m_dm.setFileName(wxFileName("course.obl"));
    ASSERT_TRUE(m_dm.getPracticumNames(arrNames));
    EXPECT_EQ(arrNames.GetCount(), 2u);
    EXPECT_NE(arrNames.Index(wxFileName::GetCwd() + "/Practicums/drill"), wxNOT_FOUND);
}

// ---- Debug log -------------------------------------------------------------

TEST(DebugLogTest, MessagesAreAppendedLineByLine)
{
    CTestTempDir appDir;
    CTestTempDir workDir;
    CDataManager dm(workDir.path());
    ASSERT_TRUE(dm.initialize(appDir.path()));
    ASSERT_TRUE(writeTestFile(appDir.file("qvlog.txt"), "earlier\n"));
    EXPECT_TRUE(dm.logToDebugFile("one"));
    EXPECT_TRUE(dm.logToDebugFile("two"));
    // Lines are appended to the existing log with a newline each, keeping the earlier content.
    EXPECT_EQ(readTestFile(appDir.file("qvlog.txt")), "earlier\none\ntwo\n");

    // Initialising with a missing folder still succeeds; only the later log write fails.
    ASSERT_TRUE(dm.initialize(appDir.file("missing")));
    EXPECT_FALSE(dm.logToDebugFile("lost"));
}

}  // namespace
