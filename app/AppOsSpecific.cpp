/*
 * Implements the operating-system layer for this desktop. The base class only keeps the command
 * line. Every path is derived from the executable's location, and both document types are
 * registered with one shared icon. At a second start, the new process calls
 * bringServerToForeground over the single-instance connection, while the running process raises
 * its own top window through moveToForeground.
 */
#include "app/AppOsSpecific.h"

#include <wx/app.h>
#include <wx/ipcbase.h>
#include <wx/stdpaths.h>
#include <wx/sysopt.h>
#include <wx/toplevel.h>

#include "docmodel/DataManager.h"
#include "velmodata/ShellFileTypes.h"

CAppOsSpecificBase::~CAppOsSpecificBase() = default;

void CAppOsSpecificBase::initialize(int nArgc, char** ppArgv)
{
    m_nArgc = nArgc;
    m_ppArgv = ppArgv;
}

wxString CAppOsSpecific::getExecutablePath() { return wxStandardPaths::Get().GetExecutablePath(); }

// GetPath drops the file name: /opt/q/bin/quorvel gives /opt/q/bin.
wxString CAppOsSpecific::getAppDirPath() { return wxFileName(getExecutablePath()).GetPath(); }

wxString CAppOsSpecific::getImagesDirPath()
{
    return getAppDirPath() + "/" + CDataManager::kResourcesDirName + "/" + CDataManager::kImagesDirName;
}

bool CAppOsSpecific::setSystemOptions()
{
    wxSystemOptions::SetOption("msw.window.no-clip-children", 1);
    return true;
}

bool CAppOsSpecific::registerShellFileTypes()
{
    const wxAppConsole* pApp = wxAppConsole::GetInstance();
    // Without an application object there is no name to register under.
    if (!pApp)
        return false;
    return registerShellFileTypes(pApp->GetAppName(), wxFileName(getExecutablePath()));
}

bool CAppOsSpecific::registerShellFileTypes(const wxString& strAppName, const wxFileName& program)
{
    const wxString strIconPath = getImagesDirPath() + "/" + kAppIconFileName;
    CShellFileTypes q2d(kQ2DExtension, strAppName, program);
    q2d.setIconPath(strIconPath);
    // When q2d fails, obl is never attempted.
    if (!q2d.registerFileTypes())
        return false;
    CShellFileTypes obl(kOBLExtension, strAppName, program);
    obl.setIconPath(strIconPath);
    return obl.registerFileTypes();
}

bool CAppOsSpecific::moveToForeground()
{
    // The application object is a GUI one only in the program itself.
    // (dynamic_cast, not wxDynamicCast: the toolkit's macro casts before it
    // checks.)
    wxApp* pApp = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    // A missing top window, or one that is not top-level, raises nothing and still returns true.
    wxTopLevelWindow* pFrame = pApp ? dynamic_cast<wxTopLevelWindow*>(pApp->GetTopWindow()) : nullptr;
    if (pFrame) {
        if (pFrame->IsIconized())
            pFrame->Iconize(false);
        pFrame->Raise();
    }
    return true;
}

bool CAppOsSpecific::bringServerToForeground(wxConnectionBase* pConnection)
{
    if (!pConnection)
        return false;
    size_t nSize = 0;
    const void* pData = pConnection->Request(kServerMainFrameItem, &nSize, wxIPC_TEXT);
    if (!pData || nSize == 0)
        return false;
    // The reply may carry trailing NULs; cutting at the first turns "12345\0" into "12345".
    const wxString strHandle = wxConnectionBase::GetTextFromData(pData, nSize, wxIPC_TEXT).BeforeFirst('\0');
    unsigned long ulHandle = 0;
    // The parsed number only confirms that the text is numeric; the string itself is what gets
    // poked.
    if (strHandle.empty() || !strHandle.ToULong(&ulHandle))
        return false;
    return pConnection->Poke(kServerToForegroundItem, strHandle);
}
