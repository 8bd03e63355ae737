/*
 * Holds the host-independent parts of an Office add-in and of its button's event sink; the
 * host-specific classes supply the application, the command bars and the click through virtual
 * methods. The add-in receives the host's IDTExtensibility2 calls through a facet. OnConnection
 * attaches the application, and OnStartupComplete adds a temporary bar with one caption button and
 * connects a new sink to the button's events. OnBeginShutdown disconnects and releases the sink,
 * and OnDisconnection releases the application. The sink receives the button's Click through
 * IDispatch and calls onClick only while it still holds an application.
 */
#include "addin/OfficeAddin.h"

#include "addin/AddinPlatform.h"
#include "addin/HostText.h"

const char* const COfficeAddinCmdTarget::kBarName = "QuorvelBand";
const char* const COfficeAddinCmdTarget::kButtonCaption = "Quorvel";
const char* const COfficeAddinCmdTarget::kButtonTooltip = "QuorRead Contents";

const char* const COfficeAddinCmdTarget::kNotHostApplicationMessage = "Failed to query the application pointer.";
const char* const COfficeAddinCmdTarget::kNoApplicationMessage = "m_pApp == NULL.  Invalid args.";
const char* const COfficeAddinCmdTarget::kNoCommandBarsMessage = "Failed to retrieve CommandBars for application.";
const char* const COfficeAddinCmdTarget::kNoBarMessage = "Failed to add a toolbar band.";
const char* const COfficeAddinCmdTarget::kNoControlsMessage = "Failed to get QVToolBarBand controls.";
const char* const COfficeAddinCmdTarget::kNoControlMessage = "Failed to create QVButtonCtrlGeneric.";
const char* const COfficeAddinCmdTarget::kNotButtonMessage =
    "Failed to query QVButtonCtrlGeneric for specific \nOffice::_CommandBarButton interface type.";
const char* const COfficeAddinCmdTarget::kSinkFailedMessage = "Failed to sink button events.";

namespace {
// The names are UTF-8 literals, while the host's string parameters take UTF-16.
std::u16string utf16(const char* psz) { return CHostText::toUtf16(wxString::FromUTF8(psz)); }
}  // namespace

// --- the button sink ---

COfficeButtonEventSink::COfficeButtonEventSink(const IID& ownDispInterface, const COfficeSinkMessages& messages)
    : m_ownDispInterface(ownDispInterface), m_messages(messages)
{
}

COfficeButtonEventSink::~COfficeButtonEventSink() = default;

void* COfficeButtonEventSink::GetInterface(const IID& riid)
{
    // The button's event dispinterface is answered with the sink's IDispatch, so the connection
    // point can call Click through it.
    if (riid == Office::DIID_CommandBarButtonEvents || riid == m_ownDispInterface)
        return GetIDispatch(false);
    return CCmdTarget::GetInterface(riid);
}

void COfficeButtonEventSink::OnFinalRelease()
{
    // Nobody holds the sink any more, the host's connection included.
    m_pConnectionPoint.reset();
    // The button and the application are released here as well; uninitialize does the same while
    // the sink is still referenced.
    m_pButton.reset();
    releaseApplication();
    CCmdTarget::OnFinalRelease();
}

std::vector<CDispatchEntry> COfficeButtonEventSink::GetDispatchMap() const { return {{u"Click", Office::kClickDispId}}; }

HRESULT COfficeButtonEventSink::InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant*)
{
    if (dispId != Office::kClickDispId)
        return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 2)
        return DISP_E_BADPARAMCOUNT;
    // Click brings two arguments, a dispatch pointer and a Boolean by reference. A call of any
    // other shape is refused before the sink's state is looked at.
    if (args[0].type() != CVariant::EType::Dispatch || args[1].type() != CVariant::EType::BoolRef)
        return DISP_E_TYPEMISMATCH;
    // A sink let go by its add-in ignores clicks; the cancel flag is never
    // changed.
    if (!hasApplication())
        return S_OK;
    // Exceptions from onClick are swallowed, so a well-formed click always returns S_OK to the
    // host.
    try {
        onClick();
    } catch (...) {
        // The host's failure goes no further than the click.
    }
    return S_OK;
}

