// The frame's commands of reading and viewing: navigation, word search,
// markup and the viewers, fonts and options, speed and progress, and the
// Debug menu. Every handler checks its command's enable rule again first:
// an accelerator or a stale menu may call it when the rule says no.
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "app/MainFrame.h"
#include "app/MainFrameEngine.h"
#include "app/MainFrameInteraction.h"
#include "app/ParaViewPanel.h"
#include "app/ViewCommandEvent.h"
#include "docmodel/DataManager.h"
#include "flashcore/TurboManager.h"
#include "app/DogearsViewerDlg.h"
#include "app/GlossaryNotesViewerDlg.h"
#include "app/GotoPageDlg.h"
#include "app/HighlightsViewerDlg.h"
#include "app/NoteDlg.h"
#include "app/NotesViewerDlg.h"
#include "app/SpeedDlg.h"
#include "flashcore/TEDebugDlg.h"

namespace {

using T = CMainFrameCommandTable;

// The default paragraph font.
const char* const kDefaultParaFontFaceName = "Times New Roman";
// Used with the face name above when the paragraph font is restored to its default.
const int kDefaultParaFontPointSize = 12;
// The modal viewers' style.
const long kViewerStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
// What a viewer's Goto ends it with.
const int kGotoResult = 2;

}  // namespace

// ---- Navigation ---------------------------------------------------------------------

void CMainFrame::selectAndShow(wxCDataInfoListNode* pNode)
{
    // This is the shared last step of sentence, paragraph and find moves: select, bring into view,
    // then refresh the toolbar's progress. A null node or a missing paragraph window leaves
    // everything unchanged.
    CParaViewWindow* pWindow = getParaViewWindow();
    if (!pNode || !pWindow)
        return;
    pWindow->selectNode(pNode);
    pWindow->scrollToSelection();
    updateProgressInfo();
}

void CMainFrame::moveSelection(int nIndex, bool bBySentence, bool bForward)
{
    // nIndex serves only this rule check. The two flags choose whether sentence or paragraph ends
    // are searched for, and in which direction.
    if (!isCommandEnabled(nIndex))
        return;
    const CDataManager::eSearchDirection eDirection =
        bForward ? CDataManager::eSearchForward : CDataManager::eSearchBackward;
    wxCDataInfoListNode* pFound = nullptr;
    // Both searches start at the current selection. When nothing is found, the selection stays
    // where it was.
    const bool bFound = bBySentence
                            ? dataManager()->getEndOfSentenceNodeCommon(eDirection, getSelectedNode(), &pFound)
                            : dataManager()->getEndOfParaNodeCommon(eDirection, getSelectedNode(), &pFound);
    if (bFound)
        selectAndShow(pFound);
}

void CMainFrame::onBackSentence(wxCommandEvent&)
{
    moveSelection(T::eCmdBackSentence, true, false);
}

void CMainFrame::onForwardSentence(wxCommandEvent&)
{
    moveSelection(T::eCmdForwardSentence, true, true);
}

void CMainFrame::onBackParagraph(wxCommandEvent&)
{
    moveSelection(T::eCmdBackParagraph, false, false);
}

void CMainFrame::onForwardParagraph(wxCommandEvent&)
{
    moveSelection(T::eCmdForwardParagraph, false, true);
}

void CMainFrame::onBackSection(wxCommandEvent&)
{
    // Besides the rule, a selected word is required here, because sectionMove starts from the
    // selection in both of its branches.
    if (isCommandEnabled(T::eCmdBackSection) && isWordSelected())
        sectionMove(false);
}

void CMainFrame::onForwardSection(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdForwardSection) && isWordSelected())
        sectionMove(true);
}

