/*
 * Serves one link conversation. On the running side, pokes collect the argument values into
 * m_arrArgsValues. A value breaking a bound sets m_bRefused and clears them. The done item queues
 * a CQVCommandEvent to the weakly held handler. The socket timeout is applied on the first request
 * or poke after the toolkit attaches the socket.
 */
#include "app/QVConnection.h"

#include <cstring>

#include <wx/log.h>
#include <wx/socket.h>

#include "app/AppOsSpecific.h"
#include "app/QVCommandEvent.h"

// The base keeps the buffer's address only; it is first written when a
// block arrives, long after construction.
CQVConnection::CQVConnection() : wxConnection(m_acBuffer, sizeof m_acBuffer)
{
    reset();
}

CQVConnection::~CQVConnection() = default;

void CQVConnection::setEventHandler(wxEvtHandler* pEventHandler)
{
    m_pEventHandler = pEventHandler;
}

void CQVConnection::reset()
{
    m_pEventHandler = nullptr;
    m_strTmp.clear();
    m_ulArgsCount = 0;
    m_arrArgsValues.Clear();
    m_bRefused = false;
}

void CQVConnection::setTimeout(long lSeconds)
{
    m_lTimeoutSeconds = lSeconds;
    m_bTimeoutApplied = false;
    // Applies now when the socket already exists, otherwise on the next request or poke.
    applyTimeout();
}

void CQVConnection::applyTimeout()
{
    // The socket is the toolkit's, given to the connection only once the
    // conversation is established; until then the toolkit's own wait
    // applies.
    if (m_bTimeoutApplied || !m_sock)
        return;
    m_sock->SetTimeout(m_lTimeoutSeconds);
    m_bTimeoutApplied = true;
}

bool CQVConnection::textOfData(const void* pData, size_t nSize, wxIPCFormat format, wxString& strText)
{
    if (format != wxIPC_TEXT && format != wxIPC_UTF8TEXT)
        return false;
    // An empty block is accepted as empty text.
    if (!pData || nSize == 0) {
        strText.clear();
        return true;
    }
    const char* pBytes = static_cast<const char*>(pData);
    const void* pNul = std::memchr(pBytes, '\0', nSize);
    // Bytes after the first NUL are dropped; for example, "abc\0x" of size 5 gives length 3, and a
    // block without a NUL is taken whole.
    const size_t nLength = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - pBytes) : nSize;
    if (nLength == 0) {
        strText.clear();
        return true;
    }
    const wxString strDecoded = wxString::FromUTF8(pBytes, nLength);
    // Bytes that are not UTF-8 decode to nothing.
    if (strDecoded.empty())
        return false;
    strText = strDecoded;
    return true;
}

bool CQVConnection::OnExecute(const wxString&, const void*, size_t, wxIPCFormat)
{
    return true;
}

const void* CQVConnection::OnRequest(const wxString&, const wxString& strItem, size_t* pnSize, wxIPCFormat)
{
    applyTimeout();
    // Only the main-frame item is answered, and only while a handler is set; NULL refuses the
    // request.
    if (strItem != CQVLink::kServerMainFrameItem || !m_pEventHandler)
        return NULL;
    m_strTmp = CQVLink::kMainFrameToken;
    // The bytes are kept in a member so the returned pointer outlives this call, and the size
    // counts the closing NUL.
    m_replyBytes = m_strTmp.utf8_str();
    if (pnSize)
        *pnSize = m_replyBytes.length() + 1;
    return m_replyBytes.data();
}

bool CQVConnection::OnPoke(const wxString&, const wxString& strItem, const void* pData, size_t nSize,
                           wxIPCFormat format)
{
    applyTimeout();
    if (strItem == CQVLink::kArgsCountItem) {
        wxString strCount;
        unsigned long ulCount = 0;
        // A count that does not parse leaves the previous count unchanged.
        if (textOfData(pData, nSize, format, strCount) && strCount.ToULong(&ulCount))
            m_ulArgsCount = ulCount;
    } else if (strItem == CQVLink::kArgsValueItem) {
        addValue(pData, nSize, format);
    } else if (strItem == CQVLink::kArgsDoneItem) {
        queueCommandLine();
    } else if (strItem == CQVLink::kServerToForegroundItem) {
        if (m_pAppOsSpecific)
            m_pAppOsSpecific->moveToForeground();
    }
    // Every item, including an unknown one, is acknowledged as accepted.
    return true;
}

void CQVConnection::addValue(const void* pData, size_t nSize, wxIPCFormat format)
{
    // Once refused, later values are ignored until reset.
    if (m_bRefused)
        return;
    wxString strValue;
    // For example, a 65th value clears all 64 collected and refuses the whole hand-over.
    if (m_arrArgsValues.size() >= CQVLink::kMaxArguments || !textOfData(pData, nSize, format, strValue) ||
        strValue.length() > CQVLink::kMaxArgumentLength) {
        m_bRefused = true;
        m_arrArgsValues.Clear();
        return;
    }
    m_arrArgsValues.Add(strValue);
}

void CQVConnection::queueCommandLine()
{
    if (m_bRefused) {
        wxLogDebug("A command line handed over broke the link's bounds and was refused.");
        return;
    }
    if (!m_pEventHandler)
        return;
    CQVCommandEvent event;
    event.m_arrArgs = m_arrArgsValues;
    // QueueEvent takes ownership of the heap clone, which the handler processes later from its
    // queue.
    m_pEventHandler->QueueEvent(event.Clone());
}

bool CQVConnection::OnStartAdvise(const wxString&, const wxString&)
{
    return true;
}

bool CQVConnection::OnAdvise(const wxString&, const wxString&, const void*, size_t, wxIPCFormat)
{
    return true;
}

bool CQVConnection::OnDisconnect()
{
    // The owner (server or client) deletes the connection, never the
    // peer's disconnect.
    m_bPeerGone = true;
    return true;
}
