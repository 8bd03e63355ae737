// Starting the reader: its program is found through the open command that
// the reader registers for its document type (Quorvel.Document) in the
// user's classes root, and it is started as a new, detached process with
// the reader's command-line switches. The add-in never waits for it.
//
// The program is the open command's first word: in double quotes (with
// \" and \\ inside) as the reader registers it, or up to the first blank.
// It must be an absolute path to an executable regular file. The reader
// gets an argument vector, never a command line for a shell:
//   program [--clipboard --clear-clipboard] [--external-app] [extra...]
//
// Failures are told to the user with the fixed messages below and give
// false; what the caller prepared (the clipboard, the export file) is left
// as it is. A local object per start; user-interface thread.
#pragma once

#include <vector>

#include <wx/string.h>

class CUtilities {
public:
    static constexpr const char* kOpenCommandKey = "Quorvel.Document\\shell\\open\\command";
    // The longest open command read: a path of the desktop's longest
    // length and the file parameter.
    static constexpr size_t kMaxOpenCommandLength = 4096 + 8;

    static constexpr const char* kClipboardSwitch = "--clipboard";
    static constexpr const char* kClearClipboardSwitch = "--clear-clipboard";
    static constexpr const char* kExternalAppSwitch = "--external-app";

    static const char* const kKeyMessage;
    static const char* const kValueMessage;
    static const char* const kCreateProcessMessage;
    static const char* const kAdviceText;

    // The registered open command; on failure the message has been shown.
    bool getOpenCommand(wxString* pstrCommand);

    // True when the reader's process was started. The clipboard flag adds
    // both clipboard switches; each extra argument follows as one argument.
    bool startQuorvel(bool bClipboard, bool bExternalApp, const std::vector<wxString>& extraArgs = {});

    // The program of an open command; false when it has none.
    static bool parseProgram(const wxString& strCommand, wxString* pstrProgram);
    // The argument vector of a start.
    static std::vector<wxString> buildArguments(const wxString& strProgram, bool bClipboard, bool bExternalApp,
                                                const std::vector<wxString>& extraArgs);
    // An absolute path to an executable regular file.
    static bool isStartableProgram(const wxString& strPath);
};
