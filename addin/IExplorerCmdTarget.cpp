/*
 * Implements the browser toolbar button as two interface facets that forward to this object's
 * SetSite, GetSite, QueryStatus and Exec. SetSite drops the previous browser references. It then
 * walks from the site to the shell browser, the service provider, the top-level browser and the
 * web browser, and at the first step that fails it shows a message and stops. Exec uses the web
 * browser kept by the last complete SetSite to copy the page's document to the clipboard. It
 * starts the reader only after that copy.
 */
#include "addin/IExplorerCmdTarget.h"

#include "addin/AddinPlatform.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"

const char* const CIExplorerCmdTarget::kNoShellBrowserMessage = "Failed to query IShellBrowser interface.";
const char* const CIExplorerCmdTarget::kNoServiceProviderMessage = "isp query-interface FAILED.";
const char* const CIExplorerCmdTarget::kNoTopLevelBrowserMessage = "Failed to query TopLevelBrowser.";
const char* const CIExplorerCmdTarget::kNoWebBrowserMessage = "Failed to query IWebBrowser2 from isp2.";
const char* const CIExplorerCmdTarget::kNoDocumentMessage =
    "ERROR: Failed to retrieve document dispatch from IWebBrowser2.";
const char* const CIExplorerCmdTarget::kNotHtmlDocumentMessage = "ERROR: Failed to retrieve document from dispatch.";

CIExplorerCmdTarget::CIExplorerCmdTarget() = default;

void* CIExplorerCmdTarget::GetInterface(const IID& riid)
{
    // The object's own dispinterface and the two facets are answered here; every other interface
    // goes to the base.
    if (riid == QuorvelCOMServer::DIID_IIExplorerCmdTarget)
        return GetIDispatch(false);
    if (riid == IID_IOleCommandTarget)
        return static_cast<IOleCommandTarget*>(&m_xOleCommandTarget);
    if (riid == IID_IObjectWithSite)
        return static_cast<IObjectWithSite*>(&m_xObjectWithSite);
    return CCmdTarget::GetInterface(riid);
}

void CIExplorerCmdTarget::OnFinalRelease()
{
    // The browser references are dropped before the base runs its own final release.
    releaseBrowser();
    CCmdTarget::OnFinalRelease();
}

void CIExplorerCmdTarget::releaseBrowser()
{
    m_pShellBrowser.reset();
    m_pWebBrowser.reset();
}

HRESULT CIExplorerCmdTarget::SetSite(IUnknown* pSite)
{
    // Releasing first means that a NULL site, a failed step or an exception leaves no reference
    // from an earlier site. S_OK is returned in every case.
    releaseBrowser();
    if (!pSite)
        return S_OK;
    try {
        takeSite(pSite);
    } catch (...) {
        // The browser's failure stays with us; the button simply has no page.
        releaseBrowser();
    }
    return S_OK;
}

void CIExplorerCmdTarget::takeSite(IUnknown* pSite)
{
    // The shell browser is kept even when a later step fails. Only the web browser decides whether
    // Exec has a page to copy.
    m_pShellBrowser = queryInterface<Browser::IShellBrowser>(pSite, Browser::IID_IShellBrowser);
    if (!m_pShellBrowser) {
        CAddinPlatform::showMessage(kNoShellBrowserMessage);
        return;
    }
    CComPtr<IServiceProvider> pProvider = queryInterface<IServiceProvider>(pSite, IID_IServiceProvider);
    if (!pProvider) {
        CAddinPlatform::showMessage(kNoServiceProviderMessage);
        return;
    }
    CComPtr<IServiceProvider> pTopLevel;
    if (hrFailed(pProvider->QueryService(Browser::SID_STopLevelBrowser, IID_IServiceProvider, pTopLevel.putVoid())) ||
        !pTopLevel) {
        pTopLevel.detach();
        CAddinPlatform::showMessage(kNoTopLevelBrowserMessage);
        return;
    }
    CComPtr<Browser::IWebBrowser2> pWebBrowser;
    if (hrFailed(pTopLevel->QueryService(Browser::SID_SWebBrowserApp, Browser::IID_IWebBrowser2,
                                         pWebBrowser.putVoid())) ||
        !pWebBrowser) {
        pWebBrowser.detach();
        CAddinPlatform::showMessage(kNoWebBrowserMessage);
        return;
    }
    // Set only after every step succeeded, so a site that fails partway leaves m_pWebBrowser
    // empty.
    m_pWebBrowser = std::move(pWebBrowser);
}

