// The application object of the program Quorvel6: it owns every
// long-lived object of the reader and drives start-up and shut-down.
//
// Members, in the order they are made (and the reverse of the order they
// go): the settings store, the data manager, the serializer manager, the
// turbo manager (no thread until start-up gives it the frame), the update
// checker, the single-instance checker, the OS-specific object and the
// application constants. The single-instance link's server lives from
// start-up to the exit step; the main frame is the toolkit's.
//
// Start-up (OnInit): the single-instance check, where a second start
// hands its command line to the running program and ends; the toolkit's
// image handlers and zip file system; the application's names; the
// managers; the main frame with its views; the engine's thread; the
// link's server; the frame at 85 % of the display, centred and shown; the
// command line.
//
// Shut-down: the engine's thread ends before the frame's windows go (the
// frame's close does it; should the frame ever be destroyed otherwise,
// its destroy event does it here), since the thread posts to those
// windows and may wait for them. The exit step deletes the server; the
// members go with the object.
//
// Exit status: 0 for a normal end, for the help switch and for a second
// start whose command line was handed over; 1 for a second start that
// could not hand it over and for a command line with a syntax error; the
// toolkit's failure status when start-up fails.
//
// User-interface thread only.
#pragma once

#include <wx/app.h>
#include <wx/snglinst.h>

#include "app/AppOsSpecific.h"
#include "app/AppSettings.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/SerializerManager.h"
#include "flashcore/TurboManager.h"
#include "velmodata/AppConstantsBase.h"
#include "vetstore/VerifyManager.h"

class CMainFrame;
class CQVServer;

class CApp : public wxApp {
public:
    static constexpr int kDisplayPercent = 85;

    CApp();
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    bool OnInit() override;
    int OnExit() override;
    // Runs the event loop, unless start-up ended the program already.
    int OnRun() override;

    // The running program's application object; NULL in any other program.
    static CApp* getInstance();

    // The main frame from start-up until it is destroyed, NULL otherwise.
    CMainFrame* getMainFrame() const { return m_pMainFrame; }
    CDataManager* getDataManager() { return &m_dataManager; }
    CTurboManager* getTurboManager() { return &m_turboManager; }
    CSerializerManager* getSerializerManager() { return &m_serializerManager; }
    CVerifyManager* getVerifyManager() { return &m_verifyManager; }
    CAppSettings* getSettings() { return &m_settings; }
    CAppConstantsBase* getAppConstants() { return &m_appConstants; }
    CAppOsSpecific* getAppOsSpecific() { return &m_appOsSpecific; }
    // The program's folder, without a trailing separator.
    wxString getAppDirPath() { return m_appOsSpecific.getAppDirPath(); }

    // The constants of this application: "RA6", "Quorvel", "Velmora",
    // four recent files, version 6.02.07.0311, no Debug menu.
    static CAppConstantsBase initAppConstants();

    // Clears the frame and server pointers.
    void zeroInit();
    // False when another start of the program runs for this user.
    bool checkSingleInstance();
    // Hands the command line to the running program; true when it was
    // handed over.
    bool handleMultipleInstance();
    // The link's server with the main frame as the target of forwarded
    // command lines; false when it cannot be created.
    bool startServer();

private:
    // The program ends when start-up returns, with this status.
    void endAtOnce(int nStatus);
    // A start-up that failed after the frame was made: the engine's
    // thread ends and the frame goes, unshown.
    void abandonStartUp();
    // Sizes the frame to the share of the display, centres and shows it.
    void showMainFrame();
    void onMainFrameDestroy(wxWindowDestroyEvent& event);

    CMainFrame* m_pMainFrame = nullptr;
    CAppSettings m_settings;
    CDataManager m_dataManager;
    CSerializerManager m_serializerManager;
    CTurboManager m_turboManager;
    CVerifyManager m_verifyManager;
    wxSingleInstanceChecker m_singleInstanceChecker;
    CQVServer* m_pServer = nullptr;
    CAppOsSpecific m_appOsSpecific;
    CAppConstantsBase m_appConstants;

    bool m_bEndAtOnce = false;
    int m_nExitStatus = 0;
};
