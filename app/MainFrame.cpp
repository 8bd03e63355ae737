// The frame's building, its views, the reading mode and the engine's
// events, and the enable rules. Commands are in MainFrameCommands.cpp,
// documents in MainFrameDocuments.cpp.
#include "app/MainFrame.h"

#include <climits>

#include <wx/accel.h>
#include <wx/config.h>
#include <wx/clipbrd.h>
#include <wx/cshelp.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "app/AppSettings.h"
#include "app/LogoViewPanel.h"
#include "app/NoteDlg.h"
#include "app/MainFrameEngine.h"
#include "app/MainFrameInteraction.h"
#include "app/MainFrameMenuBar.h"
#include "app/MainFrameOsSpecific.h"
#include "app/ParaViewPanel.h"
#include "app/TOCViewPanel.h"
#include "docmodel/DataManager.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboManager.h"
#include "velmodata/AppConstantsBase.h"
#include "app/TurboView.h"
#include "app/TurboWordCtrl.h"
#include "app/AssessmentViewPanel.h"
#include "docmodel_serializer/SerializerManager.h"

namespace {

using T = CMainFrameCommandTable;

// Maps an index in the command table to its window id. The event table, the accelerators and the
// update range from cmdId(0) to cmdId(kNumCommands - 1) all use it.
constexpr int cmdId(int nIndex)
{
    return T::kCommandIdBase + nIndex;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CMainFrame, wxFrame)
    // File
    EVT_MENU(cmdId(T::eCmdClose), CMainFrame::onFileClose)
    EVT_MENU(cmdId(T::eCmdOpen), CMainFrame::onFileOpen)
    EVT_MENU(cmdId(T::eCmdOpenClipboard), CMainFrame::onFileOpenClipboard)
    EVT_MENU(cmdId(T::eCmdSave), CMainFrame::onFileSave)
    EVT_MENU(cmdId(T::eCmdSaveAs), CMainFrame::onFileSaveAs)
    EVT_MENU(cmdId(T::eCmdSaveUserNotes), CMainFrame::onFileSaveUserNotes)
    EVT_MENU(cmdId(T::eCmdSaveHighlights), CMainFrame::onFileSaveHighlights)
    EVT_MENU(cmdId(T::eCmdExportForMobile), CMainFrame::onFileExportForMobile)
    EVT_MENU(cmdId(T::eCmdReturnToPreviousApp), CMainFrame::onReturnToPreviousApp)
    EVT_MENU(cmdId(T::eCmdExit), CMainFrame::onFileExit)
    EVT_MENU_RANGE(T::kFirstRecentFileId, T::kLastRecentFileId, CMainFrame::onFileHistory)
    // Edit, Markup
    EVT_MENU(cmdId(T::eCmdFindWord), CMainFrame::onFindWord)
    EVT_MENU(cmdId(T::eCmdFindNextWord), CMainFrame::onFindNext)
    EVT_MENU(cmdId(T::eCmdCreateUserNote), CMainFrame::onCreateUserNote)
    EVT_MENU(cmdId(T::eCmdCreateDogear), CMainFrame::onCreateDogear)
    EVT_MENU(cmdId(T::eCmdAddHighlights), CMainFrame::onAddHighlights)
    EVT_MENU(cmdId(T::eCmdUserNotesViewer), CMainFrame::onUserNotesViewer)
    EVT_MENU(cmdId(T::eCmdDogearsViewer), CMainFrame::onDogearsViewer)
    EVT_MENU(cmdId(T::eCmdHighlightsViewer), CMainFrame::onHighlightsViewer)
    // Navigate, View
    EVT_MENU(cmdId(T::eCmdBackSection), CMainFrame::onBackSection)
    EVT_MENU(cmdId(T::eCmdBackParagraph), CMainFrame::onBackParagraph)
    EVT_MENU(cmdId(T::eCmdBackSentence), CMainFrame::onBackSentence)
    EVT_MENU(cmdId(T::eCmdQuorReadFromSelection), CMainFrame::onQuorReadFromSelection)
    EVT_MENU(cmdId(T::eCmdForwardSentence), CMainFrame::onForwardSentence)
    EVT_MENU(cmdId(T::eCmdForwardParagraph), CMainFrame::onForwardParagraph)
    EVT_MENU(cmdId(T::eCmdForwardSection), CMainFrame::onForwardSection)
    EVT_MENU(cmdId(T::eCmdGotoPage), CMainFrame::onGotoPage)
    EVT_MENU(cmdId(T::eCmdParagraphView), CMainFrame::onParagraphView)
    EVT_MENU(cmdId(T::eCmdTableOfContents), CMainFrame::onTableOfContents)
    EVT_MENU(cmdId(T::eCmdGlossaryNotesViewer), CMainFrame::onGlossaryNotesViewer)
    EVT_MENU(cmdId(T::eCmdCourseNotesViewer), CMainFrame::onCourseNotesViewer)
    EVT_MENU(cmdId(T::eCmdQuorNotesViewer), CMainFrame::onQuorNotesViewer)
    // Options
    EVT_MENU_RANGE(cmdId(T::eCmdTurboWordLocation1), cmdId(T::eCmdTurboWordLocation4), CMainFrame::onTurboWordLocation)
    EVT_MENU_RANGE(cmdId(T::eCmdFontProportion1), cmdId(T::eCmdFontProportion4), CMainFrame::onTurboWordFontProportion)
    EVT_MENU(cmdId(T::eCmdParaViewFont), CMainFrame::setParaViewFont)
    EVT_MENU(cmdId(T::eCmdTurboWordFont), CMainFrame::setTurboWordFont)
    EVT_MENU(cmdId(T::eCmdNotesFont), CMainFrame::setNotesFontCmd)
    EVT_MENU(cmdId(T::eCmdRestoreDefaultParaViewFont), CMainFrame::onRestoreDefaultParaViewFont)
    EVT_MENU(cmdId(T::eCmdRestoreDefaultTurboWordFont), CMainFrame::onRestoreDefaultTurboWordFont)
    EVT_MENU(cmdId(T::eCmdRestoreDefaultNotesFont), CMainFrame::onRestoreDefaultNotesFont)
    EVT_MENU(cmdId(T::eCmdAlwaysShowInfoCtrls), CMainFrame::onAlwaysShowInfoCtrls)
    EVT_MENU(cmdId(T::eCmdSpeed), CMainFrame::onSpeed)
    // Resources, Practicums, Help
    EVT_MENU(cmdId(T::eCmdResourcesProductSite), CMainFrame::onResourcesProductSite)
    EVT_MENU(cmdId(T::eCmdResourcesLibrarySite), CMainFrame::onResourcesLibrarySite)
    EVT_MENU_RANGE(cmdId(T::eCmdPracticumFirst), cmdId(T::eCmdPracticumLast), CMainFrame::onLaunchPracticum)
    EVT_MENU(cmdId(T::eCmdHelpContents), CMainFrame::onHelpContents)
    EVT_MENU(cmdId(T::eCmdHelpHowDoI), CMainFrame::onHelpHowDoI)
    EVT_MENU(cmdId(T::eCmdHelpReadme), CMainFrame::onHelpReadme)
    EVT_MENU(cmdId(T::eCmdHelpTutorial), CMainFrame::onHelpTutorial)
    EVT_MENU(cmdId(T::eCmdCheckForUpdate), CMainFrame::onCheckForUpdate)
    EVT_MENU(wxID_ABOUT, CMainFrame::onHelpAbout)
    // Debug
    EVT_MENU(cmdId(T::eCmdFlashCoreDebug), CMainFrame::onFlashCoreDebug)
    EVT_MENU(cmdId(T::eCmdDisplayLogoView), CMainFrame::onDisplayLogoView)
    EVT_MENU(cmdId(T::eCmdDisplayParaView), CMainFrame::onParagraphView)
    EVT_MENU(cmdId(T::eCmdDisplayTurboView), CMainFrame::onDisplayTurboView)
    EVT_MENU(cmdId(T::eCmdDisplayTOCView), CMainFrame::onTableOfContents)
    EVT_MENU(cmdId(T::eCmdParaViewDisplayEvent), CMainFrame::onParaViewDisplayEvent)
    EVT_MENU(cmdId(T::eCmdEmptyClipboard), CMainFrame::onEmptyClipboard)
    EVT_MENU(cmdId(T::eCmdDisableFullScreen), CMainFrame::onDisableFullScreen)
    EVT_MENU(cmdId(T::eCmdHtmlWindow), CMainFrame::onHtmlWindow)
    // Enable rules: every command id, the recent files, the progress controls.
    EVT_UPDATE_UI_RANGE(cmdId(0), cmdId(T::kNumCommands - 1), CMainFrame::onUpdateCommand)
    EVT_UPDATE_UI_RANGE(T::kFirstRecentFileId, T::kLastRecentFileId, CMainFrame::onUpdateCommand)
    EVT_UPDATE_UI_RANGE(T::kToolBarControlIdBase, T::kToolBarControlIdBase + T::kNumToolBarControls - 1, CMainFrame::onUpdateCommand)
    EVT_MENU_OPEN(CMainFrame::onMenuOpen)
    EVT_ACTIVATE(CMainFrame::onActivate)
    // Engine
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_START_MSG, CMainFrame::onTurboCommandStart)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STOP_MSG, CMainFrame::onTurboCommandStop)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, CMainFrame::onTurboCommandStyleHighlight)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, CMainFrame::onTurboCommandReturnToPreviousApp)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, CMainFrame::onTurboCommandChangeView)
    // Find dialog
    EVT_FIND(wxID_ANY, CMainFrame::onFind)
    EVT_FIND_NEXT(wxID_ANY, CMainFrame::onFind)
    EVT_FIND_CLOSE(wxID_ANY, CMainFrame::onFindCloseDialogHandler)
    // Window
    EVT_CLOSE(CMainFrame::onCloseWindow)
    EVT_DROP_FILES(CMainFrame::onDropFiles)
