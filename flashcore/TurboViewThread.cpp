/*
 * Runs the engine thread that walks the document model item by item. It turns each item into
 * events for the turbo view, main frame and assessment windows, and sleeps on the manager's timer
 * between them to pace the reading. Entry() waits for signalStart(), runs walk(), and repeats
 * until signalShutdown() or TestDestroy(); m_mutexStart guards the start flag, the walking flag
 * and the model's walk mark together. walk() takes each item from the manager under the model
 * lock, copies what it needs into a CItemCopy, and dispatches it through handleItem() without the
 * lock. Waiting posts go through postEvent(): it hands the event to the user-interface thread,
 * waits for it to be rendered, then sleeps on the timeline kept in m_tDue.
 */
#include "flashcore/TurboViewThread.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "docmodel/DataManager.h"
#include "flashcore/TurboManager.h"
#include "velmodata/ThreadCopy.h"
#include "velmodata/VelmoColours.h"

namespace {

const char* const kLinkPlaceholderText = "<LINK>";
const int kAttachmentAnnounceRepeats = 3;

bool isAsciiDigit(wxUniChar ch) { return ch >= '0' && ch <= '9'; }
bool isAsciiLetter(wxUniChar ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
// Only these six ASCII blanks are skipped; other Unicode spaces stop the number.
bool isBlank(wxUniChar ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// A decimal integer at the start of the text: leading blanks and one sign
// allowed, reading stops at the first other character, 0 when no digit
// begins the number. Saturates at the int range.
int readLeadingNumber(const wxString& strText)
{
    wxString::const_iterator it = strText.begin();
    while (it != strText.end() && isBlank(*it))
        ++it;
    bool bNegative = false;
    if (it != strText.end() && (*it == '+' || *it == '-')) {
        bNegative = *it == '-';
        ++it;
    }
    // The value is held in long long and capped at INT_MAX + 1 after each digit, so any run of
    // digits fits. The extra 1 lets a minus sign reach INT_MIN exactly.
    long long nValue = 0;
    for (; it != strText.end() && isAsciiDigit(*it); ++it) {
        nValue = nValue * 10 + static_cast<long long>((*it).GetValue() - '0');
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        nValue = -nValue;
    // Some examples: "  +12abc" gives 12, "-99999999999" caps at 2147483648 and negates to
    // INT_MIN, "99999999999" clamps to INT_MAX, and "x1" gives 0.
    return static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
}

// The timing works on bytes with one byte per character: ASCII as it is,
// anything else as a byte above 127, which belongs to no character class
// (as a Windows-1252 byte would not).
std::string timingBytesOf(const wxString& strText)
{
    std::string bytes;
    bytes.reserve(strText.length());
    for (wxUniChar ch : strText) {
        const wxUint32 uiValue = ch.GetValue();
        // A zero character also becomes the 0x80 byte. The result therefore holds no NUL, and its
        // c_str() spans every character.
        bytes.push_back(uiValue != 0 && uiValue < 0x80 ? static_cast<char>(uiValue) : static_cast<char>(0x80));
    }
    return bytes;
}

// A computed duration that an edited table makes negative counts as 0.
wxUint32 nonNegative(int nMillisecs) { return nMillisecs > 0 ? static_cast<wxUint32>(nMillisecs) : 0u; }

// Counts above INT_MAX clamp, so 3000000000 becomes 2147483647 instead of wrapping negative.
int countAsInt(wxUint32 uiCount) { return static_cast<int>(std::min<wxUint32>(uiCount, INT_MAX)); }

}  // namespace

CTurboViewThread::CTurboViewThread(CTurboManager& manager, wxThreadKind eKind)
    : wxThread(eKind), m_manager(manager), m_timer(manager.getTimer())
{
    // m_lastStyle is the baseline that handleStyleChange() compares each word's style against. It
    // is cleared here and again at each restart.
    m_lastStyle.zeroInit();
}

CTurboViewThread::~CTurboViewThread() = default;

// ---- Life -------------------------------------------------------------------------

void CTurboViewThread::signalStart()
{
    {
        // The flag and the model's walk mark change under the same lock that Entry() holds when it
        // decides, after a walk, whether to clear the mark. A start that arrives as a walk ends
        // therefore keeps its mark.
        std::lock_guard<std::mutex> lock(m_mutexStart);
        m_bStartSignalled = true;
        markModelWalk(true);
    }
    m_condStart.notify_all();
}

void CTurboViewThread::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutexStart);
    // Idle means no walk is running and no start is waiting to be taken; a shutdown also ends this
    // wait.
    m_condIdle.wait(lock, [this] { return (!m_bWalking && !m_bStartSignalled) || m_bShutdown.load(); });
    if (m_bShutdown.load()) {
        // The thread leaves its body without another walk; a walk in hand
        // ends at once, since its sleeps and waits have been ended.
        m_condIdle.wait(lock, [this] { return !m_bWalking; });
    }
}

void CTurboViewThread::markModelWalk(bool bActive)
{
    // Without a data manager there is no mark to set or clear.
    if (CDataManager* pDataManager = m_manager.getDataManager())
        pDataManager->markEngineWalk(bActive);
}

void CTurboViewThread::signalShutdown()
{
    std::unique_lock<std::mutex> lockExit(m_mutexExit);
    // The steps run in order: set the flag, wake a thread waiting for a start, interrupt the timer
    // so any sleep in a walk returns at once, then block until Entry() has called markExited().
    m_bShutdown.store(true);
    {
        // Under the start mutex, so a thread about to wait cannot miss it.
        std::lock_guard<std::mutex> lockStart(m_mutexStart);
        m_condStart.notify_all();
    }
    // interrupt() is permanent, so every later sleep in the walk also returns at once.
    m_timer.interrupt();
    m_condExit.wait(lockExit, [this] { return m_bExited; });
}

void CTurboViewThread::waitUntilStarted()
{
    std::unique_lock<std::mutex> lock(m_mutexStartUp);
    // Returns once Entry() has begun; a start signalled earlier is not lost, since its flag stays
    // set.
    m_condStartUp.wait(lock, [this] { return m_bStarted; });
}

void CTurboViewThread::markStarted()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexStartUp);
        m_bStarted = true;
    }
    m_condStartUp.notify_all();
}

