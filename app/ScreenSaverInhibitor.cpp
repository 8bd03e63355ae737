/*
 * Holds the screen saver off through an ordered chain of ways: two D-Bus services, each over a
 * private connection to the session bus, and the X server's screen-saver extension. The chain
 * remembers which member took hold and sends the release only to that member. A D-Bus member
 * connects on its first inhibit and keeps the cookie and object path the service answered with. It
 * closes its connection whenever a call fails, since the service ends a hold together with its
 * connection. Every call waits synchronously, bounded by kCallTimeoutMs.
 */
#include "app/ScreenSaverInhibitor.h"

#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>
#include <wx/utils.h>

namespace {
const char* const kFreedesktopName = "org.freedesktop.ScreenSaver";
const char* const kFreedesktopPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
const char* const kGnomeName = "org.gnome.SessionManager";
const char* const kGnomePath = "/org/gnome/SessionManager";
// The session manager's flag for "do not mark the session idle".
const guint32 kGnomeInhibitIdle = 8;

// One synchronous call; its reply, or NULL.
GVariant* callMethod(GDBusConnection* pConnection, const char* pszName, const char* pszPath,
                     const char* pszInterface, const char* pszMethod, GVariant* pParameters,
                     const GVariantType* pReplyType)
{
    GError* pError = nullptr;
    GVariant* pReply = g_dbus_connection_call_sync(pConnection, pszName, pszPath, pszInterface, pszMethod,
                                                   pParameters, pReplyType, G_DBUS_CALL_FLAGS_NONE,
                                                   CDBusScreenSaverInhibitor::kCallTimeoutMs, nullptr, &pError);
    // The error's details are dropped: callers go by a NULL reply alone, which covers a missing
    // service or method, a timeout and a closed bus.
    if (pError)
        g_error_free(pError);
    return pReply;
}

bool isSocket(const wxString& strPath)
{
    struct stat info;
    // A plain file or a missing path fails, so no address is offered for a bus socket that is not
    // there.
    return ::stat(strPath.fn_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

_XDisplay* x11Display()
{
    const wxDisplayInfo info = wxGetDisplayInfo();
    // NULL on any other display type, which makes the X11 way report failure.
    return info.type == wxDisplayX11 ? static_cast<_XDisplay*>(info.dpy) : nullptr;
}

bool x11ScreenSaverSuspend(bool bSuspend)
{
    Display* pDisplay = x11Display();
    if (!pDisplay)
        return false;
    // The version is compared as a pair: 1.0 fails the check below, while 1.1 and 2.0 pass.
    int nEventBase = 0;
    int nErrorBase = 0;
    int nMajor = 0;
    int nMinor = 0;
    // Suspending came with version 1.1 of the extension.
    if (!XScreenSaverQueryExtension(pDisplay, &nEventBase, &nErrorBase) ||
        !XScreenSaverQueryVersion(pDisplay, &nMajor, &nMinor) || (nMajor < 1 || (nMajor == 1 && nMinor < 1)))
        return false;
    XScreenSaverSuspend(pDisplay, bSuspend ? True : False);
    // Xlib buffers requests, so without the flush the suspension could stay queued.
    XFlush(pDisplay);
    return true;
}
}  // namespace

CScreenSaverInhibitorBase::~CScreenSaverInhibitorBase() = default;

// ---- CScreenSaverInhibitorChain

void CScreenSaverInhibitorChain::add(std::unique_ptr<CScreenSaverInhibitorBase> pInhibitor)
{
    if (pInhibitor)
        m_inhibitors.push_back(std::move(pInhibitor));
}

bool CScreenSaverInhibitorChain::inhibit()
{
    // Already held by one member: nothing is asked again, so repeated inhibits never stack holds.
    if (m_pActive)
        return true;
    for (const auto& pInhibitor : m_inhibitors) {
        // The first member that succeeds wins, and the members after it are not tried.
        if (pInhibitor->inhibit()) {
            m_pActive = pInhibitor.get();
            return true;
        }
    }
    // No member took hold; m_pActive stays NULL, so the next inhibit tries the whole list again.
    return false;
}

bool CScreenSaverInhibitorChain::uninhibit()
{
    if (!m_pActive)
        return true;
    const bool bOk = m_pActive->uninhibit();
    // A hold that could not be given up is not retried through another way.
    m_pActive = nullptr;
    // False reports a failed release, though the chain now counts as not inhibited either way.
    return bOk;
}

// ---- CDBusScreenSaverInhibitor

CDBusScreenSaverInhibitor::CDBusScreenSaverInhibitor(eService service, const wxString& strAppName,
                                                     const wxString& strBusAddress)
    : m_eService(service), m_strAppName(strAppName), m_strBusAddress(strBusAddress)
{
}

CDBusScreenSaverInhibitor::~CDBusScreenSaverInhibitor()
{
    // Released before the connection closes, since the release call needs the connection.
    uninhibit();
    disconnect();
}

wxString CDBusScreenSaverInhibitor::getSessionBusAddress()
{
    wxString strAddress;
    if (wxGetEnv("DBUS_SESSION_BUS_ADDRESS", &strAddress) && !strAddress.empty())
        return strAddress;
    wxString strRuntimeDir;
    // With XDG_RUNTIME_DIR=/run/user/42 and a socket there, the address becomes
    // unix:path=/run/user/42/bus.
    if (wxGetEnv("XDG_RUNTIME_DIR", &strRuntimeDir) && !strRuntimeDir.empty() && isSocket(strRuntimeDir + "/bus"))
        return "unix:path=" + strRuntimeDir + "/bus";
    return wxString();
}

bool CDBusScreenSaverInhibitor::connect()
{
    if (m_pConnection)
        return true;
    // An address given at construction wins over the environment; the session lookup runs again on
    // each connect, so a bus that appears later is found.
    const wxString strAddress = m_strBusAddress.empty() ? getSessionBusAddress() : m_strBusAddress;
    if (strAddress.empty())
        return false;
    // A connection of our own, not the process's shared one: the toolkit's
    // shared connection ends the program when the bus goes away.
    GError* pError = nullptr;
    m_pConnection = g_dbus_connection_new_for_address_sync(
        strAddress.utf8_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &pError);
    if (pError)
        g_error_free(pError);
    // A closed bus then ends only this connection, never the process.
    if (m_pConnection)
        g_dbus_connection_set_exit_on_close(m_pConnection, FALSE);
    return m_pConnection != nullptr;
}

void CDBusScreenSaverInhibitor::disconnect()
{
    if (!m_pConnection)
        return;
    g_dbus_connection_close_sync(m_pConnection, nullptr, nullptr);
    g_object_unref(m_pConnection);
    m_pConnection = nullptr;
    // The service drops holds along with the connection, so the flag follows it.
    m_bInhibited = false;
}

bool CDBusScreenSaverInhibitor::inhibit()
{
    if (m_bInhibited)
        return true;
    if (!connect())
        return false;
    // Kept in a named buffer so the UTF-8 bytes stay alive until the synchronous calls below
    // return.
    const wxScopedCharBuffer appName = m_strAppName.utf8_str();
    GVariant* pReply = nullptr;
    if (m_eService == kFreedesktopScreenSaver) {
        // Each path gets a fresh parameter tuple because each call consumes the floating one it
        // was given. The first path that answers is remembered for the release.
        for (const char* pszPath : kFreedesktopPaths) {
            pReply = callMethod(m_pConnection, kFreedesktopName, pszPath, kFreedesktopName, "Inhibit",
                                g_variant_new("(ss)", appName.data(), kReason), G_VARIANT_TYPE("(u)"));
            if (pReply) {
                m_strObjectPath = pszPath;
                break;
            }
        }
    } else {
        // The window id is passed as 0; kGnomeInhibitIdle asks only that the session not be marked
        // idle.
        pReply = callMethod(m_pConnection, kGnomeName, kGnomePath, kGnomeName, "Inhibit",
                            g_variant_new("(susu)", appName.data(), 0u, kReason, kGnomeInhibitIdle),
                            G_VARIANT_TYPE("(u)"));
        // Set even when the call fails; m_bInhibited, not this path, decides whether a release is
        // ever sent.
        m_strObjectPath = kGnomePath;
    }
    if (!pReply) {
        // No such service here: no idle connection is kept for it.
        disconnect();
        return false;
    }
    guint32 uCookie = 0;
    // The cookie names this hold to the service and is sent back on release.
    g_variant_get(pReply, "(u)", &uCookie);
    g_variant_unref(pReply);
    m_uCookie = uCookie;
    m_bInhibited = true;
    return true;
}

bool CDBusScreenSaverInhibitor::uninhibit()
{
    if (!m_bInhibited)
        return true;
    const bool bFreedesktop = m_eService == kFreedesktopScreenSaver;
    GVariant* pReply =
        callMethod(m_pConnection, bFreedesktop ? kFreedesktopName : kGnomeName, m_strObjectPath.utf8_str(),
                   bFreedesktop ? kFreedesktopName : kGnomeName, bFreedesktop ? "UnInhibit" : "Uninhibit",
                   g_variant_new("(u)", m_uCookie), nullptr);
    // Cleared before the reply is looked at, so a failed release is not retried on the next
    // uninhibit.
    m_bInhibited = false;
    if (pReply) {
        g_variant_unref(pReply);
        return true;
    }
    // The service drops the holds of a connection that ends.
    disconnect();
    // The connection was closed above, ending the hold on the service's side; false still reports
    // that the release call itself failed.
    return false;
}

// ---- CX11ScreenSaverInhibitor

CX11ScreenSaverInhibitor::~CX11ScreenSaverInhibitor() { uninhibit(); }

bool CX11ScreenSaverInhibitor::inhibit()
{
    if (m_bInhibited)
        return true;
    // A failed suspension leaves the flag false, so the next inhibit tries again.
    m_bInhibited = x11ScreenSaverSuspend(true);
    return m_bInhibited;
}

bool CX11ScreenSaverInhibitor::uninhibit()
{
    if (!m_bInhibited)
        return true;
    // Cleared first, so a failed resume is reported but not retried.
    m_bInhibited = false;
    return x11ScreenSaverSuspend(false);
}

std::unique_ptr<CScreenSaverInhibitorBase> makeDesktopScreenSaverInhibitor(const wxString& strAppName)
{
    // The order of adding is the order of trial; the D-Bus members do not connect before the
    // chain's first inhibit.
    auto pChain = std::make_unique<CScreenSaverInhibitorChain>();
    pChain->add(std::make_unique<CDBusScreenSaverInhibitor>(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver,
                                                            strAppName));
    pChain->add(
        std::make_unique<CDBusScreenSaverInhibitor>(CDBusScreenSaverInhibitor::kGnomeSessionManager, strAppName));
    pChain->add(std::make_unique<CX11ScreenSaverInhibitor>());
    return pChain;
}
