/*
 * Runs one update check. It builds the request address from the configured or default server and
 * the program's version, then fetches it with a single HTTP GET. It saves the body to a new file
 * in the data manager's working folder and has the XML serializer read that file into a
 * CServerQVUpdateCheckInfo. initialize must supply a data manager first, because the reply is only
 * ever parsed from a file in its folder. Every failing step goes through fail, so getLastError
 * holds the reason for the last failed check and is cleared when a check starts.
 */
#include "vetstore/VerifyManager.h"

#include <wx/confbase.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "velmodata/AppConstantsBase.h"
#include "velmodata/UserMessage.h"
#include "vetstore/HttpGetClient.h"
#include "vetstore/ServerMessageText.h"
#include "vetstore/ServerQVUpdateCheckInfo.h"
#include "vetstore/ServerQVUpdateCheckInfoXMLSerializer.h"
#include "vetstore/UpdateCheckSettings.h"
#include "vetstore/UpdateServerAddress.h"

const char* const CVerifyManager::kReturnTypeField = "return_type";
const char* const CVerifyManager::kXML = "xml";
const char* const CVerifyManager::kToolkitField = "toolkit";
const char* const CVerifyManager::kOSField = "os";
const char* const CVerifyManager::kRA6Type = "ra6_type";
const char* const CVerifyManager::kRA6TypeValue = "professional";
const char* const CVerifyManager::kVersionField = "version";
const char* const CVerifyManager::kUpdateCheckPath = "/cgi_ob/qv_update_check.cgi";
const char* const CVerifyManager::kUpdateCheckGroup = "UpdateCheckGroup";
const char* const CVerifyManager::kServerHostKey = "ServerHost";
const char* const CVerifyManager::kServerPortKey = "ServerPort";
const char* const CVerifyManager::kReplyFilePrefix = "qvupdate";

namespace {

// The build's defaults are checked by CMake; a setting is checked here.
bool readHostSetting(wxConfigBase* pConfig, wxString* pstrHost)
{
    const wxString strKey = wxString::Format("%s/%s", CVerifyManager::kUpdateCheckGroup,
                                             CVerifyManager::kServerHostKey);
    // Asked first: the toolkit's file store would create the group on
    // the way to a key it reads, and write it out empty.
    wxString strHost;
    // A null store, which wxConfigBase::Get(false) gives when no global object exists, or a failed
    // read returns false, so the caller falls back to the default.
    if (!pConfig || !pConfig->HasEntry(strKey) || !pConfig->Read(strKey, &strHost))
        return false;
    strHost.Trim(true).Trim(false);
    if (!CUpdateServerAddress::isAcceptedHost(strHost))
        return false;
    *pstrHost = strHost;
    return true;
}

// Same pattern as the host: absence, a failed read or a rejected value returns false and leaves
// *plPort unchanged.
bool readPortSetting(wxConfigBase* pConfig, unsigned long* plPort)
{
    const wxString strKey = wxString::Format("%s/%s", CVerifyManager::kUpdateCheckGroup,
                                             CVerifyManager::kServerPortKey);
    long lPort = 0;
    // A value that is no number fails Read, so "eighty" gives the default port just as a missing
    // key does.
    if (!pConfig || !pConfig->HasEntry(strKey) || !pConfig->Read(strKey, &lPort))
        return false;
    // In the tests 1 and 65535 pass while 0, -1 and 65536 are refused. The long is narrowed to
    // unsigned only after it has passed.
    if (!CUpdateServerAddress::isAcceptedPort(lPort))
        return false;
    *plPort = static_cast<unsigned long>(lPort);
    return true;
}

}  // namespace

bool CVerifyManager::initialize(CDataManager* pDataManager, const CAppConstantsBase* pAppConstants)
{
    m_pDataManager = pDataManager;
    m_pAppConstants = pAppConstants;
    // The constants are kept as given, even null. Only the data manager decides the result,
    // because without its working folder no check can run.
    return m_pDataManager != nullptr;
}

bool CVerifyManager::getServer(wxString* pstrHost, unsigned long* plPort) const
{
    // Get(false) does not create a global object, so with neither store present both values become
    // the defaults.
    wxConfigBase* pConfig = m_pConfig ? m_pConfig : wxConfigBase::Get(false);
    // Host and port fall back independently: a rejected host with port 80 gives the default host
    // and port 80. A null pointer skips that value, and the result is always true.
    if (pstrHost && !readHostSetting(pConfig, pstrHost))
        *pstrHost = qv_update::kDefaultServerHost;
    if (plPort && !readPortSetting(pConfig, plPort))
        *plPort = qv_update::kDefaultServerPort;
    return true;
}

wxString CVerifyManager::getBaseAddress() const
{
    wxString strHost;
    unsigned long lPort = 0;
    getServer(&strHost, &lPort);
    return CUpdateServerAddress::formatBaseAddress(strHost, lPort, kUpdateCheckPath);
}

wxString CVerifyManager::getRequestAddress(const CAppConstantsBase& appConstants) const
{
    // formatQuery encodes the pairs in this order. A version of "6 &x=1" is sent as
    // "6%20%26x%3D1", so no value can add a key of its own.
    const CUpdateServerAddress::CQueryPairs pairs = {
        {kReturnTypeField, kXML},
        {kToolkitField, CAppConstantsBase::getToolkitShortName()},
        {kOSField, CAppConstantsBase::getOSShortName()},
        {kRA6Type, kRA6TypeValue},
        {kVersionField, appConstants.getConcatentatedVersion()},
    };
    return getBaseAddress() + "?" + CUpdateServerAddress::formatQuery(pairs);
}