void CTurboViewThread::markExited()
{
    std::lock_guard<std::mutex> lock(m_mutexExit);
    m_bExited = true;
    // Notifying while holding m_mutexExit lets signalShutdown() test m_bExited and wait without a
    // gap.
    m_condExit.notify_all();
}

wxThread::ExitCode CTurboViewThread::Entry()
{
    // The thread is marked as started first, so waitUntilStarted() returns even when shutdown is
    // already asked.
    markStarted();
    for (;;) {
        if (m_bShutdown.load())
            break;
        // A destroy request is turned into the shutdown flag so that idle waiters see it too.
        if (TestDestroy()) {
            m_bShutdown.store(true);
            break;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutexStart);
            m_condStart.wait(lock, [this] { return m_bStartSignalled || m_bShutdown.load(); });
            // The flag is consumed under the lock, so several starts signalled before this point
            // give a single walk. A start during the walk sets the flag again and causes one more
            // walk.
            m_bStartSignalled = false;
            // Setting m_bWalking in the same critical section means waitUntilIdle() never sees
            // both flags false between taking a start and beginning its walk.
            m_bWalking = !m_bShutdown.load();
        }
        if (m_bShutdown.load())
            break;
        walk();
        {
            std::lock_guard<std::mutex> lock(m_mutexStart);
            m_bWalking = false;
            // A start that came during the walk keeps the mark.
            if (!m_bStartSignalled)
                markModelWalk(false);
        }
        // The notify comes after the lock is released; waitUntilIdle() checks both flags again
        // under the lock.
        m_condIdle.notify_all();
        ++m_nFinishedWalks;
    }
    {
        // On leaving, the walking flag and the model mark are cleared whatever the start flag
        // holds, and idle waiters are woken before the exit is signalled.
        std::lock_guard<std::mutex> lock(m_mutexStart);
        m_bWalking = false;
        markModelWalk(false);
    }
    m_condIdle.notify_all();
    markExited();
    return static_cast<ExitCode>(0);
}

// ---- The walk ----------------------------------------------------------------------

void CTurboViewThread::walk()
{
    CDataManager* pDataManager = m_manager.getDataManager();
    while (!m_bShutdown.load()) {
        CTurboManager::CWalkItem walkItem;
        CItemCopy item;
        {
            // The model lock lives only in this block: the manager picks the item and copyItem()
            // reads the model under it. The handlers below work from the copy, so no sleep or
            // render wait holds the model lock.
            std::unique_ptr<CDataManager::CModelLock> pLock;
            if (pDataManager)
                pLock = std::make_unique<CDataManager::CModelLock>(*pDataManager);
            // A false return ends the walk without the done event.
            if (!m_manager.beginWalkItem(walkItem))
                break;
            // Without a model there is nothing to walk.
            if (!pDataManager)
                walkItem.m_pNode = NULL;
            if (walkItem.m_pNode)
                copyItem(walkItem.m_pNode, walkItem.m_bRestart, item);
        }
        // isItemAbandoned() and every post read the interrupt serial and generation from this
        // member.
        m_walkItem = walkItem;
        if (!walkItem.m_pNode) {
            // Past the last node. A command that came meanwhile wins.
            if (m_manager.setStateFromWalk(CTurboManager::eStateStopped)) {
                postDoneMessage();
                break;
            }
            continue;
        }
        // The restart work (timeline, background, speed ramp, page number) comes before the item
        // itself is handled.
        if (walkItem.m_bRestart)
            handleRestart(walkItem.m_pNode, item);
        handleItem(walkItem.m_pNode, item);
        // Called after every handled item, including one whose handler returned false.
        m_manager.getNextDataInfoNodeIfApplicable(1);
    }
    // Clearing the member leaves no serial or generation from this walk behind between walks.
    m_walkItem = CTurboManager::CWalkItem();
}

bool CTurboViewThread::isItemAbandoned() const
{
    // An item counts as abandoned once shutdown is asked or the manager reports an interrupt since
    // this item's serial. Posts and sleeps check this to drop the rest of the item.
    return m_bShutdown.load() || m_manager.isInterruptedSince(m_walkItem.m_nInterruptSerial);
}

