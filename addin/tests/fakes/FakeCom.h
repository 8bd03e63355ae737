// Fake host objects for the add-in's tests: reference counts that a test
// can check, one call log per scenario, and faults that a test can put on
// any call (a failure code, an empty answer, or a thrown exception).
// Only the standard library: the test host that loads the add-in like a
// real host uses them too.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/platform/ComPtr.h"

namespace fake {

enum class EFault { eNone, eFail, eNull, eThrow };

// The log and the faults of one scenario.
class CHost {
public:
    void setFault(const std::string& strCall, EFault eFault) { m_faults[strCall] = eFault; }

    // Records the call and gives its fault; eThrow throws here.
    EFault enter(const std::string& strCall, const std::string& strDetail = std::string())
    {
        m_calls.push_back(strDetail.empty() ? strCall : strCall + "(" + strDetail + ")");
        const auto it = m_faults.find(strCall);
        const EFault eFault = it == m_faults.end() ? EFault::eNone : it->second;
        if (eFault == EFault::eThrow)
            throw std::runtime_error("host failure in " + strCall);
        return eFault;
    }

    // A call without a result.
    HRESULT call(const std::string& strCall, const std::string& strDetail = std::string())
    {
        return enter(strCall, strDetail) == EFault::eFail ? E_FAIL : S_OK;
    }

    // A call that hands out an object (with a reference for the caller).
    template <class T, class U>
    HRESULT give(const std::string& strCall, const CComPtr<U>& pObject, T** ppOut)
    {
        *ppOut = nullptr;
        switch (enter(strCall)) {
        case EFault::eFail:
            return E_FAIL;
        case EFault::eNull:
            return S_OK;
        default:
            break;
        }
        if (pObject) {
            *ppOut = pObject.get();
            (*ppOut)->AddRef();
        }
        return S_OK;
    }

    // A call that gives a value.
    template <class T>
    HRESULT value(const std::string& strCall, const T& value, T* pOut)
    {
        if (enter(strCall) == EFault::eFail)
            return E_FAIL;
        *pOut = value;
        return S_OK;
    }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    bool called(const std::string& strCall) const
    {
        for (const std::string& str : m_calls) {
            if (str == strCall || str.rfind(strCall + "(", 0) == 0)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_calls;
    std::map<std::string, EFault> m_faults;
};

// How many fakes live: a test that ends with a non-zero count found a
// reference the add-in did not give back.
inline int& liveObjects()
{
    static int s_nLive = 0;
    return s_nLive;
}

inline std::string describe(const CVariant& v)
{
    switch (v.type()) {
    case CVariant::EType::Empty: return "empty";
    case CVariant::EType::Missing: return "missing";
    case CVariant::EType::Bool: return v.boolValue() ? "B:true" : "B:false";
    case CVariant::EType::Short: return "I2:" + std::to_string(v.intValue());
    case CVariant::EType::Long: return "I4:" + std::to_string(v.intValue());
    case CVariant::EType::String: return "S:" + std::string(v.stringValue().begin(), v.stringValue().end());
    case CVariant::EType::Dispatch: return "dispatch";
    case CVariant::EType::BoolRef: return "bool&";
    }
    return "?";
}

// ASCII only; the tests' texts that go through here are ASCII.
inline std::string narrow(const std::u16string& str) { return std::string(str.begin(), str.end()); }
inline std::u16string widen(const std::string& str) { return std::u16string(str.begin(), str.end()); }

// IUnknown for fakes of one or more interfaces. A fake is made with new
// and held through CComPtr from the start.
template <class... Interfaces>
class CUnknown : public Interfaces... {
public:
    CUnknown() { ++liveObjects(); }
    virtual ~CUnknown() { --liveObjects(); }
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    HRESULT QueryInterface(const IID& riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = m_refused.count(guidToString(riid)) ? nullptr : answer(riid);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        const ULONG nLeft = --m_nRef;
        if (nLeft == 0)
            delete this;
        return nLeft;
    }

    ULONG refCount() const { return m_nRef; }
    // The fake will not answer that interface.
    void refuse(const IID& riid) { m_refused.insert(guidToString(riid)); }

protected:
    virtual void* answer(const IID& riid) = 0;

private:
    ULONG m_nRef = 0;
    std::set<std::string> m_refused;
};

// IDispatch for fakes whose interfaces are automation interfaces.
template <class... Interfaces>
class CDispatch : public CUnknown<Interfaces...> {
public:
    HRESULT GetTypeInfoCount(unsigned* pnCount) override
    {
        *pnCount = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(unsigned, IUnknown** pp) override
    {
        *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(const std::u16string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, const std::vector<CVariant>&, CVariant*) override { return DISP_E_MEMBERNOTFOUND; }
};

template <class T, class... Args>
CComPtr<T> make(Args&&... args)
{
    return CComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace fake
