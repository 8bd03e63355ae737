// One conversation of the single-instance link, on either side.
//
// On the running program's side it collects a second start's command
// line: "QV_CmdLineArgs_Count" (kept, not used), one
// "QV_CmdLineArgs_Value" per argument, then "QV_CmdLineArgs_Done", which
// queues one CQVCommandEvent with every value collected so far to the
// event handler (the main frame). "QV_ServerToForeground" brings the
// running program to the front; the request "QV_ServerMainFrameHWND" is
// answered with a fixed token. Values arrive as the toolkit's text
// (UTF-8); a hand-over with more than CQVLink::kMaxArguments values, a
// value longer than CQVLink::kMaxArgumentLength characters or one that is
// not text is refused as a whole: its Done queues nothing.
//
// Every block of data is read into a buffer of CQVLink::kMaxDataBytes
// that the connection owns: the toolkit refuses a larger block instead of
// allocating what the peer announced.
//
// Ownership: on the running side the server owns its one connection; on
// the second start's side the client does. A disconnect by the peer does
// not delete the connection. User-interface thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/ipc.h>
#include <wx/weakref.h>

#include "app/QVLink.h"

class CAppOsSpecificBase;

class CQVConnection : public wxConnection {
public:
    CQVConnection();
    ~CQVConnection() override;
    CQVConnection(const CQVConnection&) = delete;
    CQVConnection& operator=(const CQVConnection&) = delete;

    // The window that receives forwarded command lines; not owned, and
    // forgotten by the connection when it is destroyed.
    void setEventHandler(wxEvtHandler* pEventHandler);
    // What brings the running program to the front; not owned; may be
    // NULL.
    void setAppOsSpecific(CAppOsSpecificBase* pAppOsSpecific) { m_pAppOsSpecific = pAppOsSpecific; }
    // Clears the handler, the reply text, the count and the values.
    void reset();

    // Bounds every later read and write of this conversation.
    void setTimeout(long lSeconds);

    unsigned long getArgsCount() const { return m_ulArgsCount; }
    const wxArrayString& getArgsValues() const { return m_arrArgsValues; }
    // Whether the values collected broke a bound (the hand-over is refused).
    bool isRefused() const { return m_bRefused; }
    // Whether the peer has ended the conversation (its disconnect or a
    // lost socket): the toolkit then reads nothing more for it.
    bool isPeerGone() const { return m_bPeerGone || !GetConnected(); }

    bool OnExecute(const wxString& strTopic, const void* pData, size_t nSize, wxIPCFormat format) override;
    const void* OnRequest(const wxString& strTopic, const wxString& strItem, size_t* pnSize,
                          wxIPCFormat format) override;
    bool OnPoke(const wxString& strTopic, const wxString& strItem, const void* pData, size_t nSize,
                wxIPCFormat format) override;
    bool OnStartAdvise(const wxString& strTopic, const wxString& strItem) override;
    bool OnAdvise(const wxString& strTopic, const wxString& strItem, const void* pData, size_t nSize,
                  wxIPCFormat format) override;
    bool OnDisconnect() override;

    // The text of a block that the toolkit sent as text: the bytes up to
    // the first NUL, read as UTF-8. False for another format or bytes
    // that are not UTF-8.
    static bool textOfData(const void* pData, size_t nSize, wxIPCFormat format, wxString& strText);

private:
    void applyTimeout();
    void addValue(const void* pData, size_t nSize, wxIPCFormat format);
    void queueCommandLine();

    wxWeakRef<wxEvtHandler> m_pEventHandler;
    CAppOsSpecificBase* m_pAppOsSpecific = nullptr;
    // The reply of the last request, kept until the toolkit has sent it.
    wxString m_strTmp;
    wxScopedCharBuffer m_replyBytes;
    unsigned long m_ulArgsCount = 0;
    wxArrayString m_arrArgsValues;
    bool m_bRefused = false;
    bool m_bPeerGone = false;
    long m_lTimeoutSeconds = CQVLink::kIoTimeoutSeconds;
    bool m_bTimeoutApplied = false;
    char m_acBuffer[CQVLink::kMaxDataBytes];
};
