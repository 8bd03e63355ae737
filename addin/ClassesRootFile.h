// The user's "classes root": the store in which the reader registers its
// document types (and their open command) and in which the add-in
// registers its classes, as a Windows program would in the registry's
// classes root. The file is $XDG_CONFIG_HOME/velmodata/classes-root.conf,
// written by the reader's own library, which the add-in does not link
// against. Its format is simple, so the add-in reads and edits it here:
//
//   ; comment                                 (also '#')
//   [Quorvel.Document/shell/open/command]     a key: its path, "/" for "\"
//   @="\"/opt/Quorvel 6/Quorvel6\" \"%1\""    the key's default value
//
// This is the toolkit's configuration-file format: a key path may escape
// any character with a backslash (characters other than letters, digits
// and "@_/-!.*%()" are escaped when written); a value is taken from after
// "=" and blanks, is in double quotes when it begins with a blank or a
// quote, and escapes \n, \r, \t, \\ and (inside quotes) \". Key names
// compare without regard to case, as in the registry; a repeated value
// counts with its last occurrence. UTF-8 (a byte-order mark is skipped).
//
// Edits keep every other line of the file as it was, so the reader's
// entries survive the add-in's registration and its removal byte for
// byte. The file is replaced only whole (sibling temporary file, rename),
// mode 0600 in a 0700 folder.
//
// Not thread-safe; one instance per operation.
#pragma once

#include <vector>

#include <wx/string.h>

class CClassesRootFile {
public:
    static constexpr const char* kStoreDirName = "velmodata";
    static constexpr const char* kStoreFileName = "classes-root.conf";
    // A store larger than this is taken for damage, not read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // <configuration home>/velmodata/classes-root.conf of the platform's
    // user folders; empty without a home.
    static wxString getUserStorePath();

    explicit CClassesRootFile(const wxString& strFilePath = getUserStorePath());

    const wxString& getFilePath() const { return m_strFilePath; }

    // Reads the file. A missing file is an empty store (true); a file that
    // cannot be read, is no regular file or is too large gives false and an
    // empty store.
    bool load();
    // Writes the whole store; false leaves the file as it was.
    bool save() const;

    // A key path: components separated by backslashes, none empty, none
    // holding "/" or a control character.
    static bool isValidKeyPath(const wxString& strKeyPath);

    // The key exists: it has a value or a key below it.
    bool hasKey(const wxString& strKeyPath) const;
    // False when the key or its default value does not exist.
    bool getValue(const wxString& strKeyPath, wxString* pstrValue) const;
    // Creates the key when missing and sets its default value.
    bool setValue(const wxString& strKeyPath, const wxString& strValue);
    // Removes the key with every key below it; true also when there was
    // none.
    bool deleteKey(const wxString& strKeyPath);

    // The text forms of the format (for the tests and the writer).
    static wxString escapeKeyPath(const wxString& strGroupPath);
    static wxString unescapeName(const wxString& strText);
    static wxString escapeValue(const wxString& strValue);
    static wxString unescapeValue(const wxString& strText);

private:
    enum class ELineKind { eOther, eGroup, eEntry };
    struct CLine {
        wxString m_strText;           // the line as it stands in the file
        ELineKind m_eKind = ELineKind::eOther;
        wxString m_strGroup;          // eGroup: its path; eEntry: its group's
        wxString m_strName;           // eEntry
        wxString m_strValue;          // eEntry, unescaped
    };

    static CLine parseLine(const wxString& strText, const wxString& strCurrentGroup);
    static wxString normalisedGroupPath(const wxString& strPath);
    static wxString groupPathOf(const wxString& strKeyPath);
    static bool sameName(const wxString& a, const wxString& b) { return a.CmpNoCase(b) == 0; }
    static bool isInGroupTree(const wxString& strGroup, const wxString& strTop);

    void parseText(const wxString& strText);

    wxString m_strFilePath;
    std::vector<CLine> m_lines;
};
