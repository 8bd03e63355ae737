/*
 * Checks the screen-saver inhibitors against services on a message bus the test starts itself, and
 * checks the inhibitor chain against recording members. ScreenSaverBusTest starts a dbus-daemon
 * for each test through CPrivateBus and fails early when no address comes back. Each bus test then
 * runs a CFakeService under a well-known name and object path and points a
 * CDBusScreenSaverInhibitor at the same address. It then compares the "path method parameters"
 * lines the service recorded with the expected ones. The chain test needs no bus:
 * CRecordingInhibitor appends each request to a shared vector, so the order in which the chain
 * tries and releases its members can be compared.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gio/gio.h>

#include "XdgTestHome.h"
#include "app/ScreenSaverInhibitor.h"
#include "velmodata/ProcessRunner.h"

extern char** environ;

namespace {
// A message bus of the test's own, never the user's session bus.
class CPrivateBus {
public:
    CPrivateBus()
    {
        // When findProgram returns empty, the constructor returns with m_pid at -1 and an empty
        // address, which SetUp turns into a failed assertion.
        const wxString strDaemon = CProcessRunner::findProgram("dbus-daemon");
        if (strDaemon.empty())
            return;
        int fds[2];
        // O_CLOEXEC keeps the pipe's own descriptors out of the daemon. Only the copy made as its
        // standard output survives the exec, because dup2 clears the flag on the copy.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // The daemon's standard output becomes the pipe's write end, where --print-address=1
        // writes the address line.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const std::string strPath(strDaemon.fn_str().data());
        char* argv[] = {const_cast<char*>(strPath.c_str()), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
        // On a failed spawn m_pid is -1, which skips both the read loop below and the kill in the
        // destructor.
        if (::posix_spawn(&m_pid, strPath.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The daemon prints its address once it listens.
        std::string line;
        char c = 0;
        struct pollfd pfd = {fds[0], POLLIN, 0};
        // Bytes are read one at a time up to the newline, which is not kept. Each byte waits at
        // most 20 seconds. The loop also stops at end of file, which can only come once the daemon
        // exits, because the parent has already closed its own write end.
        while (m_pid > 0 && ::poll(&pfd, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        // A partial line is kept when reading stops early; only an empty result makes SetUp fail.
        m_strAddress = wxString::FromUTF8(line);
    }
    ~CPrivateBus()
    {
        // SIGTERM followed by waitpid reaps the daemon, so each test's bus is gone before the next
        // test starts its own.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same daemon twice.
    CPrivateBus(const CPrivateBus&) = delete;
    CPrivateBus& operator=(const CPrivateBus&) = delete;

    const wxString& address() const { return m_strAddress; }

private:
    pid_t m_pid = -1;
    wxString m_strAddress;
};

// Inhibit takes two strings and answers a uint32 cookie; UnInhibit takes that cookie back.
const char* const kFreedesktopXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
    "</interface></node>";
// Here Inhibit takes string, uint32, string, uint32. The release method is spelled Uninhibit,
// unlike UnInhibit in the freedesktop interface, and the expected call lines depend on that
// spelling.
const char* const kGnomeXml =
    "<node><interface name='org.gnome.SessionManager'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='Uninhibit'><arg type='u' direction='in'/></method>"
    "</interface></node>";

// A screen-saver service on the private bus, on a thread of its own with
// its own main loop. Every call is recorded as "path method parameters";
// Inhibit answers the cookie 4242.
class CFakeService {
public:
    // With bReleaseFails set, every method other than Inhibit answers with a D-Bus error instead
    // of an empty reply.
    CFakeService(const wxString& strAddress, const char* pszBusName, const char* pszPath, const char* pszXml,
                 bool bReleaseFails = false)
        : m_strAddress(strAddress.utf8_string()), m_strBusName(pszBusName), m_strPath(pszPath), m_strXml(pszXml),
          m_bReleaseFails(bReleaseFails)
    {
        std::promise<bool> ready;
        std::future<bool> readyFuture = ready.get_future();
        // The promise is captured by reference. That holds because get() below returns only after
        // run has called set_value.
        m_thread = std::thread([this, &ready] { run(ready); });
        // The constructor blocks until the service thread reports whether it connected, registered
        // its object and owns its name.
        m_bReady = readyFuture.get();
    }
    ~CFakeService()
    {
        // m_pContext is set only on success. After a failed setup, run has already returned, so
        // the quit is skipped and join does not block. The quit is posted with
        // g_main_context_invoke so that it runs on the service thread, whose loop it ends.
        if (m_pContext)
            g_main_context_invoke(
                m_pContext,
                [](gpointer pLoop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(pLoop));
                    return G_SOURCE_REMOVE;
                },
                m_pLoop);
        m_thread.join();
    }

    bool ready() const { return m_bReady; }
    std::vector<std::string> calls()
    {
        // The copy is taken under the mutex because onMethodCall appends from the service thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    // Runs on the service thread for each call on the registered object. With type annotations
    // switched on, g_variant_print shows a cookie argument as "(uint32 4242,)", with the trailing
    // comma of a one-element tuple.
    static void onMethodCall(GDBusConnection*, const gchar*, const gchar* pszPath, const gchar*,
                             const gchar* pszMethod, GVariant* pParameters, GDBusMethodInvocation* pInvocation,
                             gpointer pUserData)
    {
        auto* pSelf = static_cast<CFakeService*>(pUserData);
        gchar* pszParameters = g_variant_print(pParameters, TRUE);
        {
            std::lock_guard<std::mutex> lock(pSelf->m_mutex);
            pSelf->m_calls.push_back(std::string(pszPath) + " " + pszMethod + " " + pszParameters);
        }
        g_free(pszParameters);
        const std::string strMethod = pszMethod;
        // Inhibit answers 4242 whatever its arguments; any other method is treated as a release.
        if (strMethod == "Inhibit")
            g_dbus_method_invocation_return_value(pInvocation, g_variant_new("(u)", 4242u));
        else if (pSelf->m_bReleaseFails)
            g_dbus_method_invocation_return_dbus_error(pInvocation, "org.example.Failed", "no");
        else
            g_dbus_method_invocation_return_value(pInvocation, nullptr);
    }

    void run(std::promise<bool>& ready)
    {
        GMainContext* pContext = g_main_context_new();
        // A fresh context is pushed as this thread's default before the connection and object
        // exist, so their dispatch and the method calls run on this thread's loop.
        g_main_context_push_thread_default(pContext);
        GDBusConnection* pConnection = g_dbus_connection_new_for_address_sync(
            m_strAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* pNode = g_dbus_node_info_new_for_xml(m_strXml.c_str(), nullptr);
        bool bOk = pConnection && pNode;
        // The vtable is static so that it outlives the registration. Property handlers are null
        // because neither interface declares properties.
        static const GDBusInterfaceVTable vtable = {&CFakeService::onMethodCall, nullptr, nullptr, {}};
        if (bOk)
            bOk = g_dbus_connection_register_object(pConnection, m_strPath.c_str(), pNode->interfaces[0], &vtable,
                                                    this, nullptr, nullptr) != 0;
        if (bOk) {
            // 4: do not queue; 1 in the reply: the name is ours.
            GVariant* pReply = g_dbus_connection_call_sync(
                pConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", m_strBusName.c_str(), 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                10000, nullptr, nullptr);
            guint32 uResult = 0;
            if (pReply) {
                g_variant_get(pReply, "(u)", &uResult);
                g_variant_unref(pReply);
            }
            // A failed call leaves uResult at 0, and any reply other than 1 also counts as
            // failure.
            bOk = uResult == 1;
        }
        if (bOk) {
            // Both pointers are written before set_value, so the destructor reads them only after
            // readyFuture.get() has returned.
            m_pContext = pContext;
            m_pLoop = g_main_loop_new(pContext, FALSE);
        }
        // Readiness is reported only once the name is owned, so the inhibitor's first call in the
        // test finds the service.
        ready.set_value(bOk);
        if (bOk) {
            g_main_loop_run(m_pLoop);
            g_main_loop_unref(m_pLoop);
        }
        // Cleanup runs both after the loop has quit and after a failed setup; the context is
        // popped before it is unreffed, matching the push.
        if (pNode)
            g_dbus_node_info_unref(pNode);
        if (pConnection) {
            g_dbus_connection_close_sync(pConnection, nullptr, nullptr);
            g_object_unref(pConnection);
        }
        g_main_context_pop_thread_default(pContext);
        g_main_context_unref(pContext);
    }

    std::string m_strAddress;
    std::string m_strBusName;
    std::string m_strPath;
    std::string m_strXml;
    bool m_bReleaseFails;
    bool m_bReady = false;
    GMainContext* m_pContext = nullptr;
    GMainLoop* m_pLoop = nullptr;
    std::thread m_thread;
    // Guards m_calls, which the service thread writes and the test thread reads.
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class ScreenSaverBusTest : public ::testing::Test {
protected:
    // m_bus is constructed before SetUp runs, so a missing daemon stops each bus test here.
    void SetUp() override { ASSERT_FALSE(m_bus.address().empty()) << "no private message bus (dbus-daemon)"; }
    CPrivateBus m_bus;
};

// Records what the chain asks of each way.
class CRecordingInhibitor : public CScreenSaverInhibitorBase {
public:
    // log is held by reference, so it must outlive the inhibitor; the chain test declares it
    // before the chain for that reason.
    CRecordingInhibitor(const char* pszName, bool bWorks, std::vector<std::string>& log)
        : m_strName(pszName), m_bWorks(bWorks), m_log(log)
    {
    }
    bool inhibit() override
    {
        m_log.push_back(m_strName + " inhibit");
        // Every attempt is logged, but only a member built to work ends up held.
        m_bInhibited = m_bWorks;
        return m_bWorks;
    }
    bool uninhibit() override
    {
        m_log.push_back(m_strName + " uninhibit");
        m_bInhibited = false;
        return true;
    }
    bool isInhibited() const override { return m_bInhibited; }

private:
    std::string m_strName;
    bool m_bWorks;
    bool m_bInhibited = false;
    std::vector<std::string>& m_log;
};
}  // namespace

// The second inhibit while held and the second uninhibit while free reach no service, so exactly
// one Inhibit and one UnInhibit are recorded.
TEST_F(ScreenSaverBusTest, FreedesktopServiceHoldsAndReleases)
{
    CFakeService service(m_bus.address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         kFreedesktopXml);
    ASSERT_TRUE(service.ready());
    CDBusScreenSaverInhibitor inhibitor(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel",
                                        m_bus.address());
    EXPECT_FALSE(inhibitor.isInhibited());
    EXPECT_TRUE(inhibitor.inhibit());
    EXPECT_TRUE(inhibitor.isInhibited());
    EXPECT_TRUE(inhibitor.inhibit());
    EXPECT_TRUE(inhibitor.uninhibit());
    EXPECT_FALSE(inhibitor.isInhibited());
    EXPECT_TRUE(inhibitor.uninhibit());
    EXPECT_EQ(service.calls(), (std::vector<std::string>{
                                   "/org/freedesktop/ScreenSaver Inhibit ('Quorvel', 'Reading')",
                                   "/org/freedesktop/ScreenSaver UnInhibit (uint32 4242,)",
                               }));
}

TEST_F(ScreenSaverBusTest, TheShortObjectPathIsTriedToo)
{
    // The service exists only at /ScreenSaver, so the inhibitor reaches it through its second
    // object path.
    CFakeService service(m_bus.address(), "org.freedesktop.ScreenSaver", "/ScreenSaver", kFreedesktopXml);
    ASSERT_TRUE(service.ready());
    {
        CDBusScreenSaverInhibitor inhibitor(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel",
                                            m_bus.address());
        EXPECT_TRUE(inhibitor.inhibit());
        // Ending the object releases the hold.
    }
    EXPECT_EQ(service.calls(), (std::vector<std::string>{
                                   "/ScreenSaver Inhibit ('Quorvel', 'Reading')",
                                   "/ScreenSaver UnInhibit (uint32 4242,)",
                               }));
}

// The recorded Inhibit shows the GNOME argument order: name, uint32, reason, uint32.
TEST_F(ScreenSaverBusTest, GnomeSessionManagerHoldsOffIdleness)
{
    CFakeService service(m_bus.address(), "org.gnome.SessionManager", "/org/gnome/SessionManager", kGnomeXml);
    ASSERT_TRUE(service.ready());
    CDBusScreenSaverInhibitor inhibitor(CDBusScreenSaverInhibitor::kGnomeSessionManager, "Quorvel",
                                        m_bus.address());
    EXPECT_TRUE(inhibitor.inhibit());
    EXPECT_TRUE(inhibitor.uninhibit());
    EXPECT_EQ(service.calls(), (std::vector<std::string>{
                                   "/org/gnome/SessionManager Inhibit ('Quorvel', uint32 0, 'Reading', uint32 8)",
                                   "/org/gnome/SessionManager Uninhibit (uint32 4242,)",
                               }));
}

// A release that the service refuses returns false, yet leaves the inhibitor unheld.
TEST_F(ScreenSaverBusTest, AFailedReleaseIsReportedAndTheHoldForgotten)
{
    CFakeService service(m_bus.address(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         kFreedesktopXml, true);
    ASSERT_TRUE(service.ready());
    CDBusScreenSaverInhibitor inhibitor(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel",
                                        m_bus.address());
    ASSERT_TRUE(inhibitor.inhibit());
    EXPECT_FALSE(inhibitor.uninhibit());
    EXPECT_FALSE(inhibitor.isInhibited());
    // A new hold works on a new connection.
    EXPECT_TRUE(inhibitor.inhibit());
}

// No service owns either name on this bus, so both kinds fail to hold. Releasing while nothing is
// held still returns true.
TEST_F(ScreenSaverBusTest, WithoutTheServiceNothingIsHeld)
{
    CDBusScreenSaverInhibitor freedesktop(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel",
                                          m_bus.address());
    EXPECT_FALSE(freedesktop.inhibit());
    EXPECT_FALSE(freedesktop.isInhibited());
    EXPECT_TRUE(freedesktop.uninhibit());
    CDBusScreenSaverInhibitor gnome(CDBusScreenSaverInhibitor::kGnomeSessionManager, "Quorvel", m_bus.address());
    EXPECT_FALSE(gnome.inhibit());
}

// Pointing DBUS_SESSION_BUS_ADDRESS at the private bus lets makeDesktopScreenSaverInhibitor, which
// is given no address, find the service. The two recorded calls are the one hold and the one
// release.
TEST_F(ScreenSaverBusTest, TheDesktopsChainUsesTheSessionBus)
{
    CXdgTestHome home;
    home.setVariable("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
    CFakeService service(m_bus.address(), "org.gnome.SessionManager", "/org/gnome/SessionManager", kGnomeXml);
    ASSERT_TRUE(service.ready());
    std::unique_ptr<CScreenSaverInhibitorBase> pInhibitor = makeDesktopScreenSaverInhibitor("Quorvel");
    // No freedesktop service here: the session manager holds it.
    EXPECT_TRUE(pInhibitor->inhibit());
    EXPECT_TRUE(pInhibitor->uninhibit());
    EXPECT_EQ(service.calls().size(), 2u);
}

// An empty bus address and a runtime folder that does not exist leave getSessionBusAddress empty.
// An inhibitor given a socket path that does not exist fails to connect and stays unheld.
TEST(ScreenSaverInhibitor, NoBusNoHold)
{
    CXdgTestHome home;
    home.setVariable("DBUS_SESSION_BUS_ADDRESS", "");
    home.setVariable("XDG_RUNTIME_DIR", home.file("no-runtime"));
    EXPECT_EQ(CDBusScreenSaverInhibitor::getSessionBusAddress(), "");
    CDBusScreenSaverInhibitor session(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel");
    EXPECT_FALSE(session.inhibit());
    CDBusScreenSaverInhibitor nowhere(CDBusScreenSaverInhibitor::kFreedesktopScreenSaver, "Quorvel",
                                      "unix:path=" + home.file("no-such-socket"));
    EXPECT_FALSE(nowhere.inhibit());
    EXPECT_FALSE(nowhere.isInhibited());
}

TEST(ScreenSaverInhibitor, TheChainReleasesTheWayThatHeld)
{
    struct Case {
        std::vector<bool> works;
        bool bResult;
        std::vector<std::string> log;
    };
    // Trace of {false, true, true}: a fails, b holds, c is never asked, and only b is released. An
    // empty chain holds nothing, yet uninhibit still returns true.
    const std::vector<Case> cases = {
        {{true, true}, true, {"a inhibit", "a uninhibit"}},
        {{false, true, true}, true, {"a inhibit", "b inhibit", "b uninhibit"}},
        {{false, false}, false, {"a inhibit", "b inhibit"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        CScreenSaverInhibitorChain chain;
        // The name table limits a case to three members.
        const char* const names[] = {"a", "b", "c"};
        for (size_t i = 0; i < c.works.size(); ++i)
            chain.add(std::make_unique<CRecordingInhibitor>(names[i], c.works[i], log));
        EXPECT_EQ(chain.inhibit(), c.bResult);
        EXPECT_EQ(chain.isInhibited(), c.bResult);
        // Held already: nothing is asked again.
        if (c.bResult) {
            EXPECT_TRUE(chain.inhibit());
        }
        EXPECT_TRUE(chain.uninhibit());
        EXPECT_FALSE(chain.isInhibited());
        // The second release asks no member, so the log ends with one uninhibit at most.
        EXPECT_TRUE(chain.uninhibit());
        EXPECT_EQ(log, c.log);
    }
}
