/*
 * Keeps the reading positions as a most-recent-first list and maps each view setting to one key of
 * the toolkit's configuration store. initialize must run first: it takes or creates the store
 * object and then fills the list from it. Until then every read gives its default and every write
 * gives false. Each getter and setter builds its key as group/key and goes through the shared read
 * and write helpers, which hold the null-store check. The list is stored as a count plus one
 * numbered group per entry, read back in reverse and trimmed before it is saved.
 */
#include "app/AppSettings.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/confbase.h>

#include "app/AppSettingsFileConfig.h"
#include "velmodata/AppConstantsBase.h"
#include "velmodata/XdgDirs.h"

// ---- CLastTurboWordIndexInfoList

CLastTurboWordIndexInfoList::List::const_iterator CLastTurboWordIndexInfoList::findEntry(
    const wxString& strFileName) const
{
    // Linear search with exact, case-sensitive comparison; gives end() when no entry has the path,
    // including when the list is empty.
    return std::find_if(m_list.begin(), m_list.end(),
                        [&](const CLastTurboWordIndexInfo& info) { return info.m_strFileName == strFileName; });
}

void CLastTurboWordIndexInfoList::setIndex(const wxString& strFileName, long lIndex)
{
    // Removing the old entry before pushing keeps each path at most once; e.g. with [b, a],
    // setIndex(a, 7) gives [a:7, b].
    const auto it = findEntry(strFileName);
    if (it != m_list.end())
        m_list.erase(it);
    m_list.emplace_front(strFileName, lIndex);
}

bool CLastTurboWordIndexInfoList::getIndex(const wxString& strFileName, long* plIndex) const
{
    const CLastTurboWordIndexInfo* pInfo = nullptr;
    // A null out-pointer and a missing path both give false before anything is written, so
    // *plIndex keeps its value.
    if (!plIndex || !find(strFileName, &pInfo))
        return false;
    *plIndex = pInfo->m_lIndex;
    return true;
}

bool CLastTurboWordIndexInfoList::contains(const wxString& strFileName) const
{
    // The empty check comes first, so an empty path gives false without a search.
    return !strFileName.empty() && findEntry(strFileName) != m_list.end();
}

bool CLastTurboWordIndexInfoList::find(const wxString& strFileName, const CLastTurboWordIndexInfo** ppNode) const
{
    const auto it = findEntry(strFileName);
    // The out-pointer is checked after the search; either failure leaves *ppNode untouched.
    if (!ppNode || it == m_list.end())
        return false;
    *ppNode = &*it;
    return true;
}

const CLastTurboWordIndexInfo* CLastTurboWordIndexInfoList::getAt(size_t nPosition) const
{
    // Bounds check first, since std::next past the end is undefined; the walk from the front is
    // linear in nPosition, and position 0 is the most recent entry.
    if (nPosition >= m_list.size())
        return nullptr;
    return &*std::next(m_list.begin(), static_cast<long>(nPosition));
}

bool CLastTurboWordIndexInfoList::trim(size_t n)
{
    // Drops from the back, which holds the oldest entries because setIndex pushes at the front; n
    // = 0 empties the list, and a list already within n is left as it is.
    while (m_list.size() > n)
        m_list.pop_back();
    return true;
}

// ---- CAppSettings

wxString CAppSettings::getDefaultConfigFilePath(const wxString& strAppName)
{
    // E.g. the app name "Foo" with a config home of /home/u/.config gives
    // /home/u/.config/Foo.conf.
    return CXdgDirs::getConfigHome() + "/" + strAppName + ".conf";
}

bool CAppSettings::initialize(wxAppConsole* pApp, const CAppConstantsBase& constants,
                              unsigned int /*nHistoryFilesCount*/)
{
    if (pApp) {
        // The names go on the application object before the store is looked up or created.
        pApp->SetAppName(constants.getAppName());
        pApp->SetVendorName(constants.getVendorName());
    }
    // Get(false) only returns an existing global store and does not create the toolkit's default
    // one, so a store set up earlier is kept.
    m_pConfig = wxConfigBase::Get(false);
    if (!m_pConfig) {
        m_pConfig = new CAppSettingsFileConfig(constants.getAppName(), constants.getVendorName(),
                                               getDefaultConfigFilePath(constants.getAppName()));
        // Set makes the object the toolkit's global store; the toolkit deletes it, so this class
        // never deletes m_pConfig.
        wxConfigBase::Set(m_pConfig);
    }
    // Reading positions are paths: "$x" in one is text.
    m_pConfig->SetExpandEnvVars(false);
    // Loaded only after the store exists and expansion is off, so a '$' in a stored path is read
    // verbatim.
    return loadLastTurboWordIndexList();
}

