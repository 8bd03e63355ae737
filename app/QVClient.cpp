/*
 * Connects a second start to the running program and hands it the command line, with a deadline on
 * the whole exchange. handOver checks the bounds first, then starts a CQVConversationDeadline and
 * retries CQVClient::connectToServer until it connects or time runs out. It then brings the
 * running program to the front and pokes the count, each argument and the end marker. The
 * deadline's watcher thread shares CState with its owner; once the deadline passes, it shuts down
 * every socket of this process whose peer is the service path.
 */
#include "app/QVClient.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/AppOsSpecific.h"
#include "app/QVConnection.h"
#include "app/QVLink.h"
#include "velmodata/UserMessage.h"

// ---- Client ------------------------------------------------------------------

CQVClient::~CQVClient()
{
    // The client owns its connection, so destruction ends the conversation.
    disconnect();
}

bool CQVClient::connectToServer()
{
    wxString strServiceName;
    if (!CQVLink::getServiceName(strServiceName))
        return false;
    return connectToServer(strServiceName);
}

bool CQVClient::connectToServer(const wxString& strServiceName)
{
    // Dropping the earlier connection first means repeated calls in the retry loop hold at most
    // one connection.
    disconnect();
    // A refused connect is expected while the running program is still starting, so the toolkit's
    // error log is silenced for this attempt only.
    wxLogNull noLog;
    wxConnectionBase* pConnection = MakeConnection(CQVLink::kHost, strServiceName, CQVLink::kTopic);
    // The toolkit builds the object through OnMakeConnection, which only makes CQVConnection, so
    // the cast holds; null means no conversation.
    m_pConnection = static_cast<CQVConnection*>(pConnection);
    return m_pConnection != nullptr;
}

void CQVClient::disconnect()
{
    if (!m_pConnection)
        return;
    m_pConnection->Disconnect();
    delete m_pConnection;
    m_pConnection = nullptr;
}

wxConnectionBase* CQVClient::OnMakeConnection()
{
    return new CQVConnection;
}

// ---- Deadline ------------------------------------------------------------------

namespace {

// Shuts down every socket of this process whose peer is the socket path.
void shutDownSocketsTo(const std::string& strPath)
{
    // Without /proc/self/fd nothing can be shut down, and the deadline then only sets the expired
    // flag.
    DIR* pDir = ::opendir("/proc/self/fd");
    if (!pDir)
        return;
    const int nDirFd = ::dirfd(pDir);
    while (const dirent* pEntry = ::readdir(pDir)) {
        char* pEnd = nullptr;
        const long lFd = std::strtol(pEntry->d_name, &pEnd, 10);
        // Skips "." and "..", which have no digits, and the directory's own descriptor.
        if (pEnd == pEntry->d_name || *pEnd != '\0' || lFd < 0 || lFd == nDirFd)
            continue;
        sockaddr_un address;
        socklen_t nLength = sizeof address;
        std::memset(&address, 0, sizeof address);
        // getpeername fails on anything that is not a connected socket; only Unix-domain peers
        // with a path are compared.
        if (::getpeername(int(lFd), reinterpret_cast<sockaddr*>(&address), &nLength) != 0 ||
            address.sun_family != AF_UNIX || nLength <= offsetof(sockaddr_un, sun_path))
            continue;
        // sun_path need not end in a NUL, so its length is bounded by the bytes the kernel
        // returned.
        const size_t nPathBytes = ::strnlen(address.sun_path, nLength - offsetof(sockaddr_un, sun_path));
        // shutdown leaves the descriptor open and owned by the toolkit; its blocked read then sees
        // the peer as gone.
        if (strPath.compare(0, std::string::npos, address.sun_path, nPathBytes) == 0)
            ::shutdown(int(lFd), SHUT_RDWR);
    }
    ::closedir(pDir);
}

}  // namespace

// The mutex guards bStopped; bExpired is atomic so hasExpired can read it without the lock.
struct CQVConversationDeadline::CState {
    std::mutex mutex;
    std::condition_variable wake;
    bool bStopped = false;
    std::atomic<bool> bExpired{false};
    std::thread watcher;
};

CQVConversationDeadline::CQVConversationDeadline(const wxString& strServiceName, long lMillis)
    : m_pState(std::make_shared<CState>())
{
    const std::string strPath(strServiceName.fn_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lMillis);
    CState* pState = m_pState.get();
    // Capturing the raw pointer holds because the destructor joins the thread before m_pState is
    // released.
    pState->watcher = std::thread([pState, strPath, deadline] {
        std::unique_lock<std::mutex> lock(pState->mutex);
        // The predicate returns true when the owner stopped before the deadline, and the thread
        // then ends without expiring.
        if (pState->wake.wait_until(lock, deadline, [pState] { return pState->bStopped; }))
            return;
        // The flag is set before the first shutdown, so a caller that sees a broken conversation
        // also sees hasExpired.
        pState->bExpired = true;
        // Also a socket that connects after the deadline.
        while (!pState->bStopped) {
            // The lock is released while the descriptors are scanned, so the destructor is not
            // held up by a scan.
            lock.unlock();
            shutDownSocketsTo(strPath);
            lock.lock();
            pState->wake.wait_for(lock, std::chrono::milliseconds(50), [pState] { return pState->bStopped; });
        }
    });
}