wxEND_EVENT_TABLE()
// clang-format on

CMainFrame::CMainFrame(const CManagers& managers, wxWindow* pParent, wxWindowID id, const wxString& strTitle,
                       const wxPoint& pos, const wxSize& size, long lStyle)
    : wxFrame(pParent, id, strTitle, pos, size, lStyle),
      m_managers(managers),
      m_pInteraction(std::make_unique<CMainFrameInteraction>())
{
    // The images folder comes from the data manager when there is one; otherwise an empty path is
    // passed. setOsSpecific may replace this object afterwards.
    const wxString strImagesDir = dataManager() ? dataManager()->getResourcesImagesDirPath() : wxString();
    m_pOsSpecific = std::make_unique<CMainFrameOsSpecific>(nullptr, strImagesDir);
}

CMainFrame::~CMainFrame()
{
    // Settings are written only once the views exist, since writeViewSettings reads them.
    if (m_bViewsCreated)
        writeViewSettings();
    // The screen saver must not stay held off by a frame that is gone.
    if (m_bScreenSaverOff && m_pOsSpecific)
        m_pOsSpecific->setScreenSaverActive(true);
    delete m_pFileHistory;
    m_pFileHistory = nullptr;
    // The global help provider is unset only while it is still this frame's, so a provider
    // installed later stays in place. The frame's own provider is deleted either way.
    if (m_pHelpProvider) {
        if (wxHelpProvider::Get() == m_pHelpProvider)
            wxHelpProvider::Set(NULL);
        delete m_pHelpProvider;
    }
}