bool COfficeButtonEventSink::advise()
{
    // Any earlier connection is ended first, so a second advise never leaves two. The button must
    // already be held, from the host-specific initialize.
    unadvise();
    CComPtr<IConnectionPointContainer> pContainer =
        queryInterface<IConnectionPointContainer>(m_pButton.get(), IID_IConnectionPointContainer);
    if (!pContainer) {
        CAddinPlatform::showMessage(m_messages.pszNoContainer);
        return false;
    }
    CComPtr<IConnectionPoint> pPoint;
    if (hrFailed(pContainer->FindConnectionPoint(Office::DIID_CommandBarButtonEvents, pPoint.put())) || !pPoint) {
        pPoint.detach();
        CAddinPlatform::showMessage(m_messages.pszNoConnectionPoint);
        return false;
    }
    DWORD dwCookie = kNoCookie;
    if (hrFailed(pPoint->Advise(GetIDispatch(false), &dwCookie))) {
        CAddinPlatform::showMessage(m_messages.pszAdviseFailed);
        return false;
    }
    // Held only once connected, so that a refused connection is not
    // disconnected (and reported again) at shutdown.
    m_pConnectionPoint = std::move(pPoint);
    m_dwCookie = dwCookie;
    return true;
}

bool COfficeButtonEventSink::unadvise()
{
    if (!m_pConnectionPoint)
        return true;
    bool bOk = true;
    try {
        // The cookie and the connection point are cleared even when Unadvise fails or throws, so a
        // failed disconnection is reported once and never retried.
        bOk = hrSucceeded(m_pConnectionPoint->Unadvise(m_dwCookie));
    } catch (...) {
        bOk = false;
    }
    if (!bOk)
        CAddinPlatform::showMessage(m_messages.pszUnadviseFailed);
    m_dwCookie = kNoCookie;
    m_pConnectionPoint.reset();
    return bOk;
}

bool COfficeButtonEventSink::uninitialize()
{
    // Disconnects first, then drops the button and the application. Always returns true, whatever
    // unadvise gave.
    unadvise();
    m_pButton.reset();
    releaseApplication();
    return true;
}

// --- the add-in ---

COfficeAddinCmdTarget::COfficeAddinCmdTarget(const IID& ownDispInterface, const char* pszButtonTag)
    : m_ownDispInterface(ownDispInterface), m_pszButtonTag(pszButtonTag)
{
}

COfficeAddinCmdTarget::~COfficeAddinCmdTarget() = default;

void* COfficeAddinCmdTarget::GetInterface(const IID& riid)
{
    if (riid == m_ownDispInterface)
        return GetIDispatch(false);
    if (riid == IID_IDTExtensibility2)
        return static_cast<IDTExtensibility2*>(&m_xDTExtensibility2);
    return CCmdTarget::GetInterface(riid);
}

void COfficeAddinCmdTarget::OnFinalRelease()
{
    try {
        releaseButtonSink();
    } catch (...) {
    }
    releaseApplication();
    CCmdTarget::OnFinalRelease();
}

void COfficeAddinCmdTarget::releaseButtonSink()
{
    if (!m_pButtonSink)
        return;
    COfficeButtonEventSink* pSink = m_pButtonSink;
    // The member is cleared before the sink is uninitialized, so a repeated call finds nothing to
    // release. ExternalRelease then gives back the reference that createButtonSink returned.
    m_pButtonSink = nullptr;
    pSink->uninitialize();
    pSink->ExternalRelease();
}

HRESULT COfficeAddinCmdTarget::OnConnection(IDispatch* pApplication, long nConnectMode, IDispatch*,
                                            SAFEARRAY** ppCustom)
{
    // A null application fails before anything is attached, and an exception in attachApplication
    // counts as a failed attach.
    if (!pApplication)
        return E_POINTER;
    bool bAttached = false;
    try {
        bAttached = attachApplication(pApplication);
    } catch (...) {
        bAttached = false;
    }
    if (!bAttached) {
        CAddinPlatform::showMessage(kNotHostApplicationMessage);
        return E_FAIL;
    }
    // Loaded while the host already runs: no start-up will follow.
    if (nConnectMode != ext_cm_Startup)
        OnStartupComplete(ppCustom);
    // S_OK is returned even when that late build of the button failed.
    return S_OK;
}

HRESULT COfficeAddinCmdTarget::OnDisconnection(long nRemoveMode, SAFEARRAY** ppCustom)
{
    // At the host's shutdown, OnBeginShutdown has come already.
    if (nRemoveMode != ext_dm_HostShutdown)
        OnBeginShutdown(ppCustom);
    // Runs after the sink was released, either by the call above or by the host's earlier
    // OnBeginShutdown.
    releaseApplication();
    return S_OK;
}

// Changes to the host's list of add-ins are not handled.
HRESULT COfficeAddinCmdTarget::OnAddInsUpdate(SAFEARRAY**) { return E_NOTIMPL; }

