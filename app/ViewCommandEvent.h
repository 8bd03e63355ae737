// A small command event that the main frame sends to a view panel. Of its
// six event types only EVT_PARA_VIEW_DISPLAY is sent (by the Debug menu);
// the others are reserved, and all six are made once at load time in the
// order below.
#pragma once

#include <wx/event.h>

class CViewCommandEvent;

wxDECLARE_EVENT(EVT_VIEW_COMMAND_RESERVED_1, CViewCommandEvent);
wxDECLARE_EVENT(EVT_VIEW_COMMAND_RESERVED_2, CViewCommandEvent);
wxDECLARE_EVENT(EVT_VIEW_COMMAND_RESERVED_3, CViewCommandEvent);
wxDECLARE_EVENT(EVT_VIEW_COMMAND_RESERVED_4, CViewCommandEvent);
wxDECLARE_EVENT(EVT_PARA_VIEW_DISPLAY, CViewCommandEvent);
wxDECLARE_EVENT(EVT_VIEW_COMMAND_RESERVED_6, CViewCommandEvent);

class CViewCommandEvent : public wxCommandEvent {
public:
    // Identifier 0, no payload.
    explicit CViewCommandEvent(wxEventType eventType = wxEVT_NULL) : wxCommandEvent(eventType, 0) {}
    CViewCommandEvent(const CViewCommandEvent& other) = default;

    wxEvent* Clone() const override { return new CViewCommandEvent(*this); }

    // Not owned; only ever used on the user-interface thread.
    void* m_pPayload = NULL;

private:
    wxDECLARE_DYNAMIC_CLASS(CViewCommandEvent);
};

typedef void (wxEvtHandler::*CViewCommandEventFunction)(CViewCommandEvent&);

#define CViewCommandEventHandler(func) wxEVENT_HANDLER_CAST(CViewCommandEventFunction, func)

// Static event-table entry for any identifier:
//   EVT_VIEW_COMMAND(EVT_PARA_VIEW_DISPLAY, CMyView::onDisplay)
#define EVT_VIEW_COMMAND(evtType, func) wx__DECLARE_EVT0(evtType, CViewCommandEventHandler(func))
