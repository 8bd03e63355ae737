// The services of the desktop that the add-in calls on: telling the user
// (the message boxes of its failures), starting a program without waiting
// for it, and the user's folders. Each is a small interface with the
// desktop's implementation installed by default; tests install their own.
//
// Not thread-safe: hosts call the add-in on their user-interface thread,
// and a test replaces a service only while no add-in call runs.
#pragma once

#include <vector>

#include <wx/string.h>

// The message boxes of the add-in: an OK button, the add-in's default
// caption and a fixed text.
class IAddinMessageSink {
public:
    virtual ~IAddinMessageSink() = default;
    virtual void showMessage(const wxString& strText) = 0;
};

class IAddinProcessLauncher {
public:
    virtual ~IAddinProcessLauncher() = default;
    // Starts args[0] (an absolute path) with the argument vector as it is,
    // and returns as soon as the program runs (or could not be run),
    // never waiting for it to end. True when the program was started.
    virtual bool startDetached(const std::vector<wxString>& args) = 0;
};

class IAddinUserFolders {
public:
    virtual ~IAddinUserFolders() = default;
    // The user's configuration and data folders (XDG), without a trailing
    // separator; empty when the user has no home folder.
    virtual wxString getConfigHome() = 0;
    virtual wxString getDataHome() = 0;
};

class CAddinPlatform {
public:
    static IAddinMessageSink& messages();
    static IAddinProcessLauncher& launcher();
    static IAddinUserFolders& folders();

    // Each installs a service (NULL: the desktop's own) and gives the one
    // it replaces; the caller keeps ownership.
    static IAddinMessageSink* setMessageSink(IAddinMessageSink* pSink);
    static IAddinProcessLauncher* setLauncher(IAddinProcessLauncher* pLauncher);
    static IAddinUserFolders* setUserFolders(IAddinUserFolders* pFolders);

    // Shorthand for messages().showMessage().
    static void showMessage(const wxString& strText);
};

// The desktop's message boxes for a guest in another program's process:
// the toolkit's log at error level (a box in a program with windows, the
// standard error stream otherwise).
class CLogMessageSink : public IAddinMessageSink {
public:
    void showMessage(const wxString& strText) override;
};

// $XDG_CONFIG_HOME and $XDG_DATA_HOME when absolute, otherwise ~/.config
// and ~/.local/share; read anew on every call.
class CXdgUserFolders : public IAddinUserFolders {
public:
    wxString getConfigHome() override;
    wxString getDataHome() override;

private:
    static wxString folderOf(const char* pszVariable, const char* pszDefaultBelowHome);
};
