// qv_tutorial_background OUTPUT.png
//
// Draws the tutorial course's background picture (media/tutorial_background.png):
// a calm evening-blue gradient, lighter towards the middle where the words
// flash, with a thin warm line a little below the middle. Every pixel is
// computed here, so the picture is ours and remade exactly by this program.
#include <cstdio>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

const int kWidth = 800;
const int kHeight = 600;

unsigned char mix(int nFrom, int nTo, int nStep, int nSteps)
{
    return static_cast<unsigned char>(nFrom + (nTo - nFrom) * nStep / nSteps);
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk() || argc != 2) {
        std::fprintf(stderr, "usage: qv_tutorial_background OUTPUT.png\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxPNGHandler);

    wxImage image(kWidth, kHeight, false);
    const int nMiddle = kHeight / 2;
    for (int y = 0; y < kHeight; ++y) {
        // Distance from the middle, 0 there and nMiddle at either edge.
        const int nDistance = y < nMiddle ? nMiddle - y : y - nMiddle;
        unsigned char r = mix(58, 18, nDistance, nMiddle);
        unsigned char g = mix(78, 28, nDistance, nMiddle);
        unsigned char b = mix(112, 52, nDistance, nMiddle);
        if (y >= nMiddle + 90 && y < nMiddle + 93) {
            r = 214;
            g = 160;
            b = 82;
        }
        for (int x = 0; x < kWidth; ++x)
            image.SetRGB(x, y, r, g, b);
    }
    if (!image.SaveFile(wxString::FromUTF8(argv[1]), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "qv_tutorial_background: '%s' cannot be written.\n", argv[1]);
        return 1;
    }
    return 0;
}
