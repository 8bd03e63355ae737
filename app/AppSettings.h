// The program's persistent settings: typed access to the view settings
// in the configuration store, and the reading positions (the last word
// read in up to ten recently read documents).
//
// Groups and keys of the store:
//   TurboViewGroup/TurboWordCtrlLocation        long
//   TurboViewGroup/Speed                        long
//   TurboViewGroup/AlwaysShowInfoCtrls          bool
//   TurboWordGroup/TurboWordCtrlFontProportion  long
//   TurboWordGroup/TurboWordCtrlNormalFontFaceName  string
//   ParaViewGroup/FontFaceName, FontPointSize   string, long
//   NotesGroup/FontFaceName, FontPointSize      string, long
//   LastTurboWordIndexGroup/Count               long
//   LastTurboWordIndexGroup/File_<i>/Filename, Index  string, long
// (entry 0 the most recent). The recent-files list of the File menu lives
// in the same store under the toolkit's own keys.
//
// User-interface thread only. The configuration object belongs to the
// toolkit, which deletes it when the program ends; nothing here uses it
// after that.
#pragma once

#include <list>
#include <memory>

#include <wx/string.h>

class wxAppConsole;
class wxConfigBase;
class CAppConstantsBase;

// One reading position.
struct CLastTurboWordIndexInfo {
    CLastTurboWordIndexInfo() = default;
    CLastTurboWordIndexInfo(const wxString& strFileName, long lIndex) : m_strFileName(strFileName), m_lIndex(lIndex) {}

    wxString m_strFileName;  // the document's full path
    long m_lIndex = 0;       // word index of the last word shown in turbo reading
};

// The reading positions, the most recently stored first; a path occurs at
// most once. Paths compare exactly (case-sensitive).
class CLastTurboWordIndexInfoList {
public:
    static constexpr size_t kDefaultMaxEntries = 10;

    using List = std::list<CLastTurboWordIndexInfo>;

    // Puts the position at the front, replacing an entry of the same path.
    void setIndex(const wxString& strFileName, long lIndex);
    // False when the path has no entry (lIndex unchanged).
    bool getIndex(const wxString& strFileName, long* plIndex) const;
    // False for an empty path.
    bool contains(const wxString& strFileName) const;
    // The entry of the path; false when there is none (the node unchanged).
    bool find(const wxString& strFileName, const CLastTurboWordIndexInfo** ppNode) const;
    // The entry at a position from 0; NULL past the end.
    const CLastTurboWordIndexInfo* getAt(size_t nPosition) const;
    // Drops the oldest entries beyond n; true.
    bool trim(size_t n = kDefaultMaxEntries);

    size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    void clear() { m_list.clear(); }
    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }

private:
    List::const_iterator findEntry(const wxString& strFileName) const;

    List m_list;
};

class CAppSettings {
public:
    static constexpr const char* kTurboViewGroup = "TurboViewGroup";
    static constexpr const char* kTurboWordGroup = "TurboWordGroup";
    static constexpr const char* kParaViewGroup = "ParaViewGroup";
    static constexpr const char* kNotesGroup = "NotesGroup";
    static constexpr const char* kLastTurboWordIndexGroup = "LastTurboWordIndexGroup";

    static constexpr const char* kTurboWordCtrlLocationKey = "TurboWordCtrlLocation";
    static constexpr const char* kSpeedKey = "Speed";
    static constexpr const char* kAlwaysShowInfoCtrlsKey = "AlwaysShowInfoCtrls";
    static constexpr const char* kTurboWordCtrlFontProportionKey = "TurboWordCtrlFontProportion";
    static constexpr const char* kTurboWordCtrlNormalFontFaceNameKey = "TurboWordCtrlNormalFontFaceName";
    static constexpr const char* kFontFaceNameKey = "FontFaceName";
    static constexpr const char* kFontPointSizeKey = "FontPointSize";
    static constexpr const char* kCountKey = "Count";
    static constexpr const char* kFileGroupPrefix = "File";
    static constexpr const char* kFilenameKey = "Filename";
    static constexpr const char* kIndexKey = "Index";

