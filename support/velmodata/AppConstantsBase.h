// The identity of the application (prefix, name, vendor, recent-file count,
// four-part version, debug setting) and the platform names that the update
// check sends.
#pragma once

#include <wx/apptrait.h>
#include <wx/platinfo.h>
#include <wx/string.h>

// What the toolkit says of itself through the application traits.
struct CToolkitInfo {
    wxString shortName;  // "gtk", "msw", ...; "base" for console traits
    wxString name;       // "wxGTK", "wxMSW", ...; "wxBase" for console traits
    wxPortId portId = wxPORT_UNKNOWN;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionMicro = 0;

    bool operator==(const CToolkitInfo& other) const;
};

class CAppConstantsBase {
public:
    // A null C string is taken as the empty text.
    CAppConstantsBase(const char* pszAppPrefix, const char* pszAppName, const char* pszVendorName,
                      unsigned int nHistoryFilesCount, const char* pszVersionMajor,
                      const char* pszVersionMinor, const char* pszVersionBuild, const char* pszVersionQFE,
                      bool bDebugMode = false);

    wxString getAppPrefix() const { return m_strAppPrefix; }
    wxString getAppName() const { return m_strAppName; }
    wxString getVendorName() const { return m_strVendorName; }
    unsigned int getHistoryFilesCount() const { return m_nHistoryFilesCount; }
    wxString getVersionMajor() const { return m_strVersionMajor; }
    wxString getVersionMinor() const { return m_strVersionMinor; }
    wxString getVersionBuild() const { return m_strVersionBuild; }
    wxString getVersionQFE() const { return m_strVersionQFE; }
    bool isDebugMode() const { return m_bDebugMode; }

    // "major.minor.build.QFE" (the name's spelling is the established one).
    wxString getConcatentatedVersion() const;
    // The application name, directly followed by the major version when asked.
    wxString getVerboseDescription(bool bWithMajorVersion) const;

    // The platform questions do not depend on the object; they are static so
    // that they can be asked without one as well.

    // "mac", "win_nt", "win_95", "wince_generic", or "unknown" (Unix among them).
    static wxString getOSShortName();
    static wxString osShortNameOf(wxOperatingSystemId osId);
    // The short name in the record of getToolkitInfo.
    static wxString getToolkitShortName();
    // The record that describes getAppTraits(); it stays valid for the rest
    // of the run (one record per traits object, kept once made).
    static const CToolkitInfo* getToolkitInfo();
    // The running application's traits, or, without an application or
    // without traits, one console traits object kept for the whole run.
    // Never null.
    static wxAppTraits* getAppTraits();

private:
    wxString m_strAppPrefix;
    wxString m_strAppName;
    wxString m_strVendorName;
    unsigned int m_nHistoryFilesCount;
    wxString m_strVersionMajor;
    wxString m_strVersionMinor;
    wxString m_strVersionBuild;
    wxString m_strVersionQFE;
    bool m_bDebugMode;
};
