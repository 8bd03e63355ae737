/*
 * Supplies the Word-specific parts of the shared Office add-in. The add-in attaches Word's
 * Application object, hands out its command bars and creates the button's event sink, which gets
 * its own reference to the application. On a click the sink takes the active window and its
 * selection, selects the whole story, copies it, collapses the selection and starts the reader.
 * Each failing step shows its message and ends the click.
 */
#include "addin/MSWordCmdTarget.h"

#include "addin/AddinPlatform.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"

const COfficeSinkMessages CMSWordQVButtonEventSink::kMessages = {
    "CMSWordQVButtonEventSink: Failed to retrieve IConnectionPointContainer.",
    "CMSWordQVButtonEventSink: Failed to retrieve \nConnectionPoint for CommandBarButtonEvents.",
    "CMSWordQVButtonEventSink: ConnectionPoint->Advise failed.",
    "CMSWordQVButtonEventSink: ConnectionPoint->Unadvise failed.",
};
const char* const CMSWordQVButtonEventSink::kNoActiveWindowMessage = "Failed to retrieve the ActiveWindow.";
const char* const CMSWordQVButtonEventSink::kNoSelectionMessage = "Failed to retrieve the selection.";
const char* const CMSWordQVButtonEventSink::kWholeStoryMessage = "Failed to select the whole story.";
const char* const CMSWordQVButtonEventSink::kCopyMessage = "Failed to copy the selection into the clipboard.";
const char* const CMSWordQVButtonEventSink::kMoveRightMessage = "Failed to move right from the selection.";

const char* const CMSWordCmdTarget::kButtonTag = "Quorvel_Button_MSWord";

CMSWordQVButtonEventSink::CMSWordQVButtonEventSink()
    : COfficeButtonEventSink(QuorvelCOMServer::DIID_IMSWordQVButtonEventSink, kMessages)
{
}

bool CMSWordQVButtonEventSink::initialize(Word::IApplication* pApplication, Office::ICommandBarButton* pButton)
{
    // The sink holds its own application reference, separate from the add-in's; initialize always
    // returns true.
    m_pApplication = CComPtr<Word::IApplication>(pApplication);
    holdButton(pButton);
    return true;
}

void CMSWordQVButtonEventSink::onClick()
{
    CComPtr<Word::IWindow> pWindow;
    if (hrFailed(m_pApplication->get_ActiveWindow(pWindow.put())) || !pWindow) {
        pWindow.detach();
        CAddinPlatform::showMessage(kNoActiveWindowMessage);
        return;
    }
    CComPtr<Word::ISelection> pSelection;
    if (hrFailed(pWindow->get_Selection(pSelection.put())) || !pSelection) {
        pSelection.detach();
        CAddinPlatform::showMessage(kNoSelectionMessage);
        return;
    }
    if (hrFailed(pSelection->WholeStory())) {
        CAddinPlatform::showMessage(kWholeStoryMessage);
        return;
    }
    if (hrFailed(pSelection->Copy())) {
        CAddinPlatform::showMessage(kCopyMessage);
        return;
    }
    // Collapses the selection to its end, so the document is left with a
    // cursor instead of everything selected.
    long nMoved = 0;
    // All arguments are left missing. A failed call or a negative count shows a message and the
    // reader is not started, even though the text is already on the clipboard.
    if (hrFailed(pSelection->MoveRight(CVariant::missing(), CVariant::missing(), CVariant::missing(), &nMoved)) ||
        nMoved < 0) {
        CAddinPlatform::showMessage(kMoveRightMessage);
        return;
    }
    CUtilities utilities;
    utilities.startQuorvel(true, true);
}

CMSWordCmdTarget::CMSWordCmdTarget() : COfficeAddinCmdTarget(QuorvelCOMServer::DIID_IMSWordCmdTarget, kButtonTag) {}

bool CMSWordCmdTarget::attachApplication(IDispatch* pApplication)
{
    // If the application does not give Word's interface, m_pApplication stays empty and false
    // makes OnConnection report the failure.
    m_pApplication = queryInterface<Word::IApplication>(pApplication, Word::IID_Application);
    return static_cast<bool>(m_pApplication);
}

COfficeAddinCmdTarget::EBarsResult CMSWordCmdTarget::getCommandBars(CComPtr<Office::ICommandBars>& pBars)
{
    // Only eOk or eFailure comes from here, so a missing bar collection is always reported.
    if (hrFailed(m_pApplication->get_CommandBars(pBars.put())) || !pBars) {
        pBars.detach();
        return EBarsResult::eFailure;
    }
    return EBarsResult::eOk;
}

COfficeButtonEventSink* CMSWordCmdTarget::createButtonSink(Office::ICommandBarButton* pButton)
{
    // The reference from create passes to the add-in, which gives it back through ExternalRelease
    // when the sink is released.
    CMSWordQVButtonEventSink* pSink = CMSWordQVButtonEventSink::create();
    pSink->initialize(m_pApplication.get(), pButton);
    return pSink;
}

std::vector<CDispatchEntry> CMSWordCmdTarget::GetDispatchMap() const
{
    return {{u"install", QuorvelCOMServer::kDispIdInstall}, {u"uninstall", QuorvelCOMServer::kDispIdUninstall}};
}

HRESULT CMSWordCmdTarget::InvokeDispatch(DISPID dispId, const std::vector<CVariant>& args, CVariant* pResult)
{
    // install and uninstall take exactly one integer argument, as Long or Short. The Boolean
    // result is written only when the caller passes a place for it.
    if (dispId != QuorvelCOMServer::kDispIdInstall && dispId != QuorvelCOMServer::kDispIdUninstall)
        return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 1)
        return DISP_E_BADPARAMCOUNT;
    if (args[0].type() != CVariant::EType::Long && args[0].type() != CVariant::EType::Short)
        return DISP_E_TYPEMISMATCH;
    const long nFlag = args[0].intValue();
    const bool bResult = dispId == QuorvelCOMServer::kDispIdInstall ? install(nFlag) : uninstall(nFlag);
    if (pResult)
        *pResult = CVariant::fromBool(bResult);
    return S_OK;
}
