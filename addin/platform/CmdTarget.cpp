/*
 * Gives the add-in's automation objects their reference counting and name-based dispatch, and
 * supplies the class factories that hosts receive from the module. An object's IDispatch is the
 * embedded m_xDispatch, which forwards name lookups to the owner's dispatch map and calls to its
 * InvokeDispatch. Two process-wide counters, one for live objects and one for factory locks, are
 * shared by every object and factory; canUnload reports true only when both are zero. A factory
 * builds an object through its creator and hands the caller one reference to the requested
 * interface.
 */
#include "addin/platform/CmdTarget.h"

#include <new>

namespace {
// Changed only through CServerLock; canUnload reads both counters.
std::atomic<long> g_nObjectLocks{0};
std::atomic<long> g_nFactoryLocks{0};
}  // namespace

CCmdTarget::CCmdTarget() = default;

CCmdTarget::~CCmdTarget() = default;

ULONG CCmdTarget::ExternalAddRef() { return ++m_nRef; }

ULONG CCmdTarget::ExternalRelease()
{
    // The count is copied to a local before OnFinalRelease may delete the object, so nothing of
    // the freed object is read afterwards.
    const ULONG nLeft = --m_nRef;
    if (nLeft == 0)
        OnFinalRelease();
    return nLeft;
}

// A reference is added only when GetInterface finds a pointer; on E_NOINTERFACE *ppv stays null.
HRESULT CCmdTarget::ExternalQueryInterface(const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = GetInterface(riid);
    if (!*ppv)
        return E_NOINTERFACE;
    ExternalAddRef();
    return S_OK;
}

// Without bAddRef the caller only borrows the pointer and must not release it.
IDispatch* CCmdTarget::GetIDispatch(bool bAddRef)
{
    if (bAddRef)
        ExternalAddRef();
    return &m_xDispatch;
}

void* CCmdTarget::GetInterface(const IID& riid)
{
    // IUnknown and IDispatch get the same pointer, the embedded dispatch object.
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        return static_cast<IDispatch*>(&m_xDispatch);
    return nullptr;
}

// Once ExternalRelease has returned 0, the object is gone and callers must not touch it.
void CCmdTarget::OnFinalRelease() { delete this; }

// The base class has no members, so every dispatch id is unknown until a derived class handles it.
HRESULT CCmdTarget::InvokeDispatch(DISPID, const std::vector<CVariant>&, CVariant*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(unsigned* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    // No type information: the dispatch table is all there is.
    *pnCount = 0;
    return S_OK;
}

HRESULT CCmdTarget::XDispatch::GetTypeInfo(unsigned, IUnknown** ppTypeInfo)
{
    if (ppTypeInfo)
        *ppTypeInfo = nullptr;
    return E_NOTIMPL;
}

// For example, "startquorvel" and "STARTQUORVEL" both match an entry named "StartQuorvel" and
// return its id. Only ASCII letters are folded, entries of another length are skipped at once, and
// the first match in the map wins.
HRESULT CCmdTarget::XDispatch::GetIDsOfNames(const std::u16string& strName, DISPID* pDispId)
{
    if (!pDispId)
        return E_POINTER;
    // Automation names compare without regard to case.
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; };
    for (const CDispatchEntry& entry : owner()->GetDispatchMap()) {
        const std::u16string strEntry = entry.pszName;
        if (strEntry.size() != strName.size())
            continue;
        bool bSame = true;
        for (std::size_t i = 0; i < strName.size() && bSame; ++i)
            bSame = lower(strEntry[i]) == lower(strName[i]);
        if (bSame) {
            *pDispId = entry.dispId;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult)
{
    // No exception leaves Invoke: an allocation failure becomes E_OUTOFMEMORY and any other
    // exception E_FAIL.
    try {
        return owner()->InvokeDispatch(dispId, args, pResult);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void CServerLock::lockApp() { ++g_nObjectLocks; }
void CServerLock::unlockApp() { --g_nObjectLocks; }
void CServerLock::lockFactory() { ++g_nFactoryLocks; }
void CServerLock::unlockFactory() { --g_nFactoryLocks; }
// Unloading is allowed only when no object is counted and no LockServer(true) call is outstanding.
bool CServerLock::canUnload() { return g_nObjectLocks == 0 && g_nFactoryLocks == 0; }
long CServerLock::objectCount() { return g_nObjectLocks; }
long CServerLock::factoryLockCount() { return g_nFactoryLocks; }

COleObjectFactory::COleObjectFactory(const CLSID& clsid, const char* pszProgId, Creator create)
    : m_clsid(clsid), m_pszProgId(pszProgId), m_create(std::move(create))
{
}

HRESULT COleObjectFactory::QueryInterface(const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The factory answers IUnknown and IClassFactory with itself and changes no count here.
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* pOuter, const IID& riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Aggregation is refused, so an object never delegates to an outer object.
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    CCmdTarget* pObject = nullptr;
    try {
        pObject = m_create();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // A creator that returns null is reported as out of memory.
    if (!pObject)
        return E_OUTOFMEMORY;
    // On success the query adds the caller's reference, so the object survives the release below
    // holding that reference.
    const HRESULT hr = pObject->ExternalQueryInterface(riid, ppv);
    // The creator's reference goes; a failed request deletes the object.
    pObject->ExternalRelease();
    return hr;
}

HRESULT COleObjectFactory::LockServer(bool bLock)
{
    // Each LockServer(true) must be matched by a LockServer(false) before canUnloadNow can answer
    // S_OK.
    if (bLock)
        CServerLock::lockFactory();
    else
        CServerLock::unlockFactory();
    return S_OK;
}
