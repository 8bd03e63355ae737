// The component interfaces through which hosts and the add-in meet: the
// object's identity and lifetime (IUnknown), automation (IDispatch), class
// factories, connection points for events, service lookup, the browser's
// command target and site, and the Office add-in connection.
//
// Rules as in COM: a method that hands out an interface pointer has added
// a reference for the receiver, who releases it; interfaces are never
// deleted directly. Methods of IDispatch that the objects here do not
// need (type information) exist only so that the slots match.
#pragma once

#include <vector>

#include "addin/platform/ComTypes.h"

constexpr IID IID_IUnknown = guidOf("{00000000-0000-0000-C000-000000000046}");
constexpr IID IID_IDispatch = guidOf("{00020400-0000-0000-C000-000000000046}");
constexpr IID IID_IClassFactory = guidOf("{00000001-0000-0000-C000-000000000046}");
constexpr IID IID_IConnectionPointContainer = guidOf("{B196B284-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IConnectionPoint = guidOf("{B196B286-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IServiceProvider = guidOf("{6D5140C1-7436-11CE-8034-00AA006009FA}");
constexpr IID IID_IOleCommandTarget = guidOf("{B722BCCB-4E68-101B-A2BC-00AA00404770}");
constexpr IID IID_IObjectWithSite = guidOf("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
constexpr IID IID_IDTExtensibility2 = guidOf("{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}");

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(unsigned* pnCount) = 0;
    virtual HRESULT GetTypeInfo(unsigned nIndex, IUnknown** ppTypeInfo) = 0;
    virtual HRESULT GetIDsOfNames(const std::u16string& strName, DISPID* pDispId) = 0;
    // Arguments in their declared order; pResult may be NULL.
    virtual HRESULT Invoke(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pOuter, const IID& riid, void** ppv) = 0;
    virtual HRESULT LockServer(bool bLock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IConnectionPoint : IUnknown {
    virtual HRESULT Advise(IUnknown* pSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT FindConnectionPoint(const IID& riid, IConnectionPoint** ppPoint) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IServiceProvider : IUnknown {
    virtual HRESULT QueryService(const GUID& guidService, const IID& riid, void** ppv) = 0;

protected:
    ~IServiceProvider() = default;
};

constexpr DWORD OLECMDF_SUPPORTED = 0x1;
constexpr DWORD OLECMDF_ENABLED = 0x2;

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf;
};

struct OLECMDTEXT {
    DWORD cmdtextf;
    std::u16string text;
};

struct IOleCommandTarget : IUnknown {
    virtual HRESULT QueryStatus(const GUID* pguidCmdGroup, ULONG nCmds, OLECMD* pCmds, OLECMDTEXT* pCmdText) = 0;
    virtual HRESULT Exec(const GUID* pguidCmdGroup, DWORD nCmdId, DWORD nCmdExecOpt, CVariant* pIn, CVariant* pOut) = 0;

protected:
    ~IOleCommandTarget() = default;
};

struct IObjectWithSite : IUnknown {
    virtual HRESULT SetSite(IUnknown* pSite) = 0;
    virtual HRESULT GetSite(const IID& riid, void** ppv) = 0;

protected:
    ~IObjectWithSite() = default;
};

// The host's custom data of an add-in connection; the add-ins here never
// look into it.
struct SAFEARRAY;

// Connection and disconnection modes of an Office add-in.
constexpr long ext_cm_AfterStartup = 0;
constexpr long ext_cm_Startup = 1;
constexpr long ext_dm_HostShutdown = 0;
constexpr long ext_dm_UserClosed = 1;

struct IDTExtensibility2 : IDispatch {
    virtual HRESULT OnConnection(IDispatch* pApplication, long nConnectMode, IDispatch* pAddInInst,
                                 SAFEARRAY** ppCustom) = 0;
    virtual HRESULT OnDisconnection(long nRemoveMode, SAFEARRAY** ppCustom) = 0;
    virtual HRESULT OnAddInsUpdate(SAFEARRAY** ppCustom) = 0;
    virtual HRESULT OnStartupComplete(SAFEARRAY** ppCustom) = 0;
    virtual HRESULT OnBeginShutdown(SAFEARRAY** ppCustom) = 0;

protected:
    ~IDTExtensibility2() = default;
};