void CMainFrame::sectionMove(bool bForward)
{
    CDataManager* pDataManager = dataManager();
    wxCDataInfoListNode* pSelected = getSelectedNode();
    // An ordinary document moves by page. Going backward, page 5 goes to 4 and page 1 goes to 1
    // again. Page 0 means no selection or no page number, and nothing happens.
    if (pDataManager->getActiveDataInfoListType() == CDataManager::eNormalDataInfoList) {
        const wxUint32 uiPage = getCurrentPageNum();
        if (!bForward) {
            // Without a page nothing moves.
            if (uiPage != 0)
                gotoPage(uiPage == 1 ? 1 : uiPage - 1);
            return;
        }
        const wxUint32 uiLast = pDataManager->getPageManager()->getNumPages();
        // Going forward in a 5-page document, page 3 goes to 4 and page 5 stays at 5. Page 0 goes
        // to page 1.
        gotoPage(uiPage >= uiLast && uiPage != 0 ? uiPage : uiPage + 1);
        return;
    }
    // An e-mail document moves by e-mail item.
    wxCDataInfoListNode* pTarget = nullptr;
    if (!bForward) {
        wxCDataInfoListNode* pItem = nullptr;
        // Backward: find the nearest e-mail item node before the selection, then search backward
        // from it with getEmailItemNodeCommon. If either step finds nothing, fall back to the
        // document's head node.
        if (pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchBackward, eDITEmailItem, pSelected,
                                                      &pItem) &&
            pItem)
            pDataManager->getEmailItemNodeCommon(CDataManager::eSearchBackward, pItem, &pTarget);
        if (!pTarget)
            pTarget = pDataManager->getDataHeadNode();
    } else {
        // Forward: take the next e-mail item after the selection. Past the last one, take the
        // nearest e-mail item node found searching backward from the tail.
        pDataManager->getEmailItemNodeCommon(CDataManager::eSearchForward, pSelected, &pTarget);
        if (!pTarget)
            pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchBackward, eDITEmailItem,
                                                      pDataManager->getDataTailNode(), &pTarget);
    }
    if (pTarget)
        gotoNode(pTarget, true);
}

void CMainFrame::gotoPage(wxUint32 uiPage)
{
    wxCDataInfoListNode* pNode = nullptr;
    // A page with no node, or no data manager, leaves the view as it is.
    if (dataManager() && dataManager()->getDataInfoListNodeForPage(uiPage, &pNode) && pNode)
        gotoNode(pNode, true);
}

void CMainFrame::gotoNode(wxCDataInfoListNode* pNode, bool bSelect)
{
    CParaViewWindow* pWindow = getParaViewWindow();
    if (!pNode || !pWindow || !dataManager())
        return;
    // Scrolls first. With bSelect, it then selects the first word that the forward word search
    // finds from the node; if no word is found, only the scroll happens.
    pWindow->scrollToNode(pNode);
    if (bSelect) {
        wxCDataInfoListNode* pWord = nullptr;
        if (dataManager()->getWordNodeCommon(CDataManager::eSearchForward, pNode, true, &pWord) && pWord)
            pWindow->selectNode(pWord);
    }
    // Repaints without erasing the background, then brings the toolbar's percent, page and speed
    // up to date.
    pWindow->Refresh(false);
    updateProgressInfo();
}

wxUint32 CMainFrame::getCurrentPageNum() const
{
    wxUint32 uiPage = 0;
    wxCDataInfoListNode* pSelected = getSelectedNode();
    // 0 stands for no page: there is no selection, no data manager, or no page number for the
    // selected node. sectionMove relies on this to do nothing backward.
    if (!pSelected || !dataManager() || !dataManager()->getPageNum(pSelected, uiPage))
        return 0;
    return uiPage;
}

void CMainFrame::onGotoPage(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdGotoPage))
        return;
    // The dialog has no parent and reads its pages from the data manager. Anything but OK changes
    // nothing.
    CGotoPageDlg dialog(NULL, wxID_ANY, "Goto Page", wxDefaultPosition, wxDefaultSize, kViewerStyle);
    dialog.setDataManager(dataManager());
    if (m_pInteraction->showModal(dialog) == wxID_OK)
        gotoPage(wxUint32(dialog.getSelectedPageNum()));
}

void CMainFrame::onQuorReadFromSelection(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdQuorReadFromSelection))
        return;
    wxCDataInfoListNode* pNode = getSelectedNode();
    // With nothing selected, reading starts from the node that getLastTurboWordNode returns.
    if (!pNode)
        pNode = getLastTurboWordNode();
    startTurboReading(pNode);
}

