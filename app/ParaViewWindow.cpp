/*
 * A scrolled window that shows the paragraph view: layout, painting, hit tests, the selection, the
 * last word read and the highlight drag are all done by a CParaViewScreenRep, and this window
 * turns mouse, accelerator, context-menu and frame events into calls on it and on the data
 * manager. The layout is rebuilt by recalculate for the current client size, which also sets the
 * scroll step to the line height and sets both marks again by node. A change to the model is
 * followed by update, which lays out and repaints. The frame services are looked up on each use
 * and may be absent, so every use checks them first.
 */
#include "app/ParaViewWindow.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/menu.h>

#include "app/ParaViewDevice.h"
#include "app/ViewCommandEvent.h"
#include "app/ViewFrameServices.h"
#include "docmodel/DataManager.h"
#include "docmodel/LinkInfo.h"
#include "flashcore/TurboCommandEvent.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CParaViewWindow, wxScrolledWindow)
    EVT_CONTEXT_MENU(CParaViewWindow::onContextMenu)
    EVT_MENU_RANGE(CParaViewWindow::eCmdNewUserNote, CParaViewWindow::eCmdRemoveDogear, CParaViewWindow::onContextCommand)
    EVT_UPDATE_UI_RANGE(CParaViewWindow::eCmdNewUserNote, CParaViewWindow::eCmdRemoveDogear, CParaViewWindow::onUpdateContextCommand)
    EVT_SIZE(CParaViewWindow::onSize)
    EVT_LEFT_DOWN(CParaViewWindow::onLeftDown)
    EVT_LEFT_DCLICK(CParaViewWindow::onLeftDoubleClick)
    EVT_LEFT_UP(CParaViewWindow::onLeftUp)
    EVT_MOTION(CParaViewWindow::onMotion)
    EVT_MOUSE_CAPTURE_LOST(CParaViewWindow::onMouseCaptureLost)
    EVT_VIEW_COMMAND(EVT_PARA_VIEW_DISPLAY, CParaViewWindow::onParaViewDisplay)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STOP_MSG, CParaViewWindow::onTurboCommandStop)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, CParaViewWindow::onTurboCommandStop)
wxEND_EVENT_TABLE()
// clang-format on

CParaViewWindow::CParaViewWindow(wxWindow* pParent, wxWindowID id)
    : wxScrolledWindow(pParent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL)
{
    // Painted wholly by OnDraw, so no erase step and no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The same white that OnDraw gives the DC as its background, so the window and the painted
    // lines match.
    SetBackgroundColour(CVelmoColours::kWhite);
    SetCursor(wxNullCursor);
    // The opener that openHyperlinkOf passes to CViewLinks::openAddress along with the link's
    // address.
    m_linkOpener = &CViewLinks::openInDefaultBrowser;
}

// The manager is stored even if the screen representation fails to initialize; the accelerators
// and the reset follow only on success.
bool CParaViewWindow::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;
    if (!m_screenRep.initialize(pDataManager))
        return false;
    installAccelerators();
    reset();
    return true;
}

void CParaViewWindow::installAccelerators()
{
    // Left and Right step by sentence, add Ctrl for a paragraph and Ctrl+Alt for a section; Space
    // reads from the selection. Each key raises the command id that commandIdOf gives for its
    // index.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL | wxACCEL_ALT, WXK_LEFT, commandIdOf(eIndexBackSection)},
        {wxACCEL_CTRL, WXK_LEFT, commandIdOf(eIndexBackParagraph)},
        {wxACCEL_NORMAL, WXK_LEFT, commandIdOf(eIndexBackSentence)},
        {wxACCEL_NORMAL, WXK_SPACE, commandIdOf(eIndexQuorReadFromSelection)},
        {wxACCEL_NORMAL, WXK_RIGHT, commandIdOf(eIndexForwardSentence)},
        {wxACCEL_CTRL, WXK_RIGHT, commandIdOf(eIndexForwardParagraph)},
        {wxACCEL_CTRL | wxACCEL_ALT, WXK_RIGHT, commandIdOf(eIndexForwardSection)},
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(entries), entries));
}

