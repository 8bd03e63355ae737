// Document types and the desktop: registering a document extension so
// that a double click opens it in the program, reading back which
// program a type opens with, and asking the desktop how to open any file.
//
// On this desktop a registration of extension E for application A and
// program X writes, for this user only:
// - the classes-root store (ClassesRootStore.h) with the keys a program
//   of our family expects:
//     ".E"                                  "A.Document"
//     "A.Document"                          "A Document"
//     "A.Document\DefaultIcon"              X's full path + ",1"
//     "A.Document\shell\open\command"       "\"X\" \"%1\"" (quoted as below)
// - a shared-mime-info package, <XDG data home>/mime/packages/
//   a-document.xml, with one type "application/x-a-e" (lower case) and
//   the glob "*.e" for every extension registered to "A.Document";
// - a desktop entry, <XDG data home>/applications/a-document.desktop,
//   that opens those types with X (its path quoted as the desktop entry
//   rules require) and stays out of the menus;
// and then refreshes the desktop's MIME and desktop databases of that
// folder with update-mime-database and update-desktop-database when
// those tools exist. Each file is replaced only by a complete new one.
//
// The open command keeps the whole program path as its first word: the
// path stands in double quotes, a double quote or backslash inside it
// preceded by a backslash; then one blank and "%1" in double quotes.
// parseOpenCommandProgram reads it back (and also a first word without
// quotes, as older registrations wrote it).
//
// User-interface thread only (the registration runs outside tools and
// waits for them, with a time limit).
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class CShellFileTypesBase {
public:
    // Keeps none of its arguments.
    CShellFileTypesBase(const wxString& strExtension, const wxString& strAppName, const wxFileName& fileNameApp) {}
    virtual ~CShellFileTypesBase();

    virtual bool registerFileTypes() = 0;
    virtual bool unregisterFileTypes() = 0;
    // The program path of the registered open command.
    virtual bool getRegisteredAppFileName(wxString* pstrPath) = 0;
    // The lookup of CShellFileTypesCommon.
    virtual bool getOpenCommand(bool bUseParams, const wxString& strFileName, wxString* pstrCommand);
};

class CShellFileTypes : public CShellFileTypesBase {
public:
    static constexpr const char* kDocumentTypeFormat = "%s.Document";
    static constexpr const char* kDescriptionFormat = "%s Document";
    static constexpr const char* kDefaultIconFormat = "%s,1";
    static constexpr int kToolTimeoutMs = 60 * 1000;

    // The extension without the dot ("q2d").
    CShellFileTypes(const wxString& strExtension, const wxString& strAppName, wxFileName fileNameApp);
    CShellFileTypes(const CShellFileTypes&) = default;
    CShellFileTypes& operator=(const CShellFileTypes&) = default;
    ~CShellFileTypes() override;

    // The desktop entry's icon: an image file (absolute path) that exists.
    // Without one the entry names no icon.
    void setIconPath(const wxString& strIconPath) { m_strIconPath = strIconPath; }

    // True when every file was written and every tool that exists ran
    // successfully; false at the first failure (what was written before
    // it stays). Refused (false, nothing written): an extension or
    // application name that is not a plain name of ASCII letters, digits,
    // '_' and '-', and a program path that is not absolute or holds a
    // control character.
    bool registerFileTypes() override;
    // Does nothing; true.
    bool unregisterFileTypes() override;
    // From the open command of "A.Document" in the user's store.
    bool getRegisteredAppFileName(wxString* pstrPath) override;

    const wxString& getExtension() const { return m_strExtension; }
    const wxString& getAppName() const { return m_strAppName; }
    const wxFileName& getAppFileName() const { return m_fileNameApp; }

    // "A.Document"
    static wxString getDocumentTypeName(const wxString& strAppName);
    // "application/x-a-e", lower case.
    static wxString getMimeTypeName(const wxString& strAppName, const wxString& strExtension);
    // "a-document.xml" and "a-document.desktop"
    static wxString getMimePackageFileName(const wxString& strAppName);
    static wxString getDesktopEntryFileName(const wxString& strAppName);

    // The open command for the program (see above).
    static wxString makeOpenCommand(const wxString& strProgramPath);
    // Its first word, unquoted; false when there is none.
    static bool parseOpenCommandProgram(const wxString& strCommand, wxString* pstrProgram);
    // One argument of a desktop entry's Exec value: in double quotes with
    // '"', '`', '$' and '\' escaped by a backslash and '%' doubled, then
    // escaped as every string value of a desktop entry ('\' doubled).
    static wxString quoteDesktopExecArgument(const wxString& strArgument);

    static bool isPlainName(const wxString& strName);

private:
    bool writeClassesRoot(const wxString& strProgramPath) const;
    bool writeDesktopFiles(const wxString& strProgramPath) const;
    static bool refreshDatabases(const wxString& strDataHome);

    wxString m_strExtension;
    wxString m_strAppName;
    wxFileName m_fileNameApp;
    wxString m_strIconPath;
};

// Stateless; construct it on the stack.
class CShellFileTypesCommon {
public:
    // The command that opens the file, through the toolkit's MIME-types
    // manager. The extension is the text after the last '.' (a name
    // without '.' is its own extension). With bUseParams the command is
    // expanded with the file name; without, the file type's open command
    // for the file name must be non-empty. Failures go to the toolkit's
    // log ("Unable to determine the extension for '%s'", "Unable to
    // determine the file type for extension '%s'", "Unable to find out
    // how to open files of extension '%s'") and give false; the command
    // stays unchanged unless a command was asked of the file type.
    bool getOpenCommand(bool bUseParams, const wxString& strFileName, wxString* pstrCommand);
};