void CMainFrame::onParagraphView(wxCommandEvent& event)
{
    // The Debug menu shows the panel whatever the rule says.
    if (event.GetId() == T::getMenuCommandId(T::eCmdParagraphView) && !isCommandEnabled(T::eCmdParagraphView))
        return;
    showParaView();
}

void CMainFrame::onTableOfContents(wxCommandEvent& event)
{
    // Uses the same id-based check as onParagraphView.
    if (event.GetId() == T::getMenuCommandId(T::eCmdTableOfContents) && !isCommandEnabled(T::eCmdTableOfContents))
        return;
    showTOCView();
}

void CMainFrame::onReturnToPreviousApp(wxCommandEvent&)
{
    // Minimizes the frame. Its rule requires that the program was started by another application.
    if (isCommandEnabled(T::eCmdReturnToPreviousApp))
        Iconize(true);
}

// ---- Highlight mode and word search ------------------------------------------------

void CMainFrame::toggleHighlightMode()
{
    CParaViewWindow* pWindow = getParaViewWindow();
    // Nothing toggles without a paragraph window. The cursor follows the new mode, showing the
    // spray can while highlighting, and the status line is updated afterwards.
    if (!pWindow)
        return;
    pWindow->toggleHighlightMode();
    pWindow->setModeCursor(pWindow->isHighlightMode() ? CParaViewWindow::eCursorSprayCan
                                                      : CParaViewWindow::eCursorNormal);
    updateModeStatus();
}

void CMainFrame::onAddHighlights(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdAddHighlights))
        toggleHighlightMode();
}

void CMainFrame::onFindWord(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdFindWord))
        return;
    // Each Find resets the flags to a plain forward search, even when the open dialog is only
    // raised. This also clears match case.
    m_findData.SetFlags(wxFR_DOWN);
    if (m_pFindDialog) {
        m_pFindDialog->Raise();
        return;
    }
    // Only one modeless dialog exists at a time. Its pointer is kept until the close handler
    // destroys the dialog and clears the pointer. Whole-word matching is not offered.
    m_pFindDialog = new wxFindReplaceDialog(this, &m_findData, "Find Word", wxFR_NOWHOLEWORD);
    m_pFindDialog->Show();
}

void CMainFrame::onFindNext(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdFindNextWord))
        return;
    // Builds a find-next event from the last search string and flags and queues it on the frame.
    // It is handled after this handler returns, by whichever frame handler takes wxEVT_FIND_NEXT.
    auto* pEvent = new wxFindDialogEvent(wxEVT_FIND_NEXT, wxID_ANY);
    pEvent->SetFindString(m_findData.GetFindString());
    pEvent->SetFlags(m_findData.GetFlags());
    wxQueueEvent(this, pEvent);
}

void CMainFrame::onFind(wxFindDialogEvent& event)
{
    handleFindWordCommon(event);
}

void CMainFrame::onFindCloseDialogHandler(wxFindDialogEvent& event)
{
    // Destroys the dialog and clears the pointer, so the next Find Word creates a fresh dialog
    // instead of raising a destroyed one.
    if (wxFindReplaceDialog* pDialog = event.GetDialog())
        pDialog->Destroy();
    m_pFindDialog = nullptr;
}

void CMainFrame::handleFindWordCommon(wxFindDialogEvent& event)
{
    wxString strText = event.GetFindString();
    // Leading and trailing blanks are cut. An empty result, or no data manager, ends the search
    // without a message.
    strText.Trim(true).Trim(false);
    if (strText.empty() || !dataManager())
        return;
    wxCDataInfoListNode* pSelected = getSelectedNode();
    if (!pSelected) {
        wxLogMessage(kSelectWordForSearchMessage);
        return;
    }
    // wxFR_DOWN gives the direction and wxFR_MATCHCASE decides case matching. The search starts at
    // the selected node; a hit is selected and scrolled into view, and a miss is only logged.
    const int nFlags = event.GetFlags();
    const CDataManager::eSearchDirection eDirection =
        (nFlags & wxFR_DOWN) ? CDataManager::eSearchForward : CDataManager::eSearchBackward;
    wxCDataInfoListNode* pFound = nullptr;
    if (dataManager()->isWordMatchFoundCommon(eDirection, (nFlags & wxFR_MATCHCASE) != 0, strText, pSelected,
                                              &pFound) &&
        pFound)
        selectAndShow(pFound);
    else
        wxLogMessage(kNoMatchesMessage);
}

