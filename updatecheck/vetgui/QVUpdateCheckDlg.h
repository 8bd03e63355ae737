// The outcome of an update check in a small modal dialog: no newer
// version, a newer version exists, or an error; for the last two an
// "Open Browser" button that opens the product's update page.
//
// The server's reply is untrusted. Its message is shown only as plain
// text (CServerMessageText: controls removed, wrapped, bounded; then its
// ampersands escaped so none becomes a mnemonic), is only ever an
// argument of a format, and is never opened. The page the button opens is
// kUpdateCheckURL, fixed when the program is built.
//
// Life: a stack object of the command that shows it; the reply record
// belongs to the caller and must outlive the dialog. User-interface
// thread only.
#pragma once

#include <functional>
#include <wx/dialog.h>

class CServerQVUpdateCheckInfo;
class CVerifyManager;
class wxBoxSizer;
class wxStaticText;

class CQVUpdateCheckDlg : public wxDialog {
public:
    // The update page without scheme: "<host>/update_check.html".
    static const char* const kUpdateCheckURL;
    static constexpr int kOpenBrowserButtonID = 100;

    // The three texts; the update text takes the page, the error text the
    // server's message and then the page.
    static const char* const kCurrentText;
    static const char* const kUpdateExistsText;
    static const char* const kErrorText;

    // Opens an address in the user's browser; the toolkit's default
    // browser launch unless a test puts its own in. Gives the one it
    // replaces.
    using CBrowserLauncher = std::function<bool(const wxString&)>;
    static CBrowserLauncher setBrowserLauncher(CBrowserLauncher launcher);

    // The reply and the checker are not owned; the checker is only kept.
    CQVUpdateCheckDlg(CServerQVUpdateCheckInfo* pInfo, CVerifyManager* pVerifyManager, wxWindow* pParent,
                      wxWindowID id, const wxString& strTitle, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long lStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~CQVUpdateCheckDlg() override;

    // True; the controls are already built.
    bool initialize();

    // "http://" and kUpdateCheckURL.
    static wxString getUpdatePageAddress();
    // The text the dialog shows for a reply (NULL: an error without a
    // message), before its ampersands are escaped for the label.
    static wxString formatOutcomeText(const CServerQVUpdateCheckInfo* pInfo);

    CServerQVUpdateCheckInfo* getInfo() const { return m_pInfo; }
    CVerifyManager* getVerifyManager() const { return m_pVerifyManager; }

protected:
    void zeroInit();
    bool createControls();
    bool createControls_Current(wxBoxSizer* pMainSizer);
    bool createControls_UpdateExists(wxBoxSizer* pMainSizer);
    bool createControls_Error(wxBoxSizer* pMainSizer);

    void OnOpenBrowser(wxCommandEvent& event);

private:
    wxStaticText* addOutcomeText(wxBoxSizer* pMainSizer);
    void addOpenBrowserButton(wxBoxSizer* pMainSizer);

    CServerQVUpdateCheckInfo* m_pInfo;
    CVerifyManager* m_pVerifyManager;

    wxDECLARE_EVENT_TABLE();
};
