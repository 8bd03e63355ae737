#include "flashcore/TurboManager.h"

#include <wx/app.h>
#include <wx/log.h>

#include "flashcore/TurboViewThread.h"
#include "velmodata/ThreadCopy.h"
#include "velmodata/VelmoColours.h"

namespace {
// The toolkit's default on its 0 to 100 scale.
const unsigned kThreadPriority = 50;
}  // namespace

CTurboManager::CTurboManager(std::unique_ptr<CTurboTimer> pTimer)
    : m_pTimer(pTimer ? std::move(pTimer) : std::make_unique<CSteadyTurboTimer>()),
      m_turboMetricsData(m_pTimer.get())
{
    // Bound at run time: a static table would copy the event types before
    // the allocator has given them, in whatever order the library's files
    // are initialised.
    Bind(EVT_TURBO_COMMAND_START_MSG, &CTurboManager::onTurboCommandStart, this);
    Bind(EVT_TURBO_COMMAND_CONTINUE_MSG, &CTurboManager::onTurboCommandContinue, this);
    Bind(EVT_TURBO_COMMAND_PAUSE_MSG, &CTurboManager::onTurboCommandPause, this);
    Bind(EVT_TURBO_COMMAND_STOP_MSG, &CTurboManager::onTurboCommandStop, this);
    Bind(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, &CTurboManager::onTurboCommandModifyDataInfoListPtr, this);
}

CTurboManager::~CTurboManager()
{
    shutdown();
}

bool CTurboManager::initialize(CDataManager* pDataManager, wxEvtHandler* pMainFrameWindow,
                               wxEvtHandler* pTurboViewWindow, wxEvtHandler* pAssessmentViewWindow)
{
    if (m_pThread)
        return true;
    // The handshake and the clock were ended for good by the shut-down: a
    // thread started now would walk without waiting for the screen.
    if (m_bShutdownBegun) {
        wxLogError("Failed to create TurboViewThread.");
        return false;
    }
    m_pDataManager = pDataManager;
    m_pMainFrameWindow = pMainFrameWindow;
    m_pTurboViewWindow = pTurboViewWindow;
    m_pAssessmentViewWindow = pAssessmentViewWindow;

    std::unique_ptr<CTurboViewThread> pThread = std::make_unique<CTurboViewThread>(*this);
    const bool bFail = m_bFailNextThreadCreation;
    m_bFailNextThreadCreation = false;
    if (bFail || pThread->Create() != wxTHREAD_NO_ERROR) {
        wxLogError("Failed to create TurboViewThread.");
        return false;
    }
    pThread->SetPriority(kThreadPriority);
    if (pThread->Run() != wxTHREAD_NO_ERROR) {
        wxLogError("Failed to create TurboViewThread.");
        // Only a thread that was not created refuses to run; the object
        // is left alone rather than deleted under a live thread.
        pThread.release();
        return false;
    }
    pThread->waitUntilStarted();
    m_pThread = pThread.release();
    return true;
}

void CTurboManager::stopAndWait()
{
    // Commands still queued to the manager (a continue sent by a double
    // click's second press, say) were meant for the walk being stopped:
    // handled after the stop they would start it again.
    DeletePendingEvents();
    // The toolkit's queue drop leaves the manager on the application's list
    // of handlers with events waiting; the application would then ask it
    // for events again and again, and it has none.
    if (wxAppConsole* pApp = wxAppConsole::GetInstance())
        pApp->RemovePendingEventHandler(this);
    m_turboWordCalcs.zeroInit();
    if (m_turboMetricsData.getState() != CTurboMetricsData::eStopped)
        m_turboMetricsData.stop();
    uint64_t nCommandSerial;
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        m_eState.store(eStateStopped);
        m_pDataInfoListNode.store(NULL);
        m_nNodeGeneration = 0;
        nCommandSerial = noteCommandLocked();
    }
    releaseItemInHand(nCommandSerial);
    if (m_pThread)
        m_pThread->waitUntilIdle();
}

void CTurboManager::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        m_eState.store(eStateStopped);
        noteCommandLocked();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexRendered);
        m_bShutdownBegun = true;
        m_nAwaitedTicket = 0;
    }
    m_condRendered.notify_all();
    if (!m_pThread)
        return;
    m_pThread->signalShutdown();
    // Blocking: a yielding wait would run the user interface's events here.
    m_pThread->Wait(wxTHREAD_WAIT_BLOCK);
    delete m_pThread;
    m_pThread = NULL;
}

uint64_t CTurboManager::getFinishedWalkCount() const
{
    return m_pThread ? m_pThread->getFinishedWalkCount() : 0;
}