bool CVerifyManager::fail(const wxString& strReason)
{
    // Keeps the reason and returns false, so each failing step can end with return fail(...).
    m_strLastError = strReason;
    return false;
}

bool CVerifyManager::saveReply(const std::string& body, wxString* pstrPath)
{
    // saveReply checks the folder itself too, since it cannot write without it.
    const wxString strTmpDirPath = m_pDataManager ? m_pDataManager->getTmpDirPath() : wxString();
    if (strTmpDirPath.empty())
        return fail("there is no working folder for the reply");
    // wxLogNull silences the toolkit's own log messages until this method returns.
    wxLogNull noLog;  // the failure is told in our own words
    wxFile file;
    // mkstemp underneath: a new name of its own, created 0600.
    const wxString strPath = wxFileName::CreateTempFileName(strTmpDirPath + kReplyFilePrefix, &file);
    if (strPath.empty() || !file.IsOpened())
        return fail("the reply could not be saved in the working folder");
    const bool bWritten = file.Write(body.data(), body.size()) == body.size();
    const bool bClosed = file.Close();
    // A short write and a failed close both count as failure. The partial file is removed so no
    // half reply is left for a later read.
    if (!bWritten || !bClosed) {
        wxRemoveFile(strPath);
        return fail("the reply could not be saved in the working folder");
    }
    *pstrPath = strPath;
    // On success the file stays in the working folder, so a second check leaves a second file.
    return true;
}

bool CVerifyManager::serverPerformUpdateCheck(const CAppConstantsBase* pAppConstants, CServerQVUpdateCheckInfo* pInfo)
{
    // Cleared first so that a success leaves getLastError empty.
    m_strLastError.clear();
    if (!pAppConstants || !pInfo)
        return fail("nothing to check with");
    // Tested before any connection, so a check that could not save its reply never reaches the
    // server.
    if (!m_pDataManager || m_pDataManager->getTmpDirPath().empty())
        return fail("there is no working folder for the reply");

    wxString strHost;
    unsigned long lPort = 0;
    // These values drive the connection and the Host header. getRequestAddress reads the same
    // settings again for the request target.
    getServer(&strHost, &lPort);
    const wxString strRequestAddress = getRequestAddress(*pAppConstants);

    CHttpGetClient client;
    client.setTimeLimit(m_timeLimit);
    // A body of exactly kMaxReplyBytes is accepted; one byte more makes get fail.
    client.setMaxBodyBytes(kMaxReplyBytes);
    // The version in User-Agent is percent-encoded the same way as in the query. "Connection:
    // close" means each check uses a fresh connection.
    const CHttpGetClient::CHeaders headers = {
        {"Host", CUpdateServerAddress::formatHostHeader(strHost, lPort).ToStdString()},
        {"User-Agent", (pAppConstants->getAppName() + "/" + CUpdateServerAddress::percentEncode(
                                                              pAppConstants->getConcatentatedVersion()))
                           .ToStdString()},
        {"Accept", "application/xml, text/xml"},
        {"Connection", "close"},
    };
    CHttpGetClient::CResponse response;
    // The whole absolute address is the request target. The client's message, such as a refused
    // connection or a passed time limit, becomes the last error.
    if (!client.get(strHost, lPort, strRequestAddress.ToStdString(), headers, &response))
        return fail(client.getErrorMessage());
    // Any other status, a redirect included, is a failure; the body of a 404 is not read even when
    // it looks like a reply.
    if (response.m_nStatusCode != 200)
        return fail(wxString::Format("the server answered with status %d", response.m_nStatusCode));

    wxString strReplyPath;
    if (!saveReply(response.m_body, &strReplyPath))
        return false;
    // Reset before loading so that fields absent from the reply read as zero or empty, rather than
    // keeping values from earlier use of the record.
    pInfo->zeroInit();
    CServerQVUpdateCheckInfoXMLSerializer serializer(pInfo, strReplyPath);
    if (!serializer.load()) {
        // Reset again on refusal, so the caller sees a zeroed record whatever the reply held.
        pInfo->zeroInit();
        return fail("the server's reply is not an update-check reply");
    }
    return true;
}

bool CVerifyManager::performUpdateCheck(const CAppConstantsBase* pAppConstants)
{
    CServerQVUpdateCheckInfo info;
    if (!serverPerformUpdateCheck(pAppConstants, &info))
        return false;
    // The server's message is made plain text before display: control and direction characters are
    // removed, and lines are wrapped and bounded.
    const wxString strMessage = CServerMessageText::toPlainText(info.getErrorMessage());
    wxString strText;
    // isCurrent is tested first. A record that is neither current nor update-exists, for example
    // code 150, is shown as an error.
    if (info.isCurrent())
        strText = "No updates exist.  This version is current.";
    else if (info.isUpdateExists())
        strText = wxString::Format(
            "An update exists.\n\nFor more details and information, check the Quorvel\nwebsite at: \n\n%s \n\n%s",
            qv_update::kUpdatePageAddress, strMessage);
    else
        strText = "Critical error occurred.\nInformation could not be retrieved.\n\n" + strMessage;
    // An empty caption leaves the toolkit's default. The result is true even when the server
    // reported an error, because the check itself succeeded.
    CUserMessageSeam::show(strText, wxString(), wxOK);
    return true;
}
