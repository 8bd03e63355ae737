#include "app/App.h"

#include <cstdio>

#include <wx/display.h>
#include <wx/filesys.h>
#include <wx/fs_zip.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/CmdLineArgs.h"
#include "app/MainFrame.h"
#include "app/QVClient.h"
#include "app/QVServer.h"
#include "velmodata/UserMessage.h"
#include "app/TurboView.h"

namespace {

const char* const kProgramName = "Quorvel6";

#ifdef NDEBUG
// A failed check of the toolkit's is a programming fault to mend, not a
// question for the reader: it goes to the standard error stream.
void reportFailedCheck(const wxString& strFile, int nLine, const wxString& strFunc, const wxString& strCond,
                       const wxString& strMsg)
{
    std::fprintf(stderr, "%s: toolkit check failed at %s(%d) in %s: %s %s\n", kProgramName,
                 static_cast<const char*>(strFile.utf8_str()), nLine, static_cast<const char*>(strFunc.utf8_str()),
                 static_cast<const char*>(strCond.utf8_str()), static_cast<const char*>(strMsg.utf8_str()));
}
#endif

// What the reader's code outside the windows tells the user: a message
// box, and the same text on the standard error stream for whoever
// started the program from a terminal or a script.
void showUserMessage(const CUserMessage& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, static_cast<const char*>(message.m_strText.utf8_str()));
    // A frame that start-up has not shown yet is no parent for it.
    wxWindow* pParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (pParent && !pParent->IsShown())
        pParent = nullptr;
    wxMessageBox(message.m_strText, message.m_strCaption.empty() ? wxString(wxMessageBoxCaptionStr) : message.m_strCaption,
                 message.m_lStyle, pParent);
}

}  // namespace

CApp::CApp() : m_appConstants(initAppConstants())
{
#ifdef NDEBUG
    wxSetAssertHandler(reportFailedCheck);
#endif
    zeroInit();
}

CApp::~CApp()
{
    // The members go in the reverse of their order: the constants first,
    // the settings last. The engine's thread has ended already.
    CUserMessageSeam::setSink(nullptr);
}

CApp* CApp::getInstance()
{
    return wxDynamicCast(wxAppConsole::GetInstance(), CApp);
}

CAppConstantsBase CApp::initAppConstants()
{
    return CAppConstantsBase("RA6", "Quorvel", "Velmora", 4, "6", "02", "07", "0311", false);
}

void CApp::zeroInit()
{
    m_pMainFrame = nullptr;
    m_pServer = nullptr;
}

void CApp::endAtOnce(int nStatus)
{
    m_bEndAtOnce = true;
    m_nExitStatus = nStatus;
}