// ---- State and node -------------------------------------------------------------

void CTurboManager::setState(eStateType eState)
{
    uint64_t nCommandSerial;
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        if (eState == eStateModifyDataInfoListPtr)
            m_bWalkOnModify = isWalkableLocked();
        m_eState.store(eState);
        nCommandSerial = noteCommandLocked();
    }
    releaseItemInHand(nCommandSerial);
}

void CTurboManager::setDataInfoListNode(wxCDataInfoListNode* pNode)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    m_pDataInfoListNode.store(pNode);
    m_nNodeGeneration = m_pDataManager ? m_pDataManager->getDocumentGeneration() : 0;
}

bool CTurboManager::isWalkableLocked() const
{
    const eStateType eState = m_eState.load();
    return eState == eStateRunning || (eState == eStateModifyDataInfoListPtr && m_bWalkOnModify);
}

// ---- Speeds ---------------------------------------------------------------------

void CTurboManager::increaseCurrentSpeed(unsigned uiStep)
{
    unsigned uiSpeed = m_uiCurrentSpeed.load();
    while (uiSpeed + uiStep >= uiSpeed && uiSpeed + uiStep <= kMaxWpmSpeed &&
           !m_uiCurrentSpeed.compare_exchange_weak(uiSpeed, uiSpeed + uiStep)) {
    }
}

void CTurboManager::setTargetSpeed(unsigned uiSpeed)
{
    if (uiSpeed < kMinWpmSpeed)
        uiSpeed = kMinWpmSpeed;
    else if (uiSpeed > kMaxWpmSpeed)
        uiSpeed = kMaxWpmSpeed;
    m_uiTargetSpeed.store(uiSpeed);
}

void CTurboManager::increaseTargetSpeed(unsigned uiStep)
{
    unsigned uiSpeed = m_uiTargetSpeed.load();
    while (uiSpeed + uiStep >= uiSpeed && uiSpeed + uiStep <= kMaxWpmSpeed &&
           !m_uiTargetSpeed.compare_exchange_weak(uiSpeed, uiSpeed + uiStep)) {
    }
}

void CTurboManager::decreaseTargetSpeed(unsigned uiStep)
{
    unsigned uiSpeed = m_uiTargetSpeed.load();
    while (uiSpeed >= uiStep && uiSpeed - uiStep >= kMinWpmSpeed &&
           !m_uiTargetSpeed.compare_exchange_weak(uiSpeed, uiSpeed - uiStep)) {
    }
}

void CTurboManager::halfTargetSpeed()
{
    unsigned uiSpeed = m_uiTargetSpeed.load();
    unsigned uiHalf;
    do {
        uiHalf = uiSpeed / 2;
        if (uiHalf <= kMinWpmSpeed)
            uiHalf = kMinWpmSpeed;
    } while (!m_uiTargetSpeed.compare_exchange_weak(uiSpeed, uiHalf));
}

void CTurboManager::doubleTargetSpeed()
{
    unsigned uiSpeed = m_uiTargetSpeed.load();
    unsigned uiDouble;
    do {
        // Compared before doubling, so no value can wrap around.
        uiDouble = uiSpeed >= kMaxWpmSpeed / 2 ? kMaxWpmSpeed : uiSpeed * 2;
    } while (!m_uiTargetSpeed.compare_exchange_weak(uiSpeed, uiDouble));
}

// ---- Rendered-handshake ----------------------------------------------------------

uint64_t CTurboManager::prepareGuiThreadRenderedMutex(uint64_t nItemInterruptSerial)
{
    std::lock_guard<std::mutex> lock(m_mutexRendered);
    // Tested under the handshake mutex: a command that comes after this
    // test clears the ticket under the same mutex, so the wait cannot
    // miss it.
    if (m_bShutdownBegun || isInterruptedSince(nItemInterruptSerial)) {
        m_nAwaitedTicket = 0;
        return 0;
    }
    m_nAwaitedTicket = ++m_nLastTicket;
    m_nAwaitedItemSerial = nItemInterruptSerial;
    m_bRendered = false;
    return m_nAwaitedTicket;
}

bool CTurboManager::waitUntilGuiThreadRendered(uint64_t nTicket)
{
    std::unique_lock<std::mutex> lock(m_mutexRendered);
    m_condRendered.wait(lock, [&] { return m_bShutdownBegun || m_nAwaitedTicket != nTicket || m_bRendered; });
    const bool bRendered = m_nAwaitedTicket == nTicket && m_bRendered && !m_bShutdownBegun;
    m_nAwaitedTicket = 0;
    return bRendered;
}

