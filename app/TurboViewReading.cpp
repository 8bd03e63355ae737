// The turbo view's reading controls: how each key, click, marker button
// and toolbar button becomes a command for the engine, a move of the
// reading position, a speed change or a document command.
#include <wx/mediactrl.h>

#include "app/TVToolBar.h"
#include "app/TurboView.h"
#include "app/TurboViewFrameServices.h"
#include "app/TurboWordCtrl.h"
#include "flashcore/TurboManager.h"
#include "velmodata/UserMessage.h"

// ---- Engine state and posting -------------------------------------------------

bool CTurboViewPanel::isPaused() const
{
    // Only eStatePaused counts; a stopped or idle engine is neither paused nor running.
    return m_pTurboManager->getState() == CTurboManager::eStatePaused;
}

bool CTurboViewPanel::isRunning() const
{
    // A repositioning in hand is reading that runs.
    const CTurboManager::eStateType eState = m_pTurboManager->getState();
    return eState == CTurboManager::eStateRunning || eState == CTurboManager::eStateModifyDataInfoListPtr;
}

void CTurboViewPanel::postToEngine(wxEventType type, wxCDataInfoListNode* pNode)
{
    CTurboCommandEvent* pEvent = new CTurboCommandEvent(type);
    pEvent->m_pDataInfoListNode = pNode;
    // The generation ties the command to the document that was current when it was posted.
    pEvent->m_nDocumentGeneration = m_pDataManager->getDocumentGeneration();
    // QueueEvent takes ownership of the heap event, so it is not deleted here.
    m_pTurboManager->QueueEvent(pEvent);
}

void CTurboViewPanel::postToFrame(wxEventType type, wxCDataInfoListNode* pNode)
{
    wxWindow* pFrame = GetParent();
    // Without a parent nothing is allocated, so no event is lost or leaked.
    if (!pFrame)
        return;
    CTurboCommandEvent* pEvent = new CTurboCommandEvent(type);
    pEvent->m_pDataInfoListNode = pNode;
    pEvent->m_nDocumentGeneration = m_pDataManager->getDocumentGeneration();
    // The event is queued, not processed, so the frame handles it only after the current handler
    // has returned.
    pFrame->GetEventHandler()->QueueEvent(pEvent);
}

CTurboViewFrameServices* CTurboViewPanel::frameServices() const
{
    // Null when the parent does not offer the services; every caller checks before using it.
    return dynamic_cast<CTurboViewFrameServices*>(GetParent());
}

// ---- Keys and clicks -------------------------------------------------------------

void CTurboViewPanel::OnChar(wxKeyEvent& event)
{
    // Between a stop and the next start the view takes no commands.
    if (!m_pTurboManager || !m_bReadingActive) {
        // Skipping lets the key reach other handlers while no reading is active.
        event.Skip();
        return;
    }
    const bool bCtrl = event.ControlDown();
    const bool bAlt = event.AltDown();
    // Escape and Space both end reading.
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
    case WXK_SPACE:
        stopReading();
        break;
    case WXK_LEFT:
    case WXK_RIGHT: {
        // Paused: by word (a preview); else Ctrl+Alt by section, Ctrl by
        // paragraph, alone by sentence.
        const bool bForward = event.GetKeyCode() == WXK_RIGHT;
        // Example: Ctrl+Right while paused previews the next word; the same keys while running
        // jump a paragraph forward.
        if (isPaused())
            bForward ? forwardOneWord() : backOneWord();
        else if (bCtrl && bAlt)
            bForward ? forwardOneSection() : backOneSection();
        else if (bCtrl)
            bForward ? forwardOneParagraph() : backOneParagraph();
        else
            bForward ? forwardOneSentence() : backOneSentence();
        break;
    }
    // Backspace always steps back a sentence, even while paused, where Left would step back a
    // word.
    case WXK_BACK:
        backOneSentence();
        break;
    case WXK_UP: {
        // The speed handlers ignore their event, so a local command only satisfies their
        // signature.
        wxCommandEvent command(wxEVT_MENU, eSpeedIncreaseId);
        onSpeedIncrease(command);
        break;
    }
    case WXK_DOWN: {
        wxCommandEvent command(wxEVT_MENU, eSpeedDecreaseId);
        onSpeedDecrease(command);
        break;
    }
    default:
        event.Skip();
        break;
    }
}

