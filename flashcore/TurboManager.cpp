#include "flashcore/TurboManager.h"

#include <wx/log.h>

#include "flashcore/TurboViewThread.h"
#include "velmodata/ThreadCopy.h"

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

void CTurboManager::shutdown()
{
    setState(eStateStopped);
    {
        std::lock_guard<std::mutex> lock(m_mutexRendered);
        m_bShutdownBegun = true;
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
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (eState == eStateModifyDataInfoListPtr)
        m_bWalkOnModify = isWalkableLocked();
    m_eState.store(eState);
}

void CTurboManager::setDataInfoListNode(wxCDataInfoListNode* pNode)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    m_pDataInfoListNode.store(pNode);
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

void CTurboManager::prepareGuiThreadRenderedMutex()
{
    std::lock_guard<std::mutex> lock(m_mutexRendered);
    m_bRendered = false;
}

bool CTurboManager::waitUntilGuiThreadRendered()
{
    std::unique_lock<std::mutex> lock(m_mutexRendered);
    m_condRendered.wait(lock, [this] { return m_bRendered || m_bShutdownBegun; });
    return m_bRendered;
}

void CTurboManager::signalGuiThreadRendered()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexRendered);
        m_bRendered = true;
    }
    m_condRendered.notify_all();
}

// ---- Walk support ---------------------------------------------------------------

bool CTurboManager::beginWalkItem(CWalkItem& item)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (!isWalkableLocked())
        return false;
    // A modify that landed between the last step and this test.
    if (m_eState.load() == eStateModifyDataInfoListPtr)
        m_eState.store(eStateRunning);
    item.m_pNode = m_pDataInfoListNode.load();
    item.m_bRestart = m_uiCommandSerial != m_uiItemSerial;
    m_uiItemSerial = m_uiCommandSerial;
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
        if (m_uiCommandSerial == m_uiItemSerial) {
            wxCDataInfoListNode* pNode = m_pDataInfoListNode.load();
            if (m_pDataManager && pNode)
                m_pDataManager->getNextNode(&pNode, iCount);
            else
                pNode = NULL;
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

bool CTurboManager::getNextWord(wxCDataInfoListNode* pNode, wxString& strText, wxCDataInfoListNode** ppNextNode)
{
    if (m_eState.load() != eStateRunning || !pNode || !m_pDataManager)
        return false;
    CDataManager::CModelLock lock(*m_pDataManager);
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
    if (!strText.empty())
        m_turboMetricsData.incrementWordCount();
    return true;
}

bool CTurboManager::setStateFromWalk(eStateType eState)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (m_uiCommandSerial != m_uiItemSerial)
        return false;
    if (eState == eStateModifyDataInfoListPtr)
        m_bWalkOnModify = isWalkableLocked();
    m_eState.store(eState);
    return true;
}

bool CTurboManager::repositionFromWalk(wxCDataInfoListNode* pNode)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    if (m_uiCommandSerial != m_uiItemSerial)
        return false;
    m_bWalkOnModify = isWalkableLocked();
    m_pDataInfoListNode.store(pNode);
    m_eState.store(eStateModifyDataInfoListPtr);
    return true;
}

// ---- Commands (user-interface thread) -------------------------------------------

void CTurboManager::restartAt(wxCDataInfoListNode* pNode)
{
    std::lock_guard<std::mutex> lock(m_mutexManager);
    m_pDataInfoListNode.store(pNode);
    m_eState.store(eStateRunning);
    ++m_uiCommandSerial;
}

void CTurboManager::wakeThread()
{
    if (m_pThread)
        m_pThread->signalContinue();
}

void CTurboManager::onTurboCommandStart(CTurboCommandEvent& event)
{
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.start();
    restartAt(event.m_pDataInfoListNode);
    if (m_pThread)
        m_pThread->signalStart();
}

void CTurboManager::onTurboCommandContinue(CTurboCommandEvent& event)
{
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.resume();
    restartAt(event.m_pDataInfoListNode);
    wakeThread();
}

void CTurboManager::onTurboCommandPause(CTurboCommandEvent& event)
{
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.pause();
    setState(eStatePaused);
}

void CTurboManager::onTurboCommandStop(CTurboCommandEvent& event)
{
    m_turboWordCalcs.zeroInit();
    m_turboMetricsData.stop();
    setState(eStateStopped);
}

void CTurboManager::onTurboCommandModifyDataInfoListPtr(CTurboCommandEvent& event)
{
    m_turboWordCalcs.zeroInit();
    bool bResume;
    {
        std::lock_guard<std::mutex> lock(m_mutexManager);
        // While paused or stopped the node moves but the walk stays
        // where it is until a continue or start.
        bResume = isWalkableLocked();
        m_bWalkOnModify = bResume;
        m_pDataInfoListNode.store(event.m_pDataInfoListNode);
        m_eState.store(eStateModifyDataInfoListPtr);
        ++m_uiCommandSerial;
    }
    if (bResume)
        wakeThread();
}
