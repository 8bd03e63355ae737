/*
 * Tests CClassesRootStore, a store of key paths and string values kept in a file under the user's
 * XDG config folder. The cases are its default path and a save and load round trip of values with
 * quotes, escapes, blank edges, line breaks and UTF-8. They also cover the permissions of the
 * folder and file, the handling of missing, unreadable and damaged files, and which key paths are
 * valid. CXdgTestHome points the config home at a temporary folder while it lives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/filefn.h>

#include "TestFiles.h"
#include "XdgTestHome.h"
#include "velmodata/ClassesRootStore.h"

namespace {
int modeOf(const wxString& strPath)
{
    struct stat info;
    // Returns permission bits only, or -1 when stat fails, so a missing file fails the comparison
    // instead of reading an unset value.
    return ::stat(strPath.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

wxArrayString namesIn(const wxString& strDir)
{
    wxArrayString names;
    // Hidden files are included, so a leftover temporary dot file would be counted.
    wxDir::GetAllFiles(strDir, &names, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    return names;
}
}  // namespace

TEST(ClassesRootStore, LivesInTheUsersConfigFolder)
{
    CXdgTestHome home;
    EXPECT_EQ(CClassesRootStore::getUserStorePath(), home.configHome() + "/velmodata/classes-root.conf");
}

TEST(ClassesRootStore, ValuesRoundTripThroughTheFile)
{
    CXdgTestHome home;
    // Values that an unescaped line format, a quote-stripping reader or
    // variable expansion would change.
    const std::vector<std::pair<wxString, wxString>> values = {
        {".q2d", "Quorvel.Document"},
        {"Quorvel.Document", "Quorvel Document"},
        {"Quorvel.Document\\DefaultIcon", "/opt/Quorvel 6/Quorvel6,1"},
        {"Quorvel.Document\\shell\\open\\command", "\"/opt/a \\\"b\\\" $HOME\\\\x/Quorvel6\" \"%1\""},
        {"Weird.Document", "  leading and trailing blanks  "},
        {"Lines.Document", "one\ntwo\r\nthree\ttab"},
        {"Marks.Document", "#not a comment; [not a group] key=value \\ end\\"},
        {"Words.Document", wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC")},
        {"Empty.Document", ""},
    };
    CClassesRootStore store;
    for (const auto& [strKey, strValue] : values)
        ASSERT_TRUE(store.setValue(strKey, strValue)) << strKey;
    ASSERT_TRUE(store.save());

    CClassesRootStore reread;
    ASSERT_TRUE(reread.load());
    for (const auto& [strKey, strValue] : values) {
        wxString strRead;
        EXPECT_TRUE(reread.getValue(strKey, &strRead)) << strKey;
        EXPECT_EQ(strRead, strValue) << strKey;
    }
    // Intermediate keys exist because deeper keys were set below them, but they hold no value of
    // their own, so getValue fails on them.
    EXPECT_TRUE(reread.hasKey("Quorvel.Document\\shell"));
    EXPECT_TRUE(reread.hasKey("Quorvel.Document\\shell\\open"));
    wxString strNone;
    EXPECT_FALSE(reread.getValue("Quorvel.Document\\shell", &strNone));
    EXPECT_FALSE(reread.getValue("Missing.Document", &strNone));
    EXPECT_FALSE(reread.hasKey("Missing.Document"));

    wxArrayString roots = reread.getRootKeyNames();
    roots.Sort();
    // Seven roots: the first components of the nine keys, where the three Quorvel.Document keys
    // share one.
    EXPECT_EQ(roots.size(), 7u);
    EXPECT_NE(roots.Index(".q2d"), wxNOT_FOUND);
    EXPECT_NE(roots.Index("Quorvel.Document"), wxNOT_FOUND);
}

TEST(ClassesRootStore, TheFileIsTheUsersOwnAndReplacedWhole)
{
    CXdgTestHome home;
    CClassesRootStore store;
    ASSERT_TRUE(store.setValue(".q2d", "Quorvel.Document"));
    ASSERT_TRUE(store.save());
    const wxString strDir = home.configHome() + "/velmodata";
    // The config subfolder is made 0700 and the file 0600.
    EXPECT_EQ(modeOf(strDir), 0700);
    EXPECT_EQ(modeOf(store.getFilePath()), 0600);

    // A file that another tool left readable by others is made private.
    ASSERT_EQ(::chmod(store.getFilePath().fn_str(), 0644), 0);
    ASSERT_TRUE(store.setValue(".obl", "Quorvel.Document"));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(modeOf(store.getFilePath()), 0600);
    // No temporary file is left beside it.
    EXPECT_EQ(namesIn(strDir).size(), 1u);
}

TEST(ClassesRootStore, MissingUnreadableAndDamagedFiles)
{
    CXdgTestHome home;
    CClassesRootStore missing(home.file("none/classes-root.conf"));
    // A file that does not exist loads as an empty store and counts as success.
    EXPECT_TRUE(missing.load());
    EXPECT_TRUE(missing.getRootKeyNames().empty());

    ASSERT_TRUE(wxMkdir(home.file("folder"), 0700));
    CClassesRootStore folder(home.file("folder"));
    // A folder in the file's place fails to load.
    EXPECT_FALSE(folder.load());

    // Lines that do not parse are skipped; the rest is kept.
    const std::string damaged = std::string("\x01\x02") + "garbage without equals\n[unclosed\n" +
                                "[Quorvel.Document/shell/open/command]\n@=\"\\\"/x/y\\\" \\\"%1\\\"\"\n";
    ASSERT_TRUE(writeTestFile(home.file("damaged.conf"), damaged));
    CClassesRootStore store(home.file("damaged.conf"));
    ASSERT_TRUE(store.load());
    wxString strCommand;
    EXPECT_TRUE(store.getValue("Quorvel.Document\\shell\\open\\command", &strCommand));
    // The damaged file still loads. Its section written with forward slashes maps to the backslash
    // key path, and its @ line becomes that key's value with the escaped quotes undone.
    EXPECT_EQ(strCommand, "\"/x/y\" \"%1\"");

    CClassesRootStore relative("relative/classes-root.conf");
    ASSERT_TRUE(relative.setValue(".q2d", "Quorvel.Document"));
    // A relative path is refused at save, even though setValue accepted the key.
    EXPECT_FALSE(relative.save());
}

TEST(ClassesRootStore, KeyPaths)
{
    // Valid paths are non-empty parts separated by single backslashes, with no empty part, no
    // forward slash and no control character.
    const std::vector<std::pair<wxString, bool>> cases = {
        {".q2d", true},
        {"Quorvel.Document", true},
        {"Quorvel.Document\\shell\\open\\command", true},
        {"", false},
        {"\\leading", false},
        {"trailing\\", false},
        {"double\\\\separator", false},
        {"slash/inside", false},
        {"control\x01", false},
        {"new\nline", false},
    };
    // The store is never saved here, so its path need not exist. setValue must accept exactly the
    // paths that isValidKeyPath accepts.
    CClassesRootStore store(wxString("/nonexistent/classes-root.conf"));
    for (const auto& [strPath, bValid] : cases) {
        EXPECT_EQ(CClassesRootStore::isValidKeyPath(strPath), bValid) << strPath;
        EXPECT_EQ(store.setValue(strPath, "v"), bValid) << strPath;
    }
}