void CTurboViewPanel::OnKeyDown(wxKeyEvent& event)
{
    // Held Shift doubles the speed once; the key's auto-repeat does not
    // double again.
    if (m_pTurboManager && event.GetKeyCode() == WXK_SHIFT && !m_bSpeedDoubled) {
        // The flag makes the auto-repeated key-down events of a held Shift do nothing. This step
        // runs even when reading is not active, unlike the release.
        m_pTurboManager->doubleTargetSpeed();
        updateSpeedLabel();
        m_bSpeedDoubled = true;
    }
    event.Skip();
}

void CTurboViewPanel::OnKeyUp(wxKeyEvent& event)
{
    // The key is skipped first, so it goes on to other handlers whether or not it is handled here.
    event.Skip();
    if (!m_pTurboManager || !m_bReadingActive)
        return;
    // One command is built up front for the handlers below, which do not read it.
    wxCommandEvent command(wxEVT_MENU);
    switch (event.GetKeyCode()) {
    case WXK_SHIFT:
        if (m_bSpeedDoubled) {
            m_pTurboManager->halfTargetSpeed();
            updateSpeedLabel();
            m_bSpeedDoubled = false;
        }
        break;
    // The letter keys act on release. A, B and N need no modifier; D and U act only with Ctrl
    // held.
    case 'A':
        onNextEmailItemAttachment(command);
        break;
    case 'B':
        onReturnToPreviousApp(command);
        break;
    case 'D':
        if (event.ControlDown())
            createDogear();
        break;
    case 'N':
        onNextEmailItem(command);
        break;
    case 'U':
        if (event.ControlDown())
            createUserNote();
        break;
    default:
        break;
    }
}

void CTurboViewPanel::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (!m_pTurboManager || !m_bReadingActive)
        return;
    // A click toggles the reading. While running it pauses with the toolbar and info controls; in
    // any other state it continues from the word after the current one.
    if (isRunning())
        pauseReading(true, true);
    else
        continueAfterCurrent();
}

void CTurboViewPanel::OnLeftDoubleClick(wxMouseEvent&)
{
    // A double click stops reading, whether it was running or paused.
    if (m_pTurboManager && m_bReadingActive)
        stopReading();
}

void CTurboViewPanel::OnMarkerButton(wxCommandEvent& event)
{
    // Button ids follow eMarkerKind order. For example, id 309 minus 307 gives 2, which is
    // eQuorNote.
    openNoteAtMarker(static_cast<eMarkerKind>(event.GetId() - eFirstMarkerButtonId));
}

void CTurboViewPanel::OnToolBarButton(wxCommandEvent& event)
{
    const int nIndex = event.GetId() - CTVToolBarPanel::kFirstButtonId;
    // Ids outside the toolbar's range, or any button pressed while no reading is active, are
    // skipped for other handlers.
    if (nIndex < 0 || nIndex >= CTVToolBarPanel::kNumButtons || !m_pTurboManager || !m_bReadingActive) {
        event.Skip();
        return;
    }
    wxCommandEvent command(wxEVT_MENU);
    switch (nIndex) {
    case CTVToolBarPanel::eBackParagraph:
        backOneParagraph();
        break;
    case CTVToolBarPanel::eBackSentence:
        backOneSentence();
        break;
    case CTVToolBarPanel::eStop:
        stopReading();
        break;
    case CTVToolBarPanel::ePause:
        pauseReading(true, true);
        break;
    case CTVToolBarPanel::eContinue:
        continueAfterCurrent();
        break;
    case CTVToolBarPanel::eForwardParagraph:
        forwardOneParagraph();
        break;
    case CTVToolBarPanel::eIncreaseSpeed:
        onSpeedIncrease(command);
        break;
    case CTVToolBarPanel::eDecreaseSpeed:
        onSpeedDecrease(command);
        break;
    case CTVToolBarPanel::eCreateUserNote:
        createUserNote();
        break;
    case CTVToolBarPanel::eCreateDogear:
        createDogear();
        break;
    case CTVToolBarPanel::eHighlight:
        highlightFromTurboView();
        break;
    case CTVToolBarPanel::eSaveToFile:
        saveFromTurboView();
        break;
    case CTVToolBarPanel::eHelp:
        helpFromTurboView();
        break;
    default:
        break;
    }
}

// ---- Pause, continue, stop ---------------------------------------------------------

