/*
 * Registers a document extension with this user's desktop and reads the registration back.
 * registerFileTypes checks the names and the program path before anything is written. It then
 * writes the keys into the classes-root store and saves it, and only after that builds the MIME
 * package and desktop entry, because writeDesktopFiles reloads the saved store to list every
 * extension of the document type, the new one included. Last it runs whichever database tools are
 * found. getRegisteredAppFileName reads the open command back and splits off its program with
 * parseOpenCommandProgram, the reverse of makeOpenCommand. getOpenCommand asks the toolkit's
 * MIME-types manager instead of the store.
 */
#include "velmodata/ShellFileTypes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/log.h>
#include <wx/mimetype.h>

#include "velmodata/ClassesRootStore.h"
#include "velmodata/ProcessRunner.h"
#include "velmodata/XdgDirs.h"

namespace {
const char* const kMimePackagesDir = "mime/packages";
const char* const kMimeDir = "mime";
const char* const kApplicationsDir = "applications";

// Tab, LF and CR are below 0x20, so a path or icon path holding any of them is refused as well.
bool hasControlCharacter(const wxString& str)
{
    return std::any_of(str.begin(), str.end(), [](wxUniChar c) { return c < 0x20 || c == 0x7f; });
}

wxString escapeXml(const wxString& str)
{
    wxString strOut;
    for (wxUniChar c : str) {
        switch (c.GetValue()) {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '"': strOut += "&quot;"; break;
        case '\'': strOut += "&apos;"; break;
        default: strOut += c;
        }
    }
    return strOut;
}

// The general escape of a desktop entry's string values; the values given
// here hold no control character.
wxString escapeDesktopString(const wxString& str)
{
    wxString strOut = str;
    strOut.Replace("\\", "\\\\");
    return strOut;
}

// The length comes from the buffer, so the bytes are copied whole and do not stop at a NUL; the
// package's header declares this UTF-8.
std::string utf8Of(const wxString& str)
{
    const wxScopedCharBuffer bytes = str.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// The extensions (without the dot) that the store gives to the document
// type, sorted.
wxArrayString extensionsOfDocumentType(const CClassesRootStore& store, const wxString& strDocumentType)
{
    // Example: with ".q2d" and ".q2x" set to "A.Document" and ".txt" set to "Other", the result is
    // {"q2d", "q2x"}. Keys whose rest is not a plain name are dropped, so no glob or MIME type
    // gets characters it would need to escape.
    wxArrayString extensions;
    for (const wxString& strKey : store.getRootKeyNames()) {
        wxString strValue;
        if (strKey.StartsWith(".") && store.getValue(strKey, &strValue) && strValue == strDocumentType &&
            CShellFileTypes::isPlainName(strKey.Mid(1)))
            extensions.Add(strKey.Mid(1));
    }
    // Sorting makes the same set of extensions give the same files whatever order the store lists
    // its keys in.
    extensions.Sort();
    return extensions;
}
}  // namespace

CShellFileTypesBase::~CShellFileTypesBase() = default;

bool CShellFileTypesBase::getOpenCommand(bool bUseParams, const wxString& strFileName, wxString* pstrCommand)
{
    // The helper holds no state, so a fresh one per call changes nothing between calls.
    CShellFileTypesCommon common;
    return common.getOpenCommand(bUseParams, strFileName, pstrCommand);
}

// Base classes are built before members, so the base sees fileNameApp before it is moved into
// m_fileNameApp.
CShellFileTypes::CShellFileTypes(const wxString& strExtension, const wxString& strAppName, wxFileName fileNameApp)
    : CShellFileTypesBase(strExtension, strAppName, fileNameApp),
      m_strExtension(strExtension),
      m_strAppName(strAppName),
      m_fileNameApp(std::move(fileNameApp))
{
}

CShellFileTypes::~CShellFileTypes() = default;

bool CShellFileTypes::isPlainName(const wxString& strName)
{
    // One to 64 characters, each an ASCII letter, digit, '_' or '-'; an empty name is never plain.
    if (strName.empty() || strName.length() > 64)
        return false;
    return std::all_of(strName.begin(), strName.end(), [](wxUniChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

wxString CShellFileTypes::getDocumentTypeName(const wxString& strAppName)
{
    return wxString::Format(kDocumentTypeFormat, strAppName);
}

wxString CShellFileTypes::getMimeTypeName(const wxString& strAppName, const wxString& strExtension)
{
    // Example: "Viewer" and "Q2D" give "application/x-viewer-q2d".
    return ("application/x-" + strAppName + "-" + strExtension).Lower();
}

wxString CShellFileTypes::getMimePackageFileName(const wxString& strAppName)
{
    return (strAppName + "-document.xml").Lower();
}

wxString CShellFileTypes::getDesktopEntryFileName(const wxString& strAppName)
{
    return (strAppName + "-document.desktop").Lower();
}

wxString CShellFileTypes::makeOpenCommand(const wxString& strProgramPath)
{
    wxString strQuoted = strProgramPath;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslashes just put before the quotes. Example: /x/a"b gives "/x/a\"b" "%1".
    strQuoted.Replace("\\", "\\\\");
    strQuoted.Replace("\"", "\\\"");
    return "\"" + strQuoted + "\" \"%1\"";
}

bool CShellFileTypes::parseOpenCommandProgram(const wxString& strCommand, wxString* pstrProgram)
{
    if (!pstrProgram)
        return false;
    // On any false return the output string is left untouched.
    wxString::const_iterator it = strCommand.begin();
    const wxString::const_iterator end = strCommand.end();
    while (it != end && (*it == ' ' || *it == '\t'))
        ++it;
    wxString strProgram;
    // Example: "C:\Prog\x.exe" "%1" gives C:\Prog\x.exe, since \P and \x escape nothing. An
    // unclosed quote, an empty pair of quotes or a command of blanks only gives false.
    if (it != end && *it == '"') {
        // Only a backslash before '"' or '\' escapes; any other stays, as
        // in a Windows path written without escapes.
        bool bClosed = false;
        for (++it; it != end; ++it) {
            // The end is tested before the next character is read, so a backslash as the last
            // character is kept as it is.
            if (*it == '\\' && (it + 1) != end && (*(it + 1) == '"' || *(it + 1) == '\\')) {
                ++it;
                strProgram += *it;
            } else if (*it == '"') {
                bClosed = true;
                break;
            } else {
                strProgram += *it;
            }
        }
        if (!bClosed)
            return false;
    } else {
        // Without quotes the program runs up to the first blank or tab, so an unquoted path
        // holding a blank is cut there.
        for (; it != end && *it != ' ' && *it != '\t'; ++it)
            strProgram += *it;
    }
    if (strProgram.empty())
        return false;
    *pstrProgram = strProgram;
    return true;
}

wxString CShellFileTypes::quoteDesktopExecArgument(const wxString& strArgument)
{
    wxString strQuoted;
    for (wxUniChar c : strArgument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            strQuoted += '\\';
        else if (c == '%')
            strQuoted += '%';
        strQuoted += c;
    }
    // Example: a$b becomes "a\$b" and then "a\\$b"; the string-level escape comes last, so a
    // reader that undoes it first gets back the quoted argument.
    return escapeDesktopString("\"" + strQuoted + "\"");
}

bool CShellFileTypes::registerFileTypes()
{
    // All checks come before the first write, so a refused registration leaves the store and the
    // files as they were.
    if (!isPlainName(m_strExtension) || !isPlainName(m_strAppName))
        return false;
    wxFileName program = m_fileNameApp;
    if (!program.IsAbsolute())
        return false;
    const wxString strProgramPath = program.GetFullPath();
    if (strProgramPath.empty() || hasControlCharacter(strProgramPath))
        return false;

    if (!writeClassesRoot(strProgramPath) || !writeDesktopFiles(strProgramPath))
        return false;
    return refreshDatabases(CXdgDirs::getDataHome());
}

// Loading first keeps every other key of the store. The && chain stops at the first setValue that
// fails, and save runs only when all four keys were set.
bool CShellFileTypes::writeClassesRoot(const wxString& strProgramPath) const
{
    CClassesRootStore store;
    if (!store.load())
        return false;
    const wxString strType = getDocumentTypeName(m_strAppName);
    const wxString strCommandKey = strType + "\\shell\\open\\command";
    return store.setValue("." + m_strExtension, strType) &&
           store.setValue(strType, wxString::Format(kDescriptionFormat, m_strAppName)) &&
           store.setValue(strType + "\\DefaultIcon", wxString::Format(kDefaultIconFormat, strProgramPath)) &&
           store.setValue(strCommandKey, makeOpenCommand(strProgramPath)) && store.save();
}

bool CShellFileTypes::writeDesktopFiles(const wxString& strProgramPath) const
{
    // Both files list every extension of the document type, so the second
    // registration adds to the first instead of replacing it.
    CClassesRootStore store;
    if (!store.load())
        return false;
    const wxString strType = getDocumentTypeName(m_strAppName);
    wxString strDescription;
    // A description already in the store wins over the default "A Document", and both files use
    // it.
    if (!store.getValue(strType, &strDescription))
        strDescription = wxString::Format(kDescriptionFormat, m_strAppName);
    const wxArrayString extensions = extensionsOfDocumentType(store, strType);

    wxString strPackage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    wxString strMimeTypes;
    for (const wxString& strExtension : extensions) {
        const wxString strMimeType = getMimeTypeName(m_strAppName, strExtension);
        strPackage += "  <mime-type type=\"" + escapeXml(strMimeType) + "\">\n";
        strPackage += "    <comment>" + escapeXml(strDescription) + "</comment>\n";
        strPackage += "    <glob pattern=\"*." + escapeXml(strExtension.Lower()) + "\"/>\n";
        strPackage += "  </mime-type>\n";
        // The list ends with a semicolon. Example: q2d and q2x for "Viewer" give
        // application/x-viewer-q2d;application/x-viewer-q2x;. With no extensions the package holds
        // no type and MimeType is empty.
        strMimeTypes += strMimeType + ";";
    }
    strPackage += "</mime-info>\n";

    wxString strEntry = "[Desktop Entry]\n"
                        "Type=Application\n";
    strEntry += "Name=" + escapeDesktopString(m_strAppName) + "\n";
    strEntry += "Comment=" + escapeDesktopString("Opens " + strDescription + " files") + "\n";
    // The %f after the quoted program hands the desktop's single file to it as a separate
    // argument.
    strEntry += "Exec=" + quoteDesktopExecArgument(strProgramPath) + " %f\n";
    // Without an icon path that is absolute, holds no control character and names an existing
    // file, the entry has no Icon line.
    if (!m_strIconPath.empty() && wxIsAbsolutePath(m_strIconPath) && !hasControlCharacter(m_strIconPath) &&
        wxFileName::FileExists(m_strIconPath))
        strEntry += "Icon=" + escapeDesktopString(m_strIconPath) + "\n";
    strEntry += "Terminal=false\n"
                "NoDisplay=true\n";
    strEntry += "MimeType=" + strMimeTypes + "\n";

    const wxString strDataHome = CXdgDirs::getDataHome();
    // The desktop entry is written only when the package was written.
    return CXdgDirs::writeFileAtomically(
               strDataHome + "/" + kMimePackagesDir + "/" + getMimePackageFileName(m_strAppName), utf8Of(strPackage)) &&
           CXdgDirs::writeFileAtomically(
               strDataHome + "/" + kApplicationsDir + "/" + getDesktopEntryFileName(m_strAppName), utf8Of(strEntry));
}

bool CShellFileTypes::refreshDatabases(const wxString& strDataHome)
{
    const std::vector<std::vector<wxString>> tools = {
        {"update-mime-database", strDataHome + "/" + kMimeDir},
        {"update-desktop-database", strDataHome + "/" + kApplicationsDir},
    };
    for (const std::vector<wxString>& args : tools) {
        // A tool that is not found is skipped. A tool that fails, or does not finish within
        // kToolTimeoutMs (one minute), gives false, and the next tool is not run.
        const wxString strTool = CProcessRunner::findProgram(args[0]);
        if (strTool.empty())
            continue;
        std::vector<wxString> argv = args;
        argv[0] = strTool;
        if (!CProcessRunner::run(argv, kToolTimeoutMs).succeeded())
            return false;
    }
    return true;
}

bool CShellFileTypes::unregisterFileTypes() { return true; }

bool CShellFileTypes::getRegisteredAppFileName(wxString* pstrPath)
{
    // The name is checked before the store is loaded, so the key looked up is always the one
    // registerFileTypes writes.
    if (!pstrPath || !isPlainName(m_strAppName))
        return false;
    CClassesRootStore store;
    if (!store.load())
        return false;
    wxString strCommand;
    if (!store.getValue(getDocumentTypeName(m_strAppName) + "\\shell\\open\\command", &strCommand))
        return false;
    return parseOpenCommandProgram(strCommand, pstrPath);
}

bool CShellFileTypesCommon::getOpenCommand(bool bUseParams, const wxString& strFileName, wxString* pstrCommand)
{
    if (!pstrCommand)
        return false;
    // The extension of the name itself: a dot in a folder of the path says
    // nothing of the file's type.
    const wxString strName = strFileName.AfterLast('/');
    // Example: "/home/u/doc.v2/report" gives "report", "/x/a.tar.gz" gives "gz", "/x/.hidden"
    // gives "hidden", and "/x/name." gives an empty extension and the first error.
    const wxString strExtension = strName.Contains(".") ? strName.AfterLast('.') : strName;
    if (strExtension.empty()) {
        wxLogError("Unable to determine the extension for '%s'", strFileName);
        return false;
    }
    // The caller owns the file type that the manager returns, so the pointer deletes it on every
    // return.
    std::unique_ptr<wxFileType> pFileType(wxTheMimeTypesManager->GetFileTypeFromExtension(strExtension));
    if (!pFileType) {
        wxLogError("Unable to determine the file type for extension '%s'", strExtension);
        return false;
    }
    bool bOk;
    if (bUseParams) {
        // Expanded with the file name and an empty MIME type.
        bOk = pFileType->GetOpenCommand(pstrCommand, wxFileType::MessageParameters(strFileName, wxString()));
    } else {
        *pstrCommand = pFileType->GetOpenCommand(strFileName);
        bOk = !pstrCommand->empty();
    }
    if (!bOk) {
        wxLogError("Unable to find out how to open files of extension '%s'", strExtension);
        return false;
    }
    return true;
}
