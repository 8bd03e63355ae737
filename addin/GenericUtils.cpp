/*
 * Exposes two automation methods to a host through a dispatch interface: one starts the reader
 * with a document path, the other with the clipboard. InvokeDispatch checks the argument count and
 * type before calling either method. The document path must pass parseDocumentParameter, which
 * accepts only an absolute path to an existing regular file with one of the reader's extensions.
 */
#include "addin/GenericUtils.h"

#include <sys/stat.h>

#include <wx/filename.h>

#include "addin/HostText.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"

namespace {
// The extensions whose files the reader opens.
const char* const kReaderExtensions[] = {"txt", "html", "obl", "pdf", "email_xml", "doc", "q2d"};

bool hasReaderExtension(const wxString& strPath)
{
    // The extension is compared in lower case, so "A.PDF" matches "pdf"; a name without an
    // extension gives an empty string and matches none.
    const wxString strExtension = wxFileName(strPath).GetExt().Lower();
    for (const char* pszExtension : kReaderExtensions) {
        if (strExtension == pszExtension)
            return true;
    }
    return false;
}

bool isRegularFile(const wxString& strPath)
{
    const wxCharBuffer bytes = strPath.fn_str();
    struct stat info;
    // stat follows symbolic links, so a link to a regular file is accepted.
    return bytes.data() && ::stat(bytes.data(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

void* CGenericUtils::GetInterface(const IID& riid)
{
    if (riid == QuorvelCOMServer::DIID_IGenericUtils)
        return GetIDispatch(false);
    return CCmdTarget::GetInterface(riid);
}

std::vector<CDispatchEntry> CGenericUtils::GetDispatchMap() const
{
    return {{u"startQuorvel", QuorvelCOMServer::kDispIdStartQuorvel},
            {u"startQuorvelFromClipboard", QuorvelCOMServer::kDispIdStartQuorvelFromClipboard}};
}

HRESULT CGenericUtils::InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult)
{
    bool bResult = false;
    switch (dispId) {
    case QuorvelCOMServer::kDispIdStartQuorvel:
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        if (args[0].type() != CVariant::EType::String)
            return DISP_E_TYPEMISMATCH;
        bResult = startQuorvel(args[0].stringValue());
        break;
    case QuorvelCOMServer::kDispIdStartQuorvelFromClipboard:
        if (!args.empty())
            return DISP_E_BADPARAMCOUNT;
        bResult = startQuorvelFromClipboard();
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // A failed start still returns S_OK with a false result; only a wrong argument count, a wrong
    // type or an unknown member gives an error code.
    if (pResult)
        *pResult = CVariant::fromBool(bResult);
    return S_OK;
}

bool CGenericUtils::startQuorvelFromClipboard()
{
    CUtilities utilities;
    return utilities.startQuorvel(true, true);
}

bool CGenericUtils::parseDocumentParameter(const wxString& strParams, wxString* pstrPath)
{
    wxString strPath = strParams;
    // One pair of surrounding quotes is removed, so "\"/home/u/a.pdf\"" gives /home/u/a.pdf; any
    // quote left after that rejects the path.
    if (strPath.length() >= 2 && strPath.StartsWith("\"") && strPath.EndsWith("\""))
        strPath = strPath.Mid(1, strPath.length() - 2);
    for (wxUniChar c : strPath) {
        if (c < 0x20 || c == 0x7f || c == '"')
            return false;
    }
    if (!strPath.StartsWith("/") || !hasReaderExtension(strPath) || !isRegularFile(strPath))
        return false;
    *pstrPath = strPath;
    return true;
}

bool CGenericUtils::startQuorvel(const std::u16string& strAddlCmdLineParams)
{
    wxString strPath;
    if (!parseDocumentParameter(CHostText::fromUtf16(strAddlCmdLineParams), &strPath))
        return false;
    CUtilities utilities;
    return utilities.startQuorvel(false, true, {strPath});
}
