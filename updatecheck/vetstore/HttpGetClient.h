// One HTTP GET on a plain TCP connection, for the update check: a client
// of our own rather than the toolkit's, because the toolkit's waits up to
// its time-out on every single read (so a server that trickles a byte now
// and then holds the window for ever), reads header lines of any length,
// and dispatches window events while it waits.
//
// What it promises:
// - The whole exchange (name look-up, connect, request, reply) ends by
//   one deadline, the time limit after get() was called; a server that
//   accepts and never answers, or answers a byte at a time, fails then.
// - The request is HTTP/1.0 with "Connection: close", so the reply is
//   never chunked and may end by closing the connection.
// - The header is at most kMaxHeaderBytes, the body at most the body cap;
//   a longer reply fails as too large, whether it says so in its length
//   or just keeps sending. Nothing beyond the caps is ever held.
// - The body is read only for status 200; for any other status get()
//   gives true at once with the status and no body.
// - A reply with a Content-Length must deliver that many bytes; one
//   without ends when the server closes the connection.
//
// The host must be an accepted host (CUpdateServerAddress). A host name
// is looked up on a short-lived thread of its own so that a hanging look-up
// can be given up at the deadline; everything else runs on the caller's
// thread, which get() blocks. No signal is raised on a closed connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

class CHttpGetClient {
public:
    enum eError {
        kErrorNone,
        kErrorResolve,     // the host name could not be looked up
        kErrorConnect,     // no address took the connection
        kErrorTimeout,     // the deadline passed
        kErrorSend,        // the request could not be sent
        kErrorReceive,     // the connection failed while reading
        kErrorMalformed,   // the reply is not an HTTP/1.x response we read
        kErrorTooLarge,    // header or body beyond its cap
        kErrorIncomplete   // the connection closed before the reply was whole
    };

    struct CResponse {
        int m_nStatusCode = 0;
        std::string m_body;
    };

    using CHeaders = std::vector<std::pair<std::string, std::string>>;

    static constexpr size_t kMaxHeaderBytes = 16 * 1024;

    void setTimeLimit(std::chrono::milliseconds timeLimit) { m_timeLimit = timeLimit; }
    void setMaxBodyBytes(size_t nMaxBodyBytes) { m_nMaxBodyBytes = nMaxBodyBytes; }

    // Sends "GET <target> HTTP/1.0" with the headers (each "name: value";
    // the caller gives Host) and reads the reply. False on any failure,
    // described by getError and getErrorMessage.
    bool get(const wxString& strHost, unsigned long lPort, const std::string& strRequestTarget,
             const CHeaders& headers, CResponse* pResponse);

    eError getError() const { return m_eError; }
    // Why the last get failed, as a clause for a log ("the connection was
    // refused"); empty after a success.
    const wxString& getErrorMessage() const { return m_strErrorMessage; }

private:
    bool fail(eError eKind, const wxString& strMessage);

    std::chrono::milliseconds m_timeLimit{15000};
    size_t m_nMaxBodyBytes = 64 * 1024;
    eError m_eError = kErrorNone;
    wxString m_strErrorMessage;
};
