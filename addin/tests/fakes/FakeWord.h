// A fake Word: the application with its command bars and active window,
// the window's selection.
#pragma once

#include "addin/hosts/WordObjectModel.h"
#include "FakeOffice.h"

namespace fake {

// A selection holding no text: WholeStory, Copy and MoveRight are only reported to m_host.
class CWordSelection : public CDispatch<Word::ISelection> {
public:
    explicit CWordSelection(CHost& host) : m_host(host) {}
    HRESULT WholeStory() override { return m_host.call("Selection.WholeStory"); }
    HRESULT Copy() override { return m_host.call("Selection.Copy"); }
    HRESULT MoveRight(const CVariant& unit, const CVariant& count, const CVariant& extend, long* pnMoved) override
    {
        // unit, count and extend are joined with commas through describe and sent with the call
        // name, so a test can check what the add-in passed.
        const HRESULT hr =
            m_host.call("Selection.MoveRight", describe(unit) + "," + describe(count) + "," + describe(extend));
        *pnMoved = m_nMoved;
        return hr;
    }
    long m_nMoved = 1;

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Word::ISelection*>(this) : nullptr;
    }

private:
    CHost& m_host;
};

// get_Selection gives the same selection on every call.
class CWordWindow : public CDispatch<Word::IWindow> {
public:
    CWordWindow(CHost& host, CComPtr<CWordSelection> pSelection) : m_host(host), m_pSelection(std::move(pSelection)) {}
    HRESULT get_Selection(Word::ISelection** pp) override { return m_host.give("Window.Selection", m_pSelection, pp); }

protected:
    void* answer(const IID& riid) override
    {
        return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<Word::IWindow*>(this) : nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CWordSelection> m_pSelection;
};

// The application shares the command bars built by COfficeBars; dispatch() is what a test passes
// to OnConnection.
class CWordApplication : public CDispatch<Word::IApplication> {
public:
    CWordApplication(CHost& host, CComPtr<CCommandBars> pBars, CComPtr<CWordWindow> pWindow)
        : m_host(host), m_pBars(std::move(pBars)), m_pWindow(std::move(pWindow))
    {
    }
    HRESULT get_CommandBars(Office::ICommandBars** pp) override { return m_host.give("Word.CommandBars", m_pBars, pp); }
    HRESULT get_ActiveWindow(Word::IWindow** pp) override { return m_host.give("Word.ActiveWindow", m_pWindow, pp); }
    IDispatch* dispatch() { return static_cast<Word::IApplication*>(this); }

protected:
    void* answer(const IID& riid) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Word::IID_Application)
            return static_cast<Word::IApplication*>(this);
        return nullptr;
    }

private:
    CHost& m_host;
    CComPtr<CCommandBars> m_pBars;
    CComPtr<CWordWindow> m_pWindow;
};

struct CWord {
    // bars is built in the initialiser list; the body then links the selection to the window and
    // the window to the application, which also takes bars.pBars.
    explicit CWord(CHost& host) : bars(host)
    {
        pSelection = make<CWordSelection>(host);
        pWindow = make<CWordWindow>(host, pSelection);
        pApplication = make<CWordApplication>(host, bars.pBars, pWindow);
    }
    COfficeBars bars;
    CComPtr<CWordSelection> pSelection;
    CComPtr<CWordWindow> pWindow;
    CComPtr<CWordApplication> pApplication;
};

}  // namespace fake
