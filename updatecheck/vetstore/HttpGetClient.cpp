/*
 * Fetches one HTTP/1.0 GET reply under a single deadline: it checks host and port, resolves the
 * name (or fills in a dotted IPv4 address directly), connects to the first address that accepts,
 * sends the request, then reads and parses the header and reads the body by Content-Length or
 * until the server closes. Every wait, including the name lookup, is bounded by the same deadline
 * computed at the start. Failures record an error kind and message through fail() and return
 * false. A non-200 status returns true with only the status code filled in. The header is capped
 * by kMaxHeaderBytes and the body by m_nMaxBodyBytes.
 */
#include "vetstore/HttpGetClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <future>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "vetstore/UpdateServerAddress.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes asked for per recv; also the largest step the header loop reads.
constexpr size_t kReadChunk = 4096;

// A resolved address copied out of getaddrinfo's list, so the list can be freed in the lookup
// thread and the copies handed back.
struct CAddress {
    sockaddr_storage m_address{};
    socklen_t m_nLength = 0;
};

struct CLookup {
    int m_nResult = EAI_FAIL;
    std::vector<CAddress> m_addresses;
};

// Owns one descriptor and closes it on destruction, with -1 meaning none; move assignment swaps,
// so the target's old descriptor is closed when the source is destroyed.
class CSocket {
public:
    explicit CSocket(int nFd) : m_nFd(nFd) {}
    ~CSocket()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    CSocket(CSocket&& other) noexcept : m_nFd(other.m_nFd) { other.m_nFd = -1; }
    CSocket& operator=(CSocket&& other) noexcept
    {
        std::swap(m_nFd, other.m_nFd);
        return *this;
    }

    int fd() const { return m_nFd; }
    bool isOpen() const { return m_nFd >= 0; }

private:
    int m_nFd;
};

enum class eWait { kReady, kTimeout, kError };

// Waits until the socket is ready for the events or the deadline passes.
eWait waitFor(int nFd, short nEvents, Clock::time_point deadline)
{
    for (;;) {
        // Recomputed on each round, so a poll interrupted by a signal resumes with only the time
        // that remains.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return eWait::kTimeout;
        pollfd poll{nFd, nEvents, 0};
        // Clamped to INT_MAX because poll takes an int timeout.
        const int nReady = ::poll(&poll, 1, left > INT_MAX ? INT_MAX : int(left));
        // Ready also covers error and hang-up conditions that poll reports; the send, recv or
        // getsockopt that follows sees them.
        if (nReady > 0)
            return eWait::kReady;
        // A zero return (poll timed out, since milliseconds are truncated) loops and recomputes;
        // the next round then usually returns kTimeout.
        if (nReady < 0 && errno != EINTR)
            return eWait::kError;
    }
}

CLookup lookUp(const std::string& strHost, const std::string& strPort)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is given as digits, so no service-name lookup happens.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* pList = nullptr;
    CLookup lookup;
    // The result code is kept even on failure, for gai_strerror in the caller.
    lookup.m_nResult = ::getaddrinfo(strHost.c_str(), strPort.c_str(), &hints, &pList);
    for (const addrinfo* p = pList; p; p = p->ai_next) {
        // Entries that would not fit sockaddr_storage are skipped rather than copied.
        if (p->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        CAddress address;
        std::memcpy(&address.m_address, p->ai_addr, p->ai_addrlen);
        address.m_nLength = p->ai_addrlen;
        lookup.m_addresses.push_back(address);
    }
    if (pList)
        ::freeaddrinfo(pList);
    return lookup;
}

bool startsWith(const std::string& strText, const char* pszPrefix)
{
    return strText.compare(0, std::strlen(pszPrefix), pszPrefix) == 0;
}

bool equalsIgnoringCase(const std::string& strA, const char* pszB)
{
    const size_t nLength = std::strlen(pszB);
    if (strA.size() != nLength)
        return false;
    for (size_t i = 0; i < nLength; ++i) {
        // Only ASCII letters are folded, so the comparison does not depend on the locale.
        const char a = strA[i] >= 'A' && strA[i] <= 'Z' ? char(strA[i] - 'A' + 'a') : strA[i];
        const char b = pszB[i] >= 'A' && pszB[i] <= 'Z' ? char(pszB[i] - 'A' + 'a') : pszB[i];
        if (a != b)
            return false;
    }
    return true;
}