CQVConversationDeadline::~CQVConversationDeadline()
{
    {
        std::lock_guard<std::mutex> lock(m_pState->mutex);
        // Setting the flag under the lock keeps the watcher from missing it between its predicate
        // check and its wait.
        m_pState->bStopped = true;
    }
    m_pState->wake.notify_all();
    m_pState->watcher.join();
}

bool CQVConversationDeadline::hasExpired() const
{
    return m_pState->bExpired;
}

// ---- Hand-over ---------------------------------------------------------------------

bool CQVHandOver::fitsLink(const wxArrayString& arrArgs)
{
    // An empty array is refused because the first argument is always the program's path.
    if (arrArgs.empty() || arrArgs.size() > CQVLink::kMaxArguments)
        return false;
    for (const wxString& strArg : arrArgs) {
        // Its UTF-8 with the closing NUL must fit one block as well.
        if (strArg.length() > CQVLink::kMaxArgumentLength || strlen(strArg.utf8_str()) + 1 > CQVLink::kMaxDataBytes)
            return false;
    }
    return true;
}

CQVHandOver::eResult CQVHandOver::handOver(const wxArrayString& arrArgs, CAppOsSpecificBase& appOsSpecific,
                                           long lMillis)
{
    wxString strServiceName;
    if (!CQVLink::getServiceName(strServiceName)) {
        CUserMessageSeam::show(kNoServerMessage, wxString(), wxOK | wxCENTRE);
        return eNoServer;
    }
    return handOver(arrArgs, appOsSpecific, strServiceName, lMillis);
}

CQVHandOver::eResult CQVHandOver::handOver(const wxArrayString& arrArgs, CAppOsSpecificBase& appOsSpecific,
                                           const wxString& strServiceName, long lMillis)
{
    // A command line beyond the bounds fails before any connection and without telling the user.
    if (!fitsLink(arrArgs))
        return eFailed;
    const auto start = std::chrono::steady_clock::now();
    auto elapsedMillis = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // The deadline starts before the first connect, so retries, the raise and the pokes all share
    // lMillis.
    CQVConversationDeadline deadline(strServiceName, lMillis);
    CQVClient client;
    // A program that is still starting has its lock but not yet its
    // socket: it is tried again until the time is up.
    bool bConnected = false;
    for (;;) {
        bConnected = client.connectToServer(strServiceName);
        // Stops when another pause would overrun; for example, with lMillis 8000, an elapsed 7950
        // plus 100 reaches 8000.
        if (bConnected || deadline.hasExpired() || elapsedMillis() + kRetryMillis >= lMillis)
            break;
        // A program whose own event loop runs (the tests' does) goes on
        // answering its events meanwhile.
        if (wxEventLoopBase* pLoop = wxEventLoopBase::GetActive())
            pLoop->DispatchTimeout(kRetryMillis);
        else
            wxMilliSleep(kRetryMillis);
    }
    // Connecting after expiry counts as no server, since the watcher may already have shut the
    // socket.
    if (!bConnected || deadline.hasExpired()) {
        client.disconnect();
        CUserMessageSeam::show(kNoServerMessage, wxString(), wxOK | wxCENTRE);
        return eNoServer;
    }
    CQVConnection* pConnection = client.getConnection();
    // Also bounds each single read or write to kIoTimeoutSeconds, inside the overall deadline.
    pConnection->setTimeout(CQVLink::kIoTimeoutSeconds);
    if (!appOsSpecific.bringServerToForeground(pConnection))
        return eFailed;
    // The count goes as decimal text, for example "3" for three arguments; each poke runs only
    // while the previous one succeeded.
    bool bSent = pConnection->Poke(CQVLink::kArgsCountItem, wxString::Format("%d", int(arrArgs.size())));
    for (size_t n = 0; bSent && n < arrArgs.size(); ++n)
        bSent = pConnection->Poke(CQVLink::kArgsValueItem, arrArgs[n]);
    bSent = bSent && pConnection->Poke(CQVLink::kArgsDoneItem, wxString(CQVLink::kArgsDoneData));
    // A write on a socket the deadline shut down is not reported by the
    // toolkit.
    if (!bSent || deadline.hasExpired())
        return eFailed;
    // Expiry during the pokes or the disconnect still turns the result into eFailed.
    client.disconnect();
    return deadline.hasExpired() ? eFailed : eHandedOver;
}
