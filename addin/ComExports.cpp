// The library's entry points; each prepares the module on its first use
// (what the platform does when a library is loaded).
#include "addin/QuorvelCOMServer.h"
#include "addin/QuorvelCOMServerApp.h"

HRESULT DllGetClassObject(const CLSID* pClsid, const IID* pIid, void** ppv)
{
    return CQuorvelCOMServerApp::get().getClassObject(pClsid, pIid, ppv);
}

HRESULT DllCanUnloadNow() { return CQuorvelCOMServerApp::canUnloadNow(); }

HRESULT DllRegisterServer() { return CQuorvelCOMServerApp::get().registerServer(); }

HRESULT DllUnregisterServer() { return CQuorvelCOMServerApp::get().unregisterServer(); }
