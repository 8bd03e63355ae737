// What the add-in's tests share: the add-in's services replaced by
// recorders (messages, started programs), a private home for the user's
// folders, and the reader's registration written as the reader writes it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "XdgTestHome.h"
#include "addin/AddinPlatform.h"
#include "fakes/FakeCom.h"

class CRecordingMessageSink : public IAddinMessageSink {
public:
    void showMessage(const wxString& strText) override { m_messages.push_back(strText); }
    std::vector<wxString> m_messages;
};

// Records each start; starts nothing.
class CRecordingLauncher : public IAddinProcessLauncher {
public:
    bool startDetached(const std::vector<wxString>& args) override
    {
        m_starts.push_back(args);
        return m_bResult;
    }
    std::vector<std::vector<wxString>> m_starts;
    bool m_bResult = true;
};

// Installs the recorders and a private home for one test; checks at the
// end that the add-in gave back every reference to the fake hosts.
class CAddinTest : public ::testing::Test {
protected:
    CAddinTest()
    {
        m_pPreviousSink = CAddinPlatform::setMessageSink(&m_messages);
        m_pPreviousLauncher = CAddinPlatform::setLauncher(&m_launcher);
        m_nLiveFakesAtStart = fake::liveObjects();
    }
    // Runs after the derived fixture's members (its fakes) are gone.
    ~CAddinTest() override
    {
        CAddinPlatform::setMessageSink(m_pPreviousSink);
        CAddinPlatform::setLauncher(m_pPreviousLauncher);
        EXPECT_EQ(fake::liveObjects(), m_nLiveFakesAtStart) << "a reference to a fake host object was kept";
    }

    wxString storePath() const { return m_home.configHome() + "/velmodata/classes-root.conf"; }

    // An executable file standing in for the reader, registered as the
    // reader registers itself: "\"<path>\" \"%1\"".
    wxString registerReader(const wxString& strName = "Quorvel 6/Quorvel6")
    {
        const wxString strProgram = m_home.file(strName);
        wxFileName::Mkdir(wxFileName(strProgram).GetPath(), 0700, wxPATH_MKDIR_FULL);
        writeTestFile(strProgram, "#!/bin/sh\nexit 0\n");
        ::chmod(strProgram.fn_str(), 0755);
        wxString strQuoted = strProgram;
        strQuoted.Replace("\\", "\\\\");
        strQuoted.Replace("\"", "\\\"");
        writeOpenCommand("\"" + strQuoted + "\" \"%1\"");
        return strProgram;
    }

    // Writes the open command with the toolkit's own configuration class,
    // as the reader's registration does.
    void writeOpenCommand(const wxString& strCommand)
    {
        wxFileName::Mkdir(m_home.configHome() + "/velmodata", 0700, wxPATH_MKDIR_FULL);
        wxFileConfig config(wxString(), wxString(), storePath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
        config.SetExpandEnvVars(false);
        config.Write("/Quorvel.Document/@", "Quorvel Document");
        config.Write("/Quorvel.Document/shell/open/command/@", strCommand);
        ASSERT_TRUE(config.Flush());
    }

    std::vector<wxString> messages() const { return m_messages.m_messages; }
    const std::vector<std::vector<wxString>>& starts() const { return m_launcher.m_starts; }

    CXdgTestHome m_home;
    CRecordingMessageSink m_messages;
    CRecordingLauncher m_launcher;

private:
    IAddinMessageSink* m_pPreviousSink = nullptr;
    IAddinProcessLauncher* m_pPreviousLauncher = nullptr;
    int m_nLiveFakesAtStart = 0;
};

inline std::vector<wxString> argsOf(std::initializer_list<wxString> args) { return std::vector<wxString>(args); }

#include "addin/QuorvelCOMServer.h"

// A new object of the class, asked for riid, made the way a host makes it:
// the library's entry point, then the class factory.
template <class I>
CComPtr<I> createAddinObject(const CLSID& clsid, const IID& riid)
{
    CComPtr<IClassFactory> pFactory;
    EXPECT_EQ(DllGetClassObject(&clsid, &IID_IClassFactory, pFactory.putVoid()), S_OK);
    CComPtr<I> pObject;
    if (pFactory) {
        EXPECT_EQ(pFactory->CreateInstance(nullptr, riid, pObject.putVoid()), S_OK);
    }
    return pObject;
}
