/*
 * Checks CShellFileTypes, which registers the q2d and obl document types for one program, against
 * what it writes under m_home's data home and into the classes-root store. Most fixture tests
 * register both extensions through registerBoth. They then read back the store keys, the MIME
 * package, the desktop entry and the refreshed globs2 and mimeinfo.cache files, or have GLib start
 * the program from the entry. Other tests cover refused names and paths, a run with no desktop
 * tools on PATH, repeated registration, the static quoting and parsing helpers, and the
 * open-command lookup in CShellFileTypesCommon through the toolkit's MIME manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <wx/filefn.h>
#include <wx/mimetype.h>

#include "ErrorLogRecorder.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "XdgTestHome.h"
#include "velmodata/ClassesRootStore.h"
#include "velmodata/ProcessRunner.h"
#include "velmodata/ShellFileTypes.h"

namespace {
// The application name becomes part of every registered name: "Quorvel" yields the class key
// "Quorvel.Document", the description "Quorvel Document" and, lowercased, the types
// "application/x-quorvel-q2d" and "application/x-quorvel-obl".
const char* const kAppName = "Quorvel";

// A program path that a naive quoting, a shell or a percent expansion
// would break.
const char* const kHostileDir = "dir with \"quotes\" $HOME `id` back\\slash 100% & ; (x) 'q'";
// The same without '%': GLib looks for a desktop entry's program before it
// turns "%%" back into '%', so it takes such an entry for a missing
// program, although the entry follows the rules.
const char* const kHostileDirForGLib = "dir with \"quotes\" $HOME `id` back\\slash & ; (x) 'q'";

// Reads the file's bytes and decodes them as UTF-8, so the non-ASCII and hostile paths written
// into the package and entry compare as wxStrings.
wxString readText(const wxString& strPath) { return wxString::FromUTF8(readTestFile(strPath)); }

// A stand-in for the reader that writes the arguments it was started
// with, one a line, into args.txt beside itself.
bool writeRecordingProgram(const wxString& strPath)
{
    // The script writes to args.tmp and then renames it to args.txt, so args.txt only appears once
    // it is complete; the launch test polls for its existence and would otherwise read a
    // half-written list.
    const std::string script = "#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.tmp\"\n"
                               "mv \"$d/args.tmp\" \"$d/args.txt\"\n";
    // Creates the missing parent directories (0700), writes the script and marks it executable
    // (0755) so a launcher can run it; the && chain skips the later steps and returns false as
    // soon as one fails.
    return wxFileName::Mkdir(wxFileName(strPath).GetPath(), 0700, wxPATH_MKDIR_FULL) &&
           writeTestFile(strPath, script) && ::chmod(strPath.fn_str(), 0755) == 0;
}

class ShellFileTypesTest : public ::testing::Test {
protected:
    // Places the program, named Quorvel6, inside a directory named by pszDir under m_home, so the
    // full path carries every hostile character into the command, the icon value and the Exec
    // line.
    wxString hostileProgram(const char* pszDir = kHostileDir) const
    {
        return m_home.file(wxString::FromUTF8(pszDir) + "/Quorvel6");
    }
    // Both extensions share this one desktop entry and one MIME package, so the second
    // registration must merge into what the first one wrote.
    wxString entryPath() const { return m_home.dataHome() + "/applications/quorvel-document.desktop"; }
    wxString packagePath() const { return m_home.dataHome() + "/mime/packages/quorvel-document.xml"; }

    // Registers q2d before obl with two separate instances for the same program; because of &&,
    // obl is not attempted if q2d fails.
    bool registerBoth(const wxString& strProgram)
    {
        CShellFileTypes q2d("q2d", kAppName, wxFileName(strProgram));
        CShellFileTypes obl("obl", kAppName, wxFileName(strProgram));
        return q2d.registerFileTypes() && obl.registerFileTypes();
    }

    // gtest builds a new fixture object for each test, so each test gets its own m_home.
    CXdgTestHome m_home;
};
}  // namespace

// Expects the Windows-style layout: each extension key names the class, and the class holds a
// description, an icon value of the program path followed by ",1", and an open command built by
// makeOpenCommand.
TEST_F(ShellFileTypesTest, RegistrationWritesTheClassesRootLayout)
{
    const wxString strProgram = hostileProgram();
    ASSERT_TRUE(registerBoth(strProgram));

    CClassesRootStore store;
    ASSERT_TRUE(store.load());
    const std::vector<std::pair<wxString, wxString>> expected = {
        {".q2d", "Quorvel.Document"},
        {".obl", "Quorvel.Document"},
        {"Quorvel.Document", "Quorvel Document"},
        {"Quorvel.Document\\DefaultIcon", strProgram + ",1"},
        {"Quorvel.Document\\shell\\open\\command", CShellFileTypes::makeOpenCommand(strProgram)},
    };
    for (const auto& [strKey, strValue] : expected) {
        wxString strRead;
        EXPECT_TRUE(store.getValue(strKey, &strRead)) << strKey;
        EXPECT_EQ(strRead, strValue) << strKey;
    }
    // shell\open must exist as a key of its own, and not only as part of the path to its command
    // subkey.
    EXPECT_TRUE(store.hasKey("Quorvel.Document\\shell\\open"));

    // The command's first word is the whole path, and it reads back.
    wxString strCommand;
    ASSERT_TRUE(store.getValue("Quorvel.Document\\shell\\open\\command", &strCommand));
    // The document argument is the quoted %1 at the end; the program path comes before it, so
    // parsing has to take the whole quoted first word despite the spaces, quotes and backslashes
    // inside it.
    EXPECT_TRUE(strCommand.EndsWith("\" \"%1\""));
    // A new instance holds no state from registerBoth, so this reads the command back from the
    // store and parses the program out of it.
    CShellFileTypes types("q2d", kAppName, wxFileName(strProgram));
    wxString strRegistered;
    ASSERT_TRUE(types.getRegisteredAppFileName(&strRegistered));
    EXPECT_EQ(strRegistered, strProgram);
}

TEST_F(ShellFileTypesTest, NothingIsRegisteredBeforeTheFirstRegistration)
{
    // The program path is never written here; it only has to be absolute, so the instance is
    // usable for the read and unregister calls.
    CShellFileTypes types("q2d", kAppName, wxFileName("/opt/q/Quorvel6"));
    wxString strPath = "unchanged";
    // With no registration, the lookup fails and leaves its output untouched.
    EXPECT_FALSE(types.getRegisteredAppFileName(&strPath));
    EXPECT_EQ(strPath, "unchanged");
    // Unregistering when nothing is registered still reports success, and it does not create the
    // store file.
    EXPECT_TRUE(types.unregisterFileTypes());
    EXPECT_FALSE(testFileExists(CClassesRootStore::getUserStorePath()));
}

TEST_F(ShellFileTypesTest, MimePackageAndDesktopEntryCoverBothTypes)
{
    const wxString strProgram = hostileProgram();
    ASSERT_TRUE(registerBoth(strProgram));

    const wxString strPackage = readText(packagePath());
    EXPECT_NE(strPackage.Find("<mime-type type=\"application/x-quorvel-q2d\">"), wxNOT_FOUND);
    EXPECT_NE(strPackage.Find("<mime-type type=\"application/x-quorvel-obl\">"), wxNOT_FOUND);
    EXPECT_NE(strPackage.Find("<glob pattern=\"*.q2d\"/>"), wxNOT_FOUND);
    EXPECT_NE(strPackage.Find("<glob pattern=\"*.obl\"/>"), wxNOT_FOUND);
    EXPECT_NE(strPackage.Find("<comment>Quorvel Document</comment>"), wxNOT_FOUND);

    const wxString strEntry = readText(entryPath());
    // The entry lists obl before q2d even though q2d was registered first, and both share one
    // MimeType key; NoDisplay=true keeps this entry out of application menus.
    EXPECT_NE(strEntry.Find("\nMimeType=application/x-quorvel-obl;application/x-quorvel-q2d;\n"), wxNOT_FOUND);
    EXPECT_NE(strEntry.Find("\nNoDisplay=true\n"), wxNOT_FOUND);

    // The desktop's own checker accepts the entry.
    const CProcessResult validation =
        CProcessRunner::run({"desktop-file-validate", entryPath()}, qvtest::scaledMs(30000));
    ASSERT_TRUE(validation.m_bStarted) << "desktop-file-validate is missing";
    EXPECT_TRUE(validation.succeeded()) << validation.m_strOutput;

    // The databases were refreshed: the globs name the extensions, and the
    // desktop's cache opens both types with the entry.
    const wxString strGlobs = readText(m_home.dataHome() + "/mime/globs2");
    EXPECT_NE(strGlobs.Find("application/x-quorvel-q2d:*.q2d"), wxNOT_FOUND) << strGlobs;
    EXPECT_NE(strGlobs.Find("application/x-quorvel-obl:*.obl"), wxNOT_FOUND) << strGlobs;
    const wxString strCache = readText(m_home.dataHome() + "/applications/mimeinfo.cache");
    EXPECT_NE(strCache.Find("application/x-quorvel-q2d=quorvel-document.desktop;"), wxNOT_FOUND) << strCache;
    EXPECT_NE(strCache.Find("application/x-quorvel-obl=quorvel-document.desktop;"), wxNOT_FOUND) << strCache;
}

TEST_F(ShellFileTypesTest, TheDesktopStartsTheProgramWithTheDocument)
{
    // Uses the directory without '%' (see kHostileDirForGLib), since GLib would otherwise refuse
    // the entry before starting anything.
    const wxString strProgram = hostileProgram(kHostileDirForGLib);
    ASSERT_TRUE(writeRecordingProgram(strProgram));
    ASSERT_TRUE(registerBoth(strProgram));

    // GLib reads the entry as a file manager does and starts what it names.
    GDesktopAppInfo* pInfo = g_desktop_app_info_new_from_filename(entryPath().utf8_str());
    ASSERT_NE(pInfo, nullptr);
    // A space and a "$x" in the document name have to reach the program as one unexpanded
    // argument.
    const wxString strDocument = m_home.file("a document $x.q2d");
    GFile* pFile = g_file_new_for_path(strDocument.utf8_str());
    GList* pFiles = g_list_append(nullptr, pFile);
    GError* pError = nullptr;
    // The launch call returns once the program is started, not when it has finished, so args.txt
    // is waited for below.
    const gboolean bLaunched = g_app_info_launch(G_APP_INFO(pInfo), pFiles, nullptr, &pError);
    // g_list_free_full releases the list and unrefs the GFile it holds; the app info is released
    // next.
    g_list_free_full(pFiles, g_object_unref);
    g_object_unref(pInfo);
    ASSERT_TRUE(bLaunched) << (pError ? pError->message : "");

    const wxString strArgs = wxFileName(strProgram).GetPath() + "/args.txt";
    // Polls every 10 ms up to a deadline that qvtest::scaled derives from 10 seconds; if the file
    // never appears, readText returns an empty string and the comparison below reports the
    // failure.
    const auto deadline = std::chrono::steady_clock::now() + qvtest::scaled(std::chrono::seconds(10));
    while (!testFileExists(strArgs) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script prints $0 first, so the expected text is the exact program path followed by the
    // document path, one per line.
    EXPECT_EQ(readText(strArgs), strProgram + "\n" + strDocument + "\n");
}

// Running the registration a second time must leave the store and the entry byte-for-byte
// unchanged, with no duplicate keys or repeated MimeType items.
TEST_F(ShellFileTypesTest, RegisteringAgainChangesNothing)
{
    const wxString strProgram = m_home.file("bin/Quorvel6");
    ASSERT_TRUE(registerBoth(strProgram));
    const std::string store = readTestFile(CClassesRootStore::getUserStorePath());
    const std::string entry = readTestFile(entryPath());
    ASSERT_TRUE(registerBoth(strProgram));
    EXPECT_EQ(readTestFile(CClassesRootStore::getUserStorePath()), store);
    EXPECT_EQ(readTestFile(entryPath()), entry);
}

TEST_F(ShellFileTypesTest, WithoutTheDesktopToolsTheFilesAreStillWritten)
{
    // Setting PATH to a directory under m_home that holds no tools means the database refresh
    // tools cannot be found.
    m_home.setVariable("PATH", m_home.file("empty-bin"));
    // Registration still succeeds: the package and entry are written, and only globs2 and
    // mimeinfo.cache are missing.
    ASSERT_TRUE(registerBoth(m_home.file("bin/Quorvel6")));
    EXPECT_TRUE(testFileExists(packagePath()));
    EXPECT_TRUE(testFileExists(entryPath()));
    EXPECT_FALSE(testFileExists(m_home.dataHome() + "/mime/globs2"));
    EXPECT_FALSE(testFileExists(m_home.dataHome() + "/applications/mimeinfo.cache"));
}

TEST_F(ShellFileTypesTest, UnsafeNamesAndPathsAreRefused)
{
    struct Case {
        const char* pszExtension;
        const char* pszAppName;
        wxString strProgram;
    };
    // Refused in turn: an empty extension, one with a slash, "..", one ending in a line break, an
    // empty application name, one with a space, one with "../", a relative program path, and a
    // program path whose line break would start a new key line in the desktop entry.
    const std::vector<Case> cases = {
        {"", kAppName, "/opt/q/Quorvel6"},
        {"q/2d", kAppName, "/opt/q/Quorvel6"},
        {"..", kAppName, "/opt/q/Quorvel6"},
        {"q2d\n", kAppName, "/opt/q/Quorvel6"},
        {"q2d", "", "/opt/q/Quorvel6"},
        {"q2d", "Quor vel", "/opt/q/Quorvel6"},
        {"q2d", "../Quorvel", "/opt/q/Quorvel6"},
        {"q2d", kAppName, "relative/Quorvel6"},
        {"q2d", kAppName, "/opt/q\nExec=evil/Quorvel6"},
    };
    for (const Case& c : cases) {
        CShellFileTypes types(c.pszExtension, c.pszAppName, wxFileName(c.strProgram));
        EXPECT_FALSE(types.registerFileTypes()) << c.pszExtension << " " << c.pszAppName << " " << c.strProgram;
    }
    // Not one of the refused cases wrote anything: there is no store file and no desktop entry.
    EXPECT_FALSE(testFileExists(CClassesRootStore::getUserStorePath()));
    EXPECT_FALSE(testFileExists(entryPath()));
}

TEST(ShellFileTypesQuoting, OpenCommandsReadBack)
{
    const std::vector<std::pair<wxString, wxString>> cases = {
        // command, program
        {"\"/opt/Quorvel 6/Quorvel6\" \"%1\"", "/opt/Quorvel 6/Quorvel6"},
        {"\"/a\\\\b\\\"c\" \"%1\"", "/a\\b\"c"},
        {"C:\\PROGRA~1\\QUORVEL\\QUORVEL6.EXE \"%1\"", "C:\\PROGRA~1\\QUORVEL\\QUORVEL6.EXE"},
        {"\"C:\\Program Files\\Quorvel\\Quorvel6.exe\" \"%1\"", "C:\\Program Files\\Quorvel\\Quorvel6.exe"},
        {"  /usr/bin/quorvel6", "/usr/bin/quorvel6"},
    };
    for (const auto& [strCommand, strProgram] : cases) {
        wxString strRead;
        EXPECT_TRUE(CShellFileTypes::parseOpenCommandProgram(strCommand, &strRead)) << strCommand;
        EXPECT_EQ(strRead, strProgram) << strCommand;
    }
    // Fails on empty or blank text, on a quote that is never closed and on an empty quoted
    // program, leaving the output untouched each time.
    for (const wxString& strBad : {wxString(""), wxString("   "), wxString("\"unclosed %1"),
                                   wxString("\"\" \"%1\"")}) {
        wxString strRead = "unchanged";
        EXPECT_FALSE(CShellFileTypes::parseOpenCommandProgram(strBad, &strRead)) << strBad;
        EXPECT_EQ(strRead, "unchanged");
    }
    // A round trip through makeOpenCommand and parseOpenCommandProgram has to give back the
    // hostile path unchanged.
    const wxString strPath = wxString::FromUTF8(kHostileDir) + "/Quorvel6";
    wxString strRead;
    ASSERT_TRUE(CShellFileTypes::parseOpenCommandProgram(CShellFileTypes::makeOpenCommand(strPath), &strRead));
    EXPECT_EQ(strRead, strPath);
}

TEST(ShellFileTypesQuoting, DesktopExecArguments)
{
    // Each argument is wrapped in double quotes. Within them, '"', '$', '`' and '\' get a
    // backslash for the Exec rules, then every backslash is doubled again for the key-file string,
    // and '%' becomes "%%". Example: /a"b becomes /a\"b, then /a\\"b; a single backslash becomes
    // two, then four.
    const std::vector<std::pair<wxString, wxString>> cases = {
        {"/usr/bin/quorvel6", "\"/usr/bin/quorvel6\""},
        {"/opt/Quorvel 6/q", "\"/opt/Quorvel 6/q\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$b`c", "\"/a\\\\$b\\\\`c\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100%", "\"/100%%\""},
    };
    for (const auto& [strArgument, strQuoted] : cases)
        EXPECT_EQ(CShellFileTypes::quoteDesktopExecArgument(strArgument), strQuoted) << strArgument;
}

TEST(ShellFileTypesCommon, OpenCommandLookups)
{
    // A type known to the toolkit for this test only.
    std::unique_ptr<wxFileType> pType(wxTheMimeTypesManager->Associate(
        wxFileTypeInfo("application/x-qvtest", "qvtestviewer", "", "QV test", "qvtest", nullptr)));
    ASSERT_NE(pType, nullptr);

    CShellFileTypesCommon common;
    wxString strCommand;
    {
        CErrorLogRecorder log;
        // The lookup succeeds with no error recorded, and the command names the viewer and the
        // full file path, space included.
        EXPECT_TRUE(common.getOpenCommand(true, "/data/read me.qvtest", &strCommand));
        EXPECT_TRUE(log.errors().empty()) << log.allErrors();
    }
    EXPECT_NE(strCommand.Find("qvtestviewer"), wxNOT_FOUND) << strCommand;
    EXPECT_NE(strCommand.Find("/data/read me.qvtest"), wxNOT_FOUND) << strCommand;
    strCommand.clear();
    // The extension is matched without regard to case: ".QVTEST" finds the qvtest association.
    EXPECT_TRUE(common.getOpenCommand(false, "/data/readme.QVTEST", &strCommand));
    EXPECT_NE(strCommand.Find("qvtestviewer"), wxNOT_FOUND) << strCommand;

    struct Case {
        wxString strFileName;
        wxString strError;
    };
    // An empty extension ("name." or "") fails before any type lookup. A name with no dot is taken
    // whole as the extension, and a dot in a directory name does not count, so
    // "/opt/app.qvfolder/readme" looks up "readme".
    const std::vector<Case> failures = {
        {"name.", "Unable to determine the extension for 'name.'"},
        {"", "Unable to determine the extension for ''"},
        {"qvnoextensionatall", "Unable to determine the file type for extension 'qvnoextensionatall'"},
        {"/opt/app.qvfolder/readme", "Unable to determine the file type for extension 'readme'"},
        {"x.qvunknownext", "Unable to determine the file type for extension 'qvunknownext'"},
    };
    // Each failure leaves the output unchanged and records exactly one error, with the text shown.
    for (const Case& c : failures) {
        CErrorLogRecorder log;
        strCommand = "unchanged";
        EXPECT_FALSE(common.getOpenCommand(true, c.strFileName, &strCommand)) << c.strFileName;
        EXPECT_EQ(strCommand, "unchanged");
        ASSERT_EQ(log.errors().size(), 1u) << c.strFileName;
        EXPECT_EQ(log.errors()[0], c.strError);
    }

    // Through the registration's base as well.
    CShellFileTypes types("q2d", kAppName, wxFileName("/opt/q/Quorvel6"));
    CErrorLogRecorder log;
    // The lookup depends only on the file's extension: this instance registers q2d, yet it finds
    // the qvtest association.
    EXPECT_TRUE(types.getOpenCommand(true, "a.qvtest", &strCommand));
}