    // The defaults that start-up passes to the getters.
    static constexpr long kDefaultTurboWordCtrlLocation = 1;
    static constexpr bool kDefaultAlwaysShowInfoCtrls = false;
    static constexpr long kDefaultTurboWordCtrlFontProportion = 1;
    static constexpr const char* kDefaultTurboWordCtrlFontFaceName = "Times New Roman";
    static constexpr const char* kDefaultParaViewFontFaceName = "Times New Roman";
    static constexpr long kDefaultParaViewFontPointSize = 12;
    static constexpr const char* kDefaultNotesFontFaceName = "Arial";
    static constexpr long kDefaultNotesFontPointSize = 12;
    // The speed's default is the engine's (CTurboManager::kDefaultWpmSpeed).

    CAppSettings() = default;
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // <XDG config home>/<application name>.conf
    static wxString getDefaultConfigFilePath(const wxString& strAppName);

    // Gives the application object (when there is one) the application
    // and vendor names of the constants, which name the store; keeps the
    // toolkit's configuration object, creating the program's own
    // (CAppSettingsFileConfig at getDefaultConfigFilePath) when there is
    // none; loads the reading positions. The recent-files count is the
    // File menu's affair; its keys share the store. True.
    bool initialize(wxAppConsole* pApp, const CAppConstantsBase& constants, unsigned int nHistoryFilesCount);

    // NULL before initialize.
    wxConfigBase* getConfig() const { return m_pConfig; }
    CLastTurboWordIndexInfoList* getLastTurboWordIndexList() { return &m_listLastTurboWordIndex; }

    // Replaces the list with the stored one; true.
    bool loadLastTurboWordIndexList();
    // Trims the list to ten entries and stores it, then writes the store
    // out; true (a failed write is not reported).
    bool saveLastTurboWordIndexList();

    // Each getter gives the stored value or, when there is none (or no
    // store), the default; each setter writes its key and gives the
    // store's result (false without a store).
    long getTurboWordCtrlLocation(long lDefault) const;
    bool setTurboWordCtrlLocation(long lValue);
    long getSpeed(long lDefault) const;
    bool setSpeed(long lValue);
    bool getAlwaysShowInfoCtrls(bool bDefault) const;
    bool setAlwaysShowInfoCtrls(bool bValue);
    long getTurboWordCtrlFontProportion(long lDefault) const;
    bool setTurboWordCtrlFontProportion(long lValue);
    wxString getTurboWordCtrlNormalFontFaceName(const wxString& strDefault) const;
    bool setTurboWordCtrlNormalFontFaceName(const wxString& strValue);
    wxString getParaViewFontFaceName(const wxString& strDefault) const;
    bool setParaViewFontFaceName(const wxString& strValue);
    long getParaViewFontPointSize(long lDefault) const;
    bool setParaViewFontPointSize(long lValue);
    wxString getNotesFontFaceName(const wxString& strDefault) const;
    bool setNotesFontFaceName(const wxString& strValue);
    long getNotesFontPointSize(long lDefault) const;
    bool setNotesFontPointSize(long lValue);

private:
    static wxString keyPath(const char* pszGroup, const char* pszKey);
    long readLong(const wxString& strKey, long lDefault) const;
    bool readBool(const wxString& strKey, bool bDefault) const;
    wxString readString(const wxString& strKey, const wxString& strDefault) const;
    bool writeLong(const wxString& strKey, long lValue);
    bool writeBool(const wxString& strKey, bool bValue);
    bool writeString(const wxString& strKey, const wxString& strValue);

    wxConfigBase* m_pConfig = nullptr;
    CLastTurboWordIndexInfoList m_listLastTurboWordIndex;
};
