/*
 * A dialog that shows the outcome of an update check. The constructor stores the check's result
 * and builds one of three layouts from its state: current, update available, or error.
 * formatOutcomeText chooses the message in the same order. The Open Browser button passes a fixed
 * page address to a launcher held in a function-local static, which setBrowserLauncher can swap.
 */
#include "vetgui/QVUpdateCheckDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "vetstore/ServerMessageText.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/UpdateCheckSettings.h"

const char* const CQVUpdateCheckDlg::kUpdateCheckURL = qv_update::kUpdatePageAddress;

const char* const CQVUpdateCheckDlg::kCurrentText = "No updates exist.  This version is current.\n";
// One %s, filled with the page address.
const char* const CQVUpdateCheckDlg::kUpdateExistsText =
    "An update exists.\n\nFor more details and information, check the Quorvel\nwebsite at: \n\n%s \n\nClick the "
    "button below to view this page in your browser.\n";
// Two %s: first the server's message, then the page address.
const char* const CQVUpdateCheckDlg::kErrorText =
    "Critical error occurred.\nInformation could not be retrieved.\n\n%s\n\nFor more details and information, "
    "check the Quorvel\nwebsite at: \n\n%s \n\nClick the button below to view this page in your browser.\n";

namespace {
// A function-local static, built on first use; by default it opens the address in the system's
// default browser.
CQVUpdateCheckDlg::CBrowserLauncher& browserLauncher()
{
    static CQVUpdateCheckDlg::CBrowserLauncher launcher = [](const wxString& strAddress) {
        return wxLaunchDefaultBrowser(strAddress);
    };
    return launcher;
}
}  // namespace

// Binds the Open Browser button's ID to OnOpenBrowser.
wxBEGIN_EVENT_TABLE(CQVUpdateCheckDlg, wxDialog)
    EVT_BUTTON(CQVUpdateCheckDlg::kOpenBrowserButtonID, CQVUpdateCheckDlg::OnOpenBrowser)
wxEND_EVENT_TABLE()

CQVUpdateCheckDlg::CBrowserLauncher CQVUpdateCheckDlg::setBrowserLauncher(CBrowserLauncher launcher)
{
    // Returns the launcher it replaced, so the caller can put it back later.
    CBrowserLauncher previous = std::move(browserLauncher());
    browserLauncher() = std::move(launcher);
    return previous;
}

CQVUpdateCheckDlg::CQVUpdateCheckDlg(CServerQVUpdateCheckInfo* pInfo, CVerifyManager* pVerifyManager,
                                     wxWindow* pParent, wxWindowID id, const wxString& strTitle, const wxPoint& pos,
                                     const wxSize& size, long lStyle)
    : wxDialog(pParent, id, strTitle, pos, size, lStyle)
{
    // Both pointers are nulled first, then set from the arguments.
    zeroInit();
    m_pInfo = pInfo;
    m_pVerifyManager = pVerifyManager;
    createControls();
}

CQVUpdateCheckDlg::~CQVUpdateCheckDlg() = default;

void CQVUpdateCheckDlg::zeroInit()
{
    m_pInfo = nullptr;
    m_pVerifyManager = nullptr;
}

bool CQVUpdateCheckDlg::initialize() { return true; }

wxString CQVUpdateCheckDlg::getUpdatePageAddress() { return wxString::Format("http://%s", kUpdateCheckURL); }

// A current result is checked first, then an available update; a null pInfo or any other state
// gives the error text with an empty message.
wxString CQVUpdateCheckDlg::formatOutcomeText(const CServerQVUpdateCheckInfo* pInfo)
{
    if (pInfo && pInfo->isCurrent())
        return wxString(kCurrentText) + "\n";
    if (pInfo && pInfo->isUpdateExists())
        return wxString::Format(kUpdateExistsText, kUpdateCheckURL);
    // The server's error message is turned into plain text before it goes into the format.
    const wxString strMessage = pInfo ? CServerMessageText::toPlainText(pInfo->getErrorMessage()) : wxString();
    return wxString::Format(kErrorText, strMessage, kUpdateCheckURL);
}

bool CQVUpdateCheckDlg::createControls()
{
    auto* pMainSizer = new wxBoxSizer(wxVERTICAL);
    bool bBuilt;
    // Same order of cases as formatOutcomeText, so the layout always matches the text.
    if (m_pInfo && m_pInfo->isCurrent())
        bBuilt = createControls_Current(pMainSizer);
    else if (m_pInfo && m_pInfo->isUpdateExists())
        bBuilt = createControls_UpdateExists(pMainSizer);
    else
        bBuilt = createControls_Error(pMainSizer);
    // On failure the sizer is deleted and the dialog gets no sizer.
    if (!bBuilt) {
        delete pMainSizer;
        return false;
    }

    // OK at the right, 15 pixels and its border from the edge.
    auto* pButtonRow = new wxBoxSizer(wxHORIZONTAL);
    // A stretching spacer pushes OK to the right; the fixed 15x15 spacer after it keeps a gap from
    // the edge.
    pButtonRow->Add(0, 0, 1);
    pButtonRow->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    pButtonRow->Add(15, 15, 0);
    pMainSizer->Add(pButtonRow, 0, wxALL | wxEXPAND, 5);
    // Sizes the dialog to fit its content.
    SetSizerAndFit(pMainSizer);
    return true;
}

wxStaticText* CQVUpdateCheckDlg::addOutcomeText(wxBoxSizer* pMainSizer)
{
    auto* pText = new wxStaticText(this, wxID_ANY, wxString());
    // Plain text: an ampersand from the server is an ampersand.
    pText->SetLabelText(formatOutcomeText(m_pInfo));
    pMainSizer->Add(pText, 0, wxALL, 10);
    return pText;
}

void CQVUpdateCheckDlg::addOpenBrowserButton(wxBoxSizer* pMainSizer)
{
    pMainSizer->Add(new wxButton(this, kOpenBrowserButtonID, "Open Browser"), 0, wxALL | wxALIGN_CENTER, 10);
    // A fixed 20-pixel gap below the button.
    pMainSizer->Add(20, 20, 0);
}

bool CQVUpdateCheckDlg::createControls_Current(wxBoxSizer* pMainSizer)
{
    addOutcomeText(pMainSizer);
    return true;
}

bool CQVUpdateCheckDlg::createControls_UpdateExists(wxBoxSizer* pMainSizer)
{
    addOutcomeText(pMainSizer);
    addOpenBrowserButton(pMainSizer);
    return true;
}

bool CQVUpdateCheckDlg::createControls_Error(wxBoxSizer* pMainSizer)
{
    addOutcomeText(pMainSizer);
    addOpenBrowserButton(pMainSizer);
    return true;
}

void CQVUpdateCheckDlg::OnOpenBrowser(wxCommandEvent& /*event*/)
{
    // Our own page, never an address from the reply; whether a browser
    // came up is not ours to report.
    const CBrowserLauncher launcher = browserLauncher();
    // An empty launcher makes the click do nothing.
    if (launcher)
        launcher(getUpdatePageAddress());
}