void CTurboViewThread::copyItem(wxCDataInfoListNode* pNode, bool bRestart, CItemCopy& item) const
{
    // walk() calls this only when the data manager exists and its model lock is held.
    CDataManager* pDataManager = m_manager.getDataManager();
    const CDataInfo* pData = pNode->GetData();
    // Data-less nodes leave every field of the copy as it was constructed.
    if (!pData)
        return;
    item.m_eType = pData->getDataInfoType();
    // Its return value becomes the item's has-link or has-background flag, so a missing link is
    // told apart from an empty one.
    auto copyLink = [](const CLinkInfo* pLink, CLinkCopy& link) {
        if (!pLink)
            return false;
        link.m_iType = pLink->getType();
        link.m_strArg1 = CThreadCopy::of(pLink->getArg1());
        link.m_strArg2 = CThreadCopy::of(pLink->getArg2());
        return true;
    };
    auto copyTag = [](const CTagInfo* pTag, CTagCopy& tag) {
        tag.m_bHasTag = pTag != NULL;
        if (pTag) {
            tag.m_colour = CThreadCopy::of(pTag->getColour());
            tag.m_bFlag = pTag->getFlag();
        }
    };
    switch (item.m_eType) {
    case eDITWord: {
        const CDITWord* pWord = static_cast<const CDITWord*>(pData);
        item.m_styleInfo = pWord->getStyleInfo();
        // The word's own background is copied as well, so that a restart or a pending restore can
        // show it.
        item.m_bHasBackground =
            copyLink(pDataManager->getLinkAt(pWord->getBackgroundLinkInfoNode()), item.m_background);
        copyTag(pDataManager->getTagAtNode(pWord->getFontColourTagInfoListNode()), item.m_tag);
        break;
    }
    case eDITRest:
    case eDITSustain:
    case eDITCourseNoteRef:
    case eDITGlossaryNoteRef:
    case eDITQuorNoteRef:
    case eDITUserNoteRef:
    case eDITDogearRef:
    case eDITEmailItem:
    case eDITEmailItemAttachmentInfoRef:
        // These item types all store a single number through the same base class.
        item.m_uiValue = static_cast<const CDITSize_tRefBase*>(pData)->getValue();
        break;
    case eDITLinkInfoRef:
        item.m_bHasLink = copyLink(
            pDataManager->getLinkAt(static_cast<const CDITLinkInfoRef*>(pData)->getLinkInfoListNode()), item.m_link);
        break;
    case eDITTagInfoRef:
        copyTag(pDataManager->getTagAtNode(static_cast<const CDITTagInfoRef*>(pData)->getTagInfoListNode()),
                item.m_tag);
        break;
    case eDITPageInfoRef: {
        const CPageInfo* pPage = pDataManager->getPageManager()->getPageInfoAt(
            static_cast<const CDITPageInfoRef*>(pData)->getPageInfoListNode());
        item.m_bHasPage = pPage != NULL;
        if (pPage) {
            item.m_bStartPage = pPage->isStartPage();
            item.m_uiPageNum = pPage->getPageNum();
        }
        break;
    }
    case eDITChangeView:
        item.m_iViewType = static_cast<const CDITChangeView*>(pData)->getViewType();
        break;
    case eDITTurboCommand:
        item.m_iCommandType = static_cast<const CDITTurboCommand*>(pData)->getType();
        break;
    default:
        break;
    }
    if (bRestart) {
        wxUint32 uiPageNum = 0;
        // Needed only for a restart; if the node's page cannot be found, 0 is shown.
        if (!pDataManager->getPageNum(pNode, uiPageNum))
            uiPageNum = 0;
        item.m_uiPageNumOfNode = uiPageNum;
    }
}

void CTurboViewThread::handleItem(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    switch (item.m_eType) {
    case eDITWord:
        handleWord(pNode, item);
        break;
    case eDITLinkInfoRef:
        handleLinkInfoRef(pNode, item);
        break;
    case eDITRest:
        handleRest(pNode, item);
        break;
    case eDITSustain:
        handleSustain(pNode, item);
        break;
    case eDITTagInfoRef:
        handleTagInfoRef(pNode, item.m_tag);
        break;
    case eDITCourseNoteRef:
        handleCourseNoteRef(pNode, item);
        break;
    case eDITGlossaryNoteRef:
        handleGlossaryNoteRef(pNode, item);
        break;
    case eDITQuorNoteRef:
        handleQuorNoteRef(pNode, item);
        break;
    case eDITUserNoteRef:
        handleUserNoteRef(pNode, item);
        break;
    case eDITDogearRef:
        handleDogearRef(pNode, item);
        break;
    case eDITPageInfoRef:
        handlePageInfoRef(pNode, item);
        break;
    case eDITAssessmentReview:
        handleAssessmentReview(pNode);
        break;
    case eDITEmailItem:
        handleEmailItem(pNode, item);
        break;
    case eDITEmailItemAttachmentAnnounce:
        handleEmailItemAttachmentAnnounce(pNode);
        break;
    case eDITEmailItemAttachmentSkip:
        handleEmailItemAttachmentSkip(pNode);
        break;
    case eDITEmailItemAttachmentInfoRef:
        handleEmailItemAttachmentInfoRef(pNode);
        break;
    case eDITChangeView:
        handleChangeView(pNode, item);
        break;
    case eDITTurboCommand:
        handleTurboCommand(pNode, item);
        break;
    default:
        // Spaces and newlines only steer the character after a word.
        break;
    }
}

