// Everything the main frame asks of the user or hands to the desktop, in
// one seam: message boxes, file and font dialogs, modal dialogs, the
// browser, the desktop's default application and the start of a program.
// The program uses this class as it is; window tests derive from it to
// answer for the user and to record what would have been started, so they
// can drive every command without a modal loop.
//
// User-interface thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/string.h>

class wxDialog;
class wxWindow;

class CMainFrameInteraction {
public:
    virtual ~CMainFrameInteraction();

    // A message box; the button pressed (wxYES, wxNO, wxCANCEL, wxOK).
    virtual int messageBox(const wxString& strText, const wxString& strCaption, long lStyle, wxWindow* pParent);
    // The modal file dialog with the filters ("Label (*.ext)|*.ext"
    // entries), in open or save style; on OK the chosen full path and
    // true.
    virtual bool browseForFile(bool bOpen, const wxArrayString& arrFilters, wxString& strPath);
    // Shows the dialog modally; its return code.
    virtual int showModal(wxDialog& dialog);
    // The toolkit's font dialog on the parent (no symbol fonts, no
    // effects); on OK the chosen font and true.
    virtual bool chooseFont(wxWindow* pParent, const wxFont& fontInitial, wxFont& fontChosen);
    // Opens an address in the default browser.
    virtual bool launchBrowser(const wxString& strUrl);
    // Opens a file with the desktop's default application for its type.
    virtual bool openWithDefaultApplication(const wxString& strPath);
    // Starts a program with the argument vector (argv[0] is the program's
    // path) and does not wait for it: no shell, standard input from
    // /dev/null, none of our descriptors inherited. False when it could not
    // be started.
    virtual bool startProgram(const wxArrayString& arrArgv);
};