void CTurboViewPanel::pauseReading(bool bWithToolBar, bool bWithInfoControls)
{
    // The flag is set before the pause is posted, so words the engine sends before it reads the
    // pause are not drawn.
    m_bPauseRequested = true;
    postToEngine(EVT_TURBO_COMMAND_PAUSE_MSG, NULL);
    // The word the reader paused on is painted again, so it stays on screen under the toolbar.
    redrawLastWord();
    setPrompt(kPausedPrompt);
    if (bWithToolBar) {
        m_pToolBar->Show();
        m_pToolBar->setPausedState();
    }
    if (bWithInfoControls)
        showInfoControls(true, false);
    setCursorWithTimer(*wxSTANDARD_CURSOR, false);
    takeFocus();
}

void CTurboViewPanel::continueAfterCurrent()
{
    wxCDataInfoListNode* pNode = m_pCurrentNode;
    // Starts one node after the current one, so the word paused on is not shown again.
    m_pDataManager->getNextNode(&pNode, 1);
    continueReading(pNode);
}

void CTurboViewPanel::continueReading(wxCDataInfoListNode* pNode)
{
    // Running hides everything that a pause shows: the toolbar, the info controls, the markers and
    // the cursor.
    m_pToolBar->setRunningState();
    m_pToolBar->Hide();
    setPrompt(kRunningPrompt);
    showInfoControls(false, false);
    showMarkerControls(false);
    setCursorWithTimer(m_blankCursor, false);
    // The guard stays set until its one-shot timer of kMotionGuardMillisecs (1000 ms) ends.
    m_bMotionGuard = true;
    startTimer(eMotionGuardTimerId, kMotionGuardMillisecs);
    // Cleared before the continue is posted, so the words that follow it are drawn again.
    m_bPauseRequested = false;
    postToEngine(EVT_TURBO_COMMAND_CONTINUE_MSG, pNode);
    takeFocus();
}

void CTurboViewPanel::stopReading()
{
    // Reading ends here for good: commands still queued for the engine
    // (the continue of a double click's second press) are dropped, and
    // the walk is idle, holding no node of the model, before the frame
    // switches views (and may replace the model).
    m_pTurboManager->stopAndWait();
    // An event still waiting for its paint is answered here as unpainted, so no awaited event
    // stays unanswered after the stop.
    answerPending(false);
    if (m_pMediaCtrl)
        m_pMediaCtrl->Stop();
    // From here on, keys, clicks and toolbar buttons are ignored until the next start.
    m_bReadingActive = false;
    // The frame receives the node reading ended on.
    postToFrame(EVT_TURBO_COMMAND_STOP_MSG, m_pCurrentNode);
}

void CTurboViewPanel::returnToPreviousApp()
{
    // Ends reading in the same order as stopReading, but tells the frame to go back to the
    // previous application instead.
    m_pTurboManager->stopAndWait();
    answerPending(false);
    if (m_pMediaCtrl)
        m_pMediaCtrl->Stop();
    m_bReadingActive = false;
    postToFrame(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, m_pCurrentNode);
}

void CTurboViewPanel::onReturnToPreviousApp(wxCommandEvent&)
{
    // Without the data manager's external-application flag, the B key and its button do nothing.
    if (m_pDataManager && m_pDataManager->getExternalAppFlag())
        returnToPreviousApp();
}

void CTurboViewPanel::modifyReadingPosition(wxCDataInfoListNode* pNode)
{
    // A reposition lifts any pause request, so the words sent from the new position are drawn.
    m_bPauseRequested = false;
    postToEngine(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, pNode);
}

// ---- Navigation ----------------------------------------------------------------------

wxCDataInfoListNode* CTurboViewPanel::navigationOrigin() const
{
    // While an anchor is set, backward moves step from the last target rather than from the
    // current word. Repeated presses within kNavigationAnchorMillisecs therefore keep going back.
    return m_pNavigationAnchor ? m_pNavigationAnchor : m_pCurrentNode;
}

void CTurboViewPanel::setNavigationAnchor(wxCDataInfoListNode* pNode)
{
    m_pNavigationAnchor = pNode;
    startTimer(eNavigationAnchorTimerId, kNavigationAnchorMillisecs);
}

void CTurboViewPanel::previewOrModify(wxCDataInfoListNode* pNode)
{
    // While paused the move is only previewed on screen and the engine is not told; otherwise the
    // engine is repositioned.
    if (isPaused())
        showWordAt(pNode);
    else
        modifyReadingPosition(pNode);
}

void CTurboViewPanel::backOneWord()
{
    wxCDataInfoListNode* pNode = navigationOrigin();
    if (!pNode)
        return;
    // The search starts one node before the origin, so it cannot return the origin itself. At the
    // head, pNode becomes null and nothing moves.
    m_pDataManager->getPrevNode(&pNode, 1);
    wxCDataInfoListNode* pFound = NULL;
    if (!pNode || !m_pDataManager->getWordNodeCommon(CDataManager::eSearchBackward, pNode, true, &pFound) || !pFound)
        return;
    previewOrModify(pFound);
    setNavigationAnchor(pFound);
}