// ---- Markup and viewers -------------------------------------------------------------

void CMainFrame::afterViewer(bool bModified, int nResult, wxCDataInfoListNode* pGotoNode)
{
    // A viewer that changed markup triggers a repaint. The jump happens only when the viewer ended
    // with kGotoResult and named a node; closing it any other way leaves the selection alone.
    if (bModified)
        refreshParaView();
    if (nResult == kGotoResult && pGotoNode) {
        if (CParaViewWindow* pWindow = getParaViewWindow()) {
            pWindow->scrollToNode(pGotoNode);
            pWindow->selectNode(pGotoNode);
        }
        updateProgressInfo();
    }
}

bool CMainFrame::createUserNote(wxCDataInfoListNode* pNode)
{
    if (!pNode || !dataManager())
        return false;
    // Success is judged by the note count. With 3 notes before and 4 after it returns true; a new
    // note that was not kept leaves 3 and returns false. The paragraph view is repainted either
    // way.
    const size_t nBefore = dataManager()->getUserNotesManager()->getDataColl().size();
    CUserNotesViewerDlg viewer(dataManager(), pNode);
    viewer.initialize();
    viewer.newNote();
    refreshParaView();
    return dataManager()->getUserNotesManager()->getDataColl().size() > nBefore;
}

void CMainFrame::onCreateUserNote(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdCreateUserNote))
        return;
    wxCDataInfoListNode* pSelected = getSelectedNode();
    if (!pSelected) {
        wxLogMessage(kSelectWordForUserNoteMessage);
        return;
    }
    // The result is not used here.
    createUserNote(pSelected);
}

void CMainFrame::onCreateDogear(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdCreateDogear))
        return;
    wxCDataInfoListNode* pSelected = getSelectedNode();
    if (!pSelected) {
        wxLogMessage(kSelectWordForDogearMessage);
        return;
    }
    // The model takes its lock for the insert, so an engine that walks
    // the document meanwhile never sees half of it.
    wxCDataInfoListNode* pNewNode = nullptr;
    dataManager()->appendDogearAt(pSelected, &pNewNode);
    refreshParaView();
}

void CMainFrame::onUserNotesViewer(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdUserNotesViewer))
        return;
    wxCDataInfoListNode* pSelected = getSelectedNode();
    if (!pSelected) {
        wxLogMessage(kSelectWordForViewerMessage);
        return;
    }
    // The viewer opens at the selected node. Its modified flag and its chosen goto node feed
    // afterViewer.
    CUserNotesViewerDlg viewer(dataManager(), pSelected);
    viewer.initialize();
    const int nResult = m_pInteraction->showModal(viewer);
    afterViewer(viewer.getModifiedFlag(), nResult, viewer.getGotoNode());
}

void CMainFrame::onDogearsViewer(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdDogearsViewer))
        showDogearsViewer(nullptr);
}

void CMainFrame::onHighlightsViewer(wxCommandEvent&)
{
    if (isCommandEnabled(T::eCmdHighlightsViewer))
        showHighlightsViewer(nullptr);
}

void CMainFrame::showDogearsViewer(wxCDataInfoListNode* pNode)
{
    CDogearsViewerDlg viewer(dataManager(), NULL, wxID_ANY, "Dog-ears Viewer", wxDefaultPosition, wxDefaultSize,
                             kViewerStyle);
    // The list is filled before a row is selected. The menu commands pass null, so what is
    // preselected then is up to selectRowOfNode.
    viewer.fillList();
    viewer.selectRowOfNode(pNode);
    const int nResult = m_pInteraction->showModal(viewer);
    wxCDataInfoListNode* pSelected = nullptr;
    // The row still selected when the dialog closes is the goto target. It is used only if the
    // viewer ended with kGotoResult.
    viewer.getSelectedNode(&pSelected);
    afterViewer(viewer.getModifiedFlag(), nResult, pSelected);
}

