// The program's main window: the menus, toolbar, status bar and
// accelerators of the command table; the five view panels, of which
// exactly one is shown; the engine's events that reach the frame (start,
// stop, view change, highlight, return to the previous application), with
// full screen and the screen saver while reading; the commands of
// navigation, search, markup, viewers, fonts, options and speed; and the
// documents: open (menu, recent files, dropped files, clipboard), close
// with the save question, save, exports, help pages, the tutorial course,
// the update check and a course's practice programs.
//
// Ownership: the frame owns its panels, toolbar helper, recent files, help
// provider and the platform object; the managers are the application's,
// handed over in CManagers and never owned. The application creates the
// frame, then calls createViews and initPanelsAndSettings (false ends
// start-up), then initialises the turbo manager with the frame and its
// turbo and assessment views.
//
// Threads: the user-interface thread only. The engine posts to the frame
// from its worker thread; those events carry the document generation they
// were made in, and the frame drops an event of an earlier generation
// before it touches its node. The document is never reset or replaced
// while the engine walks it: every close, open or replacement first stops
// reading with the engine's stop-and-wait and leaves the reading mode
// (full screen, screen saver), and the views forget the nodes they held.
// Closing the window ends the engine's worker thread before the panels
// that it posts to are destroyed.
#pragma once

#include <memory>

#include <wx/fdrepdlg.h>
#include <wx/frame.h>

#include "app/AssessmentViewPanel.h"
#include "app/MainFrameCommandTable.h"
#include "app/MainFrameToolBar.h"
#include "app/ViewFrameServices.h"
#include "docmodel/DataInfo.h"
#include "app/TurboViewFrameServices.h"

class CAppConstantsBase;
class CAppOsSpecificBase;
class CAppSettings;
class CDataManager;
class CLogoViewPanel;
class CMainFrameInteraction;
class CMainFrameOsSpecificBase;
class CParaViewPanel;
class CParaViewWindow;
class CSerializerManager;
class CTOCViewPanel;
class CTurboCommandEvent;
class CTurboManager;
class CTurboViewPanel;
class CVerifyManager;
class wxFileHistory;
class wxHelpProvider;
class wxDialog;
class CFrameCommandLine;
class CQVCommandEvent;
struct CCmdLineArgs;

namespace qv_mainframe_detail {
// The paragraph view's and the turbo view's services name the creation of
// a user note alike with different results: each interface's is answered
// here by the frame's one operation, createUserNote.
class CParaViewServicesBridge : public CViewFrameServices {
public:
    bool createUserNoteAt(wxCDataInfoListNode* pNode) final { return createUserNote(pNode); }
    virtual bool createUserNote(wxCDataInfoListNode* pNode) = 0;
};
class CTurboViewServicesBridge : public CTurboViewFrameServices {
public:
    void createUserNoteAt(wxCDataInfoListNode* pNode) final { createUserNote(pNode); }
    virtual bool createUserNote(wxCDataInfoListNode* pNode) = 0;
};
}  // namespace qv_mainframe_detail