// ---- Posting and the schedule -------------------------------------------------------

bool CTurboViewThread::postTurboViewWindowEvent(const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs,
                                                int64_t nMinShownMillisecs)
{
    return postEvent(m_manager.getTurboViewWindow(), event, bWait, nSleepMillisecs, nMinShownMillisecs);
}

bool CTurboViewThread::postMainFrameWindowEvent(const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs)
{
    return postEvent(m_manager.getMainFrameWindow(), event, bWait, nSleepMillisecs);
}

bool CTurboViewThread::postAssessmentViewWindowEvent(const CTurboCommandEvent& event, bool bWait,
                                                     int64_t nSleepMillisecs)
{
    return postEvent(m_manager.getAssessmentViewWindow(), event, bWait, nSleepMillisecs);
}

void CTurboViewThread::postDoneMessage()
{
    postTurboViewWindowEvent(CTurboCommandEvent(EVT_TURBO_COMMAND_DONE_MSG), false);
}

void CTurboViewThread::postStopMessage(wxCDataInfoListNode* pNode)
{
    CTurboCommandEvent event(EVT_TURBO_COMMAND_STOP_MSG);
    event.m_pDataInfoListNode = pNode;
    postTurboViewWindowEvent(event, false);
}

bool CTurboViewThread::postEvent(wxEvtHandler* pTarget, const CTurboCommandEvent& event, bool bWait,
                                 int64_t nSleepMillisecs, int64_t nMinShownMillisecs)
{
    // Checked before anything is queued: once the item is abandoned nothing more is posted for it,
    // and the caller gets false.
    if (isItemAbandoned())
        return false;
    if (!bWait) {
        // A post without waiting reports true even when the window is null.
        if (pTarget)
            pTarget->QueueEvent(cloneForPost(event));
        return true;
    }
    // The timeline is settled before the post, so the render wait counts against this item's due
    // point.
    keepTimeline();
    if (pTarget) {
        // No lock is held across the post: the handshake only notes the
        // ticket here, so a receiver may signal before the wait begins.
        const uint64_t nTicket = m_manager.prepareGuiThreadRenderedMutex(m_walkItem.m_nInterruptSerial);
        // A zero ticket means no handshake could be prepared; the event is not sent and the item
        // does not sleep.
        if (nTicket == 0)
            return false;
        CTurboCommandEvent* pCopy = cloneForPost(event);
        pCopy->m_nRenderedTicket = nTicket;
        pTarget->QueueEvent(pCopy);
        // If the render wait fails, the method returns false without sleeping.
        if (!m_manager.waitUntilGuiThreadRendered(nTicket))
            return false;
    }
    // The sleep is measured from the moment the render finished. With a null target there is no
    // render wait, but the item still sleeps.
    return sleepAfterPost(m_timer.now(), nSleepMillisecs, nMinShownMillisecs);
}

CTurboCommandEvent* CTurboViewThread::cloneForPost(const CTurboCommandEvent& event) const
{
    // Each posted copy carries the walk item's generation. The ticket is cleared here and set
    // again only by the waiting path in postEvent().
    CTurboCommandEvent* pCopy = static_cast<CTurboCommandEvent*>(event.Clone());
    pCopy->m_nDocumentGeneration = m_walkItem.m_nGeneration;
    pCopy->m_nRenderedTicket = 0;
    return pCopy;
}

void CTurboViewThread::keepTimeline()
{
    const CTurboTimer::CTimePoint tNow = m_timer.now();
    // The timeline starts at now on the first waiting post after a restart. It is pulled up to now
    // when the walk has fallen behind by more than kMaxCatchUpMillisecs, so a long hold-up is not
    // made up by rushing later items.
    if (!m_bHaveTimeline || tNow - m_tDue > std::chrono::milliseconds(kMaxCatchUpMillisecs)) {
        m_tDue = tNow;
        m_bHaveTimeline = true;
    }
}

