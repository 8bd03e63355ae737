// Holds one reference to an interface and releases it when it goes.
#pragma once

#include <utility>

#include "addin/platform/ComInterfaces.h"

template <class T>
class CComPtr {
public:
    CComPtr() = default;
    // Adds a reference of its own.
    explicit CComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
    CComPtr(CComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~CComPtr() { reset(); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Takes over a reference the caller already holds.
    void attach(T* p)
    {
        reset();
        m_p = p;
    }
    // Gives up the reference to the caller.
    T* detach() { return std::exchange(m_p, nullptr); }
    // For out-parameters: releases what is held and gives the slot.
    T** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

private:
    T* m_p = nullptr;
};

// Asks p for the interface riid (of type U); an empty pointer on failure.
template <class U, class T>
CComPtr<U> queryInterface(T* p, const IID& riid, HRESULT* phr = nullptr)
{
    CComPtr<U> result;
    HRESULT hr = E_POINTER;
    if (p)
        hr = p->QueryInterface(riid, result.putVoid());
    // A failing answer must leave NULL; whatever it left is not ours.
    if (hrFailed(hr))
        result.detach();
    if (phr)
        *phr = hr;
    return result;
}