void CMainFrame::showHighlightsViewer(wxCDataInfoListNode* pNode)
{
    CHighlightsViewerDlg viewer(dataManager(), NULL, wxID_ANY, "Highlites Viewer", wxDefaultPosition,
                                wxDefaultSize, kViewerStyle);
    viewer.fillList();
    viewer.selectRowOfNode(pNode);
    const int nResult = m_pInteraction->showModal(viewer);
    wxCDataInfoListNode* pSelected = nullptr;
    viewer.getSelectedNode(&pSelected);
    afterViewer(viewer.getModifiedFlag(), nResult, pSelected);
}

void CMainFrame::onGlossaryNotesViewer(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdGlossaryNotesViewer))
        return;
    CGlossaryNotesViewerDlg viewer(dataManager(), NULL, wxID_ANY, "Glossary Notes Viewer", wxDefaultPosition,
                                   wxDefaultSize, kViewerStyle);
    viewer.initialize();
    // Unlike the other viewers, its result is not followed up: there is no repaint and no goto.
    m_pInteraction->showModal(viewer);
}

void CMainFrame::onCourseNotesViewer(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdCourseNotesViewer))
        return;
    CCourseNotesViewerDlg viewer(dataManager());
    viewer.initialize();
    const int nResult = m_pInteraction->showModal(viewer);
    afterViewer(viewer.getModifiedFlag(), nResult, viewer.getGotoNode());
}

void CMainFrame::onQuorNotesViewer(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdQuorNotesViewer))
        return;
    CQuorNotesViewerDlg viewer(dataManager());
    viewer.initialize();
    const int nResult = m_pInteraction->showModal(viewer);
    afterViewer(viewer.getModifiedFlag(), nResult, viewer.getGotoNode());
}

void CMainFrame::showNoteOfReference(wxCDataInfoListNode* pNode)
{
    CDataManager* pDataManager = dataManager();
    if (!pNode || !pDataManager || !pNode->GetData())
        return;
    const CDataInfo* pItem = pNode->GetData();
    const eDataInfoType eType = pItem->getDataInfoType();
    // Only nodes that carry data and are one of the four note-reference types open anything. All
    // other nodes return silently.
    if (eType != eDITCourseNoteRef && eType != eDITGlossaryNoteRef && eType != eDITQuorNoteRef &&
        eType != eDITUserNoteRef)
        return;
    // All four reference types are read through the same base to get the note number, which each
    // viewer's displayNote shows.
    const wxUint32 uiNumber = static_cast<const CDITSize_tRefBase*>(pItem)->getValue();
    switch (eType) {
    case eDITCourseNoteRef: {
        CCourseNotesViewerDlg viewer(pDataManager);
        viewer.displayNote(uiNumber);
        break;
    }
    case eDITGlossaryNoteRef: {
        CGlossaryNotesViewerDlg viewer(pDataManager, NULL, wxID_ANY, "Glossary Notes Viewer", wxDefaultPosition,
                                       wxDefaultSize, kViewerStyle);
        viewer.displayNote(uiNumber);
        break;
    }
    case eDITQuorNoteRef: {
        CQuorNotesViewerDlg viewer(pDataManager);
        viewer.displayNote(uiNumber);
        break;
    }
    // Only user-note references reach default, and only this viewer also gets the node.
    default: {
        CUserNotesViewerDlg viewer(pDataManager, pNode);
        viewer.displayNote(uiNumber);
        break;
    }
    }
}

// ---- Fonts and options --------------------------------------------------------------

void CMainFrame::onTurboWordLocation(wxCommandEvent& event)
{
    // The index is recovered from the event id, so one handler serves all four items. For example,
    // id 52 is index 42 and gives location 42 − 40 = 2.
    const int nIndex = T::getCommandIndexOfId(event.GetId());
    if (!isCommandEnabled(nIndex))
        return;
    if (m_pTurboView)
        m_pTurboView->setWordLocation(nIndex - T::eCmdTurboWordLocation1);
}

void CMainFrame::onTurboWordFontProportion(wxCommandEvent& event)
{
    // Uses the same scheme as the word location: index 45 gives proportion 0 and index 48 gives 3.
    const int nIndex = T::getCommandIndexOfId(event.GetId());
    if (!isCommandEnabled(nIndex))
        return;
    if (m_pTurboView && m_pTurboView->getTurboWordCtrl())
        m_pTurboView->getTurboWordCtrl()->setFontProportion(nIndex - T::eCmdFontProportion1);
}

