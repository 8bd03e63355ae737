// What the Word and Outlook add-ins share: the Office add-in connection
// (IDTExtensibility2), the temporary command bar "QuorvelBand" with its
// caption button "Quorvel", and the event sink that receives the button's
// clicks through the button's connection point.
//
// Lifetime: the add-in object holds the host application (one reference)
// from OnConnection to OnDisconnection, and the button sink (one
// reference) from OnStartupComplete to OnBeginShutdown. The host holds
// the sink through its connection while it is advised; a sink that could
// not be unadvised lives on in the host's hands, disconnected from the
// add-in, and ignores further clicks. Host's user-interface thread.
#pragma once

#include "addin/hosts/OfficeObjectModel.h"
#include "addin/platform/CmdTarget.h"
#include "addin/platform/ComPtr.h"

// The sink's messages, which name the sink's class.
struct COfficeSinkMessages {
    const char* pszNoContainer;
    const char* pszNoConnectionPoint;
    const char* pszAdviseFailed;
    const char* pszUnadviseFailed;
};

class COfficeButtonEventSink : public CCmdTarget {
public:
    static constexpr DWORD kNoCookie = 0xFFFFFFFFu;

    // Connects the sink to the button's click events; false after its
    // message.
    bool advise();
    // Disconnects; true, or false after its message when the host refused.
    bool unadvise();
    // Disconnects and lets go of the button and the application; true.
    bool uninitialize();

    bool isAdvised() const { return static_cast<bool>(m_pConnectionPoint); }
    DWORD getCookie() const { return m_dwCookie; }

protected:
    COfficeButtonEventSink(const IID& ownDispInterface, const COfficeSinkMessages& messages);
    ~COfficeButtonEventSink() override;

    void holdButton(Office::ICommandBarButton* pButton) { m_pButton = CComPtr<Office::ICommandBarButton>(pButton); }
    // The click handling of the host; runs only while the sink is
    // initialised. Host failures inside it are caught by the caller.
    virtual void onClick() = 0;
    virtual void releaseApplication() = 0;
    virtual bool hasApplication() const = 0;

    void* GetInterface(const IID& riid) override;
    void OnFinalRelease() override;
    std::vector<CDispatchEntry> GetDispatchMap() const override;
    HRESULT InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult) override;

private:
    IID m_ownDispInterface;
    COfficeSinkMessages m_messages;
    CComPtr<Office::ICommandBarButton> m_pButton;
    CComPtr<IConnectionPoint> m_pConnectionPoint;
    DWORD m_dwCookie = kNoCookie;
};

class COfficeAddinCmdTarget : public CCmdTarget {
public:
    static const char* const kBarName;
    static const char* const kButtonCaption;
    static const char* const kButtonTooltip;

    static const char* const kNotHostApplicationMessage;
    static const char* const kNoApplicationMessage;
    static const char* const kNoCommandBarsMessage;
    static const char* const kNoBarMessage;
    static const char* const kNoControlsMessage;
    static const char* const kNoControlMessage;
    static const char* const kNotButtonMessage;
    static const char* const kSinkFailedMessage;

    // IDTExtensibility2
    HRESULT OnConnection(IDispatch* pApplication, long nConnectMode, IDispatch* pAddInInst, SAFEARRAY** ppCustom);
    HRESULT OnDisconnection(long nRemoveMode, SAFEARRAY** ppCustom);
    HRESULT OnAddInsUpdate(SAFEARRAY** ppCustom);
    HRESULT OnStartupComplete(SAFEARRAY** ppCustom);
    HRESULT OnBeginShutdown(SAFEARRAY** ppCustom);

    COfficeButtonEventSink* getButtonSink() const { return m_pButtonSink; }

protected:
    COfficeAddinCmdTarget(const IID& ownDispInterface, const char* pszButtonTag);
    ~COfficeAddinCmdTarget() override;

    enum class EBarsResult { eOk, eSilentFailure, eFailure };

    // Holds the host's application; false when the host is not the one
    // this add-in serves.
    virtual bool attachApplication(IDispatch* pApplication) = 0;
    virtual void releaseApplication() = 0;
    virtual bool hasApplication() const = 0;
    // The command bars to add the band to.
    virtual EBarsResult getCommandBars(CComPtr<Office::ICommandBars>& pBars) = 0;
    // A new sink (one reference, ours) initialised with the application
    // and the button.
    virtual COfficeButtonEventSink* createButtonSink(Office::ICommandBarButton* pButton) = 0;

    void* GetInterface(const IID& riid) override;
    void OnFinalRelease() override;

private:
    HRESULT buildButton();
    void releaseButtonSink();

    class XDTExtensibility2 : public CInterfaceFacet<IDTExtensibility2> {
    public:
        using CInterfaceFacet::CInterfaceFacet;
        // The host calls the add-in through the interface's own slots; its
        // automation side is not offered.
        HRESULT GetTypeInfoCount(unsigned*) override { return E_NOTIMPL; }
        HRESULT GetTypeInfo(unsigned, IUnknown**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(const std::u16string&, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, const std::vector<CVariant>&, CVariant*) override { return E_NOTIMPL; }
        HRESULT OnConnection(IDispatch* pApplication, long nConnectMode, IDispatch* pAddInInst,
                             SAFEARRAY** ppCustom) override;
        HRESULT OnDisconnection(long nRemoveMode, SAFEARRAY** ppCustom) override;
        HRESULT OnAddInsUpdate(SAFEARRAY** ppCustom) override;
        HRESULT OnStartupComplete(SAFEARRAY** ppCustom) override;
        HRESULT OnBeginShutdown(SAFEARRAY** ppCustom) override;

    private:
        COfficeAddinCmdTarget* target() const { return static_cast<COfficeAddinCmdTarget*>(owner()); }
    };

    CServerLockHolder m_lock;
    IID m_ownDispInterface;
    const char* m_pszButtonTag;
    XDTExtensibility2 m_xDTExtensibility2{this};
    COfficeButtonEventSink* m_pButtonSink = nullptr;
};