HRESULT CIExplorerCmdTarget::GetSite(const IID&, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return E_FAIL;
}

HRESULT CIExplorerCmdTarget::QueryStatus(const GUID* pguidCmdGroup, ULONG nCmds, OLECMD* pCmds, OLECMDTEXT*)
{
    // With no command group or no array, nothing is filled in, yet S_OK is returned.
    if (pguidCmdGroup && pCmds) {
        for (ULONG i = 0; i < nCmds; ++i)
            pCmds[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    }
    return S_OK;
}

HRESULT CIExplorerCmdTarget::Exec(const GUID*, DWORD, DWORD, CVariant*, CVariant*)
{
    bool bCopied = false;
    try {
        // An exception during the copy counts as a failed copy: E_FAIL is returned and the reader
        // is not started.
        bCopied = copyPageToClipboard();
    } catch (...) {
        bCopied = false;
    }
    if (!bCopied)
        return E_FAIL;
    // The reader's own failure has been told; the press itself succeeded.
    CUtilities utilities;
    utilities.startQuorvel(true, true);
    return S_OK;
}

bool CIExplorerCmdTarget::copyPageToClipboard()
{
    // Without a web browser from SetSite this fails silently, with no message.
    if (!m_pWebBrowser)
        return false;
    CComPtr<IDispatch> pDocumentDispatch;
    if (hrFailed(m_pWebBrowser->get_Document(pDocumentDispatch.put())) || !pDocumentDispatch) {
        pDocumentDispatch.detach();
        CAddinPlatform::showMessage(kNoDocumentMessage);
        return false;
    }
    CComPtr<Browser::IHTMLDocument2> pDocument =
        queryInterface<Browser::IHTMLDocument2>(pDocumentDispatch.get(), Browser::IID_IHTMLDocument2);
    if (!pDocument) {
        CAddinPlatform::showMessage(kNotHtmlDocumentMessage);
        return false;
    }
    // The commands' results and their done flags are not checked. Once the HTML document is found,
    // the copy counts as done.
    for (const char16_t* pszCommand : {u"SelectAll", u"Copy", u"Unselect"}) {
        bool bDone = false;
        pDocument->execCommand(pszCommand, false, CVariant(), &bDone);
    }
    return true;
}

HRESULT CIExplorerCmdTarget::XOleCommandTarget::QueryStatus(const GUID* pguidCmdGroup, ULONG nCmds, OLECMD* pCmds,
                                                            OLECMDTEXT* pCmdText)
{
    // Each facet method forwards to the owning object, so both interfaces work on the same browser
    // references.
    return target()->QueryStatus(pguidCmdGroup, nCmds, pCmds, pCmdText);
}

HRESULT CIExplorerCmdTarget::XOleCommandTarget::Exec(const GUID* pguidCmdGroup, DWORD nCmdId, DWORD nCmdExecOpt,
                                                     CVariant* pIn, CVariant* pOut)
{
    return target()->Exec(pguidCmdGroup, nCmdId, nCmdExecOpt, pIn, pOut);
}

HRESULT CIExplorerCmdTarget::XObjectWithSite::SetSite(IUnknown* pSite) { return target()->SetSite(pSite); }

HRESULT CIExplorerCmdTarget::XObjectWithSite::GetSite(const IID& riid, void** ppv)
{
    return target()->GetSite(riid, ppv);
}
