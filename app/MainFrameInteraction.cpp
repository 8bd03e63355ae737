/*
 * Implements the frame's dialogs and desktop hand-offs as thin calls into wxWidgets and POSIX.
 * Each virtual method either shows a modal dialog and copies out its result, or passes a path,
 * address or argument vector on to the desktop. The methods share no state, so a subclass can
 * override any one of them alone. startProgram is the only one with steps of its own: it builds a
 * null-terminated argv, sets up the child's descriptors, signals and process group, spawns it and
 * leaves a detached thread to reap it.
 */
#include "app/MainFrameInteraction.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

// Passed to posix_spawn, so the child gets this process's environment unchanged.
extern char** environ;

CMainFrameInteraction::~CMainFrameInteraction() = default;

int CMainFrameInteraction::messageBox(const wxString& strText, const wxString& strCaption, long lStyle,
                                      wxWindow* pParent)
{
    // An empty caption falls back to the toolkit's default caption rather than leaving the title
    // blank.
    return wxMessageBox(strText, strCaption.empty() ? wxString(wxMessageBoxCaptionStr) : strCaption, lStyle,
                        pParent);
}

bool CMainFrameInteraction::browseForFile(bool bOpen, const wxArrayString& arrFilters, wxString& strPath)
{
    wxString strWildcard;
    // The filters are joined with '|' into one wildcard: {"Text (*.txt)|*.txt", "All (*)|*"}
    // becomes "Text (*.txt)|*.txt|All (*)|*".
    for (const wxString& strFilter : arrFilters) {
        if (!strWildcard.empty())
            strWildcard += "|";
        strWildcard += strFilter;
    }
    wxFileDialog dialog(NULL, bOpen ? wxString(wxFileSelectorPromptStr) : wxString("Save As"), wxString(),
                        wxString(), strWildcard, bOpen ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST)
                                                       : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
    // On cancel, strPath is left as the caller passed it.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    strPath = dialog.GetPath();
    return true;
}

int CMainFrameInteraction::showModal(wxDialog& dialog)
{
    return dialog.ShowModal();
}

bool CMainFrameInteraction::chooseFont(wxWindow* pParent, const wxFont& fontInitial, wxFont& fontChosen)
{
    wxFontData data;
    data.SetInitialFont(fontInitial);
    data.SetAllowSymbols(false);
    data.EnableEffects(false);
    wxFontDialog dialog(pParent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    fontChosen = dialog.GetFontData().GetChosenFont();
    // An OK press that yields an invalid font still returns false, although fontChosen has already
    // been overwritten.
    return fontChosen.IsOk();
}

bool CMainFrameInteraction::launchBrowser(const wxString& strUrl)
{
    return wxLaunchDefaultBrowser(strUrl);
}

bool CMainFrameInteraction::openWithDefaultApplication(const wxString& strPath)
{
    return wxLaunchDefaultApplication(strPath);
}

bool CMainFrameInteraction::startProgram(const wxArrayString& arrArgv)
{
    if (arrArgv.empty() || arrArgv[0].empty())
        return false;
    std::vector<std::string> args;
    for (const wxString& strArg : arrArgv)
        args.emplace_back(strArg.fn_str().data());
    std::vector<char*> argv;
    for (std::string& strArg : args)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    // In the child, descriptor 0 is reopened on /dev/null and every descriptor from 3 up is
    // closed; 1 and 2 stay shared with this process.
    bool bOk = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    bOk = bOk && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    // The child starts with nothing blocked, and every signal that can be reset returns to its
    // default action, so signals this process ignores are not ignored there.
    bOk = bOk && posix_spawnattr_setsigmask(&attr, &noSignals) == 0;
    bOk = bOk && posix_spawnattr_setsigdefault(&attr, &allSignals) == 0;
    // A group of its own: the program does not end with ours.
    bOk = bOk && posix_spawnattr_setpgroup(&attr, 0) == 0;
    // The attributes set above take effect only with these flags.
    bOk = bOk && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                     POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t pid = -1;
    // After the first failing step none of the later setters run and nothing is spawned, yet both
    // objects are still destroyed.
    bOk = bOk && posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (!bOk)
        return false;
    // Reaped when it ends, so it leaves no zombie behind; nobody waits for it.
    std::thread([pid] {
        int nStatus = 0;
        // waitpid is retried only on EINTR; any other error ends the thread.
        while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
