/*
 * Runs the module's single process-wide instance. The exported entry points reach it through
 * get(), and its first real use runs InitInstance once; that initialises the toolkit and builds
 * the four class factories that getClassObject searches by class id. registerServer and
 * unregisterServer load the classes-root store, change the ProgID and CLSID keys of every factory,
 * and save the store only when every change went through. endModule undoes the start through
 * unloadModule and ExitInstance and frees the instance, either from the exit handler that
 * ensureInitialized installs or from a direct call.
 */
#include "addin/QuorvelCOMServerApp.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

#include <wx/app.h>
#include <wx/init.h>

#include "addin/ClassesRootFile.h"
#include "addin/GenericUtils.h"
#include "addin/IExplorerCmdTarget.h"
#include "addin/MSWordCmdTarget.h"
#include "addin/OutlookCmdTarget.h"
#include "addin/ServerClasses.h"

namespace {
// Builds a class's key under CLSID, "CLSID\" followed by the class id as guidToString writes it.
// Registration and unregistration both use it, so they name the same key.
wxString clsidKey(const COleObjectFactory& factory)
{
    return "CLSID\\" + wxString(guidToString(factory.getClassId()));
}

// Set by endWithModule; ensureInitialized reads it at the first initialisation to decide whether
// to install the exit handler.
bool s_bEndWithModule = false;
}  // namespace

// Returns a reference to the pointer so that endModule can set it to null after deleting the
// instance.
CQuorvelCOMServerApp*& CQuorvelCOMServerApp::instance()
{
    // Never destroyed as a static object: the module ends it itself.
    static CQuorvelCOMServerApp* s_pApp = new CQuorvelCOMServerApp;
    return s_pApp;
}

CQuorvelCOMServerApp& CQuorvelCOMServerApp::get() { return *instance(); }

void CQuorvelCOMServerApp::endWithModule() { s_bEndWithModule = true; }

// A second call finds the pointer null and returns at once, so the module is ended and freed at
// most once.
void CQuorvelCOMServerApp::endModule()
{
    CQuorvelCOMServerApp*& pApp = instance();
    if (!pApp)
        return;
    pApp->unloadModule();
    delete pApp;
    pApp = nullptr;
}

bool CQuorvelCOMServerApp::ensureInitialized()
{
    // call_once runs the initialisation a single time even when calls come in from several
    // threads; every later call only reads the stored result.
    std::call_once(m_initOnce, [this] {
        m_bInitialized = InitInstance();
        // An exit handler of the library runs when the host unloads it, and
        // at the process's end before the static objects made earlier (the
        // toolkit's among them) are destroyed: a library destructor would
        // run only after them and end the toolkit on freed state.
        if (s_bEndWithModule)
            std::atexit(&CQuorvelCOMServerApp::endModule);
    });
    return m_bInitialized;
}

bool CQuorvelCOMServerApp::InitInstance()
{
    // A counted initialisation: a host of the same toolkit keeps its own
    // application object and names, and only the first call does the work.
    const bool bHostHasToolkit = wxAppConsole::GetInstance() != nullptr;
    m_bToolkitInitialized = wxInitialize();
    // The host's state is read before wxInitialize, so the names are set only when the host had no
    // application object and one exists now; a host's own names are never overwritten.
    if (m_bToolkitInitialized && !bHostHasToolkit && wxAppConsole::GetInstance()) {
        wxAppConsole::GetInstance()->SetAppName(kAppName);
        wxAppConsole::GetInstance()->SetVendorName(kVendorName);
    }

    using namespace QuorvelCOMServer;
    // Clearing first keeps the list at four factories even if InitInstance runs again.
    m_factories.clear();
    m_factories.push_back(
        std::make_unique<COleObjectFactory>(CLSID_GenericUtils, kProgIdGenericUtils, &CGenericUtils::create));
    m_factories.push_back(std::make_unique<COleObjectFactory>(CLSID_IExplorerCmdTarget, kProgIdIExplorerCmdTarget,
                                                              &CIExplorerCmdTarget::create));
    m_factories.push_back(std::make_unique<COleObjectFactory>(CLSID_MSWordCmdTarget, kProgIdMSWordCmdTarget,
                                                              &CMSWordCmdTarget::create));
    m_factories.push_back(std::make_unique<COleObjectFactory>(CLSID_OutlookCmdTarget, kProgIdOutlookCmdTarget,
                                                              &COutlookCmdTarget::create));
    return true;
}

