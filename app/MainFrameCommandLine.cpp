// The frame's command line: the start-up's parse, register switch and
// open, and the command lines that a second start hands over through the
// single-instance link.
#include <deque>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/AppOsSpecific.h"
#include "app/CmdLineArgs.h"
#include "app/MainFrame.h"
#include "app/MainFrameInteraction.h"
#include "app/QVCommandEvent.h"
#include "docmodel/DataManager.h"

// What the frame keeps of command lines: the record of the last one
// parsed, the forwarded ones that wait, and what they wait for.
class CFrameCommandLine : public wxEvtHandler, private wxModalDialogHook {
public:
    // Forwarded command lines kept while the frame cannot act on them;
    // beyond this the oldest go.
    static constexpr size_t kMaxPending = 8;
    static constexpr int kRetryMillis = 250;

    explicit CFrameCommandLine(CMainFrame* pFrame) : m_pFrame(pFrame), m_retryTimer(this)
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_pFrame->runPendingCommandLines(); });
        Register();
    }
    ~CFrameCommandLine() override { m_retryTimer.Stop(); }
    CFrameCommandLine(const CFrameCommandLine&) = delete;
    CFrameCommandLine& operator=(const CFrameCommandLine&) = delete;

    bool isModalDialogOpen() const
    {
        for (const wxWeakRef<wxDialog>& dialog : m_openDialogs) {
            if (dialog)
                return true;
        }
        return false;
    }
    void push(const wxArrayString& arrArgs)
    {
        if (m_pending.size() >= kMaxPending)
            m_pending.pop_front();
        m_pending.push_back(arrArgs);
    }
    void retryLater()
    {
        if (!m_retryTimer.IsRunning())
            m_retryTimer.StartOnce(kRetryMillis);
    }

    CCmdLineArgs m_args;
    CCmdLineParse::eResult m_eLastResult = CCmdLineParse::eParsed;
    std::deque<wxArrayString> m_pending;
    bool m_bRunning = false;
    bool m_bBound = false;

private:
    // Every modal dialog of the program passes here, message boxes and
    // file dialogs among them.
    int Enter(wxDialog* pDialog) override
    {
        m_openDialogs.emplace_back(pDialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* pDialog) override
    {
        for (auto it = m_openDialogs.begin(); it != m_openDialogs.end(); ++it) {
            if (it->get() == pDialog) {
                m_openDialogs.erase(it);
                break;
            }
        }
    }

    CMainFrame* m_pFrame;
    wxTimer m_retryTimer;
    // Weak: a dialog whose Exit was never called (another hook answered
    // it instead of showing it) does not count once it is gone.
    std::vector<wxWeakRef<wxDialog>> m_openDialogs;
};

namespace {

// Empties the desktop's clipboard: what another program put there stays
// after the toolkit's clear, so the clipboard is taken over with nothing
// in it.
void emptySystemClipboard()
{
    wxClipboardLocker locker;
    if (!locker)
        return;
    wxTheClipboard->Clear();
    wxTheClipboard->SetData(new wxTextDataObject(wxString()));
}

}  // namespace

CFrameCommandLine& CMainFrame::commandLine()
{
    if (!m_pCommandLine)
        m_pCommandLine = std::make_shared<CFrameCommandLine>(this);
    return *m_pCommandLine;
}

const CCmdLineArgs& CMainFrame::getCmdLineArgs()
{
    return commandLine().m_args;
}

bool CMainFrame::wasHelpRequested()
{
    return commandLine().m_eLastResult == CCmdLineParse::eHelp;
}

size_t CMainFrame::getPendingCommandLineCount() const
{
    return m_pCommandLine ? m_pCommandLine->m_pending.size() : 0;
}

bool CMainFrame::parseCommandLine(int nArgc, wxChar** ppArgv)
{
    wxArrayString arrArgs;
    for (int n = 0; n < nArgc && ppArgv && ppArgv[n]; ++n)
        arrArgs.Add(ppArgv[n]);
    return parseCommandLine(arrArgs);
}

bool CMainFrame::parseCommandLine(const wxArrayString& arrArgs)
{
    CFrameCommandLine& state = commandLine();
    state.m_eLastResult = CCmdLineParse::parse(arrArgs, state.m_args);
    if (state.m_eLastResult == CCmdLineParse::eSyntaxError)
        m_pInteraction->messageBox(CCmdLineParse::kSyntaxErrorMessage, wxString(), wxOK | wxCENTRE, this);
    return state.m_eLastResult == CCmdLineParse::eParsed;
}

bool CMainFrame::handleRegisterSwitch()
{
    if (!commandLine().m_args.m_bRegisterShellFileTypes)
        return true;
    // Its result is not reported: the desktop shows what it took.
    if (m_managers.m_pAppOsSpecific)
        m_managers.m_pAppOsSpecific->registerShellFileTypes();
    return false;
}

bool CMainFrame::openFromCommandLine()
{
    const CCmdLineArgs args = commandLine().m_args;
    if (IsIconized())
        Iconize(false);
    if (args.m_bClipboard) {
        openClipboard();
        if (args.m_bClearClipboard) {
            emptySystemClipboard();
            m_bClipboardKnown = false;
        }
    } else if (!args.m_strInputFileName.empty()) {
        openFile(args.m_strInputFileName);
    } else {
        closeDocument();
    }
    if (dataManager())
        dataManager()->setExternalAppFlag(args.m_bExternalApp);
    return true;
}

void CMainFrame::enableCommandLineHandOver()
{
    CFrameCommandLine& state = commandLine();
    if (state.m_bBound)
        return;
    Bind(EVT_QV_COMMAND, &CMainFrame::onQVCommand, this);
    state.m_bBound = true;
}

void CMainFrame::onQVCommand(CQVCommandEvent& event)
{
    if (m_bClosing)
        return;
    commandLine().push(event.m_arrArgs);
    runPendingCommandLines();
}

bool CMainFrame::isCommandLineDeferred() const
{
    // A modal dialog or a load runs a loop of its own inside a command of
    // the frame; a document opened from within it would pull the ground
    // from under that command.
    return m_pCommandLine &&
           (m_pCommandLine->m_bRunning || m_pCommandLine->isModalDialogOpen() || wxIsBusy());
}

void CMainFrame::runPendingCommandLines()
{
    CFrameCommandLine& state = commandLine();
    if (m_bClosing) {
        state.m_pending.clear();
        return;
    }
    if (isCommandLineDeferred()) {
        if (!state.m_pending.empty())
            state.retryLater();
        return;
    }
    state.m_bRunning = true;
    while (!state.m_pending.empty() && !m_bClosing) {
        const wxArrayString arrArgs = state.m_pending.front();
        state.m_pending.pop_front();
        runForwardedCommandLine(arrArgs);
    }
    state.m_bRunning = false;
}

void CMainFrame::runForwardedCommandLine(const wxArrayString& arrArgs)
{
    // Help and syntax errors leave everything as it was.
    if (!parseCommandLine(arrArgs))
        return;
    handleRegisterSwitch();
    openFromCommandLine();
}
