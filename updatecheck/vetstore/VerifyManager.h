// The update checker: asks the update server whether a newer version of
// the program exists and reads its reply.
//
// The request is one HTTP GET of
//   http://<host>:<port>/cgi_ob/qv_update_check.cgi?return_type=xml
//       &toolkit=<toolkit>&os=<os>&ra6_type=professional&version=<version>
// (the whole address standing as the request target), each key and value
// percent-encoded. The host and port are settings of the configuration
// store, UpdateCheckGroup/ServerHost and UpdateCheckGroup/ServerPort; a
// missing value, a host that is neither a host name nor an IPv4 address,
// or a port outside 1-65535 gives the build's default (see
// UpdateCheckSettings.h).
//
// The reply is untrusted. The exchange ends within the time limit (about
// 15 s), the body may hold at most kMaxReplyBytes, only status 200 is an
// answer, and the body must be a qv_update_check_info document. It is
// saved to a new private file in the data manager's working folder (which
// the data manager empties before each document) and read from there by
// CServerQVUpdateCheckInfoXMLSerializer through the one XML loader.
//
// Ownership: the application object owns the checker and hands it the
// data manager (not owned) in initialize, before the first check.
// Threads: the user-interface thread; a check blocks it until the server
// has answered or the time limit has passed.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <wx/string.h>

class CAppConstantsBase;
class CDataManager;
class CServerQVUpdateCheckInfo;
class wxConfigBase;

class CVerifyManager {
public:
    // Keys of the query and the values sent with the fixed ones.
    static const char* const kReturnTypeField;  // "return_type"
    static const char* const kXML;              // "xml"
    static const char* const kToolkitField;     // "toolkit"
    static const char* const kOSField;          // "os"
    static const char* const kRA6Type;          // "ra6_type"
    static const char* const kRA6TypeValue;     // "professional"
    static const char* const kVersionField;     // "version"

    static const char* const kUpdateCheckPath;  // "/cgi_ob/qv_update_check.cgi"

    // Where the server lives in the configuration store.
    static const char* const kUpdateCheckGroup;  // "UpdateCheckGroup"
    static const char* const kServerHostKey;     // "ServerHost"
    static const char* const kServerPortKey;     // "ServerPort"

    static constexpr std::chrono::milliseconds kDefaultTimeLimit{15000};
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    // The reply files' names in the working folder begin with this.
    static const char* const kReplyFilePrefix;  // "qvupdate"

    CVerifyManager() = default;
    CVerifyManager(const CVerifyManager&) = delete;
    CVerifyManager& operator=(const CVerifyManager&) = delete;

    // Keeps the data manager (for its working folder) and the constants;
    // false without a data manager.
    bool initialize(CDataManager* pDataManager, const CAppConstantsBase* pAppConstants);

    // The store the settings are read from; NULL (the default) means the
    // toolkit's global configuration object at the time of the check.
    void setConfig(wxConfigBase* pConfig) { m_pConfig = pConfig; }
    void setTimeLimit(std::chrono::milliseconds timeLimit) { m_timeLimit = timeLimit; }
    std::chrono::milliseconds getTimeLimit() const { return m_timeLimit; }

    // The server's host and port as the settings give them (or the
    // defaults); true.
    bool getServer(wxString* pstrHost, unsigned long* plPort) const;

    // "http://<host>:<port>/cgi_ob/qv_update_check.cgi" of the settings.
    wxString getBaseAddress() const;
    // The base address, '?' and the five pairs, as the request target.
    wxString getRequestAddress(const CAppConstantsBase& appConstants) const;

    // Asks the server and reads its reply into the record (reset first).
    // True when the server answered with a reply that could be read;
    // false otherwise, with getLastError saying why.
    bool serverPerformUpdateCheck(const CAppConstantsBase* pAppConstants, CServerQVUpdateCheckInfo* pInfo);

    // The same check, its outcome told in a plain message box (through
    // the message seam): current, update exists with the update page's
    // address and the server's message, or an error with the message.
    // False, telling nothing, when the check failed.
    bool performUpdateCheck(const CAppConstantsBase* pAppConstants);

    CDataManager* getDataManager() const { return m_pDataManager; }
    const CAppConstantsBase* getAppConstants() const { return m_pAppConstants; }

    // Why the last check failed, for a log; empty after a success.
    const wxString& getLastError() const { return m_strLastError; }

private:
    bool fail(const wxString& strReason);
    // Writes the body to a new private file in the working folder.
    bool saveReply(const std::string& body, wxString* pstrPath);

    CDataManager* m_pDataManager = nullptr;
    const CAppConstantsBase* m_pAppConstants = nullptr;
    wxConfigBase* m_pConfig = nullptr;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    wxString m_strLastError;
};