class CMainFrame : public wxFrame,
                   public qv_mainframe_detail::CParaViewServicesBridge,
                   public qv_mainframe_detail::CTurboViewServicesBridge,
                   public CAssessmentViewHost {
public:
    // The panels' window ids, which are also the frame's view ids.
    enum eViewId : int { eLogoView = 0, eParaView = 1, eTurboView = 2, eTOCView = 3, eAssessmentView = 4, kNumViews = 5 };

    // What the frame works with, all owned by the application and living
    // longer than the frame. The update checker may be NULL (the Help
    // menu's check then tells that it cannot be made).
    struct CManagers {
        CDataManager* m_pDataManager = nullptr;
        CTurboManager* m_pTurboManager = nullptr;
        CSerializerManager* m_pSerializerManager = nullptr;
        CVerifyManager* m_pVerifyManager = nullptr;
        CAppSettings* m_pSettings = nullptr;
        CAppConstantsBase* m_pAppConstants = nullptr;
        CAppOsSpecificBase* m_pAppOsSpecific = nullptr;
    };

    static constexpr const char* kDefaultTitle = "Quorvel6";
    static constexpr int kInitialWidth = 650;
    static constexpr int kInitialHeight = 550;

    static constexpr const char* kTutorialFileName = "QV_Tutorial.obl";
    static constexpr const char* kOblFilesDirName = "obl_files";
    static constexpr const char* kHelpDirName = "help";
    static constexpr const char* kHelpContentsFileName = "contents.html";
    static constexpr const char* kHelpHowDoIFileName = "howdoi.html";
    static constexpr const char* kReadmeFileName = "readme.txt";
    static constexpr const char* kEmailXmlExtension = "email_xml";
    static constexpr const char* kOblExtension = "obl";
    static constexpr const char* kQ2DExtension = "q2d";
    static constexpr const char* kUntitled = "Untitled";

    // The Resources menu's two web sites (the addresses can be replaced
    // in the configuration store, ResourcesGroup/ProductSiteAddress and
    // LibrarySiteAddress; only http and https addresses are opened).
    static constexpr const char* kProductSiteName = "Quorvel";
    static constexpr const char* kDefaultProductSiteAddress = "https://www.quorvel.org/";
    static constexpr const char* kDefaultLibrarySiteAddress = "https://www.brindlewood.org/";
    static constexpr const char* kResourcesGroup = "ResourcesGroup";
    static constexpr const char* kProductSiteAddressKey = "ProductSiteAddress";
    static constexpr const char* kLibrarySiteAddressKey = "LibrarySiteAddress";

    // Texts the frame shows.
    static constexpr const char* kSaveChangesQuestion =
        "Would you like to save your changes?\n\nChanges to the document have been detected.\n\nClick 'Yes' to save "
        "the document changes, \n'No' to continue with the close operation,\nor 'Cancel' to quit and return.";
    static constexpr const char* kUnsaveableCloseQuestion =
        "Continue with close operation?\n\nChanges to the document have been detected, but \ndocuments of this type "
        "cannot be saved.\n\nUser Notes and Hilites can be saved individually \nusing the File menu item.\n\nClick "
        "'Yes' to continue with the close operation or \nclick 'No or Cancel' to cancel this operation and \n"
        "return.\n";
    static constexpr const char* kNoParserMessage = "Unable to parse files of the given type.\nReference help for more information.";
    static constexpr const char* kNoClipboardParserMessage =
        "Unable to parse files of the given type.\n\nReference help for more information.";
    static constexpr const char* kClipboardParserFailedMessage = "Parser failed to parse the file data.";
    static constexpr const char* kOpenFailedMessage = "The document could not be opened:\n%s";
    static constexpr const char* kNoWriterMessage = "Unable to store files of the given type.";
    static constexpr const char* kStoreFailedMessage = "Failed to store the data to file.";
    static constexpr const char* kExportFailedMessage = "Failed to export the document to:\n%s";
    static constexpr const char* kTooManyPracticumsMessage = "Too many practicums to display.";
    static constexpr const char* kSelectWordForSearchMessage = "A word must be selected for searching.";
    static constexpr const char* kNoMatchesMessage = "No matches found.";
    static constexpr const char* kSelectWordForUserNoteMessage = "A word must be selected before creating a new user note.";
    static constexpr const char* kSelectWordForDogearMessage = "A word must be selected before creating a new dogear.";
    static constexpr const char* kSelectWordForViewerMessage =
        "A word must be selected before displaying the User Notes Viewer.";
    static constexpr const char* kExecutionFailedMessage = "Execution of '%s' failed.";
    static constexpr const char* kUpdateCheckUnavailableMessage = "The update check is not available.";
    static constexpr const char* kHighlightModeText = "HIGHLIGHT MODE";
    static constexpr const char* kNormalModeText = "NORMAL MODE";

    CMainFrame(const CManagers& managers, wxWindow* pParent = NULL, wxWindowID id = wxID_ANY,
               const wxString& strTitle = kDefaultTitle, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxSize(kInitialWidth, kInitialHeight),
               long lStyle = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN);
    // Writes the view settings; deletes the recent files and the help
    // provider.
    ~CMainFrame() override;

    // Replace the user-facing seam or the platform object (tests); call
    // before createViews.
    void setInteraction(std::unique_ptr<CMainFrameInteraction> pInteraction);
    void setOsSpecific(std::unique_ptr<CMainFrameOsSpecificBase> pOsSpecific);
    CMainFrameInteraction& getInteraction() { return *m_pInteraction; }

    // ---- Building (start-up) ---------------------------------------------
    // Icon, minimum size, help provider, menu bar, status bar, toolbar,
    // accelerators and the five panels; false when a step fails (a missing
    // toolbar image among them).
    bool createViews();
    // Dropped files, recent files, the panels' initialisation and the
    // saved settings; false when a panel cannot be initialised.
    bool initPanelsAndSettings();
    bool createMenuBar();
    bool createStatusBar();
    bool createToolBar();
    bool createAccelerators();

    // ---- Views -----------------------------------------------------------
    void showView(int nViewId);
    void showLogoView();
    void showParaView();
    void showTurboView();
    void showTOCView();
    void showAssessmentView();
    void hideViews();
    wxWindow* getView(int nViewId) const;
    // The view shown; -1 while none is (between hideViews and showView).
    int getShownView() const;

    CLogoViewPanel* getLogoViewPanel() const { return m_pLogoView; }
    CParaViewPanel* getParaViewPanel() const { return m_pParaView; }
    CParaViewWindow* getParaViewWindow() const;
    CTOCViewPanel* getTOCViewPanel() const { return m_pTOCView; }
    CTurboViewPanel* getTurboViewPanel() const { return m_pTurboView; }
    CAssessmentViewPanel* getAssessmentViewPanel() const { return m_pAssessmentView; }
    CMainFrameToolBar& getMainToolBar() { return m_toolBar; }
    wxFileHistory* getFileHistory() const { return m_pFileHistory; }
    wxFindReplaceData& getFindData() { return m_findData; }
    const CManagers& getManagers() const { return m_managers; }

    // ---- Reading -----------------------------------------------------------
    // Whether the frame is in the reading mode (from a start until the
    // stop, the logo view or the close that ends it).
    bool isReading() const { return m_bReading; }
    bool isFullScreenDisabled() const { return m_bFullScreenDisabled; }
    bool isScreenSaverHeldOff() const { return m_bScreenSaverOff; }

    // ---- Services to the views (CViewFrameServices) ------------------------
    bool startTurboReading(wxCDataInfoListNode* pNode) override;
    bool updateProgressInfo() override;
    void showNoteOfReference(wxCDataInfoListNode* pNode) override;
    void showDogearsViewer(wxCDataInfoListNode* pNode) override;
    void showHighlightsViewer(wxCDataInfoListNode* pNode) override;
    // Inserts a user note at the node and opens it for editing (the
    // user-notes viewer's create operation); true when one was inserted.
    bool createUserNote(wxCDataInfoListNode* pNode) override;
    // The Help menu's contents page (also the turbo view's help).
    void showHelpContents() override;
    // The assessment view's: the paragraph view laid out anew for the list
    // that is now active, its marks reset.
    void rebuildParaView() override;

    // ---- Navigation, search, markup ----------------------------------------
    void gotoPage(wxUint32 uiPage);
    void gotoNode(wxCDataInfoListNode* pNode, bool bSelect);
    wxUint32 getCurrentPageNum() const;
    // The node of the paragraph view's selection; NULL without one.
    wxCDataInfoListNode* getSelectedNode() const;
    // The paragraph view's last word read; NULL without one.
    wxCDataInfoListNode* getLastTurboWordNode() const;
    bool isHighlightMode() const;
    void toggleHighlightMode();
    void handleFindWordCommon(wxFindDialogEvent& event);
    // After a modal viewer: the paragraph view refreshed when the viewer
    // changed the document, and moved to the node it chose (its Goto).
    void afterViewer(bool bModified, int nResult, wxCDataInfoListNode* pGotoNode);
    wxFindReplaceDialog* getFindDialog() const { return m_pFindDialog; }

    // ---- Documents -----------------------------------------------------------
    // An empty path asks with the open dialog (cancel: true, nothing done).
    bool openFile(const wxString& strPath);
    bool openClipboard();
    bool closeDocument();
    // False means the user cancelled.
    bool promptSaveChanges();
    bool saveFile() override;
    // An empty path asks with the save dialog.
    bool saveFileAs(const wxString& strPath);
    // Everything after a successful load; an empty path for the clipboard.
    bool onDocumentLoaded(const wxString& strPath);
    bool onDocumentSaved(const wxString& strPath);
    bool updateAfterStore(const wxString& strPath);
    bool browseForOpenFile(wxString& strPath);
    bool isDocumentSaveable() const;
    bool saveReadingPosition();
    bool updatePracticumsMenu();
    void updateTitle();
    void updateStatusBar();
    void setStatusText(const wxString& strPath, bool bOpened);
    void updateModeStatus();
    // Writes the document for the handheld reader; false (and the user is
    // told) when it cannot be written.
    bool exportForMobile(const wxString& strPath);
    static wxString getTutorialFileName() { return kTutorialFileName; }
    // The open dialog's filters in order.
    static wxArrayString getOpenFilters();
    // The readme's path, the help pages' addresses, the tutorial's path.
    wxString getHelpFilePath(const wxString& strFileName) const;
    wxString getTutorialFilePath() const;
    wxString getResourcesSiteAddress(bool bProductSite) const;

    // ---- Commands ------------------------------------------------------------
    // Runs every enable rule now (menus, toolbar, progress controls), as
    // an idle time or an opened menu would.
    void updateCommandStates();
    // Whether a command's rule enables it now.
    bool isCommandEnabled(int nIndex);
    // The clipboard's answer as last asked (the enable rule does not ask
    // the clipboard on every idle time); refreshed when a menu opens, the
    // frame is activated, or now.
    bool isClipboardReadable(bool bAskNow = false);

protected:
    // Command handlers: File.
    void onFileClose(wxCommandEvent& event);
    void onFileOpen(wxCommandEvent& event);
    void onFileOpenClipboard(wxCommandEvent& event);
    void onFileSave(wxCommandEvent& event);
    void onFileSaveAs(wxCommandEvent& event);
    void onFileSaveUserNotes(wxCommandEvent& event);
    void onFileSaveHighlights(wxCommandEvent& event);
    void onFileExportForMobile(wxCommandEvent& event);
    void onReturnToPreviousApp(wxCommandEvent& event);
    void onFileExit(wxCommandEvent& event);
    void onFileHistory(wxCommandEvent& event);
    // Edit, Markup.
    void onFindWord(wxCommandEvent& event);
    void onFindNext(wxCommandEvent& event);
    void onCreateUserNote(wxCommandEvent& event);
    void onCreateDogear(wxCommandEvent& event);
    void onAddHighlights(wxCommandEvent& event);
    void onUserNotesViewer(wxCommandEvent& event);
    void onDogearsViewer(wxCommandEvent& event);
    void onHighlightsViewer(wxCommandEvent& event);
    // Navigate, View.
    void onBackSection(wxCommandEvent& event);
    void onBackParagraph(wxCommandEvent& event);
    void onBackSentence(wxCommandEvent& event);
    void onQuorReadFromSelection(wxCommandEvent& event);
    void onForwardSentence(wxCommandEvent& event);
    void onForwardParagraph(wxCommandEvent& event);
    void onForwardSection(wxCommandEvent& event);
    void onGotoPage(wxCommandEvent& event);
    void onParagraphView(wxCommandEvent& event);
    void onTableOfContents(wxCommandEvent& event);
    void onGlossaryNotesViewer(wxCommandEvent& event);
    void onCourseNotesViewer(wxCommandEvent& event);
    void onQuorNotesViewer(wxCommandEvent& event);
    // Options.
    void onTurboWordLocation(wxCommandEvent& event);
    void onTurboWordFontProportion(wxCommandEvent& event);
    void setParaViewFont(wxCommandEvent& event);
    void setTurboWordFont(wxCommandEvent& event);
    void setNotesFontCmd(wxCommandEvent& event);
    void onRestoreDefaultParaViewFont(wxCommandEvent& event);
    void onRestoreDefaultTurboWordFont(wxCommandEvent& event);
    void onRestoreDefaultNotesFont(wxCommandEvent& event);
    void onAlwaysShowInfoCtrls(wxCommandEvent& event);
    void onSpeed(wxCommandEvent& event);
    // Resources, Practicums, Help.
    void onResourcesProductSite(wxCommandEvent& event);
    void onResourcesLibrarySite(wxCommandEvent& event);
    void onLaunchPracticum(wxCommandEvent& event);
    void onHelpContents(wxCommandEvent& event);
    void onHelpHowDoI(wxCommandEvent& event);
    void onHelpReadme(wxCommandEvent& event);
    void onHelpTutorial(wxCommandEvent& event);
    void onCheckForUpdate(wxCommandEvent& event);
    void onHelpAbout(wxCommandEvent& event);
    // Debug.
    void onFlashCoreDebug(wxCommandEvent& event);
    void onDisplayLogoView(wxCommandEvent& event);
    void onDisplayTurboView(wxCommandEvent& event);
    void onParaViewDisplayEvent(wxCommandEvent& event);
    void onEmptyClipboard(wxCommandEvent& event);
    void onDisableFullScreen(wxCommandEvent& event);
    void onHtmlWindow(wxCommandEvent& event);

    // Enable rules.
    void onUpdateCommand(wxUpdateUIEvent& event);
    void onMenuOpen(wxMenuEvent& event);
    void onActivate(wxActivateEvent& event);
    // The window of the shown view that takes the keyboard.
    wxWindow* getKeyboardWindowOfShownView() const;

    // Engine events.
    void onTurboCommandStart(CTurboCommandEvent& event);
    void onTurboCommandStop(CTurboCommandEvent& event);
    void onTurboCommandStyleHighlight(CTurboCommandEvent& event);
    void onTurboCommandReturnToPreviousApp(CTurboCommandEvent& event);
    void onTurboCommandChangeView(CTurboCommandEvent& event);

    // Find dialog.
    void onFind(wxFindDialogEvent& event);
    void onFindCloseDialogHandler(wxFindDialogEvent& event);

    // Window.
    void onCloseWindow(wxCloseEvent& event);
    void onDropFiles(wxDropFilesEvent& event);

private:
    // The rule's decision for a command index (or -1 with the rule of an
    // id outside the table); bCheck and bHasCheck for the ticked rules.
    bool evaluateRule(CMainFrameCommandTable::eEnableRule eRule, int nIndex, bool& bCheck, bool& bHasCheck);
    bool isWordSelected() const;
    CDataManager* dataManager() const { return m_managers.m_pDataManager; }

    // Reading mode.
    void enterReadingMode();
    void leaveReadingMode();
    // The STOP handling with the event: reading mode left, paragraph view
    // shown, the event handed on to it.
    void handleStop(const CTurboCommandEvent& event);
    // Stops reading before the document is reset or replaced: the
    // engine's stop-and-wait, the reading mode left, every node the views
    // hold forgotten.
    void stopReadingForDocumentChange();
    // Whether an engine event belongs to an earlier document.
    bool isStaleEvent(const CTurboCommandEvent& event) const;
    // Queues a copy of the event to a child, which handles it or drops it
    // (it never climbs back to the frame).
    void queueToChild(wxWindow* pChild, const CTurboCommandEvent& event);

    // Documents.
    bool loadWithParser(const wxString& strPath);
    // After a failed open: an empty document on the logo view.
    void resetToEmptyDocument();
    void selectAndShow(wxCDataInfoListNode* pNode);
    // The sentence and paragraph commands: the end of the sentence or
    // paragraph in the direction from the selected word, selected.
    void moveSelection(int nIndex, bool bBySentence, bool bForward);
    void sectionMove(bool bForward);
    void refreshParaView();
    void launchHelpPage(const char* pszFileName);
    bool applySavedSettings();
    void writeViewSettings();

    CManagers m_managers;
    std::unique_ptr<CMainFrameInteraction> m_pInteraction;
    std::unique_ptr<CMainFrameOsSpecificBase> m_pOsSpecific;

    CParaViewPanel* m_pParaView = nullptr;
    CLogoViewPanel* m_pLogoView = nullptr;
    CTurboViewPanel* m_pTurboView = nullptr;
    CTOCViewPanel* m_pTOCView = nullptr;
    CAssessmentViewPanel* m_pAssessmentView = nullptr;
    // The five panels by view id.
    wxWindow* m_apViews[kNumViews] = {};
    int m_anFreezeCount[kNumViews] = {};
    wxFileHistory* m_pFileHistory = nullptr;
    wxHelpProvider* m_pHelpProvider = nullptr;
    CMainFrameToolBar m_toolBar;
    wxFindReplaceData m_findData;
    wxFindReplaceDialog* m_pFindDialog = nullptr;
    bool m_bFullScreenDisabled = false;

    bool m_bReading = false;
    bool m_bScreenSaverOff = false;
    bool m_bViewsCreated = false;
    bool m_bClosing = false;
    // The clipboard's last answer and whether it is known.
    bool m_bClipboardReadable = false;
    bool m_bClipboardKnown = false;

    // ---- Command line (MainFrameCommandLine.cpp) ----------------------------
public:
    // The start-up's three steps, in this order. parseCommandLine: false
    // for help and for a syntax error (after "Syntax error detected,
    // aborting." was shown); on success the record is replaced.
    // handleRegisterSwitch: with the register switch the document types
    // are registered and the result is false. openFromCommandLine: the
    // clipboard (emptied afterwards with the clear switch), the named file
    // or, with neither, an empty document; the external-app flag; true.
    bool parseCommandLine(int nArgc, wxChar** ppArgv);
    bool parseCommandLine(const wxArrayString& arrArgs);
    bool handleRegisterSwitch();
    bool openFromCommandLine();
    // The record of the last command line parsed successfully.
    const CCmdLineArgs& getCmdLineArgs();
    // Whether the last parse ended with the help switch.
    bool wasHelpRequested();
    // Lets the frame take command lines handed over by a second start.
    void enableCommandLineHandOver();
    // A forwarded command line: parsed, then acted on as at start-up; a
    // help switch or a syntax error changes nothing. It waits while a
    // modal dialog is open or the frame is busy (a load), and is dropped
    // once the frame closes.
    void onQVCommand(CQVCommandEvent& event);
    size_t getPendingCommandLineCount() const;

private:
    friend class CFrameCommandLine;
    CFrameCommandLine& commandLine();
    void runPendingCommandLines();
    void runForwardedCommandLine(const wxArrayString& arrArgs);
    bool isCommandLineDeferred() const;
    std::shared_ptr<CFrameCommandLine> m_pCommandLine;

    wxDECLARE_EVENT_TABLE();
};
