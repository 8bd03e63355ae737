/*
 * Listens on the link's socket and keeps at most one live connection, handing it the current event
 * handler and raiser. Each accepted connection replaces the earlier one. A replaced connection
 * whose peer is gone is deleted at once. One still talking is disconnected and kept in
 * m_apEndedConnections until the server is destroyed.
 */
#include "app/QVServer.h"

#include "app/QVConnection.h"
#include "app/QVLink.h"

CQVServer::CQVServer(CAppOsSpecificBase* pAppOsSpecific) : m_pAppOsSpecific(pAppOsSpecific) {}

CQVServer::~CQVServer()
{
    dropConnection();
    for (CQVConnection* pConnection : m_apEndedConnections)
        delete pConnection;
}

bool CQVServer::startServer(wxEvtHandler* pEventHandler)
{
    wxString strServiceName;
    if (!CQVLink::getServiceName(strServiceName))
        return false;
    return startServer(pEventHandler, strServiceName);
}

bool CQVServer::startServer(wxEvtHandler* pEventHandler, const wxString& strServiceName)
{
    m_pEventHandler = pEventHandler;
    // A path makes the toolkit listen on a Unix-domain socket (created
    // 0600 in the private folder) instead of a TCP port.
    if (!strServiceName.Contains("/") || !Create(strServiceName))
        return false;
    m_strServiceName = strServiceName;
    return true;
}

void CQVServer::dropConnection()
{
    if (!m_pConnection)
        return;
    CQVConnection* pConnection = m_pConnection;
    m_pConnection = nullptr;
    // Clearing the handler first means a dropped connection can queue no more command lines.
    pConnection->setEventHandler(nullptr);
    if (pConnection->isPeerGone()) {
        delete pConnection;
        return;
    }
    pConnection->Disconnect();
    m_apEndedConnections.push_back(pConnection);
}

void CQVServer::setEventHandler(wxEvtHandler* pEventHandler)
{
    m_pEventHandler = pEventHandler;
    if (m_pConnection)
        m_pConnection->setEventHandler(pEventHandler);
}

wxConnectionBase* CQVServer::OnAcceptConnection(const wxString& strTopic)
{
    // Connections on any other topic are refused.
    if (strTopic != CQVLink::kTopic)
        return NULL;
    dropConnection();
    m_pConnection = new CQVConnection;
    // A handler set later through setEventHandler reaches this connection too.
    m_pConnection->setEventHandler(m_pEventHandler.get());
    m_pConnection->setAppOsSpecific(m_pAppOsSpecific);
    return m_pConnection;
}