void CTurboViewPanel::backOneSentence()
{
    wxCDataInfoListNode* pFound = NULL;
    if (!navigationOrigin() ||
        !m_pDataManager->getEndOfSentenceNodeCommon(CDataManager::eSearchBackward, navigationOrigin(), &pFound) ||
        !pFound)
        return;
    // The found node becomes the new anchor, so the next backward press continues from it.
    previewOrModify(pFound);
    setNavigationAnchor(pFound);
}

void CTurboViewPanel::backOneParagraph()
{
    wxCDataInfoListNode* pFound = NULL;
    if (!navigationOrigin() ||
        !m_pDataManager->getEndOfParaNodeCommon(CDataManager::eSearchBackward, navigationOrigin(), &pFound) || !pFound)
        return;
    previewOrModify(pFound);
    setNavigationAnchor(pFound);
}

void CTurboViewPanel::forwardOneWord()
{
    // Forward moves always start from the current node and set no anchor.
    wxCDataInfoListNode* pNode = m_pCurrentNode;
    if (!pNode)
        return;
    m_pDataManager->getNextNode(&pNode, 1);
    wxCDataInfoListNode* pFound = NULL;
    if (!pNode || !m_pDataManager->getWordNodeCommon(CDataManager::eSearchForward, pNode, true, &pFound) || !pFound)
        return;
    previewOrModify(pFound);
}

void CTurboViewPanel::forwardOneSentence()
{
    wxCDataInfoListNode* pFound = NULL;
    if (!m_pCurrentNode ||
        !m_pDataManager->getEndOfSentenceNodeCommon(CDataManager::eSearchForward, m_pCurrentNode, &pFound) || !pFound)
        return;
    previewOrModify(pFound);
}

void CTurboViewPanel::forwardOneParagraph()
{
    wxCDataInfoListNode* pFound = NULL;
    if (!m_pCurrentNode ||
        !m_pDataManager->getEndOfParaNodeCommon(CDataManager::eSearchForward, m_pCurrentNode, &pFound) || !pFound)
        return;
    previewOrModify(pFound);
}

void CTurboViewPanel::sectionMove(CDataManager::eSearchDirection eDirection)
{
    // Sections are pages in an ordinary document and mails in an e-mail
    // document; they move only while reading runs.
    if (!isRunning())
        return;
    // Only ordinary and e-mail documents have sections; any other list type leaves the position
    // unchanged.
    const CDataManager::eDataInfoListType eType = m_pDataManager->getActiveDataInfoListType();
    if (eType != CDataManager::eNormalDataInfoList && eType != CDataManager::eEmailDataInfoList)
        return;
    wxCDataInfoListNode* pOrigin = navigationOrigin();
    wxCDataInfoListNode* pFound = NULL;
    if (pOrigin) {
        if (eType == CDataManager::eNormalDataInfoList)
            m_pDataManager->getStartPageInfoRefNodeCommon(eDirection, pOrigin, &pFound);
        else
            m_pDataManager->getEmailItemNodeCommon(eDirection, pOrigin, &pFound);
    }
    // With no origin, or no further page or mail, the move goes to the list's end. For example,
    // forward from the last page jumps to the tail node.
    if (!pFound)
        pFound = eDirection == CDataManager::eSearchBackward ? m_pDataManager->getDataHeadNode()
                                                            : m_pDataManager->getDataTailNode();
    if (!pFound)
        return;
    // Sections always reposition the engine; there is no paused preview, since this runs only
    // while reading.
    modifyReadingPosition(pFound);
    setNavigationAnchor(pFound);
}

void CTurboViewPanel::backOneSection()
{
    sectionMove(CDataManager::eSearchBackward);
}

void CTurboViewPanel::forwardOneSection()
{
    sectionMove(CDataManager::eSearchForward);
}

void CTurboViewPanel::onNextEmailItem(wxCommandEvent&)
{
    // In any other kind of document the N key does nothing.
    if (m_pDataManager->getActiveDataInfoListType() == CDataManager::eEmailDataInfoList)
        sectionMove(CDataManager::eSearchForward);
}

