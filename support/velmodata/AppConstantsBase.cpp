/*
 * Holds the application's identity strings, converted once from C strings to wx text at
 * construction, and answers platform questions about the operating system and the GUI toolkit.
 * Toolkit details come from the running application's traits. When there is no application, or it
 * has no traits, they come from one console traits object kept for the whole run. Each description
 * is stored in a process-wide cache keyed by the traits object's address, so the pointers handed
 * out stay usable. The cache and the fallback traits are created on first use and never destroyed.
 */
#include "velmodata/AppConstantsBase.h"

#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <wx/app.h>
#include <wx/utils.h>

#include "velmodata/TextDecoding.h"

namespace {
wxString textOf(const char* psz)
{
    // A null pointer becomes the empty string; otherwise the bytes up to the terminator go to the
    // decoder, which decides the text.
    return psz ? CTextDecoding::decodeBytes(psz, std::strlen(psz)) : wxString();
}

CToolkitInfo describeTraits(const wxAppTraits& traits)
{
    CToolkitInfo info;
    // The three version numbers come back through the out-parameters, while the port id is the
    // return value.
    info.portId = traits.GetToolkitVersion(&info.versionMajor, &info.versionMinor, &info.versionMicro);
    const bool bUniversal = traits.IsUsingUniversalWidgets();
    // Both names depend on whether universal widgets are in use, so the flag is read once and
    // passed to both lookups.
    info.shortName = wxPlatformInfo::GetPortIdShortName(info.portId, bUniversal);
    info.name = wxPlatformInfo::GetPortIdName(info.portId, bUniversal);
    return info;
}

// Records handed out stay valid for the rest of the run: one per traits
// object, and a new one (the old kept) should a traits object describe
// itself differently later, e.g. a new object at a reused address.
class CToolkitInfoCache {
public:
    const CToolkitInfo* recordFor(const wxAppTraits& traits)
    {
        // The traits are described before the lock is taken, so they are queried outside the
        // critical section. A changed description, such as a different toolkit version, adds a new
        // record instead of overwriting one a caller may still hold.
        const CToolkitInfo info = describeTraits(traits);
        std::lock_guard<std::mutex> lock(m_mutex);
        const CToolkitInfo*& pCached = m_byTraits[&traits];
        if (!pCached || !(*pCached == info)) {
            m_records.push_back(info);
            pCached = &m_records.back();
        }
        return pCached;
    }

private:
    std::mutex m_mutex;
    std::list<CToolkitInfo> m_records;  // a list, so records never move
    std::map<const wxAppTraits*, const CToolkitInfo*> m_byTraits;
};

CToolkitInfoCache& toolkitInfoCache()
{
    static CToolkitInfoCache* pCache = new CToolkitInfoCache;  // outlives every static user
    return *pCache;
}

wxAppTraits* fallbackTraits()
{
    static wxAppTraits* pTraits = new wxConsoleAppTraits;  // kept until the program ends
    return pTraits;
}
}  // namespace

// All six fields are compared, so any difference in name, port or version counts as a new
// description in the cache.
bool CToolkitInfo::operator==(const CToolkitInfo& other) const
{
    return shortName == other.shortName && name == other.name && portId == other.portId &&
           versionMajor == other.versionMajor && versionMinor == other.versionMinor &&
           versionMicro == other.versionMicro;
}

CAppConstantsBase::CAppConstantsBase(const char* pszAppPrefix, const char* pszAppName, const char* pszVendorName,
                                     unsigned int nHistoryFilesCount, const char* pszVersionMajor,
                                     const char* pszVersionMinor, const char* pszVersionBuild,
                                     const char* pszVersionQFE, bool bDebugMode)
    : m_strAppPrefix(textOf(pszAppPrefix)),
      m_strAppName(textOf(pszAppName)),
      m_strVendorName(textOf(pszVendorName)),
      m_nHistoryFilesCount(nHistoryFilesCount),
      m_strVersionMajor(textOf(pszVersionMajor)),
      m_strVersionMinor(textOf(pszVersionMinor)),
      m_strVersionBuild(textOf(pszVersionBuild)),
      m_strVersionQFE(textOf(pszVersionQFE)),
      m_bDebugMode(bDebugMode)
{
}

wxString CAppConstantsBase::getConcatentatedVersion() const
{
    return wxString::Format("%s.%s.%s.%s", m_strVersionMajor, m_strVersionMinor, m_strVersionBuild, m_strVersionQFE);
}

wxString CAppConstantsBase::getVerboseDescription(bool bWithMajorVersion) const
{
    // No separator is inserted: the name "Reader" with major version "6" gives "Reader6".
    return bWithMajorVersion ? m_strAppName + m_strVersionMajor : m_strAppName;
}

wxString CAppConstantsBase::osShortNameOf(wxOperatingSystemId osId)
{
    switch (osId) {
    case wxOS_MAC_OS:
    case wxOS_MAC_OSX_DARWIN:
        return "mac";
    case wxOS_WINDOWS_NT:
        return "win_nt";
    case wxOS_WINDOWS_9X:
        return "win_95";
    case wxOS_WINDOWS_CE:
        return "wince_generic";
    default:
        return "unknown";
    }
}

wxString CAppConstantsBase::getOSShortName()
{
    return osShortNameOf(wxGetOsVersion(nullptr, nullptr));
}

wxAppTraits* CAppConstantsBase::getAppTraits()
{
    wxAppConsole* pApp = wxAppConsole::GetInstance();
    wxAppTraits* pTraits = pApp ? pApp->GetTraits() : nullptr;
    return pTraits ? pTraits : fallbackTraits();
}

const CToolkitInfo* CAppConstantsBase::getToolkitInfo()
{
    return toolkitInfoCache().recordFor(*getAppTraits());
}

wxString CAppConstantsBase::getToolkitShortName()
{
    return getToolkitInfo()->shortName;
}
