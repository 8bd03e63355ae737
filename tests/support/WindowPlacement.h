// Waiting for the window manager in window tests.
// User-interface thread only.
#pragma once

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "TestTime.h"

// Waits until the window manager has placed the top-level window and given
// it the keyboard: under a window manager the frame is mapped first and
// moved into its decorations afterwards, so a click aimed before then lands
// beside the window, and keys go elsewhere until it is active. False when
// that has not happened within iMs (on a quiet machine; scaled by
// QV_TEST_TIME_SCALE).
inline bool waitUntilPlaced(wxTopLevelWindow* pWindow, int iMs = 3000)
{
    const long lLimit = qvtest::scaledMs(iMs);
    wxPoint lastPosition = pWindow->GetScreenPosition();
    int iStableChecks = 0;
    wxStopWatch watch;
    while (watch.Time() <= lLimit) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
        const wxPoint position = pWindow->GetScreenPosition();
        iStableChecks = position == lastPosition ? iStableChecks + 1 : 0;
        lastPosition = position;
        if (pWindow->IsActive() && iStableChecks >= 10)
            return true;
    }
    return false;
}