bool CTurboViewThread::sleepAfterPost(CTurboTimer::CTimePoint tShown, int64_t nSleepMillisecs,
                                      int64_t nMinShownMillisecs)
{
    // A single item never sleeps longer than kMaxItemSleepMillisecs, whatever it asks for.
    const int64_t nDuration = std::min(nSleepMillisecs, kMaxItemSleepMillisecs);
    // Drawn only after a hold-up: the timeline goes on from the drawing.
    if (tShown - m_tDue > std::chrono::milliseconds(kMaxCatchUpMillisecs))
        m_tDue = tShown;
    // The due point always advances by the full duration, so a late item shortens the items after
    // it rather than being lost.
    m_tDue = CTurboTimer::addMillisecs(m_tDue, nDuration);
    // A late event is made up over the durations that follow, but no
    // word goes by in less than its share.
    CTurboTimer::CTimePoint tWake = m_tDue;
    // Suppose due is T, the duration 200 and the minimum shown time 100. Shown at T+50, the item
    // wakes at T+200. Shown at T+180, the earliest wake is T+280, so it sleeps until then while
    // due stays at T+200.
    const CTurboTimer::CTimePoint tEarliest = CTurboTimer::addMillisecs(tShown, std::min(nMinShownMillisecs, nDuration));
    if (tWake < tEarliest)
        tWake = tEarliest;
    // The cancel test is tied to this item's serial, so a reading command ends the sleep early.
    return m_timer.sleepUntil(tWake, m_manager.sleepCancelFor(m_walkItem.m_nInterruptSerial));
}

bool CTurboViewThread::postNumberEvent(wxEventType eventType, wxCDataInfoListNode* pNode, int nValue)
{
    // Not waited on, so it always returns true and takes no time on the timeline.
    CTurboCommandEvent event(eventType);
    event.m_nVal = nValue;
    event.m_pDataInfoListNode = pNode;
    postTurboViewWindowEvent(event, false);
    return true;
}

// ---- Restart, words, pauses ---------------------------------------------------------

bool CTurboViewThread::handleRestart(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // The walk's timeline starts again at this item.
    m_bHaveTimeline = false;
    // The background is shown again at the next word unless displayBkgndFor() below succeeds; both
    // of its paths clear the flag.
    m_bRestoreBackground = true;
    if (item.m_eType == eDITWord) {
        if (!displayBkgndFor(pNode, item))
            return false;
        handleTagInfoRef(pNode, item.m_tag);
    }
    // The baseline is reset, so the next word's style is compared with a cleared style.
    m_lastStyle.zeroInit();
    displaySpeed(pNode, m_manager.getTargetSpeed());
    displayPageNum(pNode, item.m_uiPageNumOfNode);
    // The ramp restarts at kRampStartSpeed and climbs in speedForNextText() until it reaches the
    // target.
    m_manager.setCurrentSpeed(CTurboManager::kRampStartSpeed);
    m_bRamping = true;
    return true;
}

bool CTurboViewThread::handleWord(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // A background that could not be shown is tried again at the next word.
    if (m_bRestoreBackground && !displayBkgndFor(pNode, item))
        return false;
    wxString strText;
    char cNextChar = CVelmoChars::kNullByte;
    // cNextChar stays the null byte unless the manager fills it in; an empty word posts nothing.
    if (!m_manager.getNextWord(m_walkItem, strText, NULL, &cNextChar) || strText.empty())
        return false;
    // Style events are sent before the word, so the word is drawn in its own style.
    handleStyleChange(pNode, item.m_styleInfo);
    return postWordToTurboView(strText, cNextChar, pNode);
}

int CTurboViewThread::speedForNextText()
{
    const unsigned uiTarget = static_cast<unsigned>(m_manager.getTargetSpeed());
    if (!m_bRamping)
        return static_cast<int>(uiTarget);
    // Never faster than the reader chose, and the ramp ends at the target
    // itself (a reader who chose 950 reads at 950).
    const unsigned uiCurrent = static_cast<unsigned>(m_manager.getCurrentSpeed());
    // Each word uses the current speed, and the next step is capped at the target. For example,
    // with current 900 and target 950, any increment of 50 or more makes this word 900 and the
    // next 950, which ends the ramp.
    const unsigned uiUsed = std::min(uiCurrent, uiTarget);
    const unsigned uiNext = std::min(uiCurrent + CTurboManager::kRampIncrement, uiTarget);
    m_manager.setCurrentSpeed(uiNext);
    if (uiNext >= uiTarget)
        m_bRamping = false;
    return static_cast<int>(uiUsed);
}

