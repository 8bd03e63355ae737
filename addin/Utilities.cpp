/*
 * Finds the reader's program through the open command stored in the classes root and starts it
 * detached with an argument vector. startQuorvel runs the steps in order: getOpenCommand reads and
 * bounds the command, parseProgram takes its first word, isStartableProgram checks the path, and
 * buildArguments makes the vector for the platform launcher. Each failing step shows one of the
 * fixed messages and gives false.
 */
#include "addin/Utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include "addin/AddinPlatform.h"
#include "addin/ClassesRootFile.h"

const char* const CUtilities::kAdviceText =
    "Since the application performs self-registration at startup, start and exit the Quorvel application.  "
    "After completing these steps, retry the action that produced this error message.";
const char* const CUtilities::kKeyMessage = "Failed to query key information in Registry for Quorvel.\r\n\r\n";
const char* const CUtilities::kValueMessage = "Failed to query subkey information in Registry for Quorvel.\r\n\r\n";
const char* const CUtilities::kCreateProcessMessage = "CreateProcess failed.";

bool CUtilities::getOpenCommand(wxString* pstrCommand)
{
    CClassesRootFile store;
    // A store that fails to load and one without the key get the same message.
    if (!store.load() || !store.hasKey(kOpenCommandKey)) {
        CAddinPlatform::showMessage(wxString(kKeyMessage) + kAdviceText);
        return false;
    }
    wxString strCommand;
    // A value longer than kMaxOpenCommandLength characters is refused, not cut, with the subkey
    // message.
    if (!store.getValue(kOpenCommandKey, &strCommand) || strCommand.length() > kMaxOpenCommandLength) {
        CAddinPlatform::showMessage(wxString(kValueMessage) + kAdviceText);
        return false;
    }
    // As a registry string: the text up to its first NUL.
    *pstrCommand = strCommand.BeforeFirst('\0');
    return true;
}

bool CUtilities::parseProgram(const wxString& strCommand, wxString* pstrProgram)
{
    auto it = strCommand.begin();
    const auto end = strCommand.end();
    // Leading blanks and tabs are skipped. A command of only blanks leaves the program empty,
    // which gives false below.
    while (it != end && (*it == ' ' || *it == '\t'))
        ++it;
    wxString strProgram;
    // Quoted: "/opt/q bin/quorvel" "%1" gives /opt/q bin/quorvel with its space, and "a\\b" gives
    // a\b. A quote that is never closed gives false.
    if (it != end && *it == '"') {
        bool bClosed = false;
        for (++it; it != end; ++it) {
            // Only '"' and '\' are escaped; any other backslash is text.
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
        // Unquoted: /usr/bin/quorvel %1 gives /usr/bin/quorvel, the text up to the first blank or
        // tab; quotes and backslashes are kept as text.
        for (; it != end && *it != ' ' && *it != '\t'; ++it)
            strProgram += *it;
    }
    if (strProgram.empty())
        return false;
    *pstrProgram = strProgram;
    return true;
}

std::vector<wxString> CUtilities::buildArguments(const wxString& strProgram, bool bClipboard, bool bExternalApp,
                                                 const std::vector<wxString>& extraArgs)
{
    // The program is also the first argument. For example, the clipboard flag, no external-app
    // flag and one extra "x" give {program, --clipboard, --clear-clipboard, x}.
    std::vector<wxString> args = {strProgram};
    if (bClipboard) {
        // The reader empties the clipboard only after it has read it.
        args.push_back(kClipboardSwitch);
        args.push_back(kClearClipboardSwitch);
    }
    if (bExternalApp)
        args.push_back(kExternalAppSwitch);
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return args;
}

bool CUtilities::isStartableProgram(const wxString& strPath)
{
    // Only paths starting with '/' are checked further, since a relative path would depend on the
    // host's working directory.
    if (!strPath.StartsWith("/"))
        return false;
    const wxCharBuffer bytes = strPath.fn_str();
    struct stat info;
    // stat follows symbolic links, so a link to an executable file passes. S_ISREG rejects
    // directories, which can also pass the X_OK test, and a path that cannot be converted to the
    // file-name encoding gives false.
    return bytes.data() && ::stat(bytes.data(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(bytes.data(), X_OK) == 0;
}

bool CUtilities::startQuorvel(bool bClipboard, bool bExternalApp, const std::vector<wxString>& extraArgs)
{
    wxString strCommand;
    // getOpenCommand has already shown its message, so this returns without another.
    if (!getOpenCommand(&strCommand))
        return false;
    wxString strProgram;
    // Evaluation stops at the first failing step, and all three failures share the CreateProcess
    // message.
    if (!parseProgram(strCommand, &strProgram) || !isStartableProgram(strProgram) ||
        !CAddinPlatform::launcher().startDetached(buildArguments(strProgram, bClipboard, bExternalApp, extraArgs))) {
        CAddinPlatform::showMessage(kCreateProcessMessage);
        return false;
    }
    return true;
}
