// A fake web browser: a site with a shell browser and services, the
// top-level browser, its web browser and the page's document.
#pragma once

#include "addin/hosts/BrowserObjectModel.h"
#include "FakeCom.h"

namespace fake {

// Logs execCommand with its command, a ui or no-ui flag and the described value, for example
// "Document.execCommand(Copy,no-ui,empty)". *pbResult reports whether the logged call succeeded,
// so an eFail fault gives false together with E_FAIL.
class CHtmlDocument : public CDispatch<Browser::IHTMLDocument2> {
public:
    explicit CHtmlDocument(CHost& host) : m_host(host) {}
    HRESULT execCommand(const std::u16string& strCommand, bool bShowUI, const CVariant& value,
                        bool* pbResult) override
    {
        const HRESULT hr = m_host.call("Document.execCommand", narrow(strCommand) + (bShowUI ? ",ui" : ",no-ui") +
                                                                   "," + describe(value));
        if (pbResult)
            *pbResult = hrSucceeded(hr);
        return hr;
    }

protected:
    // IUnknown, IDispatch and IHTMLDocument2 all get the same pointer.
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Browser::IID_IHTMLDocument2)
            return static_cast<Browser::IHTMLDocument2*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
};

class CWebBrowser : public CDispatch<Browser::IWebBrowser2> {
public:
    CWebBrowser(CHost& host, CComPtr<IDispatch> pDocument) : m_host(host), m_pDocument(std::move(pDocument)) {}
    // The caller gets a new reference to the document, or null under an eNull or eFail fault.
    HRESULT get_Document(IDispatch** ppDocument) override { return m_host.give("WebBrowser.Document", m_pDocument, ppDocument); }

protected:
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Browser::IID_IWebBrowser2)
            return static_cast<Browser::IWebBrowser2*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CComPtr<IDispatch> m_pDocument;
};

// The top-level browser's service provider.
class CTopLevelBrowser : public CUnknown<IServiceProvider> {
public:
    CTopLevelBrowser(CHost& host, CComPtr<Browser::IWebBrowser2> pWebBrowser)
        : m_host(host), m_pWebBrowser(std::move(pWebBrowser))
    {
    }
    HRESULT QueryService(const GUID& guidService, const IID& riid, void** ppv) override
    {
        // Any other service or interface is refused before anything is logged, so such requests
        // never appear in the call log.
        if (guidService != Browser::SID_SWebBrowserApp || riid != Browser::IID_IWebBrowser2) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // The cast fits the pointer type give expects; the interface was checked just above.
        return m_host.give("TopLevel.QueryService", m_pWebBrowser, reinterpret_cast<Browser::IWebBrowser2**>(ppv));
    }

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IServiceProvider ? static_cast<IServiceProvider*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<Browser::IWebBrowser2> m_pWebBrowser;
};

class CSite : public CUnknown<Browser::IShellBrowser, IServiceProvider> {
public:
    CSite(CHost& host, CComPtr<IServiceProvider> pTopLevel) : m_host(host), m_pTopLevel(std::move(pTopLevel)) {}
    HRESULT QueryService(const GUID& guidService, const IID& riid, void** ppv) override
    {
        // The site provides only the top-level browser service, and only as IServiceProvider.
        if (guidService != Browser::SID_STopLevelBrowser || riid != IID_IServiceProvider) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return m_host.give("Site.QueryService", m_pTopLevel, reinterpret_cast<IServiceProvider**>(ppv));
    }
    // The cast goes through IShellBrowser, so the pointer matches what QueryInterface returns for
    // IID_IUnknown.
    IUnknown* unknown() { return static_cast<Browser::IShellBrowser*>(this); }

protected:
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == Browser::IID_IShellBrowser)
            return static_cast<Browser::IShellBrowser*>(this);
        if (riid == IID_IServiceProvider)
            return static_cast<IServiceProvider*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CComPtr<IServiceProvider> m_pTopLevel;
};

// A whole browser: site -> top-level browser -> web browser -> document.
struct CBrowser {
    // The objects are built from the document outward, so each one holds a reference to the next.
    // The fields hold one more reference each, and an object is destroyed only when both are
    // released.
    explicit CBrowser(CHost& host)
    {
        pDocument = make<CHtmlDocument>(host);
        // The cast selects the document's IDispatch base for the web browser to hand out.
        pWebBrowser = make<CWebBrowser>(host, CComPtr<IDispatch>(static_cast<IDispatch*>(pDocument.get())));
        pTopLevel = make<CTopLevelBrowser>(host, CComPtr<Browser::IWebBrowser2>(pWebBrowser.get()));
        pSite = make<CSite>(host, CComPtr<IServiceProvider>(pTopLevel.get()));
    }
    CComPtr<CHtmlDocument> pDocument;
    CComPtr<CWebBrowser> pWebBrowser;
    CComPtr<CTopLevelBrowser> pTopLevel;
    CComPtr<CSite> pSite;
};

}  // namespace fake
