// Window tests of the views: a small frame that offers the main frame's
// services and records what the views ask of it, event-loop helpers for
// real input through wxUIActionSimulator, and screen grabs.
//
// Screen grabs are written to the folder named by QV_SCREENSHOT_DIR when
// it is set (look at them: they are PNG files); pixels are always checked
// from the grab in memory.
#pragma once

#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "GrabFiles.h"
#include "TestTime.h"
#include "app/ViewFrameServices.h"
#include "docmodel/DataManager.h"

// The program registers every image handler at start-up; so do the tests.
inline void ensureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

// Runs the event loop for about iMs milliseconds: to let windows settle
// where nothing is decided on it; a check waits for its condition instead.
inline void pumpEvents(int iMs = 50)
{
    wxStopWatch watch;
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (watch.Time() < iMs);
}

// Runs the event loop until the condition holds; false after iMs (scaled
// for a slow machine).
inline bool waitFor(const std::function<bool()>& condition, int iMs = 3000)
{
    const long lLimit = qvtest::scaledMs(iMs);
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > lLimit)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Runs the event loop once (the toolkit's events and the idle handlers),
// then until every queued event (wxQueueEvent, CallAfter) has been
// handled, also those that handlers queue in turn.
inline bool waitForQueuedEvents(int iMs = 3000)
{
    wxTheApp->Yield(true);
    return waitFor([] { return !wxTheApp->HasPendingEvents(); }, iMs);
}

// The X server's pixels of a rectangle in screen coordinates (what the
// user sees), read after the pending drawing is done.
wxImage grabScreenRect(const wxRect& rect);

// The screen's pixels of a window's client area.
inline wxImage grabClientArea(wxWindow* pWindow)
{
    return grabScreenRect(wxRect(pWindow->ClientToScreen(wxPoint(0, 0)), pWindow->GetClientSize()));
}

inline wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Grabs the window's client area until the pixel at the client point has
// the colour (the toolkit paints on its own clock); the last grab goes to
// *pGrab.
inline bool waitForPixel(wxWindow* pWindow, const wxPoint& point, const wxColour& colour, wxImage* pGrab = nullptr,
                         int iMs = 3000)
{
    wxImage grab;
    const bool bShown = waitFor(
        [&] {
            grab = grabClientArea(pWindow);
            return grab.IsOk() && grab.GetSize().x > point.x && grab.GetSize().y > point.y &&
                   pixelAt(grab, point.x, point.y) == colour;
        },
        iMs);
    if (pGrab)
        *pGrab = grab;
    return bShown;
}

// A frame that offers the services the views call and records each call.
class CViewTestFrame : public wxFrame, public CViewFrameServices {
public:
    explicit CViewTestFrame(CDataManager* pDataManager, const wxSize& size = wxSize(800, 600))
        : wxFrame(NULL, wxID_ANY, "View test", wxPoint(20, 20), size), m_pDataManager(pDataManager)
    {
        // Commands that reach the frame (the paragraph view's keys).
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { m_commandIds.push_back(event.GetId()); });
    }

    bool startTurboReading(wxCDataInfoListNode* pNode) override
    {
        m_startNodes.push_back(pNode ? pNode : m_pDataManager->getDataHeadNode());
        return true;
    }
    bool updateProgressInfo() override
    {
        ++m_nProgressUpdates;
        return true;
    }
    void showNoteOfReference(wxCDataInfoListNode* pNode) override { m_noteNodes.push_back(pNode); }
    void showDogearsViewer(wxCDataInfoListNode* pNode) override { m_dogearViewerNodes.push_back(pNode); }
    void showHighlightsViewer(wxCDataInfoListNode* pNode) override { m_highlightViewerNodes.push_back(pNode); }
    bool createUserNoteAt(wxCDataInfoListNode* pNode) override
    {
        wxUint32 uiNumber = 0;
        wxCDataInfoListNode* pNewNode = NULL;
        return m_pDataManager->insertUserNote(pNode, uiNumber, &pNewNode);
    }

    CDataManager* m_pDataManager;
    std::vector<wxCDataInfoListNode*> m_startNodes;
    std::vector<wxCDataInfoListNode*> m_noteNodes;
    std::vector<wxCDataInfoListNode*> m_dogearViewerNodes;
    std::vector<wxCDataInfoListNode*> m_highlightViewerNodes;
    std::vector<int> m_commandIds;
    int m_nProgressUpdates = 0;
};