bool CTurboViewThread::postWordToTurboView(const wxString& strText, char cNextChar, wxCDataInfoListNode* pNode)
{
    // Words are dropped unless the manager is running, so a paused or stopped engine posts no
    // word.
    if (m_manager.getState() != CTurboManager::eStateRunning)
        return false;
    const int nSpeed = speedForNextText();

    // A display length below 2 could not split: words are shown whole.
    const size_t nLength = m_manager.getWordDisplayLength();
    // For example, with a length of 5, "wonderful" is shown as "wond-" and then "erful": each
    // piece that is not the last holds nLength - 1 characters plus a hyphen.
    const bool bSplit = nLength >= 2 && strText.length() > nLength;
    const std::string head = timingBytesOf(bSplit ? strText.Left(nLength) : strText);
    CTurboWordCalcs& calcs = m_manager.getTurboWordCalcs();
    // The timing is worked out once, from the first piece only, and applies to every piece.
    const wxUint32 uiDisplay = nonNegative(calcs.calcWordDisplayTime(head.c_str(), nSpeed));
    const wxUint32 uiInterWord = nonNegative(calcs.calcInterWordDelayTime(head.c_str(), cNextChar, nSpeed));

    size_t nPos = 0;
    for (;;) {
        const size_t nRemaining = strText.length() - nPos;
        const bool bLastPiece = !bSplit || nRemaining <= nLength;
        CTurboCommandEvent wordEvent(EVT_TURBO_COMMAND_WORD_MSG);
        wordEvent.m_pDataInfoListNode = pNode;
        if (bLastPiece) {
            wordEvent.m_strVal = strText.Mid(nPos);
        } else {
            wordEvent.m_strVal = strText.Mid(nPos, nLength - 1) + "-";
            nPos += nLength - 1;
        }
        // A pending sustain lengthens only the first piece, and is then used up.
        const int64_t nSustain = m_uiPendingSustain;
        m_uiPendingSustain = 0;
        const int64_t nShown = int64_t(uiDisplay) + nSustain;
        // A word must stay on screen for at least half its time. A failed post ends the word only
        // when the item is abandoned; otherwise the next blank or piece still goes out.
        if (!postTurboViewWindowEvent(wordEvent, true, nShown, nShown / 2) && isItemAbandoned())
            return false;

        // A word event with no text is the blank shown for the gap between words.
        CTurboCommandEvent blankEvent(EVT_TURBO_COMMAND_WORD_MSG);
        blankEvent.m_pDataInfoListNode = pNode;
        if (!postTurboViewWindowEvent(blankEvent, true, uiInterWord) && isItemAbandoned())
            return false;
        if (bLastPiece)
            break;
    }
    return true;
}

bool CTurboViewThread::handleRest(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    const int nSpeed = m_manager.getTargetSpeed();
    // The rest count is clamped to int; a negative computed delay becomes 0.
    const wxUint32 uiRest = nonNegative(m_manager.getTurboWordCalcs().calcRestDelay(countAsInt(item.m_uiValue), nSpeed));
    CTurboCommandEvent blankEvent(EVT_TURBO_COMMAND_WORD_MSG);
    blankEvent.m_pDataInfoListNode = pNode;
    postTurboViewWindowEvent(blankEvent, true, uiRest);
    return true;
}

bool CTurboViewThread::handleSustain(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    const int nSpeed = m_manager.getTargetSpeed();
    // Nothing is posted here: the delay is added to the next word's shown time, and a second
    // sustain before a word replaces the first.
    m_uiPendingSustain = nonNegative(m_manager.getTurboWordCalcs().calcSustainDelay(countAsInt(item.m_uiValue), nSpeed));
    return true;
}

// ---- Colours, styles, notes, pages ---------------------------------------------------

bool CTurboViewThread::handleTagInfoRef(wxCDataInfoListNode* pNode, const CTagCopy& tag)
{
    // A tag posts its colour and its flag as 1 or 0; no tag resets the text colour.
    CTurboCommandEvent event(tag.m_bHasTag ? EVT_TURBO_COMMAND_TEXT_COLOUR_MSG : EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG);
    event.m_pDataInfoListNode = pNode;
    if (tag.m_bHasTag) {
        event.m_colourVal = tag.m_colour;
        event.m_nVal = tag.m_bFlag ? 1 : 0;
    }
    postTurboViewWindowEvent(event, false);
    return true;
}

bool CTurboViewThread::handleStyleChange(wxCDataInfoListNode* pNode, const CStyleInfo& styleInfo)
{
    // Only bold and highlight changes post events, but the baseline is updated for every style.
    const wxUint32 uiChanged = styleInfo.getChangedStylesMask(m_lastStyle);
    if (uiChanged & eStyleBold)
        postNumberEvent(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, pNode, styleInfo.isOn(eStyleBold) ? 1 : 0);
    if (uiChanged & eStyleHighlight)
        postNumberEvent(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, pNode, styleInfo.isOn(eStyleHighlight) ? 1 : 0);
    m_lastStyle = styleInfo;
    return true;
}

bool CTurboViewThread::handleCourseNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    return postNumberEvent(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, pNode, countAsInt(item.m_uiValue));
}

bool CTurboViewThread::handleGlossaryNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    return postNumberEvent(EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, pNode, countAsInt(item.m_uiValue));
}

bool CTurboViewThread::handleQuorNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    return postNumberEvent(EVT_TURBO_COMMAND_QUOR_NOTE_MSG, pNode, countAsInt(item.m_uiValue));
}

bool CTurboViewThread::handleUserNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    return postNumberEvent(EVT_TURBO_COMMAND_USER_NOTE_MSG, pNode, countAsInt(item.m_uiValue));
}

bool CTurboViewThread::handleDogearRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    return postNumberEvent(EVT_TURBO_COMMAND_DOGEAR_MSG, pNode, countAsInt(item.m_uiValue));
}

bool CTurboViewThread::handlePageInfoRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // Only start pages post a page number; other page markers are skipped without failing.
    if (!item.m_bHasPage || !item.m_bStartPage)
        return true;
    return displayPageNum(pNode, item.m_uiPageNum);
}

bool CTurboViewThread::displayPageNum(wxCDataInfoListNode* pNode, wxUint32 uiPageNum)
{
    return postNumberEvent(EVT_TURBO_COMMAND_PAGE_NUM_MSG, pNode, countAsInt(uiPageNum));
}