void CParaViewWindow::reset()
{
    // Leaves highlight mode and empties the lines, both marks and any drag; the next update lays
    // everything out again.
    m_bHighlightMode = false;
    m_screenRep.clearLines();
}

void CParaViewWindow::toggleHighlightMode()
{
    // Any drag in progress is dropped and the mouse released, so switching mode never leaves the
    // mouse captured or half a drag pending.
    m_bHighlightMode = !m_bHighlightMode;
    if (HasCapture())
        ReleaseMouse();
    m_screenRep.cancelDrag();
    m_screenRep.clearSelection();
    Refresh(false);
}

void CParaViewWindow::setModeCursor(int iMode)
{
    switch (iMode) {
    case eCursorHand:
        SetCursor(wxCursor(wxCURSOR_HAND));
        break;
    case eCursorSprayCan:
        SetCursor(wxCursor(wxCURSOR_SPRAYCAN));
        break;
    default:
        // Any mode other than hand or spray can restores the default cursor.
        SetCursor(wxNullCursor);
        break;
    }
}

bool CParaViewWindow::recalculate()
{
    const wxSize size = GetClientSize();
    m_screenRep.setLayoutRect(0, 0, size.x, size.y);
    m_screenRep.setMargin(kMargin);

    // Both marks are read as nodes before the build, because a new layout moves every record; they
    // are found again by node below.
    wxCDataInfoListNode* pSelected = NULL;
    wxCDataInfoListNode* pLastTurboWord = NULL;
    m_screenRep.getSelectedNode(pSelected);
    m_screenRep.getLastTurboWordNode(pLastTurboWord);

    // Measured on the window's own DC, so the layout uses the same metrics as painting.
    wxClientDC dc(this);
    CParaViewDCDevice device(dc);
    if (!m_screenRep.buildLines(device)) {
        CUserMessageSeam::show("ERROR: Failed to recalculate lines for the screen representation", "Line Calc Error",
                               wxOK | wxICON_ERROR);
        return false;
    }

    int iCharWidth = 0, iLineHeight = 0;
    m_screenRep.getMetrics(iCharWidth, iLineHeight);
    // A zero line height would give a scroll rate of zero; at least 1 keeps vertical scrolling on.
    // With 18-pixel lines the virtual height is the total plus 54.
    const int iStep = std::max(iLineHeight, 1);
    SetScrollRate(0, iStep);
    // The lines' own heights (they differ when fonts do), with room for
    // three more lines below the last.
    SetVirtualSize(0, m_screenRep.getTotalHeight() + 3 * iStep);
    if (pSelected)
        m_screenRep.selectNode(pSelected);
    if (pLastTurboWord)
        m_screenRep.markLastTurboWordNode(pLastTurboWord);
    return true;
}

bool CParaViewWindow::update()
{
    if (!recalculate())
        return false;
    Refresh(true);
    return true;
}

bool CParaViewWindow::scrollToNode(wxCDataInfoListNode* pNode)
{
    CParaViewScreenRep::CRecordPos pos;
    if (!m_screenRep.findRecordForNode(pNode, pos))
        return false;
    // findRecordForNode succeeded, so pos.m_nLine is a valid line index.
    const CLineDataList& line = m_screenRep.getLines().lines()[pos.m_nLine];
    int iStepX = 0, iStepY = 0;
    GetScrollPixelsPerUnit(&iStepX, &iStepY);
    // Scrolled by the line's own y, since line heights may differ.
    const int iUnit = iStepY > 0 ? line.getLineRect().y / iStepY : 0;
    // Freeze and Thaw make the scroll repaint once instead of in steps.
    Freeze();
    Scroll(0, iUnit);
    Thaw();
    return true;
}

bool CParaViewWindow::scrollToSelection()
{
    wxCDataInfoListNode* pNode = NULL;
    return m_screenRep.getSelectedNode(pNode) && scrollToNode(pNode);
}

