// Event-loop helpers and screen grabs for the dialog's window tests.
//
// Screen grabs are written to the folder named by QV_SCREENSHOT_DIR when
// it is set (look at them: they are PNG files).
#pragma once

#include <functional>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "TestTime.h"

// Runs the event loop for about nMs milliseconds. Not scaled: a check
// that depends on something having happened waits for it with waitFor.
inline void pumpEvents(int nMs = 50)
{
    wxStopWatch watch;
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (watch.Time() < nMs);
}

// Runs the event loop until the condition holds; false after nMs (on a
// quiet machine; scaled by QV_TEST_TIME_SCALE).
inline bool waitFor(const std::function<bool()>& condition, int nMs = 3000)
{
    const long lLimit = qvtest::scaledMs(nMs);
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > lLimit)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// The X server's pixels of a rectangle in screen coordinates (what the
// user sees), read after the pending drawing is done.
wxImage grabScreenRect(const wxRect& rect);

inline wxImage grabClientArea(wxWindow* pWindow)
{
    return grabScreenRect(wxRect(pWindow->ClientToScreen(wxPoint(0, 0)), pWindow->GetClientSize()));
}

// Saves a grab where QV_SCREENSHOT_DIR says; nothing when it is unset.
inline void saveGrab(const wxImage& image, const wxString& strName)
{
    wxString strDir;
    if (!image.IsOk() || !wxGetEnv("QV_SCREENSHOT_DIR", &strDir) || strDir.empty())
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    image.SaveFile(strDir + "/" + strName + ".png", wxBITMAP_TYPE_PNG);
}
