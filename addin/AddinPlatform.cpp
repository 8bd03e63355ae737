/*
 * Keeps one process-wide pointer per platform service, each starting at a static default instance,
 * and hands out references through CAddinPlatform. Each setter swaps the pointer and returns the
 * previous one, falling back to the default on null, so a test can install its own service and
 * later restore what it got back. CXdgUserFolders resolves its folders from the environment on
 * every call, with the home folder as the fallback.
 */
#include "addin/AddinPlatform.h"

#include <pwd.h>
#include <unistd.h>

#include <wx/log.h>
#include <wx/utils.h>

#include "addin/DetachedLauncher.h"

namespace {
CLogMessageSink g_defaultSink;
CDetachedLauncher g_defaultLauncher;
CXdgUserFolders g_defaultFolders;

IAddinMessageSink* g_pSink = &g_defaultSink;
IAddinProcessLauncher* g_pLauncher = &g_defaultLauncher;
IAddinUserFolders* g_pFolders = &g_defaultFolders;

template <class T>
T* install(T*& pSlot, T* pNew, T* pDefault)
{
    T* pOld = pSlot;
    // Null restores the default, so a slot is never null and the accessors can dereference it
    // without a check.
    pSlot = pNew ? pNew : pDefault;
    return pOld;
}

wxString homeFolder()
{
    wxString strHome;
    // An empty or relative HOME is ignored in favour of the account's entry.
    if (wxGetEnv("HOME", &strHome) && wxIsAbsolutePath(strHome))
        return strHome;
    // The account's home when the environment has none.
    if (const passwd* pEntry = ::getpwuid(::getuid()); pEntry && pEntry->pw_dir && pEntry->pw_dir[0] == '/')
        return wxString(pEntry->pw_dir, *wxConvFileName);
    return wxString();
}
}  // namespace

IAddinMessageSink& CAddinPlatform::messages() { return *g_pSink; }
IAddinProcessLauncher& CAddinPlatform::launcher() { return *g_pLauncher; }
IAddinUserFolders& CAddinPlatform::folders() { return *g_pFolders; }

IAddinMessageSink* CAddinPlatform::setMessageSink(IAddinMessageSink* pSink)
{
    return install<IAddinMessageSink>(g_pSink, pSink, &g_defaultSink);
}

IAddinProcessLauncher* CAddinPlatform::setLauncher(IAddinProcessLauncher* pLauncher)
{
    return install<IAddinProcessLauncher>(g_pLauncher, pLauncher, &g_defaultLauncher);
}

IAddinUserFolders* CAddinPlatform::setUserFolders(IAddinUserFolders* pFolders)
{
    return install<IAddinUserFolders>(g_pFolders, pFolders, &g_defaultFolders);
}

void CAddinPlatform::showMessage(const wxString& strText) { messages().showMessage(strText); }

void CLogMessageSink::showMessage(const wxString& strText) { wxLogError("%s", strText); }

wxString CXdgUserFolders::folderOf(const char* pszVariable, const char* pszDefaultBelowHome)
{
    wxString strDir;
    if (wxGetEnv(pszVariable, &strDir) && wxIsAbsolutePath(strDir)) {
        // Trailing slashes are trimmed but a lone "/" is kept, so "/cfg//" gives "/cfg".
        while (strDir.length() > 1 && strDir.EndsWith("/"))
            strDir.RemoveLast();
        return strDir;
    }
    const wxString strHome = homeFolder();
    // A relative variable also falls through to the default below home, such as ~/.config; without
    // a home the result is empty.
    return strHome.empty() ? wxString() : strHome + "/" + pszDefaultBelowHome;
}

wxString CXdgUserFolders::getConfigHome() { return folderOf("XDG_CONFIG_HOME", ".config"); }

wxString CXdgUserFolders::getDataHome() { return folderOf("XDG_DATA_HOME", ".local/share"); }