void CMainFrame::setParaViewFont(wxCommandEvent&)
{
    CParaViewWindow* pWindow = getParaViewWindow();
    if (!isCommandEnabled(T::eCmdParaViewFont) || !pWindow)
        return;
    wxFont font;
    // The font dialog starts from the window's current normal font. Only an accepted choice is
    // applied and repainted.
    if (m_pInteraction->chooseFont(this, pWindow->getScreenRep().getNormalFont(), font)) {
        pWindow->getScreenRep().setParaFont(font);
        refreshParaView();
    }
}

void CMainFrame::setTurboWordFont(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdTurboWordFont))
        return;
    CTurboWordCtrl* pWordCtrl = m_pTurboView ? m_pTurboView->getTurboWordCtrl() : nullptr;
    if (!pWordCtrl)
        return;
    wxFont font;
    // Only the face name is kept. The dialog opens at 12 points with the control's face, and the
    // point size picked is dropped.
    if (m_pInteraction->chooseFont(this, wxFont(wxFontInfo(12).FaceName(pWordCtrl->getNormalFaceName())), font))
        pWordCtrl->setNormalFaceName(font.GetFaceName());
}

void CMainFrame::setNotesFontCmd(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdNotesFont))
        return;
    const wxFont fontNotes(wxFontInfo(CNoteDlg::getNotesFontPointSize()).FaceName(CNoteDlg::getNotesFontFaceName()));
    wxFont font;
    // Both the point size and the face of the choice are stored, as settings of CNoteDlg rather
    // than of any one dialog.
    if (m_pInteraction->chooseFont(this, fontNotes, font))
        CNoteDlg::setNotesFontInfo(font.GetPointSize(), font.GetFaceName());
}

void CMainFrame::onRestoreDefaultParaViewFont(wxCommandEvent&)
{
    CParaViewWindow* pWindow = getParaViewWindow();
    if (!isCommandEnabled(T::eCmdRestoreDefaultParaViewFont) || !pWindow)
        return;
    // Resets the font to the 12-point default face, then repaints.
    pWindow->getScreenRep().setParaFont(wxFont(wxFontInfo(kDefaultParaFontPointSize).FaceName(kDefaultParaFontFaceName)));
    refreshParaView();
}

void CMainFrame::onRestoreDefaultTurboWordFont(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdRestoreDefaultTurboWordFont))
        return;
    if (m_pTurboView && m_pTurboView->getTurboWordCtrl())
        m_pTurboView->getTurboWordCtrl()->restoreDefaultFaceNames();
}

void CMainFrame::onRestoreDefaultNotesFont(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdRestoreDefaultNotesFont))
        return;
    CNoteDlg::restoreDefaultNotesFont();
}

void CMainFrame::onAlwaysShowInfoCtrls(wxCommandEvent&)
{
    if (!isCommandEnabled(T::eCmdAlwaysShowInfoCtrls))
        return;
    if (m_pTurboView)
        m_pTurboView->toggleAlwaysShowInfoCtrls();
}

void CMainFrame::onSpeed(wxCommandEvent&)
{
    CTurboManager* pTurboManager = m_managers.m_pTurboManager;
    if (!isCommandEnabled(T::eCmdSpeed) || !pTurboManager)
        return;
    CSpeedDlg dialog(NULL, wxID_ANY, "Set Speed", wxDefaultPosition, wxDefaultSize, kViewerStyle);
    // Range and step come from the turbo manager's constants. The start value is its current
    // target speed, narrowed to 16 bits.
    dialog.setSpeedInfo(CTurboManager::kMinWpmSpeed, CTurboManager::kMaxWpmSpeed,
                        CTurboManager::kDefaultSpeedIncrement, uint16_t(pTurboManager->getTargetSpeed()));
    if (m_pInteraction->showModal(dialog) == wxID_OK)
        pTurboManager->setTargetSpeed(dialog.getCurrentSpeed());
    // Runs even when the dialog is cancelled, so the toolbar's speed display is refreshed either
    // way.
    updateProgressInfo();
}

