// Our stand-in for the application framework's COM support, as much of it
// as the add-in relies on: objects with their own reference count and a
// table of the interfaces they answer, automation through a dispatch
// table, the server's lock count, and class factories by class id.
//
// An object's interfaces are facets: small members that implement one
// interface each and pass IUnknown on to the object, so that every facet
// shares the object's one reference count and identity.
//
// Threads: hosts call on their user-interface thread; the counts are
// atomic so that the platform may ask whether the server can unload from
// any thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "addin/platform/ComInterfaces.h"

class CCmdTarget;

// One interface of an object; IUnknown goes to the object.
template <class TInterface>
class CInterfaceFacet : public TInterface {
public:
    explicit CInterfaceFacet(CCmdTarget* pOwner) : m_pOwner(pOwner) {}
    CInterfaceFacet(const CInterfaceFacet&) = delete;
    CInterfaceFacet& operator=(const CInterfaceFacet&) = delete;

    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

protected:
    CCmdTarget* owner() const { return m_pOwner; }

private:
    CCmdTarget* m_pOwner;
};

// One method of an object's dispatch table.
struct CDispatchEntry {
    const char16_t* pszName;
    DISPID dispId;
};

class CCmdTarget {
public:
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    ULONG ExternalAddRef();
    // The last release runs OnFinalRelease.
    ULONG ExternalRelease();
    HRESULT ExternalQueryInterface(const IID& riid, void** ppv);

    // The object's automation interface (also its identity, IUnknown).
    IDispatch* GetIDispatch(bool bAddRef);

protected:
    // The creator holds the first reference.
    CCmdTarget();
    virtual ~CCmdTarget();

    // The interface table: the facet answering riid, or NULL. The base
    // answers IUnknown and IDispatch with the dispatch facet.
    virtual void* GetInterface(const IID& riid);
    // After the last release: frees what the object holds and deletes it.
    virtual void OnFinalRelease();

    // The dispatch table; empty in the base.
    virtual std::vector<CDispatchEntry> GetDispatchMap() const { return {}; }
    // Runs a method of the table; the base knows none.
    virtual HRESULT InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult);

private:
    class XDispatch : public CInterfaceFacet<IDispatch> {
    public:
        using CInterfaceFacet::CInterfaceFacet;
        HRESULT GetTypeInfoCount(unsigned* pnCount) override;
        HRESULT GetTypeInfo(unsigned nIndex, IUnknown** ppTypeInfo) override;
        HRESULT GetIDsOfNames(const std::u16string& strName, DISPID* pDispId) override;
        HRESULT Invoke(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult) override;
    };

    std::atomic<ULONG> m_nRef{1};
    XDispatch m_xDispatch{this};
};

template <class TInterface>
HRESULT CInterfaceFacet<TInterface>::QueryInterface(const IID& riid, void** ppv)
{
    return m_pOwner->ExternalQueryInterface(riid, ppv);
}

template <class TInterface>
ULONG CInterfaceFacet<TInterface>::AddRef()
{
    return m_pOwner->ExternalAddRef();
}

template <class TInterface>
ULONG CInterfaceFacet<TInterface>::Release()
{
    return m_pOwner->ExternalRelease();
}

// The server's lock count: objects that keep the module loaded while they
// live, and hosts' locks on class factories.
class CServerLock {
public:
    static void lockApp();
    static void unlockApp();
    static void lockFactory();
    static void unlockFactory();
    // True when neither objects nor factory locks are alive.
    static bool canUnload();
    static long objectCount();
    static long factoryLockCount();
};

// Locks the server for the lifetime of the object that holds it.
class CServerLockHolder {
public:
    CServerLockHolder() { CServerLock::lockApp(); }
    ~CServerLockHolder() { CServerLock::unlockApp(); }
    CServerLockHolder(const CServerLockHolder&) = delete;
    CServerLockHolder& operator=(const CServerLockHolder&) = delete;
};

// The class factory of one creatable class: a new object per request, any
// number of requests. Factories live as long as the module; their own
// references count nothing.
class COleObjectFactory : public IClassFactory {
public:
    using Creator = std::function<CCmdTarget*()>;

    COleObjectFactory(const CLSID& clsid, const char* pszProgId, Creator create);
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    const CLSID& getClassId() const { return m_clsid; }
    const char* getProgId() const { return m_pszProgId; }

    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // No aggregation; the object is asked for riid and handed over with
    // the one reference the caller gets.
    HRESULT CreateInstance(IUnknown* pOuter, const IID& riid, void** ppv) override;
    HRESULT LockServer(bool bLock) override;

private:
    CLSID m_clsid;
    const char* m_pszProgId;
    Creator m_create;
};