wxString CAppSettings::keyPath(const char* pszGroup, const char* pszKey)
{
    // E.g. ("TurboViewGroup", "Speed") gives "TurboViewGroup/Speed"; with no leading slash the
    // path is taken relative to the store's current group.
    return wxString::Format("%s/%s", pszGroup, pszKey);
}

// Asked before reading: the toolkit's file store creates the groups on
// the way to a key it reads, and would write them out empty.
long CAppSettings::readLong(const wxString& strKey, long lDefault) const
{
    // Starts at the default, so a failed conversion cannot leave it undefined; on any failure the
    // default is returned anyway.
    long lValue = lDefault;
    if (m_pConfig && m_pConfig->HasEntry(strKey) && m_pConfig->Read(strKey, &lValue))
        return lValue;
    return lDefault;
}

bool CAppSettings::readBool(const wxString& strKey, bool bDefault) const
{
    bool bValue = bDefault;
    if (m_pConfig && m_pConfig->HasEntry(strKey) && m_pConfig->Read(strKey, &bValue))
        return bValue;
    return bDefault;
}

wxString CAppSettings::readString(const wxString& strKey, const wxString& strDefault) const
{
    // A string that exists but is empty is returned as empty, not replaced by the default.
    wxString strValue;
    if (m_pConfig && m_pConfig->HasEntry(strKey) && m_pConfig->Read(strKey, &strValue))
        return strValue;
    return strDefault;
}

bool CAppSettings::writeLong(const wxString& strKey, long lValue)
{
    // Short-circuits: with no store nothing is written and false is returned; otherwise the
    // store's own result is passed on.
    return m_pConfig && m_pConfig->Write(strKey, lValue);
}

bool CAppSettings::writeBool(const wxString& strKey, bool bValue)
{
    return m_pConfig && m_pConfig->Write(strKey, bValue);
}

bool CAppSettings::writeString(const wxString& strKey, const wxString& strValue)
{
    return m_pConfig && m_pConfig->Write(strKey, strValue);
}

bool CAppSettings::loadLastTurboWordIndexList()
{
    // Cleared first so a reload replaces the list rather than merging into it.
    m_listLastTurboWordIndex.clear();
    // A missing or zero Count leaves the list empty; a negative count gives no iterations either.
    const long lCount = readLong(keyPath(kLastTurboWordIndexGroup, kCountKey), 0);
    // Stored from the oldest to the newest, so entry 0 ends at the front
    // and a path stored twice keeps its more recent entry.
    for (long i = lCount - 1; i >= 0; --i) {
        // E.g. i = 2 gives LastTurboWordIndexGroup/File_2, whose Filename and Index keys are read
        // below; a missing Filename gives an empty path and a missing Index gives 0.
        const wxString strGroup = wxString::Format("%s/%s_%ld", kLastTurboWordIndexGroup, kFileGroupPrefix, i);
        const wxString strFileName = readString(strGroup + "/" + kFilenameKey, wxString());
        const long lIndex = readLong(strGroup + "/" + kIndexKey, 0);
        m_listLastTurboWordIndex.setIndex(strFileName, lIndex);
    }
    return true;
}

