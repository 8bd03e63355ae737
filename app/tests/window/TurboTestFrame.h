// A small frame standing in for the main frame around the turbo view: it
// offers the frame services the view calls, handles the start, stop,
// return-to-previous-application and highlight events as the main frame
// does (start: show the view and pass the start on to it), and records
// everything it was asked.
#pragma once

#include <memory>
#include <vector>

#include <wx/frame.h>

#include "app/TurboView.h"
#include "app/TurboViewFrameServices.h"
#include "docmodel/DataManager.h"
#include "flashcore/TurboManager.h"
#include "support/velmogui/tests/window/GuiTestSupport.h"

class CTurboTestFrame : public wxFrame, public CTurboViewFrameServices {
public:
    struct CFrameEvent {
        wxEventType m_type;
        wxCDataInfoListNode* m_pNode;
    };

    CTurboTestFrame(const wxSize& size)
        : wxFrame(nullptr, wxID_ANY, "Quorvel6", wxPoint(0, 0), size, wxDEFAULT_FRAME_STYLE)
    {
        Bind(EVT_TURBO_COMMAND_START_MSG, &CTurboTestFrame::onStart, this);
        Bind(EVT_TURBO_COMMAND_STOP_MSG, &CTurboTestFrame::onRecorded, this);
        Bind(EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, &CTurboTestFrame::onRecorded, this);
        Bind(EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, &CTurboTestFrame::onRecorded, this);
    }

    // The view as the main frame makes it: view id 2, sunken, hidden.
    bool createView(CDataManager* pDataManager, CTurboManager* pTurboManager)
    {
        m_pView = new CTurboViewPanel(this, 2, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
        m_pView->Hide();
        return m_pView->initialize(pDataManager, pTurboManager);
    }
    CTurboViewPanel* view() const { return m_pView; }

    // Posts a start for the node to the frame itself, as the main frame
    // does; true.
    bool startTurboReading(wxCDataInfoListNode* pNode)
    {
        CTurboCommandEvent* pStart = new CTurboCommandEvent(EVT_TURBO_COMMAND_START_MSG);
        pStart->m_pDataInfoListNode = pNode;
        QueueEvent(pStart);
        return true;
    }
    bool updateProgressInfo()
    {
        ++m_nProgressUpdates;
        return true;
    }

    void showNoteOfReference(wxCDataInfoListNode* pNode) override { m_arrNoteRefs.push_back(pNode); }
    void createUserNoteAt(wxCDataInfoListNode* pNode) override { m_arrUserNoteNodes.push_back(pNode); }
    bool saveFile() override
    {
        ++m_nSaves;
        return m_bSaveSucceeds;
    }
    void showHelpContents() override { ++m_nHelps; }

    size_t countOf(wxEventType type) const
    {
        size_t n = 0;
        for (const CFrameEvent& e : m_events)
            n += e.m_type == type;
        return n;
    }
    const CFrameEvent* lastOf(wxEventType type) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->m_type == type)
                return &*it;
        return nullptr;
    }

    std::vector<CFrameEvent> m_events;
    std::vector<wxCDataInfoListNode*> m_arrNoteRefs;
    std::vector<wxCDataInfoListNode*> m_arrUserNoteNodes;
    int m_nSaves = 0;
    int m_nHelps = 0;
    int m_nProgressUpdates = 0;
    bool m_bSaveSucceeds = true;

private:
    void onStart(CTurboCommandEvent& event)
    {
        m_events.push_back({event.GetEventType(), event.m_pDataInfoListNode});
        m_pView->Show();
        SendSizeEvent();
        m_pView->GetEventHandler()->QueueEvent(event.Clone());
    }
    void onRecorded(CTurboCommandEvent& event)
    {
        m_events.push_back({event.GetEventType(), event.m_pDataInfoListNode});
    }

    CTurboViewPanel* m_pView = nullptr;
};