std::string trimBlanks(const std::string& strText)
{
    // Only spaces and tabs are trimmed; parseHeader has already removed the line's CR.
    const size_t nFirst = strText.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return std::string();
    const size_t nLast = strText.find_last_not_of(" \t");
    return strText.substr(nFirst, nLast - nFirst + 1);
}

bool isDigits(const std::string& strText)
{
    if (strText.empty())
        return false;
    for (char ch : strText) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

// Where the header ends (just past its blank line), searching from nFrom;
// npos while it has not ended. A bare LF ends a line as well as CR LF.
size_t findHeaderEnd(const std::string& strBuffer, size_t nFrom)
{
    // Example: for "HTTP/1.0 200 OK\r\n\r\nbody" the LF at index 16 is followed by CR LF, so it
    // returns 19, where the body starts.
    for (size_t i = nFrom; i < strBuffer.size(); ++i) {
        if (strBuffer[i] != '\n')
            continue;
        if (i + 1 < strBuffer.size() && strBuffer[i + 1] == '\n')
            return i + 2;
        if (i + 2 < strBuffer.size() && strBuffer[i + 1] == '\r' && strBuffer[i + 2] == '\n')
            return i + 3;
    }
    return std::string::npos;
}

struct CHeaderInfo {
    int m_nStatusCode = 0;
    bool m_bHasLength = false;
    unsigned long long m_nLength = 0;  // saturates far beyond any cap
    // Set by any Transfer-Encoding header, whatever its value.
    bool m_bTransferCoded = false;
};

// "HTTP/<d>.<d> <ddd>[ <reason>]"
bool parseStatusLine(const std::string& strLine, int* pnStatusCode)
{
    if (!startsWith(strLine, "HTTP/"))
        return false;
    // Index 5 is just past "HTTP/".
    size_t i = 5;
    auto digitsAt = [&strLine](size_t& n) {
        const size_t nStart = n;
        while (n < strLine.size() && strLine[n] >= '0' && strLine[n] <= '9')
            ++n;
        return n > nStart;
    };
    // Example: "HTTP/1.1 200 OK" passes major 1, the dot, minor 1 and a space, then takes 200;
    // "HTTP/1.1 2000" fails because the fourth digit is not a space.
    if (!digitsAt(i) || i >= strLine.size() || strLine[i] != '.')
        return false;
    ++i;
    if (!digitsAt(i) || i >= strLine.size() || strLine[i] != ' ')
        return false;
    ++i;
    // Exactly three digits; a line that ends right after them, with no reason phrase, is accepted.
    if (i + 3 > strLine.size() || !isDigits(strLine.substr(i, 3)))
        return false;
    if (i + 3 < strLine.size() && strLine[i + 3] != ' ')
        return false;
    *pnStatusCode = std::stoi(strLine.substr(i, 3));
    return true;
}

bool parseHeader(const std::string& strHeader, CHeaderInfo* pInfo)
{
    size_t nLineStart = 0;
    bool bFirst = true;
    // Lines end at LF with an optional CR, as in findHeaderEnd.
    while (nLineStart < strHeader.size()) {
        size_t nLineEnd = strHeader.find('\n', nLineStart);
        if (nLineEnd == std::string::npos)
            nLineEnd = strHeader.size();
        std::string strLine = strHeader.substr(nLineStart, nLineEnd - nLineStart);
        nLineStart = nLineEnd + 1;
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (bFirst) {
            // A first line that is not a status line rejects the whole header.
            if (!parseStatusLine(strLine, &pInfo->m_nStatusCode))
                return false;
            bFirst = false;
            continue;
        }
        // The blank line ends the header; the text passed in includes it.
        if (strLine.empty())
            break;
        if (strLine[0] == ' ' || strLine[0] == '\t')
            continue;  // an obsolete folded line: nothing we read
        const size_t nColon = strLine.find(':');
        // A line with no colon, or with an empty name, is malformed.
        if (nColon == std::string::npos || nColon == 0)
            return false;
        const std::string strName = strLine.substr(0, nColon);
        const std::string strValue = trimBlanks(strLine.substr(nColon + 1));
        if (equalsIgnoringCase(strName, "content-length")) {
            if (!isDigits(strValue))
                return false;
            unsigned long long nLength = 0;
            for (char ch : strValue) {
                // Once the value reaches 2^40, further digits are ignored, so an endless digit
                // string cannot overflow 64 bits; "12" simply becomes 1, then 12.
                if (nLength < (1ULL << 40))
                    nLength = nLength * 10 + unsigned(ch - '0');
            }
            // Two lengths that disagree leave the body's end unknown.
            if (pInfo->m_bHasLength && pInfo->m_nLength != nLength)
                return false;
            pInfo->m_bHasLength = true;
            pInfo->m_nLength = nLength;
        } else if (equalsIgnoringCase(strName, "transfer-encoding")) {
            pInfo->m_bTransferCoded = true;
        }
    }
    // False only when the header held no line at all.
    return !bFirst;
}

}  // namespace

