// The event that carries a command line handed over by a second start of
// the program to the running program's main frame. Queued by the
// single-instance link's connection when the last argument has arrived;
// handled later from the frame's queue, so the second process's
// conversation is over before anything is opened.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>

class CQVCommandEvent;

wxDECLARE_EVENT(EVT_QV_COMMAND, CQVCommandEvent);

class CQVCommandEvent : public wxCommandEvent {
public:
    // Identifier 0.
    explicit CQVCommandEvent(wxEventType eventType = EVT_QV_COMMAND) : wxCommandEvent(eventType, 0) {}
    CQVCommandEvent(const CQVCommandEvent& other);

    // A copy that shares no string with this event.
    wxEvent* Clone() const override { return new CQVCommandEvent(*this); }

    // Empties the arguments and the text.
    void reset();

    // The forwarded arguments, the first being the second process's
    // program path.
    wxArrayString m_arrArgs;
    // Not filled by anything; kept with the event.
    wxString m_strText;

private:
    wxDECLARE_DYNAMIC_CLASS(CQVCommandEvent);
};

typedef void (wxEvtHandler::*CQVCommandEventFunction)(CQVCommandEvent&);

#define CQVCommandEventHandler(func) wxEVENT_HANDLER_CAST(CQVCommandEventFunction, func)
#define EVT_QV_COMMAND_LINE(func) wx__DECLARE_EVT0(EVT_QV_COMMAND, CQVCommandEventHandler(func))
