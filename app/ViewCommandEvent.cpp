#include "app/ViewCommandEvent.h"

// One translation unit, so the types are allocated in this order.
wxDEFINE_EVENT(EVT_VIEW_COMMAND_RESERVED_1, CViewCommandEvent);
wxDEFINE_EVENT(EVT_VIEW_COMMAND_RESERVED_2, CViewCommandEvent);
wxDEFINE_EVENT(EVT_VIEW_COMMAND_RESERVED_3, CViewCommandEvent);
wxDEFINE_EVENT(EVT_VIEW_COMMAND_RESERVED_4, CViewCommandEvent);
wxDEFINE_EVENT(EVT_PARA_VIEW_DISPLAY, CViewCommandEvent);
wxDEFINE_EVENT(EVT_VIEW_COMMAND_RESERVED_6, CViewCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(CViewCommandEvent, wxCommandEvent);