bool CParaViewWindow::scrollToLastTurboWord()
{
    wxCDataInfoListNode* pNode = NULL;
    return m_screenRep.getLastTurboWordNode(pNode) && scrollToNode(pNode);
}

bool CParaViewWindow::selectNode(wxCDataInfoListNode* pNode)
{
    const bool bResult = m_screenRep.selectNode(pNode);
    // Repainted even when the node has no record.
    Refresh(false);
    return bResult;
}

bool CParaViewWindow::markLastTurboWord(wxCDataInfoListNode* pNode)
{
    const bool bResult = m_screenRep.markLastTurboWordNode(pNode);
    Refresh(false);
    return bResult;
}

wxCDataInfoListNode* CParaViewWindow::getTopVisibleNode() const
{
    size_t nFirst = 0, nLast = 0;
    // Before the first paint there are no visible lines, so there is no node to report.
    if (!m_screenRep.getVisibleLines(nFirst, nLast))
        return NULL;
    // The first record with a node, from the top visible line down.
    const CLineVector& lines = m_screenRep.getLines().lines();
    // The bound on lines.size() covers visible lines from a paint made before the lines grew
    // fewer.
    for (size_t nLine = nFirst; nLine <= nLast && nLine < lines.size(); ++nLine) {
        for (const CLineData& record : lines[nLine].records()) {
            if (record.getNode())
                return record.getNode();
        }
    }
    return NULL;
}

CViewFrameServices* CParaViewWindow::frameServices()
{
    return CViewFrameServices::of(this);
}

wxCDataInfoListNode* CParaViewWindow::nodeToKeepInView() const
{
    wxCDataInfoListNode* pNode = NULL;
    // The selection comes first, then the last word read, then the first node on the top visible
    // line.
    if (m_screenRep.getSelectedNode(pNode) || m_screenRep.getLastTurboWordNode(pNode))
        return pNode;
    return getTopVisibleNode();
}

// ---- Drawing -----------------------------------------------------------------

void CParaViewWindow::OnDraw(wxDC& dc)
{
    // iTop is the layout y at the window's top edge. For example, scrolled 360 pixels down with an
    // update strip at y 400 and 40 high, the clip band is [760, 800).
    const int iTop = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int iHeight = GetClientSize().y;
    // Only the lines in the part to be painted are drawn: after a scroll
    // the toolkit moves what was shown and asks for the new strip alone.
    const wxRect update = GetUpdateRegion().GetBox();
    // An empty update box means the whole client area is painted.
    const int iClipTop = update.IsEmpty() ? iTop : iTop + update.y;
    const int iClipBottom = update.IsEmpty() ? iTop + iHeight : iTop + update.y + update.height;
    dc.SetBackground(wxBrush(CVelmoColours::kWhite));
    CParaViewDCDevice device(dc);
    m_screenRep.paintLines(device, iTop, iHeight, iClipTop, iClipBottom);
    if (CViewFrameServices* pServices = frameServices())
        pServices->updateProgressInfo();
}

// ---- Size --------------------------------------------------------------------

void CParaViewWindow::onSize(wxSizeEvent& event)
{
    // Skipped so the default size handling still runs.
    event.Skip();
    const wxSize size = GetClientSize();
    // m_sizeLastUpdate changes only after a successful update, so a layout that failed is tried
    // again on the next size event.
    if (isFrozen() || size == m_sizeLastUpdate)
        return;
    // A new width moves every line: keep the reader's place (leaving full
    // screen after reading resizes the window after the view has scrolled
    // to the last word read).
    wxCDataInfoListNode* pKeep = nodeToKeepInView();
    // The view goes back to the top before the new layout and then scrolls to the kept node's new
    // line, if there is one.
    Scroll(0, 0);
    if (update()) {
        m_sizeLastUpdate = size;
        if (pKeep)
            scrollToNode(pKeep);
    }
}

// ---- Mouse -------------------------------------------------------------------

wxPoint CParaViewWindow::logicalPosition(const wxMouseEvent& event) const
{
    return CalcUnscrolledPosition(event.GetPosition());
}

