/*
 * Tests the settings store end to end. Each test starts a run with startRun, which makes a
 * CAppSettings bound to the global wxConfigBase object. It ends the run with endRun, which deletes
 * that object and so writes its file; a later startRun then reads the file back. m_home supplies
 * the configuration folder that configFile() names. The tests cover defaults that write nothing,
 * round trips with file mode 0600, reuse of an installed configuration object, the recent-document
 * list with its limit of ten and its order, exact storage of odd paths, leaving an unchanged file
 * untouched, and skipping damaged lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "XdgTestHome.h"
#include "app/AppSettings.h"
#include "app/AppSettingsFileConfig.h"
#include "flashcore/TurboManager.h"
#include "velmodata/AppConstantsBase.h"

namespace {
// The second and third values are the application and vendor names that FirstStartGivesTheDefaults
// checks, and the application name also names the file Quorvel.conf.
CAppConstantsBase appConstants() { return CAppConstantsBase("RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311"); }

// Returns only the permission bits, e.g. 0600 for owner read and write, or -1 when stat fails, as
// for a missing file.
int modeOf(const wxString& strPath)
{
    struct stat info;
    return ::stat(strPath.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// Every test starts without a configuration object and ends by deleting
// the one it made, as the toolkit does at exit (which writes it out).
class AppSettingsTest : public ::testing::Test {
protected:
    // wxConfigBase::Set returns the former global object, so deleting its result drops any store
    // left behind before this test starts.
    void SetUp() override { delete wxConfigBase::Set(nullptr); }
    void TearDown() override { delete wxConfigBase::Set(nullptr); }

    // Ends the run: the store is written and forgotten.
    static void endRun() { delete wxConfigBase::Set(nullptr); }

    // Uses whatever global configuration object is installed, or lets initialize create one.
    // EXPECT_TRUE records a failed initialize without stopping the test, so the caller still gets
    // the object.
    std::unique_ptr<CAppSettings> startRun()
    {
        auto pSettings = std::make_unique<CAppSettings>();
        EXPECT_TRUE(pSettings->initialize(wxAppConsole::GetInstance(), appConstants(), 4));
        return pSettings;
    }

    // The file a default run uses; getDefaultConfigFilePath("Quorvel") must return the same path.
    wxString configFile() const { return m_home.configHome() + "/Quorvel.conf"; }

    // Collects the file names in list order, so a test can compare the whole order against one
    // vector.
    std::vector<wxString> pathsOf(const CLastTurboWordIndexInfoList& list)
    {
        std::vector<wxString> paths;
        for (const CLastTurboWordIndexInfo& info : list)
            paths.push_back(info.m_strFileName);
        return paths;
    }

    CXdgTestHome m_home;
};
}  // namespace

TEST_F(AppSettingsTest, FirstStartGivesTheDefaults)
{
    auto pSettings = startRun();
    ASSERT_NE(pSettings->getConfig(), nullptr);
    EXPECT_EQ(pSettings->getConfig(), wxConfigBase::Get(false));
    EXPECT_EQ(CAppSettings::getDefaultConfigFilePath("Quorvel"), configFile());
    // The console application object may be absent in a test binary, so the names are checked only
    // when it exists.
    if (wxAppConsole::GetInstance()) {
        EXPECT_EQ(wxAppConsole::GetInstance()->GetAppName(), "Quorvel");
        EXPECT_EQ(wxAppConsole::GetInstance()->GetVendorName(), "Velmora");
    }

    // Each getter gets the class's own default constant as its fallback; with nothing stored it
    // must return it, so these numbers pin the defaults themselves.
    EXPECT_EQ(pSettings->getTurboWordCtrlLocation(CAppSettings::kDefaultTurboWordCtrlLocation), 1);
    EXPECT_EQ(pSettings->getSpeed(CTurboManager::kDefaultWpmSpeed), 250);
    EXPECT_FALSE(pSettings->getAlwaysShowInfoCtrls(CAppSettings::kDefaultAlwaysShowInfoCtrls));
    EXPECT_EQ(pSettings->getTurboWordCtrlFontProportion(CAppSettings::kDefaultTurboWordCtrlFontProportion), 1);
    EXPECT_EQ(pSettings->getTurboWordCtrlNormalFontFaceName(CAppSettings::kDefaultTurboWordCtrlFontFaceName),
              "Times New Roman");
    EXPECT_EQ(pSettings->getParaViewFontFaceName(CAppSettings::kDefaultParaViewFontFaceName), "Times New Roman");
    EXPECT_EQ(pSettings->getParaViewFontPointSize(CAppSettings::kDefaultParaViewFontPointSize), 12);
    EXPECT_EQ(pSettings->getNotesFontFaceName(CAppSettings::kDefaultNotesFontFaceName), "Arial");
    EXPECT_EQ(pSettings->getNotesFontPointSize(CAppSettings::kDefaultNotesFontPointSize), 12);
    EXPECT_TRUE(pSettings->getLastTurboWordIndexList()->empty());

    // Reading defaults writes nothing.
    endRun();
    EXPECT_FALSE(testFileExists(configFile()));
}

TEST_F(AppSettingsTest, ViewSettingsRoundTripThroughTheStore)
{
    {
        auto pSettings = startRun();
        EXPECT_TRUE(pSettings->setTurboWordCtrlLocation(3));
        EXPECT_TRUE(pSettings->setSpeed(475));
        EXPECT_TRUE(pSettings->setAlwaysShowInfoCtrls(true));
        EXPECT_TRUE(pSettings->setTurboWordCtrlFontProportion(0));
        EXPECT_TRUE(pSettings->setTurboWordCtrlNormalFontFaceName("DejaVu Serif"));
        // Blanks at both ends and shell-like text in names must survive the file format unchanged,
        // as the second run checks.
        EXPECT_TRUE(pSettings->setParaViewFontFaceName(" Face with blanks "));
        EXPECT_TRUE(pSettings->setParaViewFontPointSize(17));
        EXPECT_TRUE(pSettings->setNotesFontFaceName("$HOME's font"));
        EXPECT_TRUE(pSettings->setNotesFontPointSize(9));
        endRun();
    }
    ASSERT_TRUE(testFileExists(configFile()));
    // The written file must be readable and writable by its owner only.
    EXPECT_EQ(modeOf(configFile()), 0600);
    const wxString strText = wxString::FromUTF8(readTestFile(configFile()));
    // FontPointSize sits under both ParaViewGroup and NotesGroup, so each key goes into its own
    // group; the search only checks that each line occurs somewhere.
    for (const char* pszLine : {"[TurboViewGroup]", "TurboWordCtrlLocation=3", "Speed=475", "AlwaysShowInfoCtrls=1",
                                "[TurboWordGroup]", "TurboWordCtrlFontProportion=0", "[ParaViewGroup]",
                                "FontPointSize=17", "[NotesGroup]", "FontPointSize=9"})
        EXPECT_NE(strText.Find(pszLine), wxNOT_FOUND) << pszLine << "\n" << strText;

    auto pSettings = startRun();
    // Every fallback here differs from the stored value, so each equality shows that the value
    // came from the file.
    EXPECT_EQ(pSettings->getTurboWordCtrlLocation(1), 3);
    EXPECT_EQ(pSettings->getSpeed(250), 475);
    EXPECT_TRUE(pSettings->getAlwaysShowInfoCtrls(false));
    EXPECT_EQ(pSettings->getTurboWordCtrlFontProportion(1), 0);
    EXPECT_EQ(pSettings->getTurboWordCtrlNormalFontFaceName("x"), "DejaVu Serif");
    EXPECT_EQ(pSettings->getParaViewFontFaceName("x"), " Face with blanks ");
    EXPECT_EQ(pSettings->getParaViewFontPointSize(12), 17);
    EXPECT_EQ(pSettings->getNotesFontFaceName("x"), "$HOME's font");
    EXPECT_EQ(pSettings->getNotesFontPointSize(12), 9);
}

// A CAppSettings that was never initialized has no store: getters return their fallbacks and
// setters report failure, yet saving the list reports success.
TEST_F(AppSettingsTest, WithoutAStoreGettersGiveDefaultsAndSettersFail)
{
    CAppSettings settings;
    EXPECT_EQ(settings.getConfig(), nullptr);
    EXPECT_EQ(settings.getSpeed(250), 250);
    EXPECT_EQ(settings.getNotesFontFaceName("Arial"), "Arial");
    EXPECT_FALSE(settings.setSpeed(300));
    EXPECT_TRUE(settings.saveLastTurboWordIndexList());
}

TEST_F(AppSettingsTest, AnExistingConfigurationObjectIsUsed)
{
    CTestTempDir dir;
    // An installed configuration object is taken over instead of a new one at the default path, so
    // writes land in other.conf and Quorvel.conf is never made.
    auto* pConfig = new CAppSettingsFileConfig("Other", "Vendor", dir.file("other.conf"));
    // From here the global slot holds pConfig, and endRun or TearDown deletes it.
    wxConfigBase::Set(pConfig);
    auto pSettings = startRun();
    EXPECT_EQ(pSettings->getConfig(), pConfig);
    EXPECT_TRUE(pSettings->setSpeed(300));
    endRun();
    EXPECT_NE(wxString::FromUTF8(readTestFile(dir.file("other.conf"))).Find("Speed=300"), wxNOT_FOUND);
    EXPECT_FALSE(testFileExists(configFile()));
}

TEST_F(AppSettingsTest, ElevenDocumentsKeepTheTenMostRecent)
{
    {
        auto pSettings = startRun();
        // Document NN gets index NN*100, and the last stored, /docs/11.txt, ends up first.
        for (int i = 1; i <= 11; ++i)
            pSettings->getLastTurboWordIndexList()->setIndex(wxString::Format("/docs/%02d.txt", i), i * 100);
        EXPECT_TRUE(pSettings->saveLastTurboWordIndexList());
        // After saving, the list holds ten entries; the oldest, /docs/01.txt, is gone.
        EXPECT_EQ(pSettings->getLastTurboWordIndexList()->size(), 10u);
        endRun();
    }
    auto pSettings = startRun();
    // Stored layout: a Count key and one File_N group per entry, with N=0 for the newest. File_9
    // is /docs/02.txt with index 200.
    EXPECT_EQ(pSettings->getConfig()->ReadLong("LastTurboWordIndexGroup/Count", -1), 10);
    EXPECT_EQ(pSettings->getConfig()->Read("LastTurboWordIndexGroup/File_0/Filename"), "/docs/11.txt");
    EXPECT_EQ(pSettings->getConfig()->ReadLong("LastTurboWordIndexGroup/File_9/Index", -1), 200);
    const CLastTurboWordIndexInfoList& list = *pSettings->getLastTurboWordIndexList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.getAt(0)->m_strFileName, "/docs/11.txt");
    EXPECT_EQ(list.getAt(9)->m_strFileName, "/docs/02.txt");
    // getAt past the end returns null.
    EXPECT_EQ(list.getAt(10), nullptr);
    EXPECT_FALSE(list.contains("/docs/01.txt"));
    long lIndex = -1;
    EXPECT_TRUE(list.getIndex("/docs/05.txt", &lIndex));
    EXPECT_EQ(lIndex, 500);
}

TEST_F(AppSettingsTest, SavedOrderLoadsBackAndANewDocumentGoesFirst)
{
    {
        // As another run left them.
        auto pSettings = startRun();
        wxConfigBase* pConfig = pSettings->getConfig();
        // Writes the raw layout directly, as a former run's file would hold it, so loading is
        // tested apart from saving.
        pConfig->Write("LastTurboWordIndexGroup/Count", 3L);
        const char* const paths[] = {"/a", "/b", "/c"};
        for (long i = 0; i < 3; ++i) {
            pConfig->Write(wxString::Format("LastTurboWordIndexGroup/File_%ld/Filename", i), paths[i]);
            pConfig->Write(wxString::Format("LastTurboWordIndexGroup/File_%ld/Index", i), 10 * (i + 1));
        }
        endRun();
    }
    {
        auto pSettings = startRun();
        EXPECT_EQ(pathsOf(*pSettings->getLastTurboWordIndexList()), (std::vector<wxString>{"/a", "/b", "/c"}));
        // The new path goes in front of the loaded ones, which keep their saved order.
        pSettings->getLastTurboWordIndexList()->setIndex("/d", 40);
        pSettings->saveLastTurboWordIndexList();
        endRun();
    }
    auto pSettings = startRun();
    EXPECT_EQ(pathsOf(*pSettings->getLastTurboWordIndexList()), (std::vector<wxString>{"/d", "/a", "/b", "/c"}));
    long lIndex = 0;
    EXPECT_TRUE(pSettings->getLastTurboWordIndexList()->getIndex("/c", &lIndex));
    // /c was stored at i=2, so its index is 10*(2+1)=30.
    EXPECT_EQ(lIndex, 30);
}

TEST_F(AppSettingsTest, ACountBeyondTheStoredEntriesGivesEmptyEntries)
{
    {
        auto pSettings = startRun();
        // Count claims four entries, but only File_0 exists.
        pSettings->getConfig()->Write("LastTurboWordIndexGroup/Count", 4L);
        pSettings->getConfig()->Write("LastTurboWordIndexGroup/File_0/Filename", "/real.txt");
        pSettings->getConfig()->Write("LastTurboWordIndexGroup/File_0/Index", 77L);
        endRun();
    }
    auto pSettings = startRun();
    const CLastTurboWordIndexInfoList& list = *pSettings->getLastTurboWordIndexList();
    // The three missing groups give one entry with an empty path, index 0.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.getAt(0)->m_strFileName, "/real.txt");
    EXPECT_EQ(list.getAt(1)->m_strFileName, "");
    EXPECT_EQ(list.getAt(1)->m_lIndex, 0);
    // contains("") is false even though an entry with an empty path exists.
    EXPECT_FALSE(list.contains(""));
    EXPECT_TRUE(list.contains("/real.txt"));
}

TEST_F(AppSettingsTest, AShorterListLeavesFormerGroupsUnread)
{
    {
        auto pSettings = startRun();
        for (int i = 0; i < 5; ++i)
            pSettings->getLastTurboWordIndexList()->setIndex(wxString::Format("/old%d", i), i);
        pSettings->saveLastTurboWordIndexList();
        // After clearing, the second save writes a Count of 1 but leaves the groups File_1 to
        // File_4 from the first save in place.
        pSettings->getLastTurboWordIndexList()->clear();
        pSettings->getLastTurboWordIndexList()->setIndex("/only", 1);
        pSettings->saveLastTurboWordIndexList();
        endRun();
    }
    auto pSettings = startRun();
    // File_4 still exists, yet loading reads only Count entries, which gives just /only.
    EXPECT_TRUE(pSettings->getConfig()->HasGroup("LastTurboWordIndexGroup/File_4"));
    EXPECT_EQ(pathsOf(*pSettings->getLastTurboWordIndexList()), (std::vector<wxString>{"/only"}));
}

TEST_F(AppSettingsTest, PathsAreStoredExactly)
{
    // Paths with shell variables, blanks at either end, quotes, backslashes, characters that have
    // meaning in an INI-style file, non-ASCII text and names that differ only in case; each must
    // come back exactly, with its index.
    const std::vector<wxString> paths = {
        "/home/u/$HOME/book.txt",
        "/home/u/${USER} and %PATH%.txt",
        " /leading blank.txt",
        "/trailing blank.txt ",
        "/quotes \"here\" and 'there'.txt",
        "/back\\slash\\.txt",
        "/semi;colon#hash=equals[br].txt",
        wxString::FromUTF8("/gr\xC3\xBC\xC3\x9F" "e/\xE2\x82\xAC.txt"),
        "/Case.txt",
        "/case.txt",
    };
    {
        auto pSettings = startRun();
        // Indexes run from 1 for the first path to 10 for the last; ten paths fit the list's
        // limit, so none is dropped.
        long lIndex = 1;
        for (const wxString& strPath : paths)
            pSettings->getLastTurboWordIndexList()->setIndex(strPath, lIndex++);
        pSettings->saveLastTurboWordIndexList();
        endRun();
    }
    auto pSettings = startRun();
    const CLastTurboWordIndexInfoList& list = *pSettings->getLastTurboWordIndexList();
    ASSERT_EQ(list.size(), paths.size());
    long lIndex = 1;
    for (const wxString& strPath : paths) {
        long lRead = 0;
        EXPECT_TRUE(list.getIndex(strPath, &lRead)) << strPath;
        EXPECT_EQ(lRead, lIndex++) << strPath;
    }
}

TEST_F(AppSettingsTest, AnUnchangedStoreIsNotRewritten)
{
    // A hand-written file with a comment. A run that only reads from it must leave it byte for
    // byte equal.
    const std::string original = "# the user's own comment\n[TurboViewGroup]\nSpeed=500\n";
    ASSERT_TRUE(wxFileName::Mkdir(m_home.configHome(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(writeTestFile(configFile(), original));
    {
        auto pSettings = startRun();
        EXPECT_EQ(pSettings->getSpeed(250), 500);
        // Asking for an absent key with a fallback must not add that key to the file.
        EXPECT_EQ(pSettings->getNotesFontPointSize(12), 12);
        endRun();
    }
    EXPECT_EQ(readTestFile(configFile()), original);
}

TEST_F(AppSettingsTest, DamagedLinesAreSkipped)
{
    ASSERT_TRUE(wxFileName::Mkdir(m_home.configHome(), 0700, wxPATH_MKDIR_FULL));
    // Unreadable bytes, an unclosed group header and a line with no key come before a valid group,
    // whose value must still be read.
    ASSERT_TRUE(writeTestFile(configFile(), std::string("\x01\xff\xfe garbage\n[unclosed\n=novalue\n") +
                                                "[TurboViewGroup]\nSpeed=650\n"));
    auto pSettings = startRun();
    EXPECT_EQ(pSettings->getSpeed(250), 650);
    // A key absent from the file gives the fallback.
    EXPECT_EQ(pSettings->getTurboWordCtrlLocation(1), 1);
}

TEST(LastTurboWordIndexInfoList, StoringMovesToTheFrontAndNeverTwice)
{
    CLastTurboWordIndexInfoList list;
    list.setIndex("/a", 1);
    list.setIndex("/b", 2);
    list.setIndex("/c", 3);
    // Storing /a again sets its index to 4 and moves it to the front without a second entry, so
    // the order becomes /a, /c, /b.
    list.setIndex("/a", 4);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getAt(0)->m_strFileName, "/a");
    EXPECT_EQ(list.getAt(0)->m_lIndex, 4);
    EXPECT_EQ(list.getAt(1)->m_strFileName, "/c");
    EXPECT_EQ(list.getAt(2)->m_strFileName, "/b");

    const CLastTurboWordIndexInfo* pNode = nullptr;
    EXPECT_TRUE(list.find("/c", &pNode));
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_lIndex, 3);
    pNode = nullptr;
    // Lookups match case exactly, and a failed find leaves the output pointer untouched.
    EXPECT_FALSE(list.find("/A", &pNode));
    EXPECT_EQ(pNode, nullptr);
    // -7 shows that a miss leaves the output value untouched.
    long lIndex = -7;
    EXPECT_FALSE(list.getIndex("/missing", &lIndex));
    EXPECT_EQ(lIndex, -7);

    // trim keeps the first n entries, so 2 drops /b, the oldest. A limit above the size changes
    // nothing and still returns true, and zero empties the list.
    EXPECT_TRUE(list.trim(2));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(list.contains("/b"));
    EXPECT_TRUE(list.trim(5));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.trim(0));
    EXPECT_TRUE(list.empty());
}