int CQuorvelCOMServerApp::ExitInstance()
{
    // The flag is cleared before uninitialising, so a second call does not undo the toolkit's
    // count twice.
    if (m_bToolkitInitialized) {
        m_bToolkitInitialized = false;
        wxUninitialize();
    }
    return 0;
}

void CQuorvelCOMServerApp::unloadModule()
{
    if (m_bInitialized)
        ExitInstance();
    // The factories are dropped even when initialisation never ran.
    m_factories.clear();
}

HRESULT CQuorvelCOMServerApp::getClassObject(const CLSID* pClsid, const IID* pIid, void** ppv)
{
    // *ppv is set to null before the argument checks, so the caller sees null on every failure. A
    // class id that none of the factories has gives CLASS_E_CLASSNOTAVAILABLE.
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!pClsid || !pIid)
        return E_INVALIDARG;
    if (!ensureInitialized())
        return CLASS_E_CLASSNOTAVAILABLE;
    for (const auto& pFactory : m_factories) {
        if (pFactory->getClassId() == *pClsid)
            return pFactory->QueryInterface(*pIid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_OK only while CServerLock counts no object and no factory lock.
HRESULT CQuorvelCOMServerApp::canUnloadNow() { return CServerLock::canUnload() ? S_OK : S_FALSE; }

wxString CQuorvelCOMServerApp::getModulePath()
{
    Dl_info info;
    // dladdr on one of this library's own functions names the file that function was loaded from,
    // not the host's executable. realpath then makes the path absolute and resolves symbolic
    // links.
    if (::dladdr(reinterpret_cast<void*>(&CQuorvelCOMServerApp::getModulePath), &info) == 0 || !info.dli_fname)
        return wxString();
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved))
        return wxString();
    return wxString(resolved, *wxConvFileName);
}

HRESULT CQuorvelCOMServerApp::registerServer()
{
    if (!ensureInitialized())
        return SELFREG_E_CLASS;
    const wxString strModule = getModulePath();
    CClassesRootFile store;
    // An empty module path would register an unusable InprocServer32 value, so registration stops
    // before the store is changed.
    if (strModule.empty() || !store.load())
        return SELFREG_E_CLASS;
    for (const auto& pFactory : m_factories) {
        const wxString strProgId = pFactory->getProgId();
        const wxString strClsid = guidToString(pFactory->getClassId());
        const wxString strClsidKey = clsidKey(*pFactory);
        // For ProgID P and class id C this sets P = P, P\CLSID = C, CLSID\C = P, CLSID\C\ProgID =
        // P and CLSID\C\InprocServer32 = the module path. The && chain stops at the first failed
        // write.
        const bool bOk = store.setValue(strProgId, strProgId) && store.setValue(strProgId + "\\CLSID", strClsid) &&
                         store.setValue(strClsidKey, strProgId) &&
                         store.setValue(strClsidKey + "\\ProgID", strProgId) &&
                         store.setValue(strClsidKey + "\\InprocServer32", strModule);
        // A failed write returns before save is called.
        if (!bOk)
            return SELFREG_E_CLASS;
    }
    return store.save() ? S_OK : SELFREG_E_CLASS;
}

HRESULT CQuorvelCOMServerApp::unregisterServer()
{
    if (!ensureInitialized())
        return SELFREG_E_CLASS;
    CClassesRootFile store;
    if (!store.load())
        return SELFREG_E_CLASS;
    bool bChanged = false;
    for (const auto& pFactory : m_factories) {
        // Each factory owns two top-level keys: its ProgID and its CLSID key. Only keys that exist
        // are deleted, and bChanged records whether any was.
        for (const wxString& strKey : {wxString(pFactory->getProgId()), clsidKey(*pFactory)}) {
            if (store.hasKey(strKey)) {
                store.deleteKey(strKey);
                bChanged = true;
            }
        }
    }
    // Nothing of ours there: the store is left untouched (or not created).
    if (!bChanged)
        return S_OK;
    return store.save() ? S_OK : SELFREG_E_CLASS;
}