bool CApp::OnInit()
{
    zeroInit();
    // Before the first path is asked for.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    CUserMessageSeam::setSink(showUserMessage);
    const wxArrayString arrArgs = argv.GetArguments();

    if (!checkSingleInstance()) {
        endAtOnce(handleMultipleInstance() ? 0 : 1);
        return true;
    }
    // Asked for help: nothing is shown, nothing is made.
    CCmdLineArgs args;
    if (CCmdLineParse::parse(arrArgs, args) == CCmdLineParse::eHelp) {
        endAtOnce(0);
        return true;
    }

    wxInitAllImageHandlers();
    // Course files are zip archives read through the virtual file system.
    wxFileSystem::AddHandler(new wxZipFSHandler);
    SetAppName(m_appConstants.getAppName());
    SetVendorName(m_appConstants.getVendorName());

    m_appOsSpecific.initialize(argc, argv);
    if (!m_appOsSpecific.setSystemOptions())
        return false;
    // None of these stops start-up: the reader runs without the failed
    // part (its own messages tell the user).
    m_settings.initialize(this, m_appConstants, m_appConstants.getHistoryFilesCount());
    m_dataManager.initialize(getAppDirPath());
    m_serializerManager.initialize(&m_dataManager, &m_appConstants);
    m_verifyManager.initialize(&m_dataManager, &m_appConstants);

    CMainFrame::CManagers managers;
    managers.m_pDataManager = &m_dataManager;
    managers.m_pTurboManager = &m_turboManager;
    managers.m_pSerializerManager = &m_serializerManager;
    managers.m_pVerifyManager = &m_verifyManager;
    managers.m_pSettings = &m_settings;
    managers.m_pAppConstants = &m_appConstants;
    managers.m_pAppOsSpecific = &m_appOsSpecific;
    m_pMainFrame = new CMainFrame(managers, NULL, wxID_ANY, CMainFrame::kDefaultTitle, wxDefaultPosition,
                                  wxSize(CMainFrame::kInitialWidth, CMainFrame::kInitialHeight));
    m_pMainFrame->Bind(wxEVT_DESTROY, &CApp::onMainFrameDestroy, this);
    if (!m_pMainFrame->createViews() || !m_pMainFrame->initPanelsAndSettings()) {
        abandonStartUp();
        return false;
    }

    wxEvtHandler* pTurboView = m_pMainFrame->getTurboViewPanel();
    m_turboManager.initialize(&m_dataManager, m_pMainFrame, pTurboView, m_pMainFrame->getAssessmentViewPanel());

    if (!startServer()) {
        abandonStartUp();
        return false;
    }
    showMainFrame();
    if (!m_appOsSpecific.moveToForeground()) {
        abandonStartUp();
        return false;
    }

    if (!m_pMainFrame->parseCommandLine(arrArgs)) {
        // Help was seen above; what is left is a syntax error, shown.
        m_nExitStatus = m_pMainFrame->wasHelpRequested() ? 0 : 1;
        m_pMainFrame->Close(true);
    } else if (!m_pMainFrame->handleRegisterSwitch() || !m_pMainFrame->openFromCommandLine()) {
        m_pMainFrame->Close(true);
    }
    // The event loop runs either way: a closed frame ends it.
    return true;
}

int CApp::OnRun()
{
    if (m_bEndAtOnce)
        return m_nExitStatus;
    const int nStatus = wxApp::OnRun();
    return m_nExitStatus != 0 ? m_nExitStatus : nStatus;
}

int CApp::OnExit()
{
    delete m_pServer;
    m_pServer = nullptr;
    return wxApp::OnExit();
}

bool CApp::checkSingleInstance()
{
    const wxString strName = wxString::Format(".%s-%s", m_appConstants.getAppName(), wxGetUserId());
    if (!m_singleInstanceChecker.Create(strName, wxString()))
        return true;
    return !m_singleInstanceChecker.IsAnotherRunning();
}

bool CApp::handleMultipleInstance()
{
    // The running program has another working folder: a relative file
    // name is made absolute here, where it was meant.
    const wxArrayString arrArgs = CCmdLineParse::withAbsoluteInputFile(argv.GetArguments(), wxGetCwd());
    m_appOsSpecific.initialize(argc, argv);
    return CQVHandOver::handOver(arrArgs, m_appOsSpecific) == CQVHandOver::eHandedOver;
}

bool CApp::startServer()
{
    if (!m_pMainFrame)
        return false;
    m_pMainFrame->enableCommandLineHandOver();
    m_pServer = new CQVServer(&m_appOsSpecific);
    if (!m_pServer->startServer(m_pMainFrame)) {
        delete m_pServer;
        m_pServer = nullptr;
        return false;
    }
    return true;
}

void CApp::showMainFrame()
{
    const wxSize display = wxGetDisplaySize();
    m_pMainFrame->SetSize(display.GetWidth() * kDisplayPercent / 100, display.GetHeight() * kDisplayPercent / 100);
    m_pMainFrame->Centre(wxBOTH);
    m_pMainFrame->Show();
    SetTopWindow(m_pMainFrame);
}

void CApp::abandonStartUp()
{
    m_turboManager.shutdown();
    delete m_pServer;
    m_pServer = nullptr;
    if (m_pMainFrame) {
        CMainFrame* pFrame = m_pMainFrame;
        pFrame->Unbind(wxEVT_DESTROY, &CApp::onMainFrameDestroy, this);
        m_pMainFrame = nullptr;
        pFrame->Destroy();
    }
}

void CApp::onMainFrameDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_pMainFrame)
        return;
    // The engine's thread posts to the frame's panels and may wait for
    // them: it ends before they go (a no-op after the frame's close).
    m_turboManager.shutdown();
    if (m_pServer)
        m_pServer->setEventHandler(nullptr);
    m_pMainFrame = nullptr;
}
