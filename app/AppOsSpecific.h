// What the application needs of the operating system: the command line,
// the program's folder, a toolkit option, the document types' registration
// with the desktop, and bringing the running program to the front when a
// second start hands its command line over.
//
// On this desktop the roles at a second start are reversed from Windows:
// a program may raise its own window (the window manager lets the
// program that owns it present it), but not another program's. So the
// second process asks the running one to come to the front
// (bringServerToForeground pokes "QV_ServerToForeground"), and the running
// one raises its top window (moveToForeground).
//
// User-interface thread only.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class wxConnectionBase;

class CAppOsSpecificBase {
public:
    CAppOsSpecificBase() = default;
    virtual ~CAppOsSpecificBase();
    CAppOsSpecificBase(const CAppOsSpecificBase&) = delete;
    CAppOsSpecificBase& operator=(const CAppOsSpecificBase&) = delete;

    // Keeps the command line; not copied: it belongs to the toolkit's
    // application object, which outlives this one.
    virtual void initialize(int nArgc, char** ppArgv);
    virtual wxString getAppDirPath() = 0;
    virtual bool setSystemOptions() = 0;
    virtual bool registerShellFileTypes() = 0;
    virtual bool moveToForeground() = 0;
    virtual bool bringServerToForeground(wxConnectionBase* pConnection) = 0;

    int getArgc() const { return m_nArgc; }
    char** getArgv() const { return m_ppArgv; }

protected:
    int m_nArgc = 0;
    char** m_ppArgv = nullptr;
};

class CAppOsSpecific : public CAppOsSpecificBase {
public:
    // The document extensions registered: the Q2D document's and the OBL
    // course's (the serializers' own constants carry the same values).
    static constexpr const char* kQ2DExtension = "q2d";
    static constexpr const char* kOBLExtension = "obl";
    // Items of the single-instance link.
    static constexpr const char* kServerMainFrameItem = "QV_ServerMainFrameHWND";
    static constexpr const char* kServerToForegroundItem = "QV_ServerToForeground";
    // The program's icon among its images, named by the desktop entry.
    static constexpr const char* kAppIconFileName = "quor_vel_ico.svg";

    // The folder of the program's own executable, without a trailing
    // separator (the real file: a link to the program is followed).
    wxString getAppDirPath() override;
    // <program folder>/resources/images
    wxString getImagesDirPath();
    // Sets "msw.window.no-clip-children" to 1, which this toolkit ignores;
    // true.
    bool setSystemOptions() override;
    // Registers "q2d" and, when that succeeded, "obl" for the program's
    // executable under the toolkit's application name (which start-up sets
    // from the application constants). The last registration's result.
    bool registerShellFileTypes() override;
    bool registerShellFileTypes(const wxString& strAppName, const wxFileName& program);
    // Restores and raises the application's top window when there is one;
    // true.
    bool moveToForeground() override;
    // Asks the running program for its main window; an answer that is
    // missing, empty or not a number gives false. Otherwise pokes
    // "QV_ServerToForeground" with it and gives the poke's result.
    bool bringServerToForeground(wxConnectionBase* pConnection) override;

    static wxString getExecutablePath();
};