bool CAppSettings::saveLastTurboWordIndexList()
{
    // Trimming before writing Count keeps Count equal to the number of File_<i> groups written, at
    // most ten.
    m_listLastTurboWordIndex.trim(CLastTurboWordIndexInfoList::kDefaultMaxEntries);
    writeLong(keyPath(kLastTurboWordIndexGroup, kCountKey), static_cast<long>(m_listLastTurboWordIndex.size()));
    unsigned long i = 0;
    for (const CLastTurboWordIndexInfo& info : m_listLastTurboWordIndex) {
        // Written front to back, so the most recent entry becomes File_0, matching the reverse
        // read in loadLastTurboWordIndexList.
        const wxString strGroup = wxString::Format("%s/%s_%lu", kLastTurboWordIndexGroup, kFileGroupPrefix, i++);
        writeString(strGroup + "/" + kFilenameKey, info.m_strFileName);
        writeLong(strGroup + "/" + kIndexKey, info.m_lIndex);
    }
    // Flush writes the whole store, including view settings set earlier; its result is not passed
    // on.
    if (m_pConfig)
        m_pConfig->Flush();
    return true;
}

long CAppSettings::getTurboWordCtrlLocation(long lDefault) const
{
    return readLong(keyPath(kTurboViewGroup, kTurboWordCtrlLocationKey), lDefault);
}
bool CAppSettings::setTurboWordCtrlLocation(long lValue)
{
    return writeLong(keyPath(kTurboViewGroup, kTurboWordCtrlLocationKey), lValue);
}
long CAppSettings::getSpeed(long lDefault) const { return readLong(keyPath(kTurboViewGroup, kSpeedKey), lDefault); }
bool CAppSettings::setSpeed(long lValue) { return writeLong(keyPath(kTurboViewGroup, kSpeedKey), lValue); }
bool CAppSettings::getAlwaysShowInfoCtrls(bool bDefault) const
{
    return readBool(keyPath(kTurboViewGroup, kAlwaysShowInfoCtrlsKey), bDefault);
}
bool CAppSettings::setAlwaysShowInfoCtrls(bool bValue)
{
    return writeBool(keyPath(kTurboViewGroup, kAlwaysShowInfoCtrlsKey), bValue);
}
long CAppSettings::getTurboWordCtrlFontProportion(long lDefault) const
{
    return readLong(keyPath(kTurboWordGroup, kTurboWordCtrlFontProportionKey), lDefault);
}
bool CAppSettings::setTurboWordCtrlFontProportion(long lValue)
{
    return writeLong(keyPath(kTurboWordGroup, kTurboWordCtrlFontProportionKey), lValue);
}
wxString CAppSettings::getTurboWordCtrlNormalFontFaceName(const wxString& strDefault) const
{
    return readString(keyPath(kTurboWordGroup, kTurboWordCtrlNormalFontFaceNameKey), strDefault);
}
bool CAppSettings::setTurboWordCtrlNormalFontFaceName(const wxString& strValue)
{
    return writeString(keyPath(kTurboWordGroup, kTurboWordCtrlNormalFontFaceNameKey), strValue);
}
// ParaViewGroup and NotesGroup share the FontFaceName and FontPointSize key names; only the group
// keeps them apart.
wxString CAppSettings::getParaViewFontFaceName(const wxString& strDefault) const
{
    return readString(keyPath(kParaViewGroup, kFontFaceNameKey), strDefault);
}
bool CAppSettings::setParaViewFontFaceName(const wxString& strValue)
{
    return writeString(keyPath(kParaViewGroup, kFontFaceNameKey), strValue);
}
long CAppSettings::getParaViewFontPointSize(long lDefault) const
{
    return readLong(keyPath(kParaViewGroup, kFontPointSizeKey), lDefault);
}
bool CAppSettings::setParaViewFontPointSize(long lValue)
{
    return writeLong(keyPath(kParaViewGroup, kFontPointSizeKey), lValue);
}
wxString CAppSettings::getNotesFontFaceName(const wxString& strDefault) const
{
    return readString(keyPath(kNotesGroup, kFontFaceNameKey), strDefault);
}
bool CAppSettings::setNotesFontFaceName(const wxString& strValue)
{
    return writeString(keyPath(kNotesGroup, kFontFaceNameKey), strValue);
}
long CAppSettings::getNotesFontPointSize(long lDefault) const
{
    return readLong(keyPath(kNotesGroup, kFontPointSizeKey), lDefault);
}
bool CAppSettings::setNotesFontPointSize(long lValue)
{
    return writeLong(keyPath(kNotesGroup, kFontPointSizeKey), lValue);
}
