// The user's own "classes root": the document types and their open
// commands in the form that programs of our family expect from the
// Windows classes root, for the programs that look a type up there (the
// Office and browser add-in finds the reader through it).
//
// Keys are named by paths of components separated by backslashes, e.g.
// "Quorvel.Document\shell\open\command"; every key holds one default
// (unnamed) value. On disk the store is a text file in the toolkit's
// configuration format: a key is the group of its path with "/" for "\",
// its default value the entry "@" of that group, values escaped as the
// toolkit's configuration files escape them, UTF-8:
//
//   [Quorvel.Document/shell/open/command]
//   @="\"/opt/Quorvel 6/Quorvel6\" \"%1\""
//
// The file is the user's own (0600, in a 0700 folder) and is replaced
// only by a complete new version (sibling temporary file, then rename).
// Not thread-safe: one thread uses an instance.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxFileConfig;

class CClassesRootStore {
public:
    static constexpr const char* kStoreDirName = "velmodata";
    static constexpr const char* kStoreFileName = "classes-root.conf";
    static constexpr const char* kDefaultValueName = "@";
    static constexpr char kKeySeparator = '\\';

    // <XDG config home>/velmodata/classes-root.conf
    static wxString getUserStorePath();

    // Empty until load(); the file is not touched before load() or save().
    explicit CClassesRootStore(const wxString& strFilePath = getUserStorePath());
    ~CClassesRootStore();
    CClassesRootStore(const CClassesRootStore&) = delete;
    CClassesRootStore& operator=(const CClassesRootStore&) = delete;

    const wxString& getFilePath() const { return m_strFilePath; }

    // Replaces the contents with the file's. A missing file gives an
    // empty store (true); a file that cannot be read gives false and an
    // empty store. Lines that do not parse are skipped.
    bool load();
    // Writes the whole store; false leaves the file as it was.
    bool save() const;

    // A key path: one or more components separated by backslashes, none
    // empty, none containing "/" or a control character.
    static bool isValidKeyPath(const wxString& strKeyPath);

    // Creates the key (and its parents) and sets its default value; false
    // for an invalid key path.
    bool setValue(const wxString& strKeyPath, const wxString& strValue);
    // False when the key or its default value does not exist.
    bool getValue(const wxString& strKeyPath, wxString* pstrValue) const;
    // A key exists when it has a value or subkeys.
    bool hasKey(const wxString& strKeyPath) const;
    // The names of the top-level keys.
    wxArrayString getRootKeyNames() const;

private:
    static wxString groupPathOf(const wxString& strKeyPath);
    void reset();

    wxString m_strFilePath;
    std::unique_ptr<wxFileConfig> m_pConfig;
};
