// Key texts in menus that are only for the reader's eyes ("Left Arrow",
// "Spacebar": keys that the paragraph view reads itself). The toolkit
// would either drop such a text or, once it could read it, make it an
// accelerator that takes the key from whichever view has the focus. On
// GTK the item's accelerator label can show a key without any
// accelerator behind it; the functions are looked up in the running
// toolkit, so a port without them simply shows the label alone.
#include <dlfcn.h>

#include <wx/menu.h>

#include "app/MainFrameCommandTable.h"
#include "app/MainFrameMenuBar.h"

namespace {

// X key symbols and GDK modifier bits (stable values of the protocol).
const unsigned kKeyLeft = 0xff51;
const unsigned kKeyRight = 0xff53;
const unsigned kKeySpace = 0x20;
const unsigned kControlMask = 1u << 2;
const unsigned kAltMask = 1u << 3;

using CGetChild = void* (*)(void*);
using CSetAccel = void (*)(void*, unsigned, unsigned);
using CGetType = unsigned long (*)();
using CIsA = int (*)(void*, unsigned long);

}  // namespace

bool CMainFrameMenuBar::parseDisplayKeyText(const wxString& strKeys, unsigned& uKey, unsigned& uModifiers)
{
    uModifiers = 0;
    wxString strRest = strKeys;
    for (;;) {
        if (strRest.StartsWith("Ctrl+", &strRest))
            uModifiers |= kControlMask;
        else if (strRest.StartsWith("Alt+", &strRest))
            uModifiers |= kAltMask;
        else
            break;
    }
    if (strRest == "Left Arrow")
        uKey = kKeyLeft;
    else if (strRest == "Right Arrow")
        uKey = kKeyRight;
    else if (strRest == "Spacebar")
        uKey = kKeySpace;
    else
        return false;
    return true;
}

int CMainFrameMenuBar::showDisplayKeyTexts(wxMenuBar* pMenuBar, bool bDebugMenu) const
{
    if (!pMenuBar)
        return 0;
    const auto getChild = reinterpret_cast<CGetChild>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    const auto setAccel = reinterpret_cast<CSetAccel>(dlsym(RTLD_DEFAULT, "gtk_accel_label_set_accel"));
    const auto getType = reinterpret_cast<CGetType>(dlsym(RTLD_DEFAULT, "gtk_accel_label_get_type"));
    const auto isA = reinterpret_cast<CIsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    if (!getChild || !setAccel || !getType || !isA)
        return 0;
    int nShown = 0;
    for (const CMenuDefinition& menu : getMenuDefinitions(bDebugMenu)) {
        for (const CMenuEntry& entry : menu.m_entries) {
            if (entry.m_nIndex < 0 || entry.m_strLabel.Find('\t') == wxNOT_FOUND ||
                hasToolkitAccelerator(entry.m_strLabel))
                continue;
            unsigned uKey = 0, uModifiers = 0;
            if (!parseDisplayKeyText(entry.m_strLabel.AfterFirst('\t'), uKey, uModifiers))
                continue;
            wxMenuItem* pItem = pMenuBar->FindItem(CMainFrameCommandTable::getMenuCommandId(entry.m_nIndex));
#ifdef __WXGTK__
            void* pWidget = pItem ? static_cast<void*>(pItem->GetMenuItem()) : nullptr;
#else
            void* pWidget = nullptr;
#endif
            void* pLabel = pWidget ? getChild(pWidget) : nullptr;
            if (!pLabel || !isA(pLabel, getType()))
                continue;
            setAccel(pLabel, uKey, uModifiers);
            ++nShown;
        }
    }
    return nShown;
}
