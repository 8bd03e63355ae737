// The paragraph view as one of the main frame's view panels: a panel that
// holds the paragraph view window and passes the frame's stop and debug
// events on to it.
//
// User-interface thread only. Freezing the panel freezes the window with
// it (the toolkit freezes children with their parent), so the window
// lays out nothing while the frame keeps the panel hidden.
#pragma once

#include <wx/panel.h>

#include "app/ParaViewWindow.h"

class CDataManager;
class CTurboCommandEvent;
class CViewCommandEvent;

class CParaViewPanel : public wxPanel {
public:
    // The frame's view id of the paragraph view.
    static constexpr int kViewId = 1;

    CParaViewPanel(wxWindow* pParent, wxWindowID id = kViewId, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long lStyle = wxTAB_TRAVERSAL);

    // The window's initialize.
    bool initialize(CDataManager* pDataManager);
    // Lays the document out again and repaints; on success the window
    // takes the focus.
    bool refreshView();
    CParaViewWindow* getParaViewWindow() { return m_pWindow; }

protected:
    void onTurboCommandStop(CTurboCommandEvent& event);
    void onParaViewDisplay(CViewCommandEvent& event);

private:
    CParaViewWindow* m_pWindow;

    wxDECLARE_EVENT_TABLE();
};
