/*
 * Reads the X server's pixels of a screen rectangle and turns them into an RGB wxImage, scaling
 * each channel by the visual's mask, so window tests can save or inspect what is really on screen.
 */
#include "DialogTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// The channel of a pixel under a mask, as 0-255.
unsigned char channel(unsigned long ulPixel, unsigned long ulMask)
{
    // A visual without this channel gives 0 for it; without this check the shift loop below would
    // never end.
    if (!ulMask)
        return 0;
    int nShift = 0;
    while (!((ulMask >> nShift) & 1))
        ++nShift;
    const unsigned long ulMax = ulMask >> nShift;
    // Example: a 5-bit mask 0xF800 gives a shift of 11 and a maximum of 31, so a raw value of 31
    // maps to 255 and 16 maps to 131.
    return static_cast<unsigned char>(((ulPixel & ulMask) >> nShift) * 255 / ulMax);
}
}  // namespace

wxImage grabScreenRect(const wxRect& rect)
{
    // The toolkit draws on its frame clock: let it finish.
    pumpEvents(80);
    auto* pDisplay = static_cast<Display*>(wxGetDisplay());
    if (!pDisplay || rect.IsEmpty())
        return wxImage();
    // XSync first, so that requests already sent are processed before the pixels are read.
    XSync(pDisplay, False);
    XImage* pImage = XGetImage(pDisplay, DefaultRootWindow(pDisplay), rect.x, rect.y, unsigned(rect.width),
                               unsigned(rect.height), AllPlanes, ZPixmap);
    if (!pImage)
        return wxImage();
    wxImage image(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long ulPixel = XGetPixel(pImage, x, y);
            image.SetRGB(x, y, channel(ulPixel, pImage->red_mask), channel(ulPixel, pImage->green_mask),
                         channel(ulPixel, pImage->blue_mask));
        }
    }
    // The XImage is freed here; the returned wxImage holds its own pixels set above.
    XDestroyImage(pImage);
    return image;
}