// ---- Progress --------------------------------------------------------------------------

bool CMainFrame::updateProgressInfo()
{
    CParaViewWindow* pWindow = getParaViewWindow();
    CDataManager* pDataManager = dataManager();
    if (!pWindow || !pDataManager)
        return false;
    // Progress follows the first word at or after the top visible node, not the selection. If
    // there is no such word, it returns false with the toolbar unchanged.
    wxCDataInfoListNode* pTop = pWindow->getTopVisibleNode();
    wxCDataInfoListNode* pWord = nullptr;
    if (!pTop || !pDataManager->getWordNodeCommon(CDataManager::eSearchForward, pTop, true, &pWord) || !pWord)
        return false;
    unsigned int uiPercent = 0;
    // The percent is set whenever it can be computed, even if the page lookup below fails and the
    // function returns false.
    if (pDataManager->getDataNodeAsPercent(pWord, uiPercent))
        m_toolBar.setPercent(int(uiPercent));
    wxUint32 uiPage = 0;
    // Only ordinary documents have pages; other list types show page 0.
    if (pDataManager->getActiveDataInfoListType() == CDataManager::eNormalDataInfoList) {
        if (!pDataManager->getPageNum(pWord, uiPage))
            return false;
    }
    m_toolBar.setPageNum(int(uiPage));
    if (m_managers.m_pTurboManager)
        m_toolBar.setSpeed(m_managers.m_pTurboManager->getTargetSpeed());
    return true;
}

// ---- Debug --------------------------------------------------------------------------------

void CMainFrame::onFlashCoreDebug(wxCommandEvent&)
{
    // Does nothing without a turbo manager. No enable rule is checked here.
    if (!m_managers.m_pTurboManager)
        return;
    CTEDebugDlg dialog(NULL, wxID_ANY, "FlashCore Debug", wxDefaultPosition, wxDefaultSize, kViewerStyle,
                       "dialogBox");
    dialog.initialize(m_managers.m_pTurboManager);
    dialog.CentreOnScreen();
    m_pInteraction->showModal(dialog);
}

void CMainFrame::onDisplayLogoView(wxCommandEvent&)
{
    showLogoView();
}

void CMainFrame::onDisplayTurboView(wxCommandEvent&)
{
    showTurboView();
}

void CMainFrame::onParaViewDisplayEvent(wxCommandEvent&)
{
    if (!m_pParaView)
        return;
    // The event is queued to the paragraph view with propagation stopped, so it is handled there
    // and does not travel up to the frame.
    auto* pEvent = new CViewCommandEvent(EVT_PARA_VIEW_DISPLAY);
    pEvent->StopPropagation();
    wxQueueEvent(m_pParaView, pEvent);
}

void CMainFrame::onEmptyClipboard(wxCommandEvent&)
{
    // Clears only if the clipboard could be opened. The frame's clipboard state is marked unknown
    // either way.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    m_bClipboardKnown = false;
}

void CMainFrame::onDisableFullScreen(wxCommandEvent&)
{
    // Flips the flag that the FS rule shows as a tick.
    if (isCommandEnabled(T::eCmdDisableFullScreen))
        m_bFullScreenDisabled = !m_bFullScreenDisabled;
}

void CMainFrame::onHtmlWindow(wxCommandEvent&)
{
    wxString strPath;
    // The user picks an HTML file first; a cancelled file dialog ends the command.
    if (!m_pInteraction->browseForFile(true, wxArrayString(1, "HTML Files (*.html)|*.html"), strPath))
        return;
    wxDialog dialog(NULL, wxID_ANY, "HTML Test", wxDefaultPosition, wxDefaultSize,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The HTML window is a child of the dialog on the stack, so it goes away with the dialog. The
    // sizer lets the 400 by 400 window fill the dialog and fits the dialog around it.
    auto* pHtml = new wxHtmlWindow(&dialog, wxID_ANY, wxDefaultPosition, wxSize(400, 400), wxHW_SCROLLBAR_AUTO,
                                   "htmlWindow");
    pHtml->LoadFile(wxFileName(strPath));
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pHtml, 1, wxEXPAND);
    dialog.SetSizerAndFit(pSizer);
    m_pInteraction->showModal(dialog);
}
