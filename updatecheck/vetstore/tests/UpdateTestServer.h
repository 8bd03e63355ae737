// A small HTTP server for the update check's tests: it listens on
// 127.0.0.1 at a port the system chooses, takes one connection at a time
// on a thread of its own, records each request's head and answers with the
// reply it was given:
// - kSendAndClose: the reply's bytes, then the connection is closed;
// - kNeverAnswer: nothing, until the client gives up and closes;
// - kTrickle: the reply's bytes one at a time, one every 100 ms, for as
//   long as the client listens.
// Also a port where nothing listens (refusedPort), for a refused
// connection.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CUpdateTestServer {
public:
    enum eKind { kSendAndClose, kNeverAnswer, kTrickle };

    struct CReply {
        eKind m_eKind = kSendAndClose;
        std::string m_bytes;
    };

    CUpdateTestServer()
    {
        m_nListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        if (m_nListenFd < 0 || ::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_nListenFd, 8) != 0)
            return;
        socklen_t nLength = sizeof(address);
        ::getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~CUpdateTestServer()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_nListenFd >= 0)
            ::close(m_nListenFd);
    }

    CUpdateTestServer(const CUpdateTestServer&) = delete;
    CUpdateTestServer& operator=(const CUpdateTestServer&) = delete;

    // 0 when the server could not start.
    unsigned short port() const { return m_nPort; }

    void setReply(const CReply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = reply;
    }
    void setReply(const std::string& bytes) { setReply(CReply{kSendAndClose, bytes}); }

    // The heads of the requests received so far (request line and header
    // lines, up to the blank line).
    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // The target of the last request line ("GET <target> HTTP/1.0").
    std::string lastTarget() const
    {
        const std::vector<std::string> heads = requests();
        if (heads.empty())
            return std::string();
        const std::string& strHead = heads.back();
        const size_t nFirst = strHead.find(' ');
        const size_t nSecond = strHead.find(' ', nFirst + 1);
        if (nFirst == std::string::npos || nSecond == std::string::npos)
            return std::string();
        return strHead.substr(nFirst + 1, nSecond - nFirst - 1);
    }
    // The number of connections that have ended.
    int finishedConnections() const { return m_nFinished.load(); }

    static sockaddr_in loopback(unsigned short nPort)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(nPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

private:
    // Waits up to nMs for the events; false when they did not come.
    bool waitFor(int nFd, short nEvents, int nMs) const
    {
        pollfd poll{nFd, nEvents, 0};
        return ::poll(&poll, 1, nMs) > 0;
    }

    void serve()
    {
        while (!m_bStop) {
            if (!waitFor(m_nListenFd, POLLIN, 50))
                continue;
            const int nFd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (nFd < 0)
                continue;
            handle(nFd);
            ::close(nFd);
            ++m_nFinished;
        }
    }

    void handle(int nFd)
    {
        std::string strHead;
        char buffer[4096];
        while (!m_bStop && strHead.find("\r\n\r\n") == std::string::npos && strHead.size() < 65536) {
            if (!waitFor(nFd, POLLIN, 50))
                continue;
            const ssize_t n = ::recv(nFd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            strHead.append(buffer, size_t(n));
        }
        CReply reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(strHead.substr(0, strHead.find("\r\n\r\n")));
            reply = m_reply;
        }
        switch (reply.m_eKind) {
        case kSendAndClose:
            sendAll(nFd, reply.m_bytes);
            break;
        case kNeverAnswer:
            waitForClientToClose(nFd);
            break;
        case kTrickle:
            for (char ch : reply.m_bytes) {
                if (m_bStop || !sendAll(nFd, std::string(1, ch)) || clientClosed(nFd, 100))
                    break;
            }
            waitForClientToClose(nFd);
            break;
        }
    }

    bool sendAll(int nFd, const std::string& bytes) const
    {
        size_t nSent = 0;
        while (nSent < bytes.size() && !m_bStop) {
            if (!waitFor(nFd, POLLOUT, 50))
                continue;
            const ssize_t n = ::send(nFd, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;  // the client stopped reading and left
            nSent += size_t(n);
        }
        return nSent == bytes.size();
    }

    // True when the client closed within nMs (anything it sends is read
    // and dropped).
    bool clientClosed(int nFd, int nMs) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < end) {
            if (!waitFor(nFd, POLLIN, 10))
                continue;
            char buffer[256];
            if (::recv(nFd, buffer, sizeof(buffer), MSG_DONTWAIT) <= 0)
                return true;
        }
        return false;
    }

    void waitForClientToClose(int nFd) const
    {
        while (!m_bStop && !clientClosed(nFd, 50)) {
        }
    }

    int m_nListenFd = -1;
    unsigned short m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nFinished{0};
    mutable std::mutex m_mutex;
    CReply m_reply;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 that refuses connections for as long as the object
// lives: bound, so nobody else takes it, but never listening.
class CRefusingPort {
public:
    CRefusingPort()
    {
        m_nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = CUpdateTestServer::loopback(0);
        if (m_nFd < 0 || ::bind(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            return;
        socklen_t nLength = sizeof(address);
        ::getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
    }
    ~CRefusingPort()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CRefusingPort(const CRefusingPort&) = delete;
    CRefusingPort& operator=(const CRefusingPort&) = delete;

    unsigned short port() const { return m_nPort; }

private:
    int m_nFd = -1;
    unsigned short m_nPort = 0;
};

// An HTTP/1.0 reply: the status line, the headers, a Content-Length
// unless told not to, a blank line and the body.
inline std::string httpReply(const std::string& strStatusLine, const std::string& strBody, bool bWithLength = true,
                             const std::string& strExtraHeaders = std::string())
{
    std::string strReply = strStatusLine + "\r\n" + strExtraHeaders;
    if (bWithLength)
        strReply += "Content-Length: " + std::to_string(strBody.size()) + "\r\n";
    return strReply + "\r\n" + strBody;
}

inline std::string updateReplyXml(const std::string& strChildren, const std::string& strRoot = "qv_update_check_info")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + strRoot + ">" + strChildren + "</" + strRoot + ">\n";
}