// Records the error kind and text and returns false, so callers can write return fail(...).
bool CHttpGetClient::fail(eError eKind, const wxString& strMessage)
{
    m_eError = eKind;
    m_strErrorMessage = strMessage;
    return false;
}

bool CHttpGetClient::get(const wxString& strHost, unsigned long lPort, const std::string& strRequestTarget,
                         const CHeaders& headers, CResponse* pResponse)
{
    // One deadline for the whole exchange: the lookup, the connect, the send and every read share
    // it.
    const Clock::time_point deadline = Clock::now() + m_timeLimit;
    m_eError = kErrorNone;
    m_strErrorMessage.clear();
    if (!pResponse)
        return fail(kErrorSend, "there is no place for the reply");
    *pResponse = CResponse();
    // Host and port are checked before any network activity.
    if (!CUpdateServerAddress::isAcceptedHost(strHost) || !CUpdateServerAddress::isAcceptedPort(long(lPort)))
        return fail(kErrorResolve, "the server's host or port is not accepted");
    // Built once here, so every timeout path reports the configured limit, e.g. "within 1000 ms".
    const wxString strTimeout = wxString::Format("the server did not answer within %lld ms",
                                                 static_cast<long long>(m_timeLimit.count()));

    // ---- Addresses
    const std::string strHostAscii = strHost.ToStdString();
    const std::string strPort = std::to_string(lPort);
    std::vector<CAddress> addresses;
    // A dotted IPv4 host is filled in directly, without the resolver or its thread.
    if (CUpdateServerAddress::isIPv4Address(strHost)) {
        CAddress address;
        auto* pIPv4 = reinterpret_cast<sockaddr_in*>(&address.m_address);
        pIPv4->sin_family = AF_INET;
        pIPv4->sin_port = htons(static_cast<uint16_t>(lPort));
        if (::inet_pton(AF_INET, strHostAscii.c_str(), &pIPv4->sin_addr) != 1)
            return fail(kErrorResolve, "the server's address is not accepted");
        address.m_nLength = sizeof(sockaddr_in);
        addresses.push_back(address);
    } else {
        // The resolver has no time limit of its own that we control; the
        // look-up runs apart and is given up at the deadline (it then
        // ends on its own and its result is dropped).
        auto pTask = std::make_shared<std::packaged_task<CLookup()>>(
            [strHostAscii, strPort] { return lookUp(strHostAscii, strPort); });
        // The task is shared with the detached thread, so it stays alive if this call gives up at
        // the deadline first.
        std::future<CLookup> lookupResult = pTask->get_future();
        try {
            // Thread creation can throw std::system_error, which is treated as a failed lookup.
            std::thread([pTask] { (*pTask)(); }).detach();
        } catch (const std::system_error&) {
            return fail(kErrorResolve, "the server's name could not be looked up");
        }
        // Waits no later than the overall deadline.
        if (lookupResult.wait_until(deadline) != std::future_status::ready)
            return fail(kErrorTimeout, strTimeout);
        CLookup lookup = lookupResult.get();
        // A zero result with no usable addresses (all skipped as too large) also counts as a
        // failed lookup.
        if (lookup.m_nResult != 0 || lookup.m_addresses.empty())
            return fail(kErrorResolve, wxString::Format("the server's name could not be looked up (%s)",
                                                        ::gai_strerror(lookup.m_nResult)));
        addresses = std::move(lookup.m_addresses);
    }

    // ---- Connection: the first address that takes it
    CSocket socket(-1);
    int nLastError = 0;
    for (const CAddress& address : addresses) {
        CSocket candidate(
            ::socket(address.m_address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!candidate.isOpen()) {
            nLastError = errno;
            continue;
        }
        if (::connect(candidate.fd(), reinterpret_cast<const sockaddr*>(&address.m_address), address.m_nLength) !=
            0) {
            // EINPROGRESS is the usual non-blocking start; any other error moves on to the next
            // address.
            if (errno != EINPROGRESS) {
                nLastError = errno;
                continue;
            }
            const eWait eResult = waitFor(candidate.fd(), POLLOUT, deadline);
            // A timeout ends the whole call at once instead of trying the remaining addresses,
            // because the deadline is shared.
            if (eResult == eWait::kTimeout)
                return fail(kErrorTimeout, strTimeout);
            int nSocketError = 0;
            socklen_t nLength = sizeof(nSocketError);
            // Once the socket is writable, SO_ERROR tells whether the connect succeeded; if poll
            // or getsockopt itself failed, errno is used, or EIO when errno is 0.
            if (eResult == eWait::kError ||
                ::getsockopt(candidate.fd(), SOL_SOCKET, SO_ERROR, &nSocketError, &nLength) != 0)
                nSocketError = errno ? errno : EIO;
            if (nSocketError != 0) {
                nLastError = nSocketError;
                continue;
            }
        }
        // The swap hands over the connected descriptor and leaves the candidate holding -1, so
        // nothing is closed.
        socket = std::move(candidate);
        break;
    }
    // Only the last address's error is reported; ECONNREFUSED gets a fixed text, which the tests
    // compare against.
    if (!socket.isOpen())
        return fail(kErrorConnect, nLastError == ECONNREFUSED
                                       ? wxString("the connection was refused")
                                       : wxString::Format("no connection could be made (%s)",
                                                          std::strerror(nLastError ? nLastError : EIO)));

    // ---- Request
    std::string strRequest = "GET " + strRequestTarget + " HTTP/1.0\r\n";
    for (const auto& header : headers)
        strRequest += header.first + ": " + header.second + "\r\n";
    strRequest += "\r\n";
    size_t nSent = 0;
    while (nSent < strRequest.size()) {
        // MSG_NOSIGNAL makes a closed peer fail the send with an error instead of raising SIGPIPE.
        const ssize_t n = ::send(socket.fd(), strRequest.data() + nSent, strRequest.size() - nSent, MSG_NOSIGNAL);
        if (n > 0) {
            nSent += size_t(n);
            continue;
        }
        // A zero return, EAGAIN, EWOULDBLOCK or EINTR waits until the socket is writable again.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return fail(kErrorSend, wxString::Format("the request could not be sent (%s)", std::strerror(errno)));
        const eWait eResult = waitFor(socket.fd(), POLLOUT, deadline);
        if (eResult == eWait::kTimeout)
            return fail(kErrorTimeout, strTimeout);
        if (eResult == eWait::kError)
            return fail(kErrorSend, "the request could not be sent");
    }

    // ---- Reply. Reads at most nWanted more bytes into strBuffer; false at
    // the end of the reply, with the failure set when there was one.
    bool bEnd = false;
    // Returns true after one recv of up to min(nWanted, 4096) bytes; when the server closes, it
    // sets bEnd and returns false without an error, so callers tell a close from a failure by
    // bEnd.
    auto readMore = [&](std::string& strBuffer, size_t nWanted) -> bool {
        char buffer[kReadChunk];
        for (;;) {
            const eWait eResult = waitFor(socket.fd(), POLLIN, deadline);
            if (eResult == eWait::kTimeout)
                return fail(kErrorTimeout, strTimeout);
            if (eResult == eWait::kError)
                return fail(kErrorReceive, "the reply could not be read");
            // nWanted bounds each read, e.g. with 100 bytes left at most 100 are read.
            const ssize_t n = ::recv(socket.fd(), buffer, std::min(nWanted, sizeof(buffer)), 0);
            if (n > 0) {
                strBuffer.append(buffer, size_t(n));
                return true;
            }
            if (n == 0) {
                bEnd = true;
                return false;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return fail(kErrorReceive, wxString::Format("the reply could not be read (%s)", std::strerror(errno)));
        }
    };

    std::string strReceived;
    size_t nHeaderEnd = std::string::npos;
    while (nHeaderEnd == std::string::npos) {
        // Starts two bytes before the old end, so a blank line split across reads (LF in one, CR
        // LF in the next) is still found.
        const size_t nSearchFrom = strReceived.size() > 2 ? strReceived.size() - 2 : 0;
        if (!readMore(strReceived, kReadChunk)) {
            // Not a close: readMore has already recorded the timeout or receive error.
            if (!bEnd)
                return false;
            if (strReceived.empty())
                return fail(kErrorIncomplete, "the server closed the connection without a reply");
            if (!startsWith(strReceived, "HTTP/"))
                return fail(kErrorMalformed, "the reply is not an HTTP response");
            return fail(kErrorIncomplete, "the server closed the connection within the reply's header");
        }
        // Rejects as soon as five bytes are in and they do not start with HTTP/, without waiting
        // for more.
        if (strReceived.size() >= 5 && !startsWith(strReceived, "HTTP/"))
            return fail(kErrorMalformed, "the reply is not an HTTP response");
        nHeaderEnd = findHeaderEnd(strReceived, nSearchFrom);
        // The cap applies both while the end is unknown and to where the end was found, since one
        // read can bring the end together with bytes beyond the cap.
        if ((nHeaderEnd == std::string::npos && strReceived.size() > kMaxHeaderBytes) ||
            (nHeaderEnd != std::string::npos && nHeaderEnd > kMaxHeaderBytes))
            return fail(kErrorTooLarge, "the reply's header is too large");
    }

    CHeaderInfo info;
    if (!parseHeader(strReceived.substr(0, nHeaderEnd), &info))
        return fail(kErrorMalformed, "the reply's header is malformed");
    pResponse->m_nStatusCode = info.m_nStatusCode;
    // A non-200 reply succeeds with only the status code filled in; its body is never read.
    if (info.m_nStatusCode != 200)
        return true;
    // Asked as HTTP/1.0, a server sends the body as it is.
    if (info.m_bTransferCoded)
        return fail(kErrorMalformed, "the reply's body is transfer-coded");
    // Built before the length check, so the declared-length and read-until-close paths report the
    // same limit.
    const wxString strTooLarge = wxString::Format("the reply is larger than %zu bytes", m_nMaxBodyBytes);
    // A declared length over the cap fails before any body bytes are read.
    if (info.m_bHasLength && info.m_nLength > m_nMaxBodyBytes)
        return fail(kErrorTooLarge, strTooLarge);

    std::string& body = pResponse->m_body;
    // Bytes read past the header already belong to the body.
    body = strReceived.substr(nHeaderEnd);
    strReceived.clear();
    if (info.m_bHasLength) {
        // Fits in size_t because it is no larger than m_nMaxBodyBytes at this point.
        const size_t nLength = size_t(info.m_nLength);
        while (body.size() < nLength) {
            // Asks only for the bytes still missing.
            if (!readMore(body, nLength - body.size())) {
                // The partial body is dropped on any failure, so callers never see a truncated
                // body.
                body.clear();
                // A close before the declared length is incomplete; any other failure already has
                // its error recorded.
                return bEnd ? fail(kErrorIncomplete, "the server closed the connection within the reply's body")
                            : false;
            }
        }
        // Example: a length of 10 with 14 bytes read along with the header keeps the first 10.
        body.resize(nLength);  // anything after the body is no part of it
        return true;
    }
    // With no length, the body runs until the server closes; reading at most one byte past the cap
    // is enough to prove it too large.
    for (;;) {
        if (body.size() > m_nMaxBodyBytes) {
            body.clear();
            return fail(kErrorTooLarge, strTooLarge);
        }
        // Example: with a cap of 1000 and 600 bytes read, at most 401 more are requested, so the
        // loop stops at most one byte past the cap.
        if (!readMore(body, m_nMaxBodyBytes + 1 - body.size())) {
            // The server's close is the normal end of a body without a length.
            if (bEnd)
                return true;
            body.clear();
            return false;
        }
    }
}