void CTurboViewPanel::onNextEmailItemAttachment(wxCommandEvent& event)
{
    if (m_pDataManager->getActiveDataInfoListType() != CDataManager::eEmailDataInfoList || !m_pCurrentNode)
        return;
    wxCDataInfoListNode* pEmailItem = NULL;
    // Finds the mail that holds the current word; without one, nothing happens.
    if (!m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchBackward, eDITEmailItem, m_pCurrentNode,
                                                     &pEmailItem) ||
        !pEmailItem)
        return;
    wxCDataInfoListNode* pReference = NULL;
    m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchForward, eDITEmailItemAttachmentInfoRef,
                                                m_pCurrentNode, &pReference);
    if (pReference) {
        // The reference's value is an index into the attachment manager.
        const wxUint32 uiIndex = static_cast<CDITEmailItemAttachmentInfoRef*>(pReference->GetData())->getValue();
        const CEmailItemAttachment* pAttachment =
            m_pDataManager->getEmailItemAttachmentManager()->getEmailItemAttachmentAtIndex(static_cast<long>(uiIndex));
        // An attachment reference ahead counts only if it belongs to the same mail. A reference
        // from a later mail falls through to the next-mail move.
        if (pAttachment && pAttachment->getEmailItemNode() == pEmailItem) {
            // A paused reader resumes at the attachment; a running one is repositioned there.
            if (isPaused())
                continueReading(pReference);
            else
                modifyReadingPosition(pReference);
            return;
        }
    }
    // With no attachment of this mail ahead, this moves to the next mail, which happens only while
    // reading runs.
    onNextEmailItem(event);
}

// ---- Commands that change the document or open a window --------------------------------

void CTurboViewPanel::openNoteAtMarker(eMarkerKind eKind)
{
    // Reading is paused before the note opens. The marker's node is the note reference that marker
    // last showed; an unset marker opens nothing.
    pauseReading(true, true);
    CTurboViewFrameServices* pServices = frameServices();
    if (pServices && m_arrMarkerNodes[eKind])
        pServices->showNoteOfReference(m_arrMarkerNodes[eKind]);
    takeFocus();
}

void CTurboViewPanel::createDogear()
{
    wxCDataInfoListNode* pNewNode = NULL;
    // Nothing happens when no word is current or the dog-ear cannot be added.
    if (!m_pCurrentNode || !m_pDataManager->appendDogearAt(m_pCurrentNode, &pNewNode) || !pNewNode)
        return;
    // A local event shaped like the engine's dog-ear event lets the new dog-ear flash its marker
    // and number at once; it is never queued.
    CTurboCommandEvent event(EVT_TURBO_COMMAND_DOGEAR_MSG);
    event.m_nVal = static_cast<int>(static_cast<CDITDogearRef*>(pNewNode->GetData())->getValue());
    event.m_pDataInfoListNode = pNewNode;
    showDogearMarker(event);
}

void CTurboViewPanel::createUserNote()
{
    // Paused first, so the new note opens over a reading that waits. The current node is passed as
    // it is, even when null.
    pauseReading(true, true);
    if (CTurboViewFrameServices* pServices = frameServices())
        pServices->createUserNoteAt(m_pCurrentNode);
}

void CTurboViewPanel::highlightFromTurboView()
{
    // The stop is queued to the frame before the highlight, so the frame handles the stop first.
    // The current node is not cleared by the stop.
    stopReading();
    postToFrame(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, m_pCurrentNode);
}

void CTurboViewPanel::saveFromTurboView()
{
    pauseReading(true, true);
    CTurboViewFrameServices* pServices = frameServices();
    // A success message is shown only when saveFile reports the document stored; a failed save
    // shows nothing here.
    if (pServices && pServices->saveFile())
        CUserMessageSeam::show("File has successfully been saved.", "File Saved", wxOK | wxICON_INFORMATION);
}

void CTurboViewPanel::helpFromTurboView()
{
    pauseReading(true, true);
    if (CTurboViewFrameServices* pServices = frameServices())
        pServices->showHelpContents();
}

void CTurboViewPanel::onSpeedIncrease(wxCommandEvent&)
{
    // The info controls are shown with auto-hide, so the new speed appears briefly without staying
    // on screen.
    m_pTurboManager->increaseTargetSpeed(CTurboManager::kDefaultSpeedIncrement);
    updateSpeedLabel();
    showInfoControls(true, true);
}

void CTurboViewPanel::onSpeedDecrease(wxCommandEvent&)
{
    // Lowers the target speed by the same default step that an increase adds.
    m_pTurboManager->decreaseTargetSpeed(CTurboManager::kDefaultSpeedIncrement);
    updateSpeedLabel();
    showInfoControls(true, true);
}
