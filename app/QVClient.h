// The second start's end of the single-instance link: the connection to
// the running program and the hand-over of the command line.
//
// The toolkit waits up to ten minutes for an answer on a socket. A second
// start must not hang that long on a running program that does not
// answer, so every hand-over has one deadline: when it passes, our end of
// the socket is shut down, which the toolkit's wait sees as the peer gone,
// and the hand-over fails.
//
// Used by the application's start-up before any window exists, on the
// user-interface thread.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/ipc.h>

class CAppOsSpecificBase;
class CQVConnection;

class CQVClient : public wxClient {
public:
    CQVClient() = default;
    // Disconnects.
    ~CQVClient() override;
    CQVClient(const CQVClient&) = delete;
    CQVClient& operator=(const CQVClient&) = delete;

    // Drops any earlier connection, then connects to the link's socket
    // (CQVLink::getServiceName) on the topic "QV_Topic", with the
    // toolkit's logging off for the attempt; false when no conversation
    // could be had.
    bool connectToServer();
    bool connectToServer(const wxString& strServiceName);
    // Disconnects and deletes the connection, if any.
    void disconnect();
    CQVConnection* getConnection() const { return m_pConnection; }

    wxConnectionBase* OnMakeConnection() override;

private:
    CQVConnection* m_pConnection = nullptr;
};

// Ends a conversation on a socket path that has outlasted its time: while
// it lives, a watcher thread shuts down this process's sockets connected
// to the path once the deadline has passed (and any such socket made
// later). Ending it before the deadline stops the watcher.
class CQVConversationDeadline {
public:
    CQVConversationDeadline(const wxString& strServiceName, long lMillis);
    ~CQVConversationDeadline();
    CQVConversationDeadline(const CQVConversationDeadline&) = delete;
    CQVConversationDeadline& operator=(const CQVConversationDeadline&) = delete;

    // Whether the deadline has passed.
    bool hasExpired() const;

private:
    struct CState;
    std::shared_ptr<CState> m_pState;
};

class CQVHandOver {
public:
    enum eResult {
        eHandedOver,
        // No running program answered: the user was told.
        eNoServer,
        // The conversation broke off, or the command line broke the
        // link's bounds: nothing was said.
        eFailed
    };

    static constexpr const char* kNoServerMessage = "Failed to make connection to Quorvel server.";
    // The whole hand-over, retries while the running program is still
    // starting included.
    static constexpr long kDefaultMillis = 8000;
    // Pause between two attempts to reach a program that is starting.
    static constexpr long kRetryMillis = 100;

    // Hands the command line (the first argument is the program's path)
    // to the running program at the link's socket: brings it to the front,
    // pokes the count, each argument and the end. A command line with
    // more arguments, or a longer argument, than the link carries is not
    // sent.
    static eResult handOver(const wxArrayString& arrArgs, CAppOsSpecificBase& appOsSpecific,
                            long lMillis = kDefaultMillis);
    static eResult handOver(const wxArrayString& arrArgs, CAppOsSpecificBase& appOsSpecific,
                            const wxString& strServiceName, long lMillis = kDefaultMillis);

    // Whether the link can carry the command line.
    static bool fitsLink(const wxArrayString& arrArgs);
};