void CParaViewWindow::onLeftDown(wxMouseEvent& event)
{
    event.Skip();  // the toolkit gives the window the focus
    const wxPoint pt = logicalPosition(event);
    if (m_bHighlightMode) {
        // In highlight mode a press starts a drag and captures the mouse, so motion and release
        // still arrive outside the window; otherwise it selects the record under the point.
        m_screenRep.startDrag(pt.x, pt.y);
        if (!HasCapture())
            CaptureMouse();
    } else {
        m_screenRep.selectAt(pt.x, pt.y);
    }
    Refresh(false);
}

void CParaViewWindow::onMotion(wxMouseEvent& event)
{
    // Only left-button drags in highlight mode update the drag, and the view repaints only when
    // updateDrag reports success.
    if (!m_bHighlightMode || !event.Dragging() || !event.LeftIsDown())
        return;
    const wxPoint pt = logicalPosition(event);
    if (m_screenRep.updateDrag(pt.x, pt.y))
        Refresh(false);
}

void CParaViewWindow::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // The capture is released in either mode, before the mode is checked.
    if (HasCapture())
        ReleaseMouse();
    if (!m_bHighlightMode)
        return;
    const wxPoint pt = logicalPosition(event);
    // A successful drag has already marked its records anew, as a new
    // layout would (and a long document need not be laid out again).
    if (m_screenRep.updateDrag(pt.x, pt.y))
        m_screenRep.applyHighlightDrag();
    // Repainted either way: a drag that changed nothing no longer shows.
    Refresh(false);
}

void CParaViewWindow::onMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag is abandoned.
    m_screenRep.cancelDrag();
    Refresh(false);
}

void CParaViewWindow::onLeftDoubleClick(wxMouseEvent& event)
{
    // In highlight mode a quick second press is just a press: it may
    // start a drag.
    if (m_bHighlightMode) {
        onLeftDown(event);
        return;
    }
    // The second press selects again at the point, then acts on the selected record's kind: a word
    // starts fast reading there, a note marker shows its note, a dog-ear marker opens the dog-ear
    // viewer, and a link opens its address. Other kinds, and records without a node, do nothing.
    const wxPoint pt = logicalPosition(event);
    m_screenRep.selectAt(pt.x, pt.y);
    Refresh(false);
    const CLineData* pRecord = m_screenRep.getSelectedRecord();
    if (!pRecord || !pRecord->getNode())
        return;
    wxCDataInfoListNode* pNode = pRecord->getNode();
    CViewFrameServices* pServices = frameServices();
    switch (pRecord->getKind()) {
    case CLineData::eKindWord:
        if (pServices)
            pServices->startTurboReading(pNode);
        break;
    case CLineData::eKindNoteMarker:
        if (pServices)
            pServices->showNoteOfReference(pNode);
        break;
    case CLineData::eKindDogearMarker:
        if (pServices)
            pServices->showDogearsViewer(pNode);
        break;
    case CLineData::eKindHyperlink:
        openHyperlinkOf(pNode);
        break;
    default:
        break;
    }
}

void CParaViewWindow::openHyperlinkOf(wxCDataInfoListNode* pNode)
{
    // Only link-reference items lead to an address; the address is the link info's first argument.
    const CDataInfo* pItem = pNode->GetData();
    if (!pItem || pItem->getDataInfoType() != eDITLinkInfoRef)
        return;
    wxCLinkInfoListNode* pLinkNode = static_cast<const CDITLinkInfoRef*>(pItem)->getLinkInfoListNode();
    if (pLinkNode && pLinkNode->GetData())
        CViewLinks::openAddress(pLinkNode->GetData()->getArg1(), m_linkOpener);
}

// ---- Context menu --------------------------------------------------------------

void CParaViewWindow::onContextMenu(wxContextMenuEvent&)
{
    // The ids lie in the range that the event table sends to onContextCommand and
    // onUpdateContextCommand, so enabling is decided there when the menu opens.
    wxMenu menu;
    menu.Append(eCmdNewUserNote, "New User Note");
    menu.Append(eCmdNewDogear, "New Dog-ear");
    menu.AppendSeparator();
    menu.Append(eCmdRemoveUserNote, "Remove User Note");
    menu.Append(eCmdRemoveDogear, "Remove Dog-ear");
    PopupMenu(&menu);
}

