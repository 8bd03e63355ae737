// Window-test helpers: let the event loop run until something holds,
// grab what a window shows on the screen, and look at its pixels.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "TestTime.h"

namespace guitest {

// Runs the event loop until the test holds or the limit passes (a guard
// against a hang, never a measurement; scaled by QV_TEST_TIME_SCALE); true
// when it holds.
inline bool waitFor(const std::function<bool()>& test, int nLimitMillisecs = 5000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(qvtest::scaledMs(nLimitMillisecs));
    for (;;) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        if (test())
            return true;
        if (std::chrono::steady_clock::now() > tEnd)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Lets the event loop run for a while (the display settles); nothing
// waits on it to decide, so it is not scaled.
inline void runFor(int nMillisecs)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMillisecs);
    do {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < tEnd);
}

// What the window shows on the screen now, client area only, read from
// the X server's root window (what a reader would see).
inline wxImage grabWindow(wxWindow* pWindow)
{
    const wxSize size = pWindow->GetClientSize();
    const wxPoint origin = pWindow->ClientToScreen(wxPoint(0, 0));
    wxImage image(size.GetWidth(), size.GetHeight());
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return wxImage();
    XSync(pDisplay, 0);
    XImage* pXImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), origin.x, origin.y, size.GetWidth(),
                                size.GetHeight(), AllPlanes, ZPixmap);
    if (pXImage) {
        for (int y = 0; y < size.GetHeight(); ++y) {
            for (int x = 0; x < size.GetWidth(); ++x) {
                const unsigned long ulPixel = XGetPixel(pXImage, x, y);
                image.SetRGB(x, y, (ulPixel >> 16) & 0xFF, (ulPixel >> 8) & 0xFF, ulPixel & 0xFF);
            }
        }
        XDestroyImage(pXImage);
    }
    XCloseDisplay(pDisplay);
    return image;
}

// What the window shows once it has painted itself anew: a paint is
// asked for and waited for, and the X server has drawn what it sent
// before the screen is read, so no pause has to guess when that is.
// An empty image when no paint came within the limit.
inline wxImage grabAfterRepaint(wxWindow* pWindow)
{
    int nPaints = 0;
    auto countPaint = [&nPaints](wxPaintEvent& event) {
        ++nPaints;
        event.Skip();
    };
    pWindow->Bind(wxEVT_PAINT, countPaint);
    pWindow->Refresh();
    pWindow->Update();
    const bool bPainted = waitFor([&nPaints] { return nPaints > 0; });
    pWindow->Unbind(wxEVT_PAINT, countPaint);
    if (!bPainted)
        return wxImage();
    // The toolkit's drawing requests are on its own connection: flushed and
    // done by the server before another connection reads the screen.
    XSync(static_cast<Display*>(wxGetDisplay()), 0);
    return grabWindow(pWindow);
}

// Gives the keyboard focus to the X window of the top-level window that
// holds the window (on a display without a window manager nobody else
// does), so real key presses reach it. Under a window manager a frame
// that the toolkit calls shown may not be mapped at its place yet (on a
// busy machine for a while): the place is asked again until a window
// is there, within the scaled limit.
inline bool focusTopLevelOf(wxWindow* pWindow, int nLimitMillisecs = 5000)
{
    wxWindow* pTop = wxGetTopLevelParent(pWindow);
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return false;
    const bool bDone = waitFor(
        [pTop, pDisplay] {
            const wxPoint inside = pTop->ClientToScreen(wxPoint(2, 2));
            Window root = DefaultRootWindow(pDisplay), child = 0;
            int x = 0, y = 0;
            if (!XTranslateCoordinates(pDisplay, root, root, inside.x, inside.y, &x, &y, &child) || !child)
                return false;
            XSetInputFocus(pDisplay, child, RevertToParent, CurrentTime);
            XSync(pDisplay, 0);
            return true;
        },
        nLimitMillisecs);
    XCloseDisplay(pDisplay);
    return bDone;
}

// Xlib's short macro names would clash with the code that includes this.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
#undef RevertToParent
#undef CurrentTime

inline wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Near enough in every channel (JPEG pictures and font smoothing).
inline bool isNear(const wxColour& a, const wxColour& b, int nTolerance = 24)
{
    return std::abs(a.Red() - b.Red()) <= nTolerance && std::abs(a.Green() - b.Green()) <= nTolerance &&
           std::abs(a.Blue() - b.Blue()) <= nTolerance;
}

// The bounding box of the pixels near the colour; empty when none is.
inline wxRect boxOfColour(const wxImage& image, const wxColour& colour, int nTolerance = 24)
{
    int nLeft = image.GetWidth(), nTop = image.GetHeight(), nRight = -1, nBottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (isNear(pixelAt(image, x, y), colour, nTolerance)) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    if (nRight < 0)
        return wxRect();
    return wxRect(wxPoint(nLeft, nTop), wxPoint(nRight, nBottom));
}

inline int countOfColour(const wxImage& image, const wxRect& area, const wxColour& colour, int nTolerance = 24)
{
    int n = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            n += isNear(pixelAt(image, x, y), colour, nTolerance);
    return n;
}

}  // namespace guitest
