// The add-in's module: prepared once when a host first calls into it
// (the toolkit initialised, the class factories registered), ended when
// the host unloads it. It serves the four creatable classes by class id,
// tells whether it may be unloaded, and registers its classes in the
// user's classes root:
//   <ProgID>                          <ProgID>
//   <ProgID>\CLSID                    {class id}
//   CLSID\{class id}                  <ProgID>
//   CLSID\{class id}\ProgID           <ProgID>
//   CLSID\{class id}\InprocServer32   the library's full path
// (the type library and the hosts' add-in entries are the installer's).
//
// One instance per process, made on first use and ended with the module:
// when the host unloads the library, or when the process ends with it
// still loaded, before the toolkit's own static objects are gone.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "addin/platform/CmdTarget.h"

class CQuorvelCOMServerApp {
public:
    static constexpr const char* kAppName = "Quorvel";
    static constexpr const char* kVendorName = "Velmora";

    static CQuorvelCOMServerApp& get();
    // Called once when the shared library is loaded: the module then ends
    // itself (endModule) when it is unloaded or the process ends.
    static void endWithModule();
    // Ends what the module started and frees the instance. The test
    // programs, which link the add-in's code, call it after their last test.
    static void endModule();

    // Runs InitInstance the first time; its result every time.
    bool ensureInitialized();
    bool InitInstance();
    // Ends what InitInstance started (the toolkit's matching uninitialise).
    int ExitInstance();
    // The module is being unloaded: ExitInstance when it was prepared.
    void unloadModule();

    HRESULT getClassObject(const CLSID* pClsid, const IID* pIid, void** ppv);
    static HRESULT canUnloadNow();
    HRESULT registerServer();
    HRESULT unregisterServer();

    const std::vector<std::unique_ptr<COleObjectFactory>>& getFactories() const { return m_factories; }
    // The full path of the file holding the add-in's code.
    static wxString getModulePath();

private:
    CQuorvelCOMServerApp() = default;
    static CQuorvelCOMServerApp*& instance();

    std::once_flag m_initOnce;
    bool m_bInitialized = false;
    bool m_bToolkitInitialized = false;
    std::vector<std::unique_ptr<COleObjectFactory>> m_factories;
};
