// The program's command line: the option table, the record of the last
// command line parsed successfully, and the parse itself. No window is
// involved, so the same parse serves the start-up, the running program
// that receives a second start's command line, and the second start that
// prepares its command line for the hand-over.
//
// Options (short and long names):
//   -h --help                        ends the program at once (status 0)
//   -a --register-shell-file-types   registers the document types
//   -c --clipboard                   opens the clipboard's text
//   -d --clear-clipboard             empties the clipboard after loading
//   -e --external-app                started by another application
//   [input file name]                at most one
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxCmdLineParser;

// The record of the last command line parsed successfully.
struct CCmdLineArgs {
    wxString m_strInputFileName;  // empty when none was given
    bool m_bRegisterShellFileTypes = false;
    bool m_bClipboard = false;
    bool m_bClearClipboard = false;
    bool m_bExternalApp = false;

    // Empties the name and clears the flags.
    void reset() { *this = CCmdLineArgs(); }
};

class CCmdLineParse {
public:
    enum eResult { eParsed, eHelp, eSyntaxError };

    static constexpr const char* kSyntaxErrorMessage = "Syntax error detected, aborting.";

    static constexpr const char* kHelpSwitch = "h";
    static constexpr const char* kRegisterSwitch = "a";
    static constexpr const char* kClipboardSwitch = "c";
    static constexpr const char* kClearClipboardSwitch = "d";
    static constexpr const char* kExternalAppSwitch = "e";

    // Gives the parser the option table, in the table's order.
    static void describe(wxCmdLineParser& parser);

    // Parses the arguments (the first is the program's path) without
    // printing anything. On eParsed the record is reset and filled; on
    // eHelp and eSyntaxError it keeps its former contents.
    static eResult parse(const wxArrayString& arrArgs, CCmdLineArgs& args);

    // The arguments with the input file name made absolute in the folder
    // strWorkingDir (a second start hands its command line to a program
    // that runs in another folder). A command line that does not parse,
    // or asks for help, comes back as it was.
    static wxArrayString withAbsoluteInputFile(const wxArrayString& arrArgs, const wxString& strWorkingDir);
};