bool CTurboViewThread::displaySpeed(wxCDataInfoListNode* pNode, int nSpeed)
{
    return postNumberEvent(EVT_TURBO_COMMAND_SPEED_MSG, pNode, nSpeed);
}

// ---- Links --------------------------------------------------------------------------

bool CTurboViewThread::handleLinkInfoRef(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // A link that could not be copied fails the item; an unknown link type is passed over.
    if (!item.m_bHasLink)
        return false;
    const CLinkCopy& link = item.m_link;
    switch (link.m_iType) {
    case CLinkInfo::eLinkLGraphic:
        return handleLGraphic(pNode, link);
    case CLinkInfo::eLinkBGraphic:
        return handleBGraphic(pNode, link);
    case CLinkInfo::eLinkSound:
        return handleSound(pNode, link);
    case CLinkInfo::eLinkBackground:
        return handleBackground(pNode, link);
    case CLinkInfo::eLinkSpeed:
        return handleSpeed(pNode, link);
    case CLinkInfo::eLinkAssessment:
        return handleAssessment(pNode, link);
    case CLinkInfo::eLinkVideo:
        return handleVideo(pNode, link);
    case CLinkInfo::eLinkHyperlink:
        return handleHyperlink(pNode, link);
    case CLinkInfo::eLinkMailto:
        return handleMailtoLink(pNode, link);
    default:
        return true;
    }
}

bool CTurboViewThread::extractLinkFile(const CLinkCopy& link, wxString& strPath)
{
    CDataManager* pDataManager = m_manager.getDataManager();
    // Extraction does file work: it takes the model lock itself, briefly,
    // and reports a failed read to the user on the user-interface thread.
    return pDataManager &&
           pDataManager->getLinkFileDataStoreAsFile(CDataManager::eOBLLinkFileData, link.m_strArg1, strPath);
}

bool CTurboViewThread::handleBackgroundCommon(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    wxString strPath;
    if (!extractLinkFile(link, strPath))
        return false;
    CTurboCommandEvent event(EVT_TURBO_COMMAND_BACKGROUND_MSG);
    event.m_strVal = strPath;
    event.m_pDataInfoListNode = pNode;
    // The second argument gives whole seconds. "12" shows the background for 12000 ms, while "",
    // "abc" or "-3" give no sleep beyond the render wait.
    const int nSeconds = link.m_strArg2.empty() ? 0 : readLeadingNumber(link.m_strArg2);
    postTurboViewWindowEvent(event, true, nSeconds > 0 ? int64_t(nSeconds) * 1000 : 0);
    return true;
}

bool CTurboViewThread::handleBackground(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    if (!handleBackgroundCommon(pNode, link))
        return false;
    // The background stays for the words that follow.
    m_bRestoreBackground = false;
    return true;
}

bool CTurboViewThread::handleLGraphic(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    if (!handleBackgroundCommon(pNode, link))
        return false;
    // The previous background returns before the next word.
    m_bRestoreBackground = true;
    return true;
}

bool CTurboViewThread::handleBGraphic(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    wxString strPath;
    if (!extractLinkFile(link, strPath))
        return false;
    CTurboCommandEvent event(EVT_TURBO_COMMAND_BGRAPHIC_MSG);
    event.m_strVal = strPath;
    event.m_pDataInfoListNode = pNode;
    int nSeconds = 0;
    if (!link.m_strArg2.empty()) {
        // The first character decides. A digit gives seconds, a letter such as "c" pauses the
        // engine until the reader continues, and anything else, such as " 5", gives no delay.
        const wxUniChar chFirst = link.m_strArg2[0];
        if (isAsciiDigit(chFirst)) {
            nSeconds = readLeadingNumber(link.m_strArg2);
        } else if (isAsciiLetter(chFirst)) {
            // The graphic stays until the reader continues.
            event.m_nVal = 1;
            m_manager.setStateFromWalk(CTurboManager::eStatePaused);
        }
    }
    postTurboViewWindowEvent(event, true, nSeconds > 0 ? int64_t(nSeconds) * 1000 : 0);
    // After a graphic, the background is shown again at the next word.
    m_bRestoreBackground = true;
    return true;
}

bool CTurboViewThread::handleDefaultBackground(wxCDataInfoListNode* pNode)
{
    CTurboCommandEvent event(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG);
    event.m_pDataInfoListNode = pNode;
    postTurboViewWindowEvent(event, true);
    // The default is now showing, so the next word does not restore it again.
    m_bRestoreBackground = false;
    return true;
}

bool CTurboViewThread::displayBkgndFor(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // The word's own background is shown if it has one; otherwise the default is.
    if (item.m_bHasBackground)
        return handleBackground(pNode, item.m_background);
    return handleDefaultBackground(pNode);
}

bool CTurboViewThread::handleSound(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    wxString strPath;
    if (!extractLinkFile(link, strPath))
        return false;
    CTurboCommandEvent event(EVT_TURBO_COMMAND_SOUND_MSG);
    event.m_strVal = strPath;
    event.m_pDataInfoListNode = pNode;
    // Posted without waiting, so the walk takes no time for it.
    postTurboViewWindowEvent(event, false);
    return true;
}

