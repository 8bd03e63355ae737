// A fake Office command-bar world: the command bars, a bar, its controls
// and a caption button with a connection point for its click events.
#pragma once

#include "addin/hosts/OfficeObjectModel.h"
#include "FakeCom.h"

namespace fake {

// A connection point that holds at most one advised sink; click() is how the fake host fires the
// button's Click event into that sink.
class CConnectionPoint : public CUnknown<IConnectionPoint> {
public:
    explicit CConnectionPoint(CHost& host) : m_host(host) {}
    ~CConnectionPoint() override = default;

    HRESULT Advise(IUnknown* pSink, DWORD* pdwCookie) override
    {
        // Any answer from m_host other than S_OK becomes E_FAIL, and the sink is not stored.
        if (m_host.call("ConnectionPoint.Advise") != S_OK)
            return E_FAIL;
        // A second Advise replaces the first sink and its cookie, so only the newest cookie can
        // unadvise.
        m_pSink = CComPtr<IUnknown>(pSink);
        *pdwCookie = m_dwNextCookie++;
        m_dwCookie = *pdwCookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override
    {
        if (m_host.call("ConnectionPoint.Unadvise", std::to_string(dwCookie)) != S_OK)
            return E_FAIL;
        // Only the cookie of the current sink is accepted; a stale cookie or no sink gives
        // CONNECT_E_NOCONNECTION, after m_host has already been told.
        if (!m_pSink || dwCookie != m_dwCookie)
            return CONNECT_E_NOCONNECTION;
        m_pSink.reset();
        return S_OK;
    }

    bool hasSink() const { return static_cast<bool>(m_pSink); }
    // The host's side of a click: Click(button, &cancel) on the sink's
    // button-events interface. S_OK when delivered.
    HRESULT click(IDispatch* pButton, bool* pbCancel)
    {
        if (!m_pSink)
            return CONNECT_E_NOCONNECTION;
        // The sink must answer the button-events interface; Click then goes through Invoke with
        // the button and a reference to the caller's cancel flag, and no result is asked for.
        CComPtr<IDispatch> pEvents = queryInterface<IDispatch>(m_pSink.get(), Office::DIID_CommandBarButtonEvents);
        if (!pEvents)
            return E_NOINTERFACE;
        return pEvents->Invoke(Office::kClickDispId, {CVariant::fromDispatch(pButton), CVariant::fromBoolRef(pbCancel)},
                               nullptr);
    }
    // Drops the sink as the host does when it ends.
    void dropSink() { m_pSink.reset(); }

protected:
    // IUnknown and IConnectionPoint map to the same pointer; any other IID gets nullptr.
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IConnectionPoint ? static_cast<IConnectionPoint*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<IUnknown> m_pSink;
    DWORD m_dwNextCookie = 7;
    DWORD m_dwCookie = 0;
};

// The one button the add-in gets back from Controls.Add; it owns its connection point, so a click
// reaches whichever sink advised through FindConnectionPoint.
class CCommandBarButton : public CDispatch<Office::ICommandBarButton, IConnectionPointContainer> {
public:
    CCommandBarButton(CHost& host) : m_host(host), m_pPoint(make<CConnectionPoint>(host)) {}

    // Each setter only reports its value to m_host under a fixed name and returns the host's
    // answer; the button keeps no state.
    HRESULT put_Style(long nStyle) override { return m_host.call("Button.Style", std::to_string(nStyle)); }
    HRESULT put_Visible(bool b) override { return m_host.call("Button.Visible", b ? "true" : "false"); }
    HRESULT put_Caption(const std::u16string& str) override { return m_host.call("Button.Caption", narrow(str)); }
    HRESULT put_Enabled(bool b) override { return m_host.call("Button.Enabled", b ? "true" : "false"); }
    HRESULT put_TooltipText(const std::u16string& str) override { return m_host.call("Button.TooltipText", narrow(str)); }
    HRESULT put_Tag(const std::u16string& str) override { return m_host.call("Button.Tag", narrow(str)); }
    HRESULT FindConnectionPoint(const IID& riid, IConnectionPoint** ppPoint) override
    {
        // Only the button-events interface has a connection point; any other IID clears the out
        // pointer and gives E_NOINTERFACE.
        if (riid != Office::DIID_CommandBarButtonEvents) {
            *ppPoint = nullptr;
            return E_NOINTERFACE;
        }
        return m_host.give("Button.FindConnectionPoint", m_pPoint, ppPoint);
    }

