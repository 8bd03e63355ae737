// Keeping the screen saver away while the reader reads, the ways this
// desktop offers: the session's screen-saver service over D-Bus
// (org.freedesktop.ScreenSaver), the GNOME session manager's idle
// inhibition, and the X server's own screen saver. Each is one small
// class behind CScreenSaverInhibitorBase; the program tries them in that
// order and releases the one that took hold (makeDesktopScreenSaverInhibitor).
// Tests replace the whole with an object of their own.
//
// User-interface thread only. A D-Bus call waits for its answer (at most
// kCallTimeoutMs); a hold is tied to our connection, so a program that
// ends without releasing it leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

typedef struct _GDBusConnection GDBusConnection;

class CScreenSaverInhibitorBase {
public:
    virtual ~CScreenSaverInhibitorBase();
    // Holds the screen saver off; true when it is held (already held:
    // true, nothing more is done).
    virtual bool inhibit() = 0;
    // Gives the hold up; true when no hold of ours remains (none held:
    // true).
    virtual bool uninhibit() = 0;
    virtual bool isInhibited() const = 0;
};

// Several ways tried in order; the first that holds the saver off is the
// one that releases it.
class CScreenSaverInhibitorChain : public CScreenSaverInhibitorBase {
public:
    void add(std::unique_ptr<CScreenSaverInhibitorBase> pInhibitor);
    size_t size() const { return m_inhibitors.size(); }

    bool inhibit() override;
    bool uninhibit() override;
    bool isInhibited() const override { return m_pActive != nullptr; }

private:
    std::vector<std::unique_ptr<CScreenSaverInhibitorBase>> m_inhibitors;
    CScreenSaverInhibitorBase* m_pActive = nullptr;
};

class CDBusScreenSaverInhibitor : public CScreenSaverInhibitorBase {
public:
    enum eService {
        // org.freedesktop.ScreenSaver: Inhibit(app, reason) -> cookie,
        // UnInhibit(cookie); at /org/freedesktop/ScreenSaver or /ScreenSaver.
        kFreedesktopScreenSaver,
        // org.gnome.SessionManager: Inhibit(app, xid, reason, idle) ->
        // cookie, Uninhibit(cookie).
        kGnomeSessionManager,
    };
    static constexpr int kCallTimeoutMs = 2000;
    static constexpr const char* kReason = "Reading";

    // An empty bus address means the user's session bus
    // ($DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus); no bus is
    // ever started for us. Nothing is connected before the first inhibit.
    CDBusScreenSaverInhibitor(eService service, const wxString& strAppName, const wxString& strBusAddress = wxString());
    // Releases a hold and closes the connection.
    ~CDBusScreenSaverInhibitor() override;
    CDBusScreenSaverInhibitor(const CDBusScreenSaverInhibitor&) = delete;
    CDBusScreenSaverInhibitor& operator=(const CDBusScreenSaverInhibitor&) = delete;

    bool inhibit() override;
    // When the release fails, the connection is closed, which ends the
    // hold on the service's side as well.
    bool uninhibit() override;
    bool isInhibited() const override { return m_bInhibited; }

    // The session bus's address as described above; empty when there is none.
    static wxString getSessionBusAddress();

private:
    bool connect();
    void disconnect();

    eService m_eService;
    wxString m_strAppName;
    wxString m_strBusAddress;
    GDBusConnection* m_pConnection = nullptr;
    wxString m_strObjectPath;  // where the hold was taken
    std::uint32_t m_uCookie = 0;
    bool m_bInhibited = false;
};

// The X server's screen saver, suspended for this client (it comes back by
// itself when the program's display connection ends). Only on an X11
// display with the screen-saver extension.
class CX11ScreenSaverInhibitor : public CScreenSaverInhibitorBase {
public:
    ~CX11ScreenSaverInhibitor() override;
    bool inhibit() override;
    bool uninhibit() override;
    bool isInhibited() const override { return m_bInhibited; }

private:
    bool m_bInhibited = false;
};

// The desktop's session service, the GNOME session manager, the X server.
std::unique_ptr<CScreenSaverInhibitorBase> makeDesktopScreenSaverInhibitor(const wxString& strAppName);
