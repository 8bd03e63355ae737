/*
 * Outlook's side of the shared Office add-in. The command target attaches Outlook's application
 * object, finds the command bars of the active explorer and creates the button sink. The sink
 * keeps its own references to the application and the button, and turns each click into an export
 * of the selected mails followed by a call to startQuorvel with the exported file. The export
 * object inside the sink owns the folder and the file naming.
 */
#include "addin/OutlookCmdTarget.h"

#include "addin/AddinPlatform.h"
#include "addin/ServerClasses.h"
#include "addin/Utilities.h"

const COfficeSinkMessages COutlookQVButtonEventSink::kMessages = {
    "COutlookQVButtonEventSink: Failed to retrieve \nIConnectionPointContainer.",
    "COutlookQVButtonEventSink: Failed to retrieve \nConnectionPoint for CommandBarButtonEvents.",
    "COutlookQVButtonEventSink: ConnectionPoint->Advise \nfailed.",
    "COutlookQVButtonEventSink: ConnectionPoint->Unadvise \nfailed.",
};
const char* const COutlookQVButtonEventSink::kNoActiveExplorerMessage =
    "COutlookQVButtonEventSink::Failed to retrieve \nActiveExplorer for application.";

const char* const COutlookCmdTarget::kButtonTag = "Quorvel_Button_Outlook";

COutlookQVButtonEventSink::COutlookQVButtonEventSink()
    : COfficeButtonEventSink(QuorvelCOMServer::DIID_IOutlookQVButtonEventSink, kMessages)
{
}

bool COutlookQVButtonEventSink::initialize(Outlook::IApplication* pApplication, Office::ICommandBarButton* pButton)
{
    m_pApplication = CComPtr<Outlook::IApplication>(pApplication);
    holdButton(pButton);
    return m_export.prepareExportDir();
}

void COutlookQVButtonEventSink::onClick()
{
    CComPtr<Outlook::IExplorer> pExplorer;
    // A call that succeeds but gives no explorer counts as a failure too. detach gives up whatever
    // put() wrote without releasing it, since after a failure the slot need not hold a valid
    // reference.
    if (hrFailed(m_pApplication->ActiveExplorer(pExplorer.put())) || !pExplorer) {
        pExplorer.detach();
        CAddinPlatform::showMessage(kNoActiveExplorerMessage);
        return;
    }
    CComPtr<Outlook::ISelection> pSelection;
    // A missing selection ends the click silently, unlike a missing explorer, which shows a
    // message.
    if (hrFailed(pExplorer->get_Selection(pSelection.put())) || !pSelection) {
        pSelection.detach();
        return;
    }
    long nCount = 0;
    // An empty selection writes no file and starts nothing.
    if (hrFailed(pSelection->get_Count(&nCount)) || nCount <= 0)
        return;
    // Any failure here ends the click; by then, only an attachment that could not be saved has
    // shown a message.
    if (!m_export.writeMailItemsXML(pSelection.get()))
        return;
    wxString strPath;
    // This fails only when no data home folder is known.
    if (!m_export.setExportFileName(&strPath))
        return;
    // The path is one argument of its own: no quoting is needed or added.
    CUtilities utilities;
    utilities.startQuorvel(false, true, {strPath});
}

COutlookCmdTarget::COutlookCmdTarget() : COfficeAddinCmdTarget(QuorvelCOMServer::DIID_IOutlookCmdTarget, kButtonTag)
{
}

bool COutlookCmdTarget::attachApplication(IDispatch* pApplication)
{
    // queryInterface gives an empty pointer when the host's object is not Outlook's application,
    // and attaching then reports false.
    m_pApplication = queryInterface<Outlook::IApplication>(pApplication, Outlook::IID_Application);
    return static_cast<bool>(m_pApplication);
}

COfficeAddinCmdTarget::EBarsResult COutlookCmdTarget::getCommandBars(CComPtr<Office::ICommandBars>& pBars)
{
    CComPtr<Outlook::IExplorer> pExplorer;
    if (hrFailed(m_pApplication->ActiveExplorer(pExplorer.put())) || !pExplorer) {
        pExplorer.detach();
        return EBarsResult::eSilentFailure;
    }
    // Unlike a missing explorer, command bars that cannot be read give eFailure rather than
    // eSilentFailure.
    if (hrFailed(pExplorer->get_CommandBars(pBars.put())) || !pBars) {
        pBars.detach();
        return EBarsResult::eFailure;
    }
    return EBarsResult::eOk;
}

COfficeButtonEventSink* COutlookCmdTarget::createButtonSink(Office::ICommandBarButton* pButton)
{
    // create's single reference is the one createButtonSink hands to its caller.
    COutlookQVButtonEventSink* pSink = COutlookQVButtonEventSink::create();
    // The folder's failure shows later, when an export cannot be saved.
    pSink->initialize(m_pApplication.get(), pButton);
    return pSink;
}
