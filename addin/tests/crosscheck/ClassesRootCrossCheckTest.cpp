// The add-in reads and edits the classes root with its own small reader;
// the reader program writes it with its own library. Both sides here, so
// that a change of either format shows.
#include <gtest/gtest.h>

#include "XdgTestHome.h"
#include "addin/ClassesRootFile.h"
#include "addin/QuorvelCOMServer.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"
#include "velmodata/ClassesRootStore.h"
#include "velmodata/ShellFileTypes.h"

TEST(ClassesRootCrossCheck, TheAddInFindsTheProgramTheReaderRegistered)
{
    CXdgTestHome home;
    const std::vector<wxString> programs = {
        "/opt/Quorvel6/Quorvel6",
        "/opt/Quorvel 6/Quorvel6",
        "/home/ada/dir with \"quotes\" $HOME `id` back\\slash 100% & ; 'q'/Quorvel6",
        wxString::FromUTF8("/home/ada/Программы/日本/Quorvel6"),
        " /leading blank/Quorvel6",
    };
    for (const wxString& strProgram : programs) {
        CClassesRootStore readerStore;
        ASSERT_TRUE(readerStore.load());
        ASSERT_TRUE(readerStore.setValue(CUtilities::kOpenCommandKey, CShellFileTypes::makeOpenCommand(strProgram)));
        ASSERT_TRUE(readerStore.save());

        CClassesRootFile addinStore;
        ASSERT_EQ(addinStore.getFilePath(), CClassesRootStore::getUserStorePath());
        ASSERT_TRUE(addinStore.load());
        wxString strCommand, strFound;
        ASSERT_TRUE(addinStore.getValue(CUtilities::kOpenCommandKey, &strCommand)) << strProgram;
        ASSERT_TRUE(CUtilities::parseProgram(strCommand, &strFound));
        EXPECT_EQ(strFound, strProgram);
    }
}

TEST(ClassesRootCrossCheck, TheReadersStoreKeepsTheAddInsClassesAndTheOtherWayRound)
{
    CXdgTestHome home;
    CClassesRootStore readerStore;
    ASSERT_TRUE(readerStore.setValue(".q2d", "Quorvel.Document"));
    ASSERT_TRUE(readerStore.setValue(CUtilities::kOpenCommandKey, CShellFileTypes::makeOpenCommand("/opt/Q/Quorvel6")));
    ASSERT_TRUE(readerStore.save());

    ASSERT_EQ(DllRegisterServer(), S_OK);
    const wxString strClsidKey =
        "CLSID\\" + wxString(guidToString(QuorvelCOMServer::CLSID_OutlookCmdTarget)) + "\\InprocServer32";
    wxString strLibrary;
    ASSERT_TRUE(readerStore.load());
    EXPECT_TRUE(readerStore.getValue(strClsidKey, &strLibrary));
    EXPECT_FALSE(strLibrary.empty());

    // The reader registers again (its store rewrites the whole file): the
    // add-in's classes are still found.
    ASSERT_TRUE(readerStore.setValue(".obl", "Quorvel.Document"));
    ASSERT_TRUE(readerStore.save());
    CClassesRootFile addinStore;
    ASSERT_TRUE(addinStore.load());
    wxString strRead;
    EXPECT_TRUE(addinStore.getValue(strClsidKey, &strRead));
    EXPECT_EQ(strRead, strLibrary);

    // Removing the add-in leaves the reader's types.
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    ASSERT_TRUE(readerStore.load());
    EXPECT_FALSE(readerStore.hasKey(strClsidKey));
    EXPECT_TRUE(readerStore.getValue(".obl", &strRead));
    EXPECT_TRUE(readerStore.getValue(CUtilities::kOpenCommandKey, &strRead));
}