    CConnectionPoint& connectionPoint() { return *m_pPoint.get(); }
    // answer maps IUnknown and IDispatch to this same ICommandBarButton pointer, so it is the
    // identity sent as the Click sender.
    IDispatch* dispatch() { return static_cast<Office::ICommandBarButton*>(this); }
    // The user clicks the button.
    HRESULT click(bool* pbCancel) { return m_pPoint->click(dispatch(), pbCancel); }

protected:
    // IUnknown, IDispatch and the button IID share one pointer; IConnectionPointContainer is
    // answered from its own base.
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Office::IID_CommandBarButton)
            return static_cast<Office::ICommandBarButton*>(this);
        if (riid == IID_IConnectionPointContainer)
            return static_cast<IConnectionPointContainer*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CConnectionPoint> m_pPoint;
};

// Add ignores its arguments except to record them: every call hands out the same button it was
// built with.
class CCommandBarControls : public CDispatch<Office::ICommandBarControls> {
public:
    CCommandBarControls(CHost& host, CComPtr<CCommandBarButton> pButton) : m_host(host), m_pButton(std::move(pButton)) {}
    HRESULT Add(const CVariant& type, const CVariant& id, const CVariant& parameter, const CVariant& before,
                const CVariant& temporary, Office::ICommandBarControl** ppControl) override
    {
        // The five arguments are rendered with describe and joined by commas in parameter order,
        // so a test can compare them as one string.
        m_lastArguments = describe(type) + "," + describe(id) + "," + describe(parameter) + "," + describe(before) +
                          "," + describe(temporary);
        return m_host.give("Controls.Add", CComPtr<Office::ICommandBarControl>(m_pButton.get()), ppControl);
    }
    std::string m_lastArguments;

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Office::ICommandBarControls*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CCommandBarButton> m_pButton;
};

// get_Controls always gives the same controls collection; put_Visible is only reported to m_host.
class CCommandBar : public CDispatch<Office::ICommandBar> {
public:
    CCommandBar(CHost& host, CComPtr<CCommandBarControls> pControls) : m_host(host), m_pControls(std::move(pControls)) {}
    HRESULT get_Controls(Office::ICommandBarControls** pp) override { return m_host.give("Bar.Controls", m_pControls, pp); }
    HRESULT put_Visible(bool b) override { return m_host.call("Bar.Visible", b ? "true" : "false"); }

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Office::ICommandBar*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CCommandBarControls> m_pControls;
};

class CCommandBars : public CDispatch<Office::ICommandBars> {
public:
    CCommandBars(CHost& host, CComPtr<CCommandBar> pBar) : m_host(host), m_pBar(std::move(pBar)) {}
    // Like the controls' Add, this records the four arguments and always hands out the one bar it
    // was built with.
    HRESULT Add(const CVariant& name, const CVariant& position, const CVariant& menuBar, const CVariant& temporary,
                Office::ICommandBar** ppBar) override
    {
        m_lastArguments =
            describe(name) + "," + describe(position) + "," + describe(menuBar) + "," + describe(temporary);
        return m_host.give("CommandBars.Add", m_pBar, ppBar);
    }
    std::string m_lastArguments;

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Office::ICommandBars*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CCommandBar> m_pBar;
};

// The whole command-bar world of one host window.
struct COfficeBars {
    // Built inside out because each layer holds the next: bars hold the bar, the bar the controls,
    // the controls the button. Whatever bar and control the add-in adds, pButton is therefore the
    // one whose click reaches its sink.
    explicit COfficeBars(CHost& host)
    {
        pButton = make<CCommandBarButton>(host);
        pControls = make<CCommandBarControls>(host, pButton);
        pBar = make<CCommandBar>(host, pControls);
        pBars = make<CCommandBars>(host, pBar);
    }
    CComPtr<CCommandBarButton> pButton;
    CComPtr<CCommandBarControls> pControls;
    CComPtr<CCommandBar> pBar;
    CComPtr<CCommandBars> pBars;
};

}  // namespace fake
