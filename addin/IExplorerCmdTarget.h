// The command target of the web browser's toolbar button. The browser
// gives it its site (from which it finds the top-level web browser), asks
// whether its command is enabled (always), and executes it: the whole page
// is selected, copied to the clipboard and unselected, and the reader is
// started on the clipboard's text (it empties the clipboard after reading).
//
// Holds the shell browser and the web browser of the current site (one
// reference each) until the next site, a NULL site or its final release.
// Keeps the server loaded while it lives. Browser's user-interface thread.
#pragma once

#include "addin/hosts/BrowserObjectModel.h"
#include "addin/platform/CmdTarget.h"
#include "addin/platform/ComPtr.h"

class CIExplorerCmdTarget : public CCmdTarget {
public:
    static const char* const kNoShellBrowserMessage;
    static const char* const kNoServiceProviderMessage;
    static const char* const kNoTopLevelBrowserMessage;
    static const char* const kNoWebBrowserMessage;
    static const char* const kNoDocumentMessage;
    static const char* const kNotHtmlDocumentMessage;

    static CCmdTarget* create() { return new CIExplorerCmdTarget; }

    // IObjectWithSite
    HRESULT SetSite(IUnknown* pSite);
    // The site itself is not kept: E_FAIL and NULL.
    HRESULT GetSite(const IID& riid, void** ppv);
    // IOleCommandTarget
    HRESULT QueryStatus(const GUID* pguidCmdGroup, ULONG nCmds, OLECMD* pCmds, OLECMDTEXT* pCmdText);
    HRESULT Exec(const GUID* pguidCmdGroup, DWORD nCmdId, DWORD nCmdExecOpt, CVariant* pIn, CVariant* pOut);

    // Selects, copies and unselects the page; false (after its message,
    // if any) when there is no page to copy.
    bool copyPageToClipboard();

protected:
    void* GetInterface(const IID& riid) override;
    void OnFinalRelease() override;

private:
    CIExplorerCmdTarget();

    void releaseBrowser();
    void takeSite(IUnknown* pSite);

    class XOleCommandTarget : public CInterfaceFacet<IOleCommandTarget> {
    public:
        using CInterfaceFacet::CInterfaceFacet;
        HRESULT QueryStatus(const GUID* pguidCmdGroup, ULONG nCmds, OLECMD* pCmds, OLECMDTEXT* pCmdText) override;
        HRESULT Exec(const GUID* pguidCmdGroup, DWORD nCmdId, DWORD nCmdExecOpt, CVariant* pIn, CVariant* pOut) override;

    private:
        CIExplorerCmdTarget* target() const { return static_cast<CIExplorerCmdTarget*>(owner()); }
    };
    class XObjectWithSite : public CInterfaceFacet<IObjectWithSite> {
    public:
        using CInterfaceFacet::CInterfaceFacet;
        HRESULT SetSite(IUnknown* pSite) override;
        HRESULT GetSite(const IID& riid, void** ppv) override;

    private:
        CIExplorerCmdTarget* target() const { return static_cast<CIExplorerCmdTarget*>(owner()); }
    };

    CServerLockHolder m_lock;
    XOleCommandTarget m_xOleCommandTarget{this};
    XObjectWithSite m_xObjectWithSite{this};
    CComPtr<Browser::IShellBrowser> m_pShellBrowser;
    CComPtr<Browser::IWebBrowser2> m_pWebBrowser;
};
