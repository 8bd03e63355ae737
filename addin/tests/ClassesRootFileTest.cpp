/*
 * Tests the classes-root store (CClassesRootFile) against files that the toolkit's wxFileConfig
 * writes and reads. Keys are named registry-style with backslashes, and the toolkit form is a
 * slash path ending in "@" for a key's own value. The tests check that: values round-trip both
 * ways; edits leave the file's other bytes alone; keys exist through their subkeys and are deleted
 * with them; damaged input still loads; and bad paths, oversized files and unwritable locations
 * are refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "XdgTestHome.h"
#include "addin/ClassesRootFile.h"

namespace {
// Values a program path or command can hold, and the escapes of the format.
const std::vector<wxString>& hostileValues()
{
    // Each value tests something the format must keep: blanks at either end, backslashes, quotes,
    // line breaks, variable syntax, comment, group and assignment characters, and non-ASCII text.
    static const std::vector<wxString> values = {
        "plain",
        "\"/opt/Quorvel 6/Quorvel6\" \"%1\"",
        " leading blank",
        "\tleading tab",
        "trailing blanks  ",
        "back\\slash and \\\\ two",
        "line\nbreak and\r\nreturn",
        "inner \"quotes\" here",
        "$HOME ${HOME} %PATH% `id`",
        "; not a comment",
        "[not a group]",
        "key=value",
        wxString::FromUTF8("Ünïcødé 文字 😀"),
    };
    return values;
}

// Gives the permission bits in octal, so a file made with 0600 yields "600". Gives "missing" when
// stat fails, so a check compares against a plain string.
std::string fileMode(const wxString& strPath)
{
    struct stat info;
    if (::stat(strPath.fn_str(), &info) != 0)
        return "missing";
    char buffer[8];
    snprintf(buffer, sizeof buffer, "%o", static_cast<unsigned>(info.st_mode & 0777));
    return buffer;
}

class ClassesRootFileTest : public ::testing::Test {
protected:
    ClassesRootFileTest() { wxFileName::Mkdir(m_dir.file("velmodata"), 0700, wxPATH_MKDIR_FULL); }

    wxString storePath() const { return m_dir.file("velmodata/classes-root.conf"); }

    // Environment expansion is off, so "$HOME ${HOME}" reads back as written rather than as the
    // home folder.
    std::unique_ptr<wxFileConfig> toolkitConfig()
    {
        wxFileName::Mkdir(m_dir.file("velmodata"), 0700, wxPATH_MKDIR_FULL);
        auto pConfig = std::make_unique<wxFileConfig>(wxString(), wxString(), storePath(), wxString(),
                                                      wxCONFIG_USE_LOCAL_FILE);
        pConfig->SetExpandEnvVars(false);
        return pConfig;
    }

    CTestTempDir m_dir;
};
}  // namespace

// The toolkit writes "/Key3/sub key/@" and the store is asked for "Key3\sub key". Each value must
// come back byte for byte.
TEST_F(ClassesRootFileTest, ReadsEveryValueAsTheToolkitWroteIt)
{
    {
        auto pConfig = toolkitConfig();
        for (size_t i = 0; i < hostileValues().size(); ++i)
            pConfig->Write(wxString::Format("/Key%zu/sub key/@", i), hostileValues()[i]);
        // Written with upper-case letters and looked up below in lower case.
        pConfig->Write("/CLSID/{4944B4FB-0953-4565-A593-BDEC794CEF15}/InprocServer32/@", "/lib/x.so");
        ASSERT_TRUE(pConfig->Flush());
    }
    CClassesRootFile store(storePath());
    ASSERT_TRUE(store.load());
    for (size_t i = 0; i < hostileValues().size(); ++i) {
        wxString strValue;
        EXPECT_TRUE(store.getValue(wxString::Format("Key%zu\\sub key", i), &strValue)) << i;
        EXPECT_EQ(strValue, hostileValues()[i]) << i;
    }
    // Key names compare without regard to case, as in the registry.
    wxString strValue;
    EXPECT_TRUE(store.getValue("clsid\\{4944b4fb-0953-4565-a593-bdec794cef15}\\inprocserver32", &strValue));
    EXPECT_EQ(strValue, "/lib/x.so");
}

TEST_F(ClassesRootFileTest, WritesEveryValueSoThatTheToolkitReadsIt)
{
    CClassesRootFile store(storePath());
    ASSERT_TRUE(store.load());
    // Braces and parentheses in key names must survive the format's escaping, so the toolkit finds
    // them under the same names.
    for (size_t i = 0; i < hostileValues().size(); ++i)
        ASSERT_TRUE(store.setValue(wxString::Format("CLSID\\{Key-%zu}\\sub (key)", i), hostileValues()[i]));
    ASSERT_TRUE(store.save());

    auto pConfig = toolkitConfig();
    for (size_t i = 0; i < hostileValues().size(); ++i) {
        wxString strValue;
        EXPECT_TRUE(pConfig->Read(wxString::Format("/CLSID/{Key-%zu}/sub (key)/@", i), &strValue)) << i;
        EXPECT_EQ(strValue, hostileValues()[i]) << i;
    }
    // The store must be readable by its owner only, and so must the folder it sits in.
    EXPECT_EQ(fileMode(storePath()), "600");
    EXPECT_EQ(fileMode(m_dir.file("velmodata")), "700");
}

TEST_F(ClassesRootFileTest, EditsLeaveEveryOtherLineAsItWas)
{
    // Holds a comment, a top-level entry, a blank line, a "#" line and a value with spaces around
    // "=". The checks below expect each of them to survive every edit unchanged.
    const std::string original = "; the reader's registration\n"
                                 "top=level entry\n"
                                 "[.q2d]\n"
                                 "@=Quorvel.Document\n"
                                 "\n"
                                 "# a comment\n"
                                 "[Quorvel.Document/shell/open/command]\n"
                                 "@=\"\\\"/opt/Q 6/Quorvel6\\\" \\\"%1\\\"\"\n"
                                 "other = kept  \n"
                                 "[CLSID]\n";
    ASSERT_TRUE(writeTestFile(storePath(), original));

    CClassesRootFile store(storePath());
    ASSERT_TRUE(store.load());
    ASSERT_TRUE(store.setValue("QuorvelCOMServer.GenericUtils", "QuorvelCOMServer.GenericUtils"));
    ASSERT_TRUE(store.setValue("CLSID\\{4944B4FB-0953-4565-A593-BDEC794CEF15}\\InprocServer32", "/lib/a.so"));
    ASSERT_TRUE(store.save());
    const std::string registered = readTestFile(storePath());
    // New keys go after the original bytes, so the file must still begin with the original text.
    EXPECT_EQ(registered.compare(0, original.size(), original), 0) << registered;
    // Braces in a group name appear escaped as "\{" and "\}". A plain value is written without
    // quotes.
    EXPECT_NE(registered.find("[CLSID/\\{4944B4FB-0953-4565-A593-BDEC794CEF15\\}/InprocServer32]\n@=/lib/a.so\n"),
              std::string::npos)
        << registered;

    ASSERT_TRUE(store.load());
    // Deleting exactly the keys that were added must restore the original file byte for byte.
    ASSERT_TRUE(store.deleteKey("QuorvelCOMServer.GenericUtils"));
    ASSERT_TRUE(store.deleteKey("CLSID\\{4944B4FB-0953-4565-A593-BDEC794CEF15}"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(readTestFile(storePath()), original);

    // Changing a value changes its line only.
    ASSERT_TRUE(store.load());
    ASSERT_TRUE(store.setValue(".q2d", "Other.Document"));
    ASSERT_TRUE(store.save());
    std::string expected = original;
    // 18 is the length of "@=Quorvel.Document": 2 for "@=" plus 16 for the name.
    expected.replace(expected.find("@=Quorvel.Document"), 18, "@=Other.Document");
    EXPECT_EQ(readTestFile(storePath()), expected);
}

TEST_F(ClassesRootFileTest, KeysExistThroughTheirSubkeysAndGoWithThem)
{
    CClassesRootFile store(storePath());
    // No load is needed before setting values; the store starts empty.
    ASSERT_TRUE(store.setValue("CLSID\\{A}\\InprocServer32", "/a.so"));
    // "{A}x" shares the first characters of "{A}". Deleting "{A}" must match whole path parts and
    // keep this sibling.
    ASSERT_TRUE(store.setValue("CLSID\\{A}x", "a sibling with the same start"));
    ASSERT_TRUE(store.setValue("CLSID\\{B}", "B"));

    EXPECT_TRUE(store.hasKey("CLSID"));
    EXPECT_TRUE(store.hasKey("CLSID\\{A}"));
    wxString strValue;
    // "CLSID\{A}" exists only because it has a subkey, so it has no value of its own.
    EXPECT_FALSE(store.getValue("CLSID\\{A}", &strValue)) << "a key without a value of its own";
    EXPECT_FALSE(store.hasKey("CLSID\\{C}"));

    ASSERT_TRUE(store.deleteKey("CLSID\\{A}"));
    EXPECT_FALSE(store.hasKey("CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(store.getValue("CLSID\\{A}x", &strValue));
    EXPECT_TRUE(store.getValue("CLSID\\{B}", &strValue));
    // Deleting a key that is not there counts as success.
    EXPECT_TRUE(store.deleteKey("Not\\There"));
}

TEST_F(ClassesRootFileTest, DamagedOrHostileFilesAreReadSafely)
{
    struct Case {
        const char* pszName;
        std::string bytes;
        const char* pszKey;
        const char* pszExpected;  // NULL: no value
    };
    const std::vector<Case> cases = {
        {"a group line without its bracket keeps the group before it",
         "[A]\n[B\n@=in A\n", "A", "in A"},
        {"the last of two values counts", "[A]\n@=first\n@=second\n", "A", "second"},
        {"a repeated group adds to the first", "[A]\n@=one\n[B]\n@=b\n[A]\nx=y\n", "A", "one"},
        {"lines without '=' are skipped", "[A]\nno equals sign\n@=value\n", "A", "value"},
        {"Windows line ends", "[A]\r\n@=value\r\n", "A", "value"},
        {"a byte-order mark", "\xEF\xBB\xBF[A]\n@=value\n", "A", "value"},
        {"bytes that are not UTF-8", "[A]\n@=caf\xE9\n", "A", "caf\xC3\xA9"},
        {"an escaped bracket in a key", "[A\\]B]\n@=value\n", "A]B", "value"},
        {"dot parts of a path", "[A/./B/../C]\n@=value\n", "A\\C", "value"},
        {"an unknown escape stands for nothing", "[A]\n@=a\\qb\n", "A", "ab"},
        {"a trailing backslash is dropped", "[A]\n@=ab\\\n", "A", "ab"},
        {"a value before any key belongs to none", "@=root\n[A]\n", "A", nullptr},
        {"an empty file", "", "A", nullptr},
    };
    // Every case overwrites the same file and loads it into a new store, so no case sees another's
    // data.
    for (const Case& c : cases) {
        ASSERT_TRUE(writeTestFile(storePath(), c.bytes));
        CClassesRootFile store(storePath());
        ASSERT_TRUE(store.load()) << c.pszName;
        wxString strValue;
        const bool bFound = store.getValue(c.pszKey, &strValue);
        EXPECT_EQ(bFound, c.pszExpected != nullptr) << c.pszName;
        if (c.pszExpected)
            EXPECT_EQ(strValue, wxString::FromUTF8(c.pszExpected)) << c.pszName;
    }
}

TEST_F(ClassesRootFileTest, UnreadableStoresAndBadKeysAreRefused)
{
    CClassesRootFile missing(storePath());
    EXPECT_TRUE(missing.load()) << "no store yet is an empty store";
    EXPECT_FALSE(missing.hasKey("A"));

    // A file one byte over the limit must be refused, even though it holds only comment
    // characters.
    ASSERT_TRUE(writeTestFile(storePath(), std::string(CClassesRootFile::kMaxFileBytes + 1, ';')));
    CClassesRootFile huge(storePath());
    EXPECT_FALSE(huge.load());

    // A folder where the file should be cannot be loaded.
    wxFileName::Mkdir(m_dir.file("folder.conf"), 0700, wxPATH_MKDIR_FULL);
    CClassesRootFile folder(m_dir.file("folder.conf"));
    EXPECT_FALSE(folder.load());

    // A store that cannot be replaced leaves the file as it was.
    ASSERT_TRUE(writeTestFile(m_dir.file("blocker"), "x"));
    // A regular file stands where the store's folder would be, so saving must fail. That file must
    // keep its "x".
    CClassesRootFile blocked(m_dir.file("blocker/classes-root.conf"));
    ASSERT_TRUE(blocked.setValue("A", "B"));
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(readTestFile(m_dir.file("blocker")), "x");

    // The refused paths are: empty, a leading or trailing backslash, an empty part, a forward
    // slash, "." or ".." parts, and a control character.
    for (const char* pszKey : {"", "\\A", "A\\", "A\\\\B", "A/B", "A\\..\\B", "A\\.", "A\x01"})
        EXPECT_FALSE(CClassesRootFile::isValidKeyPath(pszKey)) << pszKey;
    CClassesRootFile store(storePath());
    // The store's setters and deleters apply the same path rule, so a bad path changes nothing.
    EXPECT_FALSE(store.setValue("A/B", "x"));
    EXPECT_FALSE(store.deleteKey(""));
}