void CMainFrame::setInteraction(std::unique_ptr<CMainFrameInteraction> pInteraction)
{
    // A null argument keeps the current object, so the frame is never left without an interaction
    // or OS helper.
    if (pInteraction)
        m_pInteraction = std::move(pInteraction);
}

void CMainFrame::setOsSpecific(std::unique_ptr<CMainFrameOsSpecificBase> pOsSpecific)
{
    if (pOsSpecific)
        m_pOsSpecific = std::move(pOsSpecific);
}

// ---- Building -------------------------------------------------------------------

bool CMainFrame::createViews()
{
    // The icon is a nicety: a frame without it still works.
    m_pOsSpecific->setFrameIcon(this);
    // The size at this point becomes the minimum, so the frame cannot be shrunk below its first
    // size.
    SetMinSize(GetSize());

    m_pHelpProvider = new wxHelpControllerHelpProvider;
    // Set returns the previous provider, which is deleted here. The destructor later unsets and
    // deletes this one.
    delete wxHelpProvider::Set(m_pHelpProvider);

    // The first builder that fails stops the build and leaves m_bViewsCreated false, so
    // initPanelsAndSettings refuses as well.
    if (!createMenuBar() || !createStatusBar() || !createToolBar() || !createAccelerators())
        return false;

    m_pLogoView = new CLogoViewPanel(this, eLogoView, wxDefaultPosition, wxDefaultSize,
                                     wxSUNKEN_BORDER | wxFULL_REPAINT_ON_RESIZE | wxTAB_TRAVERSAL);
    m_pParaView = new CParaViewPanel(this, eParaView, wxDefaultPosition, wxDefaultSize,
                                     wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    m_pParaView->Hide();
    m_pTurboView = new CTurboViewPanel(this, eTurboView, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    // m_apViews is indexed by view id, and showView ignores an empty slot. Every view must
    // therefore be stored before it can be shown.
    m_apViews[eTurboView] = m_pTurboView;
    m_apViews[eTurboView]->Hide();
    m_pTOCView = new CTOCViewPanel(this, eTOCView);
    m_pTOCView->Hide();
    m_pAssessmentView = new CAssessmentViewPanel(this, eAssessmentView, wxDefaultPosition, wxDefaultSize,
                                                 wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    m_apViews[eAssessmentView] = m_pAssessmentView;
    m_apViews[eAssessmentView]->Hide();
    m_apViews[eLogoView] = m_pLogoView;
    m_apViews[eParaView] = m_pParaView;
    m_apViews[eTOCView] = m_pTOCView;

    // The sizer starts empty; showView adds to it the one view that is shown.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    m_bViewsCreated = true;
    // The logo view is the first view shown; progress, status and title are then set for the empty
    // frame.
    showLogoView();
    updateProgressInfo();
    updateStatusBar();
    updateTitle();
    return true;
}

bool CMainFrame::createMenuBar()
{
    // Without app constants four recent files are kept. Their ids start at kFirstRecentFileId,
    // matching the range the event table routes to onFileHistory.
    const unsigned int nHistory = m_managers.m_pAppConstants ? m_managers.m_pAppConstants->getHistoryFilesCount() : 4;
    delete m_pFileHistory;
    m_pFileHistory = new wxFileHistory(nHistory, T::kFirstRecentFileId);

    CMainFrameMenuBar builder(kProductSiteName);
    builder.setDataManager(dataManager());
    wxMenuBar* pMenuBar = nullptr;
    const bool bDebug = m_managers.m_pAppConstants && m_managers.m_pAppConstants->isDebugMode();
    if (!builder.buildMenuBar(bDebug, &pMenuBar))
        return false;
    // The old bar is detached before it is deleted, so the frame never holds a deleted menu bar.
    if (wxMenuBar* pOld = GetMenuBar()) {
        SetMenuBar(NULL);
        delete pOld;
    }
    SetMenuBar(pMenuBar);
    builder.showDisplayKeyTexts(pMenuBar, bDebug);
    return true;
}

bool CMainFrame::createStatusBar()
{
    wxStatusBar* pStatusBar = CreateStatusBar(3, wxSTB_DEFAULT_STYLE);
    if (!pStatusBar)
        return false;
    // Negative widths are shares: the first field gets four parts of six and the others one each.
    // For example, a 600-pixel bar splits into about 400, 100 and 100.
    const int anWidths[3] = {-4, -1, -1};
    const int anStyles[3] = {wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    pStatusBar->SetStatusWidths(3, anWidths);
    pStatusBar->SetStatusStyles(3, anStyles);
    return true;
}

bool CMainFrame::createToolBar()
{
    wxToolBar* pToolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY);
    if (!pToolBar)
        return false;
    // initialize must succeed before create runs; a failure of either fails the whole frame build.
    return m_toolBar.initialize(dataManager(), pToolBar) && m_toolBar.create();
}

bool CMainFrame::createAccelerators()
{
    // The shortcuts reuse the menu command ids, so they reach the same handlers as the menu items.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'S', cmdId(T::eCmdSave)},
        {wxACCEL_CTRL, 'O', cmdId(T::eCmdOpen)},
        {wxACCEL_CTRL, 'V', cmdId(T::eCmdOpenClipboard)},
        {wxACCEL_CTRL, 'F', cmdId(T::eCmdFindWord)},
        {wxACCEL_NORMAL, WXK_F3, cmdId(T::eCmdFindNextWord)},
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(entries), entries));
    return true;
}

bool CMainFrame::initPanelsAndSettings()
{
    // The panels used below are made by createViews, so nothing is done unless it succeeded.
    if (!m_bViewsCreated)
        return false;
    DragAcceptFiles(true);
    // The recent files appear in the File menu when that menu is found by its title. Without it
    // the history still loads but is not shown.
    if (wxMenuBar* pMenuBar = GetMenuBar()) {
        const int nFileMenu = pMenuBar->FindMenu(CMainFrameMenuBar::kFileMenuTitle);
        if (nFileMenu != wxNOT_FOUND)
            m_pFileHistory->UseMenu(pMenuBar->GetMenu(nFileMenu));
    }
    if (m_managers.m_pSettings && m_managers.m_pSettings->getConfig()) {
        wxConfigBase* pConfig = m_managers.m_pSettings->getConfig();
        // The history is read from the config root, and the old path is restored afterwards, so
        // other readers of the config keep their place.
        const wxString strOldPath = pConfig->GetPath();
        pConfig->SetPath("/");
        m_pFileHistory->Load(*pConfig);
        pConfig->SetPath(strOldPath);
    }

    CDataManager* pDataManager = dataManager();
    // Each panel gets the same data manager. The first failure stops here and leaves the later
    // panels uninitialized.
    if (!m_pLogoView->initialize(pDataManager) || !m_pParaView->initialize(pDataManager))
        return false;
    if (!m_pTurboView->initialize(pDataManager, m_managers.m_pTurboManager))
        return false;
    if (!m_pTOCView->initialize(pDataManager))
        return false;
    if (!m_pAssessmentView->initialize(pDataManager, m_managers.m_pTurboManager, this))
        return false;
    // Saved settings are applied last, once every panel exists and can take them.
    return applySavedSettings();
}

// ---- Views -------------------------------------------------------------------------

void CMainFrame::showView(int nViewId)
{
    // An id out of range, or one with no view, is ignored and the current view stays shown.
    if (nViewId < 0 || nViewId >= kNumViews || !m_apViews[nViewId])
        return;
    wxSizer* pSizer = GetSizer();
    // Every view is detached, so the sizer holds at most the view being shown. Detaching a view
    // that is not in the sizer does nothing.
    for (wxWindow* pView : m_apViews) {
        if (pView && pSizer)
            pSizer->Detach(pView);
    }
    hideViews();
    wxWindow* pView = m_apViews[nViewId];
    pView->Show();
    // Freeze nests, and hideViews freezes every view each time it runs. The shown view is
    // therefore thawed as often as it was frozen. For example, onTurboCommandStart calls hideViews
    // and then showTurboView, which calls it again, so the turbo view needs two Thaws. Otherwise
    // it would stay frozen and never repaint.
    while (m_anFreezeCount[nViewId] > 0) {
        pView->Thaw();
        --m_anFreezeCount[nViewId];
    }
    if (pSizer) {
        // With proportion 1 and wxEXPAND, the single view fills the frame's client area.
        pSizer->Add(pView, 1, wxEXPAND);
        Layout();
    }
    // A hidden view keeps the keyboard as far as the toolkit knows (the
    // turbo view after reading, say), and keys then reach no view the user
    // sees: the shown view takes it. A window of a dialog keeps it.
    wxWindow* pFocus = FindFocus();
    if (!pFocus || pFocus == this || (wxGetTopLevelParent(pFocus) == this && !pFocus->IsShownOnScreen())) {
        if (wxWindow* pKeyboardWindow = getKeyboardWindowOfShownView())
            pKeyboardWindow->SetFocus();
    }
}

void CMainFrame::hideViews()
{
    // Hidden panels lay nothing out until they are shown again.
    static const int kOrder[kNumViews] = {eParaView, eLogoView, eTurboView, eTOCView, eAssessmentView};
    for (int nViewId : kOrder) {
        wxWindow* pView = m_apViews[nViewId];
        if (!pView)
            continue;
        pView->Hide();
        // A view already frozen is frozen again. The count records every Freeze, so showView can
        // undo all of them.
        pView->Freeze();
        ++m_anFreezeCount[nViewId];
    }
}

void CMainFrame::showLogoView()
{
    showView(eLogoView);
    if (m_pLogoView) {
        // Update paints the logo at once instead of waiting for the next paint cycle.
        m_pLogoView->Refresh();
        m_pLogoView->Update();
    }
}

void CMainFrame::showParaView()
{
    showView(eParaView);
}

void CMainFrame::showTurboView()
{
    showView(eTurboView);
}

void CMainFrame::showTOCView()
{
    showView(eTOCView);
}

void CMainFrame::showAssessmentView()
{
    showView(eAssessmentView);
}

wxWindow* CMainFrame::getView(int nViewId) const
{
    return nViewId >= 0 && nViewId < kNumViews ? m_apViews[nViewId] : nullptr;
}

int CMainFrame::getShownView() const
{
    // Returns the first shown view in id order, or -1 when none is shown.
    for (int nViewId = 0; nViewId < kNumViews; ++nViewId) {
        if (m_apViews[nViewId] && m_apViews[nViewId]->IsShown())
            return nViewId;
    }
    return -1;
}

CParaViewWindow* CMainFrame::getParaViewWindow() const
{
    return m_pParaView ? m_pParaView->getParaViewWindow() : nullptr;
}

void CMainFrame::rebuildParaView()
{
    if (CParaViewWindow* pWindow = getParaViewWindow()) {
        pWindow->reset();
        pWindow->update();
    }
    updateModeStatus();
}

void CMainFrame::refreshParaView()
{
    if (m_pParaView)
        m_pParaView->refreshView();
}

// ---- Reading mode and the engine's events ------------------------------------------

void CMainFrame::enterReadingMode()
{
    // m_bReading is set even when full screen is disabled. The screen saver is held off either
    // way, and m_bScreenSaverOff lets the destructor release it.
    m_bReading = true;
    if (!m_bFullScreenDisabled && !IsFullScreen())
        ShowFullScreen(true, wxFULLSCREEN_ALL);
    m_pOsSpecific->setScreenSaverActive(false);
    m_bScreenSaverOff = true;
}

void CMainFrame::leaveReadingMode()
{
    m_bReading = false;
    // Also when full screen was disabled only after reading began.
    if (IsFullScreen())
        ShowFullScreen(false, wxFULLSCREEN_ALL);
    m_pOsSpecific->setScreenSaverActive(true);
    m_bScreenSaverOff = false;
}

bool CMainFrame::isStaleEvent(const CTurboCommandEvent& event) const
{
    // A generation of 0 means the event carries none, and such an event is never stale. Otherwise
    // the event is stale once the data manager has moved on to another document. Without a data
    // manager nothing is stale.
    return event.m_nDocumentGeneration != 0 && dataManager() &&
           !dataManager()->isCurrentDocumentGeneration(event.m_nDocumentGeneration);
}

void CMainFrame::queueToChild(wxWindow* pChild, const CTurboCommandEvent& event)
{
    if (!pChild)
        return;
    // Clone makes a heap copy that wxQueueEvent takes over, so the caller's event may be a local.
    auto* pCopy = static_cast<CTurboCommandEvent*>(event.Clone());
    // A panel that does not handle it drops it: it must never climb back
    // to the frame and be handled here a second time.
    pCopy->StopPropagation();
    pCopy->SetEventObject(pChild);
    wxQueueEvent(pChild, pCopy);
}

bool CMainFrame::startTurboReading(wxCDataInfoListNode* pNode)
{
    CTurboCommandEvent event(EVT_TURBO_COMMAND_START_MSG);
    // Without a node, reading starts at the head of the document. The generation is taken now, so
    // a document change before the event is handled makes it stale.
    event.m_pDataInfoListNode = pNode ? pNode : (dataManager() ? dataManager()->getDataHeadNode() : nullptr);
    event.m_nDocumentGeneration = dataManager() ? dataManager()->getDocumentGeneration() : 0;
    // The start is handled later from the event loop, so this always returns true;
    // onTurboCommandStart decides whether reading actually begins.
    wxQueueEvent(this, event.Clone());
    return true;
}

void CMainFrame::onTurboCommandStart(CTurboCommandEvent& event)
{
    if (isStaleEvent(event) || !dataManager())
        return;
    CTurboCommandEvent start(event);
    if (!start.m_pDataInfoListNode)
        start.m_pDataInfoListNode = dataManager()->getDataHeadNode();
    // Nothing to read in an empty document.
    if (!start.m_pDataInfoListNode)
        return;
    // An event queued without a generation gets the current one, so the turbo view receives a
    // generation it can check.
    if (!start.m_nDocumentGeneration)
        start.m_nDocumentGeneration = dataManager()->getDocumentGeneration();
    hideViews();
    enterReadingMode();
    showTurboView();
    queueToChild(m_apViews[eTurboView], start);
}

// Shared by stop, return-to-previous-app and the change to the paragraph view. It leaves reading
// mode, shows the paragraph view and hands it the node where reading ended.
void CMainFrame::handleStop(const CTurboCommandEvent& event)
{
    hideViews();
    leaveReadingMode();
    showParaView();
    // A fresh stop is built, so other fields of the incoming event, such as m_nVal, do not reach
    // the paragraph view.
    CTurboCommandEvent stop(EVT_TURBO_COMMAND_STOP_MSG);
    stop.m_pDataInfoListNode = event.m_pDataInfoListNode;
    // Passed on as it came: a node without its generation is not trusted
    // by the paragraph view.
    stop.m_nDocumentGeneration = event.m_nDocumentGeneration;
    queueToChild(m_pParaView, stop);
}

void CMainFrame::onTurboCommandStop(CTurboCommandEvent& event)
{
    if (isStaleEvent(event))
        return;
    handleStop(event);
}

void CMainFrame::onTurboCommandReturnToPreviousApp(CTurboCommandEvent& event)
{
    if (isStaleEvent(event))
        return;
    handleStop(event);
    // The frame is minimised after the same handling a stop gets.
    Iconize(true);
}

void CMainFrame::onTurboCommandChangeView(CTurboCommandEvent& event)
{
    if (isStaleEvent(event))
        return;
    // m_nVal selects the view to show; any other value is ignored.
    switch (event.m_nVal) {
    case eTCELogoView:
        // Reading is over when the logo comes: full screen and the screen
        // saver go back to how they were.
        if (m_bReading)
            leaveReadingMode();
        showLogoView();
        break;
    case eTCEParaView:
        // Handed on as the stop it stands for, so the paragraph view shows
        // the last word read and nothing bounces back here.
        handleStop(event);
        break;
    // The turbo and assessment views are shown without entering or leaving reading mode.
    case eTCETurboView:
        showTurboView();
        break;
    case eTCEAssessmentView:
        showAssessmentView();
        break;
    default:
        break;
    }
}

void CMainFrame::onTurboCommandStyleHighlight(CTurboCommandEvent& event)
{
    if (isStaleEvent(event))
        return;
    toggleHighlightMode();
}

// Stops the engine and waits for it, clears its node, and makes the turbo view forget the
// document. If reading was under way, it returns to the paragraph view and marks the last word
// read there.
void CMainFrame::stopReadingForDocumentChange()
{
    CTurboManager* pTurboManager = m_managers.m_pTurboManager;
    wxCDataInfoListNode* pNode = nullptr;
    // Whether the engine was running is read before it is stopped; after qvStopEngineAndWait the
    // state no longer shows it.
    const bool bEngineActive = pTurboManager && pTurboManager->getState() != CTurboManager::eStateStopped;
    if (pTurboManager) {
        qvStopEngineAndWait(*pTurboManager);
        pNode = pTurboManager->getDataInfoListNode();
        // The engine keeps no position into a document about to go.
        pTurboManager->setDataInfoListNode(nullptr);
    }
    // The stop leaves the engine without a node: the last word read is
    // the one the view showed.
    if (m_pTurboView && m_pTurboView->getCurrentNode())
        pNode = m_pTurboView->getCurrentNode();
    if (m_pTurboView)
        qvTurboViewForgetDocument(*m_pTurboView);
    // Nothing was being read, so the shown view and the screen mode stay as they are.
    if (!m_bReading && !bEngineActive)
        return;
    // Reading ends where it was: the paragraph view at the last word, as
    // a stop would leave it, until the document goes.
    hideViews();
    leaveReadingMode();
    showParaView();
    if (pNode && m_pParaView && dataManager()) {
        CParaViewWindow* pWindow = m_pParaView->getParaViewWindow();
        wxCDataInfoListNode* pWord = nullptr;
        // The search goes backward from the node to the nearest word, so a node that is not a word
        // still yields a word to mark and select.
        if (dataManager()->getNodeOfDataInfoTypeCommon(CDataManager::eSearchBackward, eDITWord, pNode, &pWord) &&
            pWord) {
            pWindow->markLastTurboWord(pWord);
            pWindow->selectNode(pWord);
        }
    }
}

// ---- Enable rules --------------------------------------------------------------

bool CMainFrame::isHighlightMode() const
{
    const CParaViewWindow* pWindow = getParaViewWindow();
    return pWindow && pWindow->isHighlightMode();
}

wxCDataInfoListNode* CMainFrame::getSelectedNode() const
{
    const CParaViewWindow* pWindow = getParaViewWindow();
    wxCDataInfoListNode* pNode = nullptr;
    if (!pWindow || !pWindow->getScreenRep().getSelectedNode(pNode))
        return nullptr;
    return pNode;
}

wxCDataInfoListNode* CMainFrame::getLastTurboWordNode() const
{
    const CParaViewWindow* pWindow = getParaViewWindow();
    wxCDataInfoListNode* pNode = nullptr;
    if (!pWindow || !pWindow->getScreenRep().getLastTurboWordNode(pNode))
        return nullptr;
    return pNode;
}

bool CMainFrame::isWordSelected() const
{
    return getSelectedNode() != nullptr;
}

bool CMainFrame::isClipboardReadable(bool bAskNow)
{
    if (bAskNow || !m_bClipboardKnown) {
        wxDataFormat format;
        m_bClipboardReadable = m_managers.m_pSerializerManager &&
                               m_managers.m_pSerializerManager->getClipboardSupportedDataFormat(format);
        m_bClipboardKnown = true;
    }
    return m_bClipboardReadable;
}

void CMainFrame::onMenuOpen(wxMenuEvent& event)
{
    // The clipboard is asked when the reader is about to see the answer.
    isClipboardReadable(true);
    event.Skip();
}

void CMainFrame::onActivate(wxActivateEvent& event)
{
    // Another program may have filled the clipboard meanwhile.
    if (event.GetActive())
        m_bClipboardKnown = false;
    event.Skip();
}

wxWindow* CMainFrame::getKeyboardWindowOfShownView() const
{
    switch (getShownView()) {
    case eParaView:
        return getParaViewWindow();
    case eTOCView:
        return m_pTOCView ? static_cast<wxWindow*>(m_pTOCView->getTreeCtrl()) : nullptr;
    default:
        return getView(getShownView());
    }
}

bool CMainFrame::evaluateRule(T::eEnableRule eRule, int nIndex, bool& bCheck, bool& bHasCheck)
{
    // Returns whether the command is enabled, and through bHasCheck and bCheck whether it carries
    // a check mark and in which state. Both outputs are reset first, so rules without a check
    // leave them false.
    bCheck = false;
    bHasCheck = false;
    CDataManager* pDataManager = dataManager();
    if (eRule == T::eRuleSC) {
        // Only ordinary and e-mail documents have sections; any other list
        // type has no rule.
        const int nType = pDataManager ? pDataManager->getActiveDataInfoListType() : -1;
        if (nType != CDataManager::eNormalDataInfoList && nType != CDataManager::eEmailDataInfoList)
            return true;
        return !isHighlightMode() && isWordSelected();
    }
    // In highlight mode, every rule that startsWithCommonRule picks out is disabled before its own
    // test runs.
    if (T::startsWithCommonRule(eRule) && isHighlightMode())
        return false;
    switch (eRule) {
    case T::eRuleNone:
    case T::eRuleC:
    case T::eRuleAL:
    case T::eRuleWB:
        return true;
    case T::eRuleDA:
        return pDataManager && pDataManager->doesDataExist();
    case T::eRuleCB:
        return isClipboardReadable();
    case T::eRuleSV:
        return isDocumentSaveable();
    case T::eRuleUN:
        // Each notes viewer is enabled only while its collection holds at least one note.
        return pDataManager && !pDataManager->getUserNotesManager()->getDataColl().empty();
    case T::eRuleCN:
        return pDataManager && !pDataManager->getCourseNotesManager()->getDataColl().empty();
    case T::eRuleQN:
        return pDataManager && !pDataManager->getQuorNotesManager()->getDataColl().empty();
    case T::eRuleGN:
        return pDataManager && !pDataManager->getGlossaryNotesManager()->getDataColl().empty();
    case T::eRuleHL:
        return pDataManager && pDataManager->highlightsExist();
    case T::eRuleEX:
        return pDataManager && pDataManager->getExternalAppFlag();
    case T::eRuleWS:
        return isWordSelected();
    case T::eRuleFN:
        // Find next needs both a selected word and a non-empty search string from the find dialog.
        return isWordSelected() && !m_findData.GetFindString().empty();
    case T::eRuleGP:
        // Going to a page needs an ordinary document with data; an e-mail document fails this
        // rule.
        return pDataManager && pDataManager->getActiveDataInfoListType() == CDataManager::eNormalDataInfoList &&
               pDataManager->doesDataExist();
    case T::eRuleTC:
        return pDataManager && pDataManager->tocsExist();
    case T::eRuleLO:
        bHasCheck = true;
        // The command's index minus the first location command's index gives 0 to 3, and the item
        // matching the view's location is checked. For example, with location 2 the item at
        // eCmdTurboWordLocation1 + 2 is checked.
        bCheck = qvTurboWordLocation(m_pTurboView) == nIndex - T::eCmdTurboWordLocation1;
        return true;
    case T::eRulePR:
        bHasCheck = true;
        bCheck = qvTurboWordFontProportion(m_pTurboView) == nIndex - T::eCmdFontProportion1;
        return true;
    case T::eRuleAS:
        bHasCheck = true;
        bCheck = qvAlwaysShowInfoCtrls(m_pTurboView);
        return true;
    case T::eRuleFS:
        bHasCheck = true;
        bCheck = m_bFullScreenDisabled;
        return true;
    case T::eRuleTB:
        if (!pDataManager || !pDataManager->doesDataExist()) {
            // The toolbar's progress controls have their info reset as they are disabled, so no
            // figures from a former document stay shown.
            m_toolBar.resetInfo();
            return false;
        }
        return true;
    case T::eRuleHM:
        bHasCheck = true;
        bCheck = isHighlightMode();
        // The check follows highlight mode even when the command is disabled.
        return pDataManager && pDataManager->doesDataExist();
    default:
        return true;
    }
}

void CMainFrame::onUpdateCommand(wxUpdateUIEvent& event)
{
    const int nId = event.GetId();
    const int nIndex = T::getCommandIndexOfId(nId);
    const T::eEnableRule eRule = T::getEnableRuleOfId(nId);
    // Ids without a rule get no enable or check state from here.
    if (eRule == T::eRuleNone)
        return;
    bool bCheck = false;
    bool bHasCheck = false;
    const bool bEnable = evaluateRule(eRule, nIndex, bCheck, bHasCheck);
    event.Enable(bEnable);
    // Check is set only for rules that have one, so plain items are not given a check state.
    if (bHasCheck)
        event.Check(bCheck);
}

// Applies the same rule the menus use, for callers that need the answer without an update event;
// the check state is dropped. The toolbar rule may still reset the progress info.
bool CMainFrame::isCommandEnabled(int nIndex)
{
    bool bCheck = false;
    bool bHasCheck = false;
    return evaluateRule(T::getEnableRule(nIndex), nIndex, bCheck, bHasCheck);
}

void CMainFrame::updateCommandStates()
{
    // Pushes the rules to every menu and to the toolbar's controls at once, instead of waiting for
    // idle-time updates.
    if (wxMenuBar* pMenuBar = GetMenuBar()) {
        for (size_t n = 0; n < pMenuBar->GetMenuCount(); ++n)
            pMenuBar->GetMenu(n)->UpdateUI(this);
    }
    if (wxToolBar* pToolBar = GetToolBar())
        pToolBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// ---- Settings -------------------------------------------------------------------------

namespace {

long withinRange(long lValue, long lMin, long lMax, long lDefault)
{
    // A value out of range takes the default, not the nearest bound. For example, location 7 with
    // range 0..3 gives the default, not 3.
    return lValue < lMin || lValue > lMax ? lDefault : lValue;
}

}  // namespace

bool CMainFrame::applySavedSettings()
{
    CAppSettings* pSettings = m_managers.m_pSettings;
    // With no settings store there is nothing to apply, and that is not a failure.
    if (!pSettings)
        return true;
    // A hand-edited store may hold anything: values out of range take
    // their defaults.
    if (m_pTurboView) {
        m_pTurboView->setWordLocation(int(withinRange(
            pSettings->getTurboWordCtrlLocation(CAppSettings::kDefaultTurboWordCtrlLocation), 0, 3,
            CAppSettings::kDefaultTurboWordCtrlLocation)));
        m_pTurboView->setAlwaysShowInfoCtrls(pSettings->getAlwaysShowInfoCtrls(CAppSettings::kDefaultAlwaysShowInfoCtrls));
        if (CTurboWordCtrl* pWordCtrl = m_pTurboView->getTurboWordCtrl()) {
            pWordCtrl->setFontProportion(int(withinRange(
                pSettings->getTurboWordCtrlFontProportion(CAppSettings::kDefaultTurboWordCtrlFontProportion), 0, 3,
                CAppSettings::kDefaultTurboWordCtrlFontProportion)));
            pWordCtrl->setNormalFaceName(
                pSettings->getTurboWordCtrlNormalFontFaceName(CAppSettings::kDefaultTurboWordCtrlFontFaceName));
        }
    }
    if (m_managers.m_pTurboManager) {
        // The manager limits the speed to its range; a negative number
        // (which it would take as the fastest) is no speed at all.
        const long lSpeed = pSettings->getSpeed(CTurboManager::kDefaultWpmSpeed);
        // For example, -5 or a value above UINT_MAX gives the default speed, while 300 is passed
        // on for the manager to limit.
        m_managers.m_pTurboManager->setTargetSpeed(
            lSpeed < 0 || lSpeed > long(UINT_MAX) ? CTurboManager::kDefaultWpmSpeed : unsigned(lSpeed));
    }
    if (CParaViewWindow* pWindow = getParaViewWindow()) {
        const wxString strFace = pSettings->getParaViewFontFaceName(CAppSettings::kDefaultParaViewFontFaceName);
        // Point sizes outside 1..512 fall back to the default before the font is built.
        const long lSize = withinRange(pSettings->getParaViewFontPointSize(CAppSettings::kDefaultParaViewFontPointSize),
                                       1, 512, CAppSettings::kDefaultParaViewFontPointSize);
        pWindow->getScreenRep().setParaFont(wxFont(wxFontInfo(int(lSize)).FaceName(strFace)));
    }
    const long lNotesSize = withinRange(pSettings->getNotesFontPointSize(CAppSettings::kDefaultNotesFontPointSize), 1,
                                        512, CAppSettings::kDefaultNotesFontPointSize);
    // The notes font is kept by CNoteDlg through a static setter, so it applies to notes dialogs
    // opened later.
    CNoteDlg::setNotesFontInfo(int(lNotesSize), pSettings->getNotesFontFaceName(CAppSettings::kDefaultNotesFontFaceName));
    return true;
}

// Writes back what applySavedSettings reads, taking each value as the views hold it now. The
// destructor calls it.
void CMainFrame::writeViewSettings()
{
    CAppSettings* pSettings = m_managers.m_pSettings;
    if (!pSettings)
        return;
    if (m_pTurboView)
        pSettings->setTurboWordCtrlLocation(m_pTurboView->getWordLocation());
    if (m_managers.m_pTurboManager)
        pSettings->setSpeed(m_managers.m_pTurboManager->getTargetSpeed());
    if (m_pTurboView) {
        pSettings->setAlwaysShowInfoCtrls(m_pTurboView->getAlwaysShowInfoCtrls());
        if (CTurboWordCtrl* pWordCtrl = m_pTurboView->getTurboWordCtrl()) {
            pSettings->setTurboWordCtrlFontProportion(pWordCtrl->getFontProportion());
            pSettings->setTurboWordCtrlNormalFontFaceName(pWordCtrl->getNormalFaceName());
        }
    }
    if (CParaViewWindow* pWindow = getParaViewWindow()) {
        // The face asked for, which the font keeps even where it is not
        // installed.
        const wxFont& font = pWindow->getScreenRep().getNormalFont();
        pSettings->setParaViewFontFaceName(font.GetFaceName());
        pSettings->setParaViewFontPointSize(font.GetPointSize());
    }
    pSettings->setNotesFontFaceName(CNoteDlg::getNotesFontFaceName());
    pSettings->setNotesFontPointSize(CNoteDlg::getNotesFontPointSize());
    // The store is flushed so the values are written out before the frame is gone.
    if (wxConfigBase* pConfig = pSettings->getConfig())
        pConfig->Flush();
}
