/*
 * Defines the reader's event types and the payload handling of CTurboCommandEvent, the event that
 * carries commands and engine output between threads. Construction and assignment reset or copy
 * six payload fields. Clone, which the toolkit uses to queue the event, goes through the copy
 * constructor, so each queued clone gets its own string and colour.
 */
#include "flashcore/TurboCommandEvent.h"

#include "velmodata/ThreadCopy.h"

// One translation unit, so the types are allocated in this order.
wxDEFINE_EVENT(EVT_TURBO_COMMAND_DONE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_BACKGROUND_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_TEXT_COLOUR_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_WORD_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_VIDEO_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_SOUND_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_ASSESSMENT_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_BGRAPHIC_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_QUOR_NOTE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_USER_NOTE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_DOGEAR_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_PAGE_NUM_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_SPEED_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_START_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_PAUSE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_CONTINUE_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_STOP_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, CTurboCommandEvent);
wxDEFINE_EVENT(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, CTurboCommandEvent);

// Registers the class with the toolkit's type information, which needs the default constructor
// that the header provides through its wxEVT_NULL default.
wxIMPLEMENT_DYNAMIC_CLASS(CTurboCommandEvent, wxCommandEvent);

CTurboCommandEvent::CTurboCommandEvent(wxEventType eventType) : wxCommandEvent(eventType, 0)
{
    zeroInit();
}

CTurboCommandEvent::CTurboCommandEvent(const CTurboCommandEvent& other) : wxCommandEvent(other)
{
    // copyPayload assigns all six payload fields, so no zeroInit is needed first.
    copyPayload(other);
}

CTurboCommandEvent& CTurboCommandEvent::operator=(const CTurboCommandEvent& other)
{
    // Without this test, zeroInit would clear the source's payload before it is copied.
    if (this != &other) {
        zeroInit();
        copyPayload(other);
    }
    return *this;
}

CTurboCommandEvent::~CTurboCommandEvent() = default;

void CTurboCommandEvent::zeroInit()
{
    m_strVal.clear();
    m_nVal = -1;
    m_colourVal = wxNullColour;
    m_pDataInfoListNode = NULL;
    m_nDocumentGeneration = 0;
    m_nRenderedTicket = 0;
}

wxEvent* CTurboCommandEvent::Clone() const
{
    return new CTurboCommandEvent(*this);
}

void CTurboCommandEvent::copyPayload(const CTurboCommandEvent& other)
{
    // The string and colour go through CThreadCopy so the copy shares no data with a source that
    // another thread may still use.
    m_strVal = CThreadCopy::of(other.m_strVal);
    m_nVal = other.m_nVal;
    m_colourVal = CThreadCopy::of(other.m_colourVal);
    // Shallow: the node is a position in the data manager's list and is not owned by the event, so
    // the original and the clone name the same node.
    m_pDataInfoListNode = other.m_pDataInfoListNode;
    m_nDocumentGeneration = other.m_nDocumentGeneration;
    // The ticket travels with the clone, so a receiver's signalGuiThreadRendered on the copy still
    // answers the engine's wait.
    m_nRenderedTicket = other.m_nRenderedTicket;
}
