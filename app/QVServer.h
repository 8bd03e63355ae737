// The running program's end of the single-instance link: the service on
// the link's socket, one conversation at a time (a new client ends the
// previous conversation), forwarded command lines queued to the event
// handler (the main frame).
//
// Owned by the application from start-up to its exit step. The event
// handler is not owned; the application forgets it (setEventHandler
// with NULL) when the frame goes. User-interface thread only.
#pragma once

#include <vector>

#include <wx/ipc.h>
#include <wx/weakref.h>

class CAppOsSpecificBase;
class CQVConnection;

class CQVServer : public wxServer {
public:
    // The object that brings the program to the front when a second
    // start asks; not owned; may be NULL.
    explicit CQVServer(CAppOsSpecificBase* pAppOsSpecific = nullptr);
    // Drops the open conversation; the toolkit removes the socket.
    ~CQVServer() override;
    CQVServer(const CQVServer&) = delete;
    CQVServer& operator=(const CQVServer&) = delete;

    // Keeps the handler and creates the service at the link's socket
    // (CQVLink::getServiceName); false when it cannot be created.
    bool startServer(wxEvtHandler* pEventHandler);
    // The same at a given socket path.
    bool startServer(wxEvtHandler* pEventHandler, const wxString& strServiceName);

    // Ends the open conversation, if any, and deletes it. A conversation
    // whose peer is still there may be in the middle of a read of the
    // toolkit's (a new client can be accepted from within that read's
    // wait): it is disconnected now and deleted with the server.
    void dropConnection();

    // Replaces the handler of forwarded command lines, also in the open
    // conversation.
    void setEventHandler(wxEvtHandler* pEventHandler);

    CQVConnection* getConnection() const { return m_pConnection; }
    const wxString& getServiceName() const { return m_strServiceName; }

    wxConnectionBase* OnAcceptConnection(const wxString& strTopic) override;

private:
    wxWeakRef<wxEvtHandler> m_pEventHandler;
    CAppOsSpecificBase* m_pAppOsSpecific;
    CQVConnection* m_pConnection = nullptr;
    std::vector<CQVConnection*> m_apEndedConnections;
    wxString m_strServiceName;
};