bool CTurboManager::signalGuiThreadRendered(const CTurboCommandEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexRendered);
        if (event.m_nRenderedTicket == 0 || event.m_nRenderedTicket != m_nAwaitedTicket || m_bRendered)
            return false;
        m_bRendered = true;
    }
    m_condRendered.notify_all();
    return true;
}

uint64_t CTurboManager::getAwaitedRenderedTicket() const
{
    std::lock_guard<std::mutex> lock(m_mutexRendered);
    return m_bRendered ? 0 : m_nAwaitedTicket;
}

void CTurboManager::releaseItemInHand(uint64_t nCommandSerial)
{
    if (m_fnHoldBeforeRelease) {
        const std::function<void()> fnHold = std::move(m_fnHoldBeforeRelease);
        m_fnHoldBeforeRelease = nullptr;
        fnHold();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexRendered);
        // An item that began after the state change noted a serial no
        // older than the command's; a wait prepared for an older item
        // came before the command (prepare refuses one after it).
        if (m_nAwaitedItemSerial < nCommandSerial)
            m_nAwaitedTicket = 0;
    }
    m_condRendered.notify_all();
    m_pTimer->wakeSleeper();
}

// ---- Walk support ---------------------------------------------------------------

bool CTurboManager::isItemDocumentCurrent(const CWalkItem& item) const
{
    return m_pDataManager && m_pDataManager->isCurrentDocumentGeneration(item.m_nGeneration);
}

bool CTurboManager::beginWalkItem(CWalkItem& item)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (!isWalkableLocked())
        return false;
    item.m_nGeneration = m_pDataManager ? m_pDataManager->getDocumentGeneration() : 0;
    item.m_pNode = m_pDataInfoListNode.load();
    if (item.m_pNode && m_nNodeGeneration != item.m_nGeneration) {
        // The node's document is gone (the model was reset without
        // stopping the engine first): never read it.
        m_pDataInfoListNode.store(NULL);
        m_eState.store(eStateStopped);
        item.m_pNode = NULL;
        return false;
    }
    // A modify that landed between the last step and this test.
    if (m_eState.load() == eStateModifyDataInfoListPtr)
        m_eState.store(eStateRunning);
    item.m_bRestart = m_uiCommandSerial != m_uiItemSerial;
    m_uiItemSerial = m_uiCommandSerial;
    item.m_nInterruptSerial = m_nInterruptSerial.load();
    m_nItemInterruptSerial = item.m_nInterruptSerial;
    return true;
}

void CTurboManager::getNextDataInfoNodeIfApplicable(int iCount)
{
    // The model lock first (the walker holds it already; it is recursive).
    std::unique_ptr<CDataManager::CModelLock> pModelLock;
    if (m_pDataManager)
        pModelLock = std::make_unique<CDataManager::CModelLock>(*m_pDataManager);
    std::lock_guard<std::mutex> lock(m_mutexManager);
    switch (m_eState.load()) {
    case eStateRunning:
        // A start or continue during the item has placed the node already.
        if (m_nInterruptSerial.load() == m_nItemInterruptSerial) {
            wxCDataInfoListNode* pNode = m_pDataInfoListNode.load();
            if (m_pDataManager && pNode && m_pDataManager->isCurrentDocumentGeneration(m_nNodeGeneration)) {
                m_pDataManager->getNextNode(&pNode, iCount);
            } else if (pNode) {
                // Its document is gone: stop rather than read it.
                pNode = NULL;
                m_eState.store(eStateStopped);
            }
            m_pDataInfoListNode.store(pNode);
        }
        break;
    case eStateModifyDataInfoListPtr:
        if (m_bWalkOnModify)
            m_eState.store(eStateRunning);
        break;
    case eStatePaused:
    case eStateStopped:
        break;
    }
}

bool CTurboManager::getNextWord(const CWalkItem& item, wxString& strText, wxCDataInfoListNode** ppNextNode,
                                char* pcNextChar)
{
    wxCDataInfoListNode* pNode = item.m_pNode;
    if (m_eState.load() != eStateRunning || !pNode || !m_pDataManager)
        return false;
    CDataManager::CModelLock lock(*m_pDataManager);
    if (!isItemDocumentCurrent(item) || isInterruptedSince(item.m_nInterruptSerial))
        return false;
    const CDataInfo* pItem = pNode->GetData();
    if (!pItem || pItem->getDataInfoType() != eDITWord)
        return false;
    strText = CThreadCopy::of(static_cast<const CDITWord*>(pItem)->getWord());
    wxCDataInfoListNode* pNextNode = NULL;
    if (pNode->GetNext())
        m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchForward, eDITWord | eDITSpace | eDITNewline,
                                                    pNode->GetNext(), &pNextNode);
    if (ppNextNode)
        *ppNextNode = pNextNode;
    if (pcNextChar) {
        const CDataInfo* pNext = pNextNode ? pNextNode->GetData() : NULL;
        if (pNext && pNext->getDataInfoType() == eDITSpace)
            *pcNextChar = CVelmoChars::kSpaceChar;
        else if (pNext && pNext->getDataInfoType() == eDITNewline)
            *pcNextChar = CVelmoChars::kNewlineChar;
        else
            *pcNextChar = CVelmoChars::kNullByte;
    }
    if (!strText.empty())
        m_turboMetricsData.incrementWordCount();
    return true;
}