bool CTurboViewThread::handleSpeed(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    // A negative number counts as a very large one, as the reader's own
    // speed entry does.
    m_manager.setTargetSpeed(static_cast<unsigned>(readLeadingNumber(link.m_strArg1)));
    // The speed actually used, not the one asked for.
    return displaySpeed(pNode, m_manager.getTargetSpeed());
}

bool CTurboViewThread::handleVideo(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    // A video link shows nothing and posts nothing: the reader has no
    // video player, so the walk goes straight on (the video event type
    // exists but is never sent).
    return true;
}

bool CTurboViewThread::handleHyperlink(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    // The placeholder goes through the word path, so it gets the same timing, splitting and ramp
    // as any word.
    return postWordToTurboView(kLinkPlaceholderText, CVelmoChars::kNullByte, pNode);
}

bool CTurboViewThread::handleMailtoLink(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    return handleHyperlink(pNode, link);
}

// ---- Assessments and view changes ----------------------------------------------------

bool CTurboViewThread::handleAssessment(wxCDataInfoListNode* pNode, const CLinkCopy& link)
{
    // The engine is stopped before the assessment is shown; handleChangeViewCommon() sets the same
    // state again.
    m_manager.setStateFromWalk(CTurboManager::eStateStopped);
    CTurboCommandEvent event(EVT_TURBO_COMMAND_ASSESSMENT_MSG);
    event.m_strVal = link.m_strArg1;
    event.m_pDataInfoListNode = pNode;
    // Waited on, so the assessment view has rendered before the main frame is asked to switch.
    postAssessmentViewWindowEvent(event, true);
    return handleChangeViewCommon(pNode, eTCEAssessmentView);
}

bool CTurboViewThread::handleAssessmentReview(wxCDataInfoListNode* pNode)
{
    m_manager.setStateFromWalk(CTurboManager::eStateStopped);
    postAssessmentViewWindowEvent(CTurboCommandEvent(EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG), true);
    return handleChangeViewCommon(pNode, eTCEAssessmentView);
}

bool CTurboViewThread::handleChangeViewCommon(wxCDataInfoListNode* pNode, eTCEViewID eViewID)
{
    m_manager.setStateFromWalk(CTurboManager::eStateStopped);
    CTurboCommandEvent event(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG);
    event.m_nVal = eViewID;
    event.m_pDataInfoListNode = pNode;
    // The view change goes to the main frame without waiting.
    postMainFrameWindowEvent(event, false);
    return true;
}

bool CTurboViewThread::handleChangeView(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    switch (item.m_iViewType) {
    case CDITChangeView::eParagraphView:
        // The reader's stop command that follows stops the engine.
        postStopMessage(pNode);
        return true;
    case CDITChangeView::eTurboView:
        return handleChangeViewCommon(pNode, eTCETurboView);
    case CDITChangeView::eAssessmentView:
        return handleChangeViewCommon(pNode, eTCEAssessmentView);
    default:
        return true;
    }
}

bool CTurboViewThread::handleTurboCommand(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    // Every other command type is passed over.
    if (item.m_iCommandType == CDITTurboCommand::eStopCommand)
        postStopMessage(pNode);
    return true;
}

// ---- E-mail documents -----------------------------------------------------------------

bool CTurboViewThread::handleEmailItem(wxCDataInfoListNode* pNode, const CItemCopy& item)
{
    postWordToTurboView("Email", CVelmoChars::kSpaceChar, pNode);
    postWordToTurboView("Item", CVelmoChars::kSpaceChar, pNode);
    postWordToTurboView("#", CVelmoChars::kSpaceChar, pNode);
    // The item value counts from 0, so a value of 0 is shown as "Email Item # 1", with a newline
    // after the number.
    postWordToTurboView(wxString::Format("%ld", static_cast<long>(item.m_uiValue) + 1), CVelmoChars::kNewlineChar,
                        pNode);
    return true;
}

bool CTurboViewThread::handleEmailItemAttachmentAnnounce(wxCDataInfoListNode* pNode)
{
    // The five-word request is shown kAttachmentAnnounceRepeats (three) times, 15 words in all.
    for (int i = 0; i < kAttachmentAnnounceRepeats; ++i) {
        postWordToTurboView("Press", CVelmoChars::kSpaceChar, pNode);
        postWordToTurboView("'A'", CVelmoChars::kSpaceChar, pNode);
        postWordToTurboView("to", CVelmoChars::kSpaceChar, pNode);
        postWordToTurboView("read", CVelmoChars::kSpaceChar, pNode);
        postWordToTurboView("attachment", CVelmoChars::kNewlineChar, pNode);
    }
    return true;
}

bool CTurboViewThread::handleEmailItemAttachmentSkip(wxCDataInfoListNode* pNode)
{
    // No further e-mail item: the walk ends with the done event.
    return m_manager.repositionFromWalk(m_walkItem, eDITEmailItem);
}

bool CTurboViewThread::handleEmailItemAttachmentInfoRef(wxCDataInfoListNode* pNode)
{
    // Nothing to show: the reader opens an attachment itself when asked.
    return true;
}