void CParaViewWindow::onUpdateContextCommand(wxUpdateUIEvent& event)
{
    const CLineData* pRecord = m_screenRep.getSelectedRecord();
    wxCDataInfoListNode* pNode = pRecord ? pRecord->getNode() : NULL;
    // New note and new dog-ear need a selected record with a node. Removing a note needs that node
    // to be a user-note reference. Removing a dog-ear needs the record itself to be a dog-ear
    // marker.
    bool bEnable = false;
    switch (event.GetId()) {
    case eCmdNewUserNote:
    case eCmdNewDogear:
        bEnable = pNode != NULL;
        break;
    case eCmdRemoveUserNote:
        bEnable = pNode && pNode->GetData()->getDataInfoType() == eDITUserNoteRef;
        break;
    case eCmdRemoveDogear:
        bEnable = pRecord && pRecord->getKind() == CLineData::eKindDogearMarker;
        break;
    default:
        break;
    }
    event.Enable(bEnable);
}

void CParaViewWindow::onContextCommand(wxCommandEvent& event)
{
    // The menu's enabling already asked for these; a command that arrives
    // otherwise (a stale menu) must not act without its target.
    wxUpdateUIEvent check(event.GetId());
    onUpdateContextCommand(check);
    if (!check.GetEnabled() || !m_pDataManager)
        return;
    wxCDataInfoListNode* pNode = m_screenRep.getSelectedRecord()->getNode();
    switch (event.GetId()) {
    case eCmdNewUserNote:
        if (CViewFrameServices* pServices = frameServices())
            pServices->createUserNoteAt(pNode);
        break;
    case eCmdNewDogear: {
        wxCDataInfoListNode* pNewNode = NULL;
        m_pDataManager->appendDogearAt(pNode, &pNewNode);
        break;
    }
    case eCmdRemoveUserNote:
        m_pDataManager->removeUserNote(pNode);
        break;
    case eCmdRemoveDogear:
        m_pDataManager->removeDogearAt(pNode);
        break;
    default:
        return;
    }
    // Every command that changes the model is followed by a new layout; an unknown id returns
    // before it.
    update();
}

// ---- Events of the frame ---------------------------------------------------------

void CParaViewWindow::onParaViewDisplay(CViewCommandEvent&)
{
    // Only shows a message box; the view itself does not change.
    CUserMessageSeam::show("OnParaViewDisplay entered...", wxString(), wxOK | wxCENTRE);
}

void CParaViewWindow::onTurboCommandStop(CTurboCommandEvent& event)
{
    wxCDataInfoListNode* pEventNode = event.m_pDataInfoListNode;
    // A node of an earlier document is no position in this one.
    if (pEventNode && (!m_pDataManager || !m_pDataManager->isCurrentDocumentGeneration(event.m_nDocumentGeneration)))
        return;
    // Takes the focus so that the arrow-key and Space accelerators reach this window.
    SetFocus();
    // The layout is rebuilt before the marks are set, so they land on records of the current
    // model.
    update();
    wxCDataInfoListNode* pWord = NULL;
    // The word comes from a backward search from the event's node; that word becomes both the last
    // word read and the selection, and the view scrolls to it.
    if (pEventNode && m_pDataManager->getNodeOfDataInfoTypeCommon(CDataManager::eSearchBackward, eDITWord,
                                                                  pEventNode, &pWord) && pWord) {
        markLastTurboWord(pWord);
        selectNode(pWord);
        scrollToLastTurboWord();
    } else {
        // With no node, or no word found, both marks are cleared and the view returns to the top.
        m_screenRep.clearSelection();
        m_screenRep.clearLastTurboWord();
        Scroll(0, 0);
        Refresh(false);
    }
    if (CViewFrameServices* pServices = frameServices())
        pServices->updateProgressInfo();
}