bool CTurboManager::setStateFromWalk(eStateType eState)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (m_nInterruptSerial.load() != m_nItemInterruptSerial)
        return false;
    if (eState == eStateModifyDataInfoListPtr)
        m_bWalkOnModify = isWalkableLocked();
    m_eState.store(eState);
    return true;
}

bool CTurboManager::repositionFromWalk(const CWalkItem& item, wxUint32 uiTypeMask)
{
    if (!m_pDataManager || !item.m_pNode)
        return false;
    CDataManager::CModelLock modelLock(*m_pDataManager);
    if (!isItemDocumentCurrent(item))
        return false;
    wxCDataInfoListNode* pFoundNode = NULL;
    m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchForward, uiTypeMask, item.m_pNode, &pFoundNode);
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (m_nInterruptSerial.load() != m_nItemInterruptSerial)
        return false;
    m_bWalkOnModify = isWalkableLocked();
    m_pDataInfoListNode.store(pFoundNode);
    m_nNodeGeneration = item.m_nGeneration;
    m_eState.store(eStateModifyDataInfoListPtr);
    return true;
}

// ---- Commands (user-interface thread) -------------------------------------------

bool CTurboManager::isStaleCommand(const CTurboCommandEvent& event) const
{
    return event.m_nDocumentGeneration != 0 && m_pDataManager &&
           !m_pDataManager->isCurrentDocumentGeneration(event.m_nDocumentGeneration);
}

uint64_t CTurboManager::generationOf(const CTurboCommandEvent& event) const
{
    if (event.m_nDocumentGeneration != 0)
        return event.m_nDocumentGeneration;
    return m_pDataManager ? m_pDataManager->getDocumentGeneration() : 0;
}

void CTurboManager::restartAt(wxCDataInfoListNode* pNode, uint64_t nGeneration)
{
    uint64_t nCommandSerial;
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        m_pDataInfoListNode.store(pNode);
        m_nNodeGeneration = nGeneration;
        m_eState.store(eStateRunning);
        ++m_uiCommandSerial;
        nCommandSerial = noteCommandLocked();
    }
    releaseItemInHand(nCommandSerial);
}

void CTurboManager::wakeThread()
{
    if (m_pThread)
        m_pThread->signalContinue();
}

void CTurboManager::onTurboCommandStart(CTurboCommandEvent& event)
{
    if (isStaleCommand(event))
        return;
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.start();
    restartAt(event.m_pDataInfoListNode, generationOf(event));
    if (m_pThread)
        m_pThread->signalStart();
}

void CTurboManager::onTurboCommandContinue(CTurboCommandEvent& event)
{
    if (isStaleCommand(event))
        return;
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.resume();
    restartAt(event.m_pDataInfoListNode, generationOf(event));
    wakeThread();
}

void CTurboManager::onTurboCommandPause(CTurboCommandEvent& event)
{
    if (isStaleCommand(event))
        return;
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.pause();
    setState(eStatePaused);
}

void CTurboManager::onTurboCommandStop(CTurboCommandEvent& event)
{
    if (isStaleCommand(event))
        return;
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.stop();
    setState(eStateStopped);
}

void CTurboManager::onTurboCommandModifyDataInfoListPtr(CTurboCommandEvent& event)
{
    if (isStaleCommand(event))
        return;
    m_turboWordCalcs.zeroInit();
    bool bResume;
    uint64_t nCommandSerial;
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        // While paused or stopped the node moves but the walk stays
        // where it is until a continue or start.
        bResume = isWalkableLocked();
        m_bWalkOnModify = bResume;
        m_pDataInfoListNode.store(event.m_pDataInfoListNode);
        m_nNodeGeneration = generationOf(event);
        m_eState.store(eStateModifyDataInfoListPtr);
        ++m_uiCommandSerial;
        nCommandSerial = noteCommandLocked();
    }
    releaseItemInHand(nCommandSerial);
    if (bResume)
        wakeThread();
}
