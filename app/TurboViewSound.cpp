#include "app/TurboViewSound.h"

#include <dlfcn.h>

namespace {

// The media framework is looked up at run time (the toolkit's media
// library brings it), so the build needs none of its headers.
bool lookUpPlayer()
{
    void* pLibrary = dlopen("libgstreamer-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!pLibrary)
        pLibrary = dlopen("libgstreamer-1.0.so.0", RTLD_LAZY);
    if (!pLibrary)
        return false;
    using CInitCheck = int (*)(int*, char***, void**);
    using CFactoryFind = void* (*)(const char*);
    using CObjectUnref = void (*)(void*);
    auto pInitCheck = reinterpret_cast<CInitCheck>(dlsym(pLibrary, "gst_init_check"));
    auto pFactoryFind = reinterpret_cast<CFactoryFind>(dlsym(pLibrary, "gst_element_factory_find"));
    auto pObjectUnref = reinterpret_cast<CObjectUnref>(dlsym(pLibrary, "gst_object_unref"));
    bool bFound = false;
    if (pInitCheck && pFactoryFind && pObjectUnref && pInitCheck(nullptr, nullptr, nullptr)) {
        if (void* pFactory = pFactoryFind("playbin")) {
            bFound = true;
            pObjectUnref(pFactory);
        }
    }
    // The library stays loaded: the toolkit's media control uses it.
    return bFound;
}

}  // namespace

bool CTurboViewSound::canPlay()
{
    static const bool s_bCanPlay = lookUpPlayer();
    return s_bCanPlay;
}
