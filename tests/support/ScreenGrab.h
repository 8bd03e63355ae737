// A picture of a window as it stands on the X server's screen, for the
// developer to look at: written as $QV_SCREENSHOT_DIR/<name>.png when that
// variable is set, nothing otherwise. The pixels are read from the root
// window with the X library itself (the toolkit's screen device context
// reads only the root's own pixels, not the windows on it).
//
// Link X11 (the reader's core library does).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ModalTesting.h"

inline bool saveScreenGrab(wxWindow* pWindow, const wxString& strName)
{
    wxString strDir;
    if (!wxGetEnv("QV_SCREENSHOT_DIR", &strDir) || strDir.empty())
        return false;
    pWindow->Refresh();
    pWindow->Update();
    pumpEvents(300);
    Display* pDisplay = XOpenDisplay(NULL);
    if (!pDisplay)
        return false;
    const wxRect rect = pWindow->GetScreenRect();
    XSync(pDisplay, False);
    XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), rect.x, rect.y, rect.width, rect.height,
                               AllPlanes, ZPixmap);
    bool bSaved = false;
    if (pImage) {
        wxImage image(rect.width, rect.height);
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long ulPixel = XGetPixel(pImage, x, y);
                image.SetRGB(x, y, (ulPixel >> 16) & 0xFF, (ulPixel >> 8) & 0xFF, ulPixel & 0xFF);
            }
        }
        XDestroyImage(pImage);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        bSaved = image.SaveFile(strDir + "/" + strName + ".png", wxBITMAP_TYPE_PNG);
    }
    XCloseDisplay(pDisplay);
    return bSaved;
}
