// The entry points of the shared library QuorvelCOMServer, as a host looks
// them up by name after loading it:
//   DllGetClassObject    the class factory of a class id (IClassFactory)
//   DllCanUnloadNow      S_OK when nothing keeps the library loaded
//   DllRegisterServer    writes the classes into the user's classes root
//   DllUnregisterServer  removes them again
// The functions take pointers where the platform passes references.
#pragma once

#include "addin/platform/ComTypes.h"

#define QV_ADDIN_EXPORT extern "C" __attribute__((visibility("default")))

QV_ADDIN_EXPORT HRESULT DllGetClassObject(const CLSID* pClsid, const IID* pIid, void** ppv);
QV_ADDIN_EXPORT HRESULT DllCanUnloadNow();
QV_ADDIN_EXPORT HRESULT DllRegisterServer();
QV_ADDIN_EXPORT HRESULT DllUnregisterServer();

using PFN_DllGetClassObject = HRESULT (*)(const CLSID*, const IID*, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