HRESULT COfficeAddinCmdTarget::OnStartupComplete(SAFEARRAY**)
{
    // An exception while building gives E_FAIL, like any failed step.
    try {
        return buildButton();
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT COfficeAddinCmdTarget::OnBeginShutdown(SAFEARRAY**)
{
    try {
        releaseButtonSink();
    } catch (...) {
    }
    return S_OK;
}

HRESULT COfficeAddinCmdTarget::buildButton()
{
    if (!hasApplication()) {
        CAddinPlatform::showMessage(kNoApplicationMessage);
        return E_FAIL;
    }
    CComPtr<Office::ICommandBars> pBars;
    // eSilentFailure fails without a message, and eFailure fails with one.
    switch (getCommandBars(pBars)) {
    case EBarsResult::eOk:
        break;
    case EBarsResult::eSilentFailure:
        return E_FAIL;
    case EBarsResult::eFailure:
        CAddinPlatform::showMessage(kNoCommandBarsMessage);
        return E_FAIL;
    }

    CComPtr<Office::ICommandBar> pBar;
    // The fourth argument of Add, Temporary, is true, so the host does not keep the bar after it
    // closes; every build adds a new bar.
    if (hrFailed(pBars->Add(CVariant::fromString(utf16(kBarName)), CVariant::fromShort(Office::msoBarTop),
                            CVariant::missing(), CVariant::fromShort(1), pBar.put())) ||
        !pBar) {
        pBar.detach();
        CAddinPlatform::showMessage(kNoBarMessage);
        return E_FAIL;
    }
    CComPtr<Office::ICommandBarControls> pControls;
    if (hrFailed(pBar->get_Controls(pControls.put())) || !pControls) {
        pControls.detach();
        CAddinPlatform::showMessage(kNoControlsMessage);
        return E_FAIL;
    }
    CComPtr<Office::ICommandBarControl> pControl;
    // The button is added with the same Temporary flag, as the fifth argument.
    if (hrFailed(pControls->Add(CVariant::fromShort(Office::msoControlButton), CVariant::missing(),
                                CVariant::missing(), CVariant::missing(), CVariant::fromShort(1), pControl.put())) ||
        !pControl) {
        pControl.detach();
        CAddinPlatform::showMessage(kNoControlMessage);
        return E_FAIL;
    }
    CComPtr<Office::ICommandBarButton> pButton =
        queryInterface<Office::ICommandBarButton>(pControl.get(), Office::IID_CommandBarButton);
    if (!pButton) {
        CAddinPlatform::showMessage(kNotButtonMessage);
        return E_FAIL;
    }
    // The properties are set in order, and the first one that fails stops the chain. That failure
    // shows no message and leaves the bar without a sink.
    const bool bShown = hrSucceeded(pButton->put_Style(Office::msoButtonCaption)) &&
                        hrSucceeded(pButton->put_Visible(true)) &&
                        hrSucceeded(pButton->put_Caption(utf16(kButtonCaption))) &&
                        hrSucceeded(pButton->put_Enabled(true)) &&
                        hrSucceeded(pButton->put_TooltipText(utf16(kButtonTooltip))) &&
                        hrSucceeded(pButton->put_Tag(utf16(m_pszButtonTag))) && hrSucceeded(pBar->put_Visible(true));
    if (!bShown)
        return E_FAIL;

    // A second build (the add-in connected again) replaces the first sink.
    releaseButtonSink();
    // createButtonSink hands over one reference. A sink whose advise fails stays in m_pButtonSink
    // and is released like any other.
    m_pButtonSink = createButtonSink(pButton.get());
    if (!m_pButtonSink->advise()) {
        CAddinPlatform::showMessage(kSinkFailedMessage);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT COfficeAddinCmdTarget::XDTExtensibility2::OnConnection(IDispatch* pApplication, long nConnectMode,
                                                               IDispatch* pAddInInst, SAFEARRAY** ppCustom)
{
    // The facet methods forward to the owning add-in, so all five calls work on the same
    // application and sink.
    return target()->OnConnection(pApplication, nConnectMode, pAddInInst, ppCustom);
}

HRESULT COfficeAddinCmdTarget::XDTExtensibility2::OnDisconnection(long nRemoveMode, SAFEARRAY** ppCustom)
{
    return target()->OnDisconnection(nRemoveMode, ppCustom);
}

HRESULT COfficeAddinCmdTarget::XDTExtensibility2::OnAddInsUpdate(SAFEARRAY** ppCustom)
{
    return target()->OnAddInsUpdate(ppCustom);
}

HRESULT COfficeAddinCmdTarget::XDTExtensibility2::OnStartupComplete(SAFEARRAY** ppCustom)
{
    return target()->OnStartupComplete(ppCustom);
}

HRESULT COfficeAddinCmdTarget::XDTExtensibility2::OnBeginShutdown(SAFEARRAY** ppCustom)
{
    return target()->OnBeginShutdown(ppCustom);
}
