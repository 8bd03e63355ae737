/*
 * Hosts the paragraph view window as the panel's only sized child and hands initialization,
 * refresh and the frame's stop and display events on to it. The events are re-queued to the window
 * as clones, so the window handles them later from its own queue.
 */
#include "app/ParaViewPanel.h"

#include <wx/sizer.h>

#include "app/ViewCommandEvent.h"
#include "flashcore/TurboCommandEvent.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CParaViewPanel, wxPanel)
    EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_STOP_MSG, CParaViewPanel::onTurboCommandStop)
    EVT_VIEW_COMMAND(EVT_PARA_VIEW_DISPLAY, CParaViewPanel::onParaViewDisplay)
wxEND_EVENT_TABLE()
// clang-format on

CParaViewPanel::CParaViewPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long lStyle)
    : wxPanel(pParent, id, pos, size, lStyle)
{
    m_pWindow = new CParaViewWindow(this, CParaViewWindow::kWindowId);
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 with wxEXPAND makes the window fill the panel whenever the sizer lays it out.
    pSizer->Add(m_pWindow, 1, wxEXPAND);
    SetSizer(pSizer);
}

bool CParaViewPanel::initialize(CDataManager* pDataManager)
{
    return m_pWindow->initialize(pDataManager);
}

bool CParaViewPanel::refreshView()
{
    if (!m_pWindow->update())
        return false;
    m_pWindow->SetFocus();
    return true;
}

// Both are passed on as they are; handled here, they go no further up
// (the frame sent them).
void CParaViewPanel::onTurboCommandStop(CTurboCommandEvent& event)
{
    // wxQueueEvent takes ownership of the clone, while the original stays with the caller.
    wxQueueEvent(m_pWindow, event.Clone());
}

void CParaViewPanel::onParaViewDisplay(CViewCommandEvent& event)
{
    wxQueueEvent(m_pWindow, event.Clone());
}
