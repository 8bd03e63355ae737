// Window tests of the main frame: a frame built as start-up builds it,
// with its managers, a private home and configuration store, a recorder
// in place of the user (message boxes, file and font dialogs, modal
// dialogs, browser and program starts) and of the screen-saver switch.
// Commands reach the frame as the menus send them: command events.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "TestFiles.h"
#include "ViewTestSupport.h"
#include "WindowPlacement.h"
#include "XdgTestHome.h"
#include "app/AppSettings.h"
#include "app/AppSettingsFileConfig.h"
#include "app/MainFrame.h"
#include "app/MainFrameInteraction.h"
#include "app/MainFrameOsSpecific.h"
#include "docmodel/DataManager.h"
#include "flashcore/TurboManager.h"
#include "velmodata/AppConstantsBase.h"
#include "docmodel_serializer/SerializerManager.h"

// Answers for the user and records what the frame asked or started.
class CRecordingInteraction : public CMainFrameInteraction {
public:
    struct CMessage {
        wxString m_strText;
        wxString m_strCaption;
        long m_lStyle;
    };

    int messageBox(const wxString& strText, const wxString& strCaption, long lStyle, wxWindow*) override
    {
        m_messages.push_back({strText, strCaption, lStyle});
        if (m_messageAnswers.empty())
            return (lStyle & wxCANCEL) ? wxCANCEL : wxOK;
        const int nAnswer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return nAnswer;
    }
    bool browseForFile(bool bOpen, const wxArrayString& arrFilters, wxString& strPath) override
    {
        m_fileDialogs.push_back({bOpen, arrFilters});
        if (m_filePaths.empty())
            return false;
        strPath = m_filePaths.front();
        m_filePaths.pop_front();
        return !strPath.empty();
    }
    int showModal(wxDialog& dialog) override
    {
        m_modalTitles.push_back(dialog.GetTitle());
        return m_modalHandler ? m_modalHandler(dialog) : wxID_CANCEL;
    }
    bool chooseFont(wxWindow*, const wxFont& fontInitial, wxFont& fontChosen) override
    {
        m_fontsOffered.push_back(fontInitial);
        if (!m_fontAnswer.IsOk())
            return false;
        fontChosen = m_fontAnswer;
        return true;
    }
    bool launchBrowser(const wxString& strUrl) override
    {
        m_browserUrls.push_back(strUrl);
        return true;
    }
    bool openWithDefaultApplication(const wxString& strPath) override
    {
        m_defaultAppPaths.push_back(strPath);
        return m_bDefaultAppResult;
    }
    bool startProgram(const wxArrayString& arrArgv) override
    {
        m_programs.push_back(arrArgv);
        return true;
    }

    struct CFileDialog {
        bool m_bOpen;
        wxArrayString m_arrFilters;
    };

    std::deque<int> m_messageAnswers;
    std::vector<CMessage> m_messages;
    std::deque<wxString> m_filePaths;
    std::vector<CFileDialog> m_fileDialogs;
    std::function<int(wxDialog&)> m_modalHandler;
    std::vector<wxString> m_modalTitles;
    wxFont m_fontAnswer;
    std::vector<wxFont> m_fontsOffered;
    std::vector<wxString> m_browserUrls;
    std::vector<wxString> m_defaultAppPaths;
    bool m_bDefaultAppResult = true;
    std::vector<wxArrayString> m_programs;
};

// Records the screen-saver switch; the icon is always there.
class CRecordingFrameOs : public CMainFrameOsSpecificBase {
public:
    explicit CRecordingFrameOs(std::vector<bool>* pCalls) : m_pCalls(pCalls) {}
    bool setFrameIcon(wxTopLevelWindow*) override { return true; }
    bool setScreenSaverActive(bool bActive) override
    {
        m_pCalls->push_back(bActive);
        return true;
    }

private:
    std::vector<bool>* m_pCalls;
};

// What goes to the toolkit's log (messages, warnings, errors) while it lives.
class CFrameLogRecorder : public wxLog {
public:
    CFrameLogRecorder() { m_pPrevious = wxLog::SetActiveTarget(this); }
    ~CFrameLogRecorder() override { wxLog::SetActiveTarget(m_pPrevious); }
    CFrameLogRecorder(const CFrameLogRecorder&) = delete;
    CFrameLogRecorder& operator=(const CFrameLogRecorder&) = delete;

    std::vector<wxString> m_messages;
    bool contains(const wxString& strText) const
    {
        for (const wxString& strMessage : m_messages) {
            if (strMessage == strText)
                return true;
        }
        return false;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& strMessage, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Message)
            m_messages.push_back(strMessage);
    }

private:
    wxLog* m_pPrevious = nullptr;
};

class MainFrameTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureImageHandlers();
        // The desktop's recent-documents list of the toolkit lives there.
        wxFileName::Mkdir(m_home.dataHome(), 0700, wxPATH_MKDIR_FULL);
        m_pConfig = new CAppSettingsFileConfig("Quorvel", "Velmora", m_home.configHome() + "/Quorvel.conf");
        delete wxConfigBase::Set(m_pConfig);
        ASSERT_TRUE(m_settings.initialize(nullptr, m_constants, m_constants.getHistoryFilesCount()));
        ASSERT_TRUE(m_dm.initialize(testSourcePath("")));
        ASSERT_TRUE(m_serializerManager.initialize(&m_dm, &m_constants));
    }

    void TearDown() override
    {
        closeFrame();
        delete wxConfigBase::Set(nullptr);
    }

    CMainFrame::CManagers managers()
    {
        CMainFrame::CManagers managers;
        managers.m_pDataManager = &m_dm;
        managers.m_pTurboManager = &m_tm;
        managers.m_pSerializerManager = &m_serializerManager;
        managers.m_pSettings = &m_settings;
        managers.m_pAppConstants = &m_constants;
        return managers;
    }

    // Builds and shows the frame as start-up does.
    void makeFrame(bool bDebugMenu = true, const wxSize& size = wxSize(900, 700))
    {
        m_constants = CAppConstantsBase("RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311", bDebugMenu);
        m_pFrame = new CMainFrame(managers(), NULL, wxID_ANY, "Quorvel6", wxPoint(10, 10), size);
        auto pInteraction = std::make_unique<CRecordingInteraction>();
        m_pUser = pInteraction.get();
        m_pFrame->setInteraction(std::move(pInteraction));
        m_pFrame->setOsSpecific(std::make_unique<CRecordingFrameOs>(&m_screenSaverCalls));
        ASSERT_TRUE(m_pFrame->createViews());
        ASSERT_TRUE(m_pFrame->initPanelsAndSettings());
        m_pFrame->Show();
        ASSERT_TRUE(waitFor([this] { return m_pFrame->IsShownOnScreen(); }));
        // Placed by the window manager and active, so clicks land where
        // they are aimed.
        ASSERT_TRUE(waitUntilPlaced(m_pFrame, 5000));
        pumpEvents(100);
    }

    // Closes as the window's close box does and waits until it is gone.
    void closeFrame()
    {
        if (!m_pFrame)
            return;
        wxWeakRef<wxFrame> frame(m_pFrame);
        m_pUser->m_messageAnswers.clear();
        m_pUser->m_messageAnswers.push_back(wxNO);
        m_pFrame->Close(true);
        waitFor([&frame] { return !frame; }, 3000);
        m_pFrame = nullptr;
    }

    // Sends a command as its menu item, tool or accelerator would.
    void command(int nIndex)
    {
        wxCommandEvent event(wxEVT_MENU, CMainFrameCommandTable::getMenuCommandId(nIndex));
        event.SetEventObject(m_pFrame);
        m_pFrame->ProcessWindowEvent(event);
        waitForQueuedEvents();
    }

    // The command's menu item after the enable rules ran.
    wxMenuItem* item(int nIndex)
    {
        m_pFrame->updateCommandStates();
        return m_pFrame->GetMenuBar()->FindItem(CMainFrameCommandTable::getMenuCommandId(nIndex));
    }
    bool enabled(int nIndex)
    {
        wxMenuItem* pItem = item(nIndex);
        return pItem && pItem->IsEnabled();
    }

    // A text file in the test's folder.
    wxString writeText(const wxString& strName, const std::string& text)
    {
        const wxString strPath = m_files.file(strName);
        writeTestFile(strPath, text);
        return strPath;
    }

    // Opens a file through File > Open and its dialog.
    void openThroughMenu(const wxString& strPath)
    {
        m_pUser->m_filePaths.push_back(strPath);
        command(CMainFrameCommandTable::eCmdOpen);
    }

    wxString statusText(int nField) { return m_pFrame->GetStatusBar()->GetStatusText(nField); }

    CXdgTestHome m_home;
    CTestTempDir m_files;
    CTestTempDir m_workDir;
    CAppConstantsBase m_constants{"RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311", true};
    CAppSettingsFileConfig* m_pConfig = nullptr;
    CAppSettings m_settings;
    CDataManager m_dm{m_workDir.path()};
    CSerializerManager m_serializerManager;
    CTurboManager m_tm;
    CMainFrame* m_pFrame = nullptr;
    CRecordingInteraction* m_pUser = nullptr;
    std::vector<bool> m_screenSaverCalls;
};

// Ends every modal dialog that code shows on its own (a note dialog that
// a viewer opens), with the given code, for as long as it lives; records
// their titles.
class CModalCloser : public wxTimer {
public:
    explicit CModalCloser(int nCode = wxID_OK) : m_nCode(nCode) { Start(30); }
    ~CModalCloser() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* pWindow : wxTopLevelWindows) {
            auto* pDialog = dynamic_cast<wxDialog*>(pWindow);
            if (pDialog && pDialog->IsModal() && pDialog->IsShownOnScreen()) {
                m_titles.push_back(pDialog->GetTitle());
                pDialog->EndModal(m_nCode);
            }
        }
    }
    std::vector<wxString> m_titles;

private:
    int m_nCode;
};
