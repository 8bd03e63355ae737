// The one event that passes between the word-flash engine and the
// reader's windows: reading commands from the user interface to the
// turbo manager, and words, pauses, media, notes, styles, pages and view
// changes from the engine's worker thread to the windows.
//
// Events cross threads: they are always queued as clones, and a clone
// shares no string or colour data with its original (the toolkit's
// strings and colours are not safe to share between threads).
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>

#include "docmodel/DataInfo.h"

class CTurboCommandEvent;

// The view identifier carried in m_nVal of EVT_TURBO_COMMAND_CHANGE_VIEW_MSG.
enum eTCEViewID : int { eTCELogoView = 0, eTCEParaView = 1, eTCETurboView = 2, eTCEAssessmentView = 3 };

// Event types, taken from the toolkit's allocator once when the library
// is loaded, in this order. Each converts to the toolkit's int event type.
wxDECLARE_EVENT(EVT_TURBO_COMMAND_DONE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_BACKGROUND_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_TEXT_COLOUR_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_WORD_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_VIDEO_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_SOUND_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_ASSESSMENT_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_BGRAPHIC_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_COURSE_NOTE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_QUOR_NOTE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_USER_NOTE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_DOGEAR_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_PAGE_NUM_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_SPEED_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_STYLE_BOLD_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_START_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_PAUSE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_CONTINUE_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_STOP_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, CTurboCommandEvent);
wxDECLARE_EVENT(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, CTurboCommandEvent);

class CTurboCommandEvent : public wxCommandEvent {
public:
    // Identifier 0, payload at its defaults (see zeroInit).
    explicit CTurboCommandEvent(wxEventType eventType = wxEVT_NULL);
    // Copies the toolkit base and the payload; strings and colour deeply.
    CTurboCommandEvent(const CTurboCommandEvent& other);
    // Resets the payload, then copies it; the toolkit base is not assigned.
    CTurboCommandEvent& operator=(const CTurboCommandEvent& other);
    ~CTurboCommandEvent() override;

    // Text empty, value -1, the null colour, no node.
    void zeroInit();

    wxEvent* Clone() const override;

    // A word or piece to show (empty: blank the word), the path of a
    // temporary media file, or an assessment's short name.
    wxString m_strVal;
    // Page, speed, note or dog-ear number, view identifier, on/off flag.
    int m_nVal;
    // The colour of EVT_TURBO_COMMAND_TEXT_COLOUR_MSG.
    wxColour m_colourVal;
    // Where to start or resume, or the node being shown. A position in the
    // data manager's list, not owned; read its item on the user-interface
    // thread only.
    wxCDataInfoListNode* m_pDataInfoListNode;
    // The model's document generation in which the node was read (0:
    // none given). Engine events carry the generation of the item they
    // belong to, read under the model lock together with the item. A
    // window drops an event whose generation is no longer current
    // (CDataManager::isCurrentDocumentGeneration) before it reads the
    // node; the turbo manager drops a command of an earlier generation.
    uint64_t m_nDocumentGeneration;
    // Non-zero on an event the engine waits for: the ticket its receiver
    // hands back through CTurboManager::signalGuiThreadRendered(event).
    // Only the engine sets it.
    uint64_t m_nRenderedTicket;

    bool isAwaited() const { return m_nRenderedTicket != 0; }

private:
    void copyPayload(const CTurboCommandEvent& other);

    wxDECLARE_DYNAMIC_CLASS(CTurboCommandEvent);
};

typedef void (wxEvtHandler::*CTurboCommandEventFunction)(CTurboCommandEvent&);

#define CTurboCommandEventHandler(func) wxEVENT_HANDLER_CAST(CTurboCommandEventFunction, func)

// Static event-table entry of a window, for any identifier:
//   EVT_TURBO_COMMAND(EVT_TURBO_COMMAND_WORD_MSG, CMyView::onWord)
#define EVT_TURBO_COMMAND(evtType, func) wx__DECLARE_EVT0(evtType, CTurboCommandEventHandler(func))
