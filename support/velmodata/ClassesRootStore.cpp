/*
 * Keeps the key tree in an in-memory wxFileConfig. Each backslash path becomes a group path, and
 * its default value becomes the entry named by kDefaultValueName. load replaces the config with
 * one parsed from the file, and save serialises it to UTF-8 in memory and hands the bytes to an
 * atomic write. The accessors validate every key path before touching the config. The store starts
 * as an empty config and falls back to one when a load fails.
 */
#include "velmodata/ClassesRootStore.h"

#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "velmodata/XdgDirs.h"

namespace {
const int kPrivateFileMode = 0600;

std::unique_ptr<wxFileConfig> makeConfig(wxInputStream& in)
{
    // Errors of single lines would go to the log as warnings; the store
    // skips them instead.
    wxLogNull noLog;
    // wxConvAuto reads UTF-8, as save writes it, and honours a byte-order mark if one is present.
    auto pConfig = std::make_unique<wxFileConfig>(in, wxConvAuto());
    // Values are paths and commands: "$HOME" in one is text, never a
    // variable to expand.
    pConfig->SetExpandEnvVars(false);
    return pConfig;
}

std::unique_ptr<wxFileConfig> makeEmptyConfig()
{
    wxMemoryInputStream empty("", 0);
    return makeConfig(empty);
}
}  // namespace

wxString CClassesRootStore::getUserStorePath()
{
    return CXdgDirs::getConfigHome() + "/" + kStoreDirName + "/" + kStoreFileName;
}

CClassesRootStore::CClassesRootStore(const wxString& strFilePath)
    : m_strFilePath(strFilePath), m_pConfig(makeEmptyConfig())
{
}

CClassesRootStore::~CClassesRootStore() = default;

void CClassesRootStore::reset() { m_pConfig = makeEmptyConfig(); }

bool CClassesRootStore::load()
{
    reset();
    if (!wxFileName::FileExists(m_strFilePath))
        return !wxFileName::Exists(m_strFilePath);
    wxLogNull noLog;
    wxFileInputStream in(m_strFilePath);
    if (!in.IsOk())
        return false;
    m_pConfig = makeConfig(in);
    return true;
}

bool CClassesRootStore::save() const
{
    wxMemoryOutputStream buffer;
    if (!m_pConfig->Save(buffer, wxConvUTF8))
        return false;
    std::string bytes(buffer.GetSize(), '\0');
    // CopyTo is skipped for an empty config, whose buffer has no bytes to copy.
    if (!bytes.empty())
        buffer.CopyTo(bytes.data(), bytes.size());
    // The replacement takes over the permissions of the file it replaces:
    // make those the user's own first (never through a link to elsewhere).
    struct stat info;
    if (::lstat(m_strFilePath.fn_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(m_strFilePath.fn_str(), kPrivateFileMode);
    if (!CXdgDirs::writeFileAtomically(m_strFilePath, bytes, kPrivateFileMode))
        return false;
    // The mode is set again after the replacement, in case the new file came out with other
    // permissions.
    return ::chmod(m_strFilePath.fn_str(), kPrivateFileMode) == 0;
}

bool CClassesRootStore::isValidKeyPath(const wxString& strKeyPath)
{
    // This rejects empty components: a leading backslash, a trailing backslash, or two backslashes
    // in a row.
    if (strKeyPath.empty() || strKeyPath.StartsWith("\\") || strKeyPath.EndsWith("\\") ||
        strKeyPath.Contains("\\\\"))
        return false;
    for (wxUniChar c : strKeyPath) {
        if (c == '/' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

wxString CClassesRootStore::groupPathOf(const wxString& strKeyPath)
{
    wxString strGroup = strKeyPath;
    strGroup.Replace("\\", "/");
    // For example, "A\shell" becomes "/A/shell", an absolute group from the root.
    return "/" + strGroup;
}

bool CClassesRootStore::setValue(const wxString& strKeyPath, const wxString& strValue)
{
    if (!isValidKeyPath(strKeyPath))
        return false;
    return m_pConfig->Write(groupPathOf(strKeyPath) + "/" + kDefaultValueName, strValue);
}

bool CClassesRootStore::getValue(const wxString& strKeyPath, wxString* pstrValue) const
{
    if (!pstrValue || !isValidKeyPath(strKeyPath))
        return false;
    // Asked first: reading a missing key would create its group.
    const wxString strEntry = groupPathOf(strKeyPath) + "/" + kDefaultValueName;
    return m_pConfig->HasEntry(strEntry) && m_pConfig->Read(strEntry, pstrValue);
}

bool CClassesRootStore::hasKey(const wxString& strKeyPath) const
{
    return isValidKeyPath(strKeyPath) && m_pConfig->HasGroup(groupPathOf(strKeyPath));
}

wxArrayString CClassesRootStore::getRootKeyNames() const
{
    wxArrayString names;
    // The config's current path is moved to the root first, so the groups listed are the top-level
    // keys whatever path was left before.
    m_pConfig->SetPath("/");
    wxString strName;
    long lIndex = 0;
    for (bool bMore = m_pConfig->GetFirstGroup(strName, lIndex); bMore;
         bMore = m_pConfig->GetNextGroup(strName, lIndex))
        names.Add(strName);
    return names;
}
