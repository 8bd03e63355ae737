// qv_turbo_view_images IMAGES_FOLDER
//
// Draws the turbo view's pictures into IMAGES_FOLDER/jpg and
// IMAGES_FOLDER/turboview_toolbar: the view's background, the word band,
// the five marker buttons, and the toolbar's background with a cold
// (normal) and a hot (hover) picture for each of its thirteen buttons.
//
// One calm look throughout: deep slate-blue grounds, glyphs in a muted
// blue-grey that turn warm amber on a slightly lighter plate when hot.
// Every pixel is computed here from simple shapes, sampled 4 x 4 per
// pixel for smooth edges, so the pictures are ours and are remade
// exactly by this program. The toolbar buttons are cut from the same
// ground as the toolbar's background, so they sit on it seamlessly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

wxString strPath(const wxString& strDir, const std::string& strName)
{
    return wxFileName(strDir, wxString::FromUTF8(strName)).GetFullPath();
}

struct CRgb {
    double r, g, b;
};

CRgb mix(const CRgb& a, const CRgb& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The palette.
const CRgb kNight{10, 14, 22};
const CRgb kSlate{28, 36, 48};
const CRgb kSlateLight{44, 55, 70};
const CRgb kEdge{70, 84, 102};
const CRgb kGlyphCold{158, 174, 194};
const CRgb kGlyphHot{242, 196, 109};
const CRgb kPlateHot{52, 64, 80};
const CRgb kPaper{236, 232, 220};
const CRgb kInk{70, 78, 92};

using CInside = std::function<bool(double, double)>;

// ---- Shapes: inside tests in pixel coordinates --------------------------

CInside rect(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

CInside roundRect(double x0, double y0, double x1, double y1, double rad)
{
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        const double cx = std::clamp(x, x0 + rad, x1 - rad);
        const double cy = std::clamp(y, y0 + rad, y1 - rad);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
    };
}

CInside circle(double cx, double cy, double rad)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad; };
}

// A ring between two radii, between two angles (degrees, clockwise from
// the right, y downwards); a full ring when the angles are equal.
CInside arc(double cx, double cy, double r0, double r1, double a0, double a1)
{
    return [=](double x, double y) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 < r0 * r0 || d2 > r1 * r1)
            return false;
        if (a0 == a1)
            return true;
        double a = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
        if (a < 0)
            a += 360.0;
        return a0 <= a1 ? (a >= a0 && a <= a1) : (a >= a0 || a <= a1);
    };
}

// A thick segment with round ends.
CInside stroke(double xa, double ya, double xb, double yb, double width)
{
    return [=](double x, double y) {
        const double dx = xb - xa, dy = yb - ya;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - xa) * dx + (y - ya) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = xa + t * dx - x, py = ya + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

CInside polygon(std::vector<std::pair<double, double>> points)
{
    return [=](double x, double y) {
        bool bInside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const double xi = points[i].first, yi = points[i].second;
            const double xj = points[j].first, yj = points[j].second;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                bInside = !bInside;
        }
        return bInside;
    };
}

CInside unite(std::vector<CInside> parts)
{
    return [=](double x, double y) {
        return std::any_of(parts.begin(), parts.end(), [&](const CInside& part) { return part(x, y); });
    };
}

CInside subtract(CInside a, CInside b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// ---- A canvas of colours -------------------------------------------------

class CCanvas {
public:
    CCanvas(int nWidth, int nHeight, const std::function<CRgb(int, int)>& ground)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_pixels(size_t(nWidth) * nHeight)
    {
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                m_pixels[size_t(y) * nWidth + x] = ground(x, y);
    }

    // Paints the shape, shifted by (dx, dy), with coverage sampled 4 x 4.
    void fill(const CInside& shape, const CRgb& colour, double dx = 0, double dy = 0, double opacity = 1.0)
    {
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                int nHits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        nHits += shape(x + (sx + 0.5) / 4 - dx, y + (sy + 0.5) / 4 - dy);
                if (nHits) {
                    CRgb& pixel = m_pixels[size_t(y) * m_nWidth + x];
                    pixel = mix(pixel, colour, opacity * nHits / 16.0);
                }
            }
        }
    }

    CCanvas crop(int x0, int y0, int nWidth, int nHeight) const
    {
        return CCanvas(nWidth, nHeight, [&](int x, int y) { return at(x0 + x, y0 + y); });
    }

    const CRgb& at(int x, int y) const { return m_pixels[size_t(y) * m_nWidth + x]; }

    bool save(const wxString& strPath) const
    {
        wxImage image(m_nWidth, m_nHeight, false);
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                const CRgb& p = at(x, y);
                image.SetRGB(x, y, static_cast<unsigned char>(std::lround(std::clamp(p.r, 0.0, 255.0))),
                             static_cast<unsigned char>(std::lround(std::clamp(p.g, 0.0, 255.0))),
                             static_cast<unsigned char>(std::lround(std::clamp(p.b, 0.0, 255.0))));
            }
        }
        // High quality keeps the small glyphs crisp.
        image.SetOption(wxIMAGE_OPTION_QUALITY, 96);
        if (!image.SaveFile(strPath, wxBITMAP_TYPE_JPEG)) {
            std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(strPath.utf8_str()));
            return false;
        }
        return true;
    }

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<CRgb> m_pixels;
};

// ---- The view's pictures ---------------------------------------------------

// The panel's ground: night blue, a little lighter towards the upper
// middle where the words flash. It is rescaled to the panel.
bool makeTurboBackground(const wxString& strDir)
{
    const int kW = 1600, kH = 1200;
    CCanvas canvas(kW, kH, [&](int x, int y) {
        const double dx = (x - kW * 0.5) / (kW * 0.62);
        const double dy = (y - kH * 0.36) / (kH * 0.70);
        const double d = std::sqrt(dx * dx + dy * dy);
        return mix(CRgb{30, 40, 58}, kNight, d);
    });
    return canvas.save(strPath(strDir, "turbobackground.jpg"));
}

// The band behind the word: drawn at its own size from the top left and
// cut at the control's size, so it is large (for wide screens) and even
// across; only its top edge carries a faint lighter line.
bool makeWordBackground(const wxString& strDir)
{
    const int kW = 2560, kH = 520;
    CCanvas canvas(kW, kH, [&](int, int y) {
        if (y < 2)
            return CRgb{52, 64, 84};
        return mix(CRgb{26, 34, 48}, CRgb{18, 24, 34}, double(y) / 220.0);
    });
    return canvas.save(strPath(strDir, "turboword_background.jpg"));
}

// A note page with a folded corner and three lines of writing.
CInside notePage(double x0, double y0, double w, double h, double fold)
{
    return polygon({{x0, y0}, {x0 + w - fold, y0}, {x0 + w, y0 + fold}, {x0 + w, y0 + h}, {x0, y0 + h}});
}

// Marker buttons: a rounded tile in the kind's colour (the colours of the
// marker label) with a paper glyph; the dog-ear's page shows its fold.
bool makeMarkerButton(const wxString& strPath, const CRgb& tile, int nKind)
{
    const int kS = 36;
    CCanvas canvas(kS, kS, [](int, int) { return CRgb{0, 0, 0}; });
    canvas.fill(roundRect(0.5, 0.5, kS - 0.5, kS - 0.5, 7), mix(tile, CRgb{0, 0, 0}, 0.25));
    canvas.fill(roundRect(1.5, 1.5, kS - 1.5, kS - 1.5, 6), tile);
    const double x0 = 9, y0 = 6, w = 18, h = 24, fold = 7;
    if (nKind == 4) {
        // Dog-ear: the page's top-right corner turned down.
        canvas.fill(polygon({{x0, y0}, {x0 + w - fold, y0}, {x0 + w, y0 + fold}, {x0 + w, y0 + h}, {x0, y0 + h}}),
                    kPaper);
        canvas.fill(polygon({{x0 + w - fold, y0}, {x0 + w - fold, y0 + fold}, {x0 + w, y0 + fold}}),
                    mix(tile, CRgb{0, 0, 0}, 0.45));
        canvas.fill(stroke(x0 + 3, y0 + 13, x0 + w - 3, y0 + 13, 1.6), kInk);
        canvas.fill(stroke(x0 + 3, y0 + 18, x0 + w - 6, y0 + 18, 1.6), kInk);
    } else {
        canvas.fill(notePage(x0, y0, w, h, fold), kPaper);
        canvas.fill(polygon({{x0 + w - fold, y0}, {x0 + w - fold, y0 + fold}, {x0 + w, y0 + fold}}),
                    mix(kPaper, kInk, 0.35));
        canvas.fill(stroke(x0 + 3, y0 + 11, x0 + w - 3, y0 + 11, 1.6), kInk);
        canvas.fill(stroke(x0 + 3, y0 + 15.5, x0 + w - 3, y0 + 15.5, 1.6), kInk);
        canvas.fill(stroke(x0 + 3, y0 + 20, x0 + w - 7, y0 + 20, 1.6), kInk);
    }
    return canvas.save(strPath);
}

// ---- The toolbar ------------------------------------------------------------

const int kBarWidth = 436;
const int kBarHeight = 55;

// A button of the toolbar: where it sits, its size, its file stem and its
// glyph (drawn in a box at the origin of the button's size).
struct CButton {
    int x, y, w, h;
    const char* m_pszStem;
    std::function<CInside(double w, double h)> m_glyph;
};

CInside triangleLeft(double cx, double cy, double s)
{
    return polygon({{cx + s * 0.5, cy - s * 0.6}, {cx + s * 0.5, cy + s * 0.6}, {cx - s * 0.55, cy}});
}

CInside triangleRight(double cx, double cy, double s)
{
    return polygon({{cx - s * 0.5, cy - s * 0.6}, {cx - s * 0.5, cy + s * 0.6}, {cx + s * 0.55, cy}});
}

std::vector<CButton> toolbarButtons()
{
    const int kNavW = 24, kNavH = 32, kNavY = 9;
    return {
        {12, kNavY, kNavW, kNavH, "back_para",
         [](double w, double h) {
             return unite({triangleLeft(w * 0.34, h / 2, 9), triangleLeft(w * 0.70, h / 2, 9)});
         }},
        {39, kNavY, kNavW, kNavH, "back_sentence",
         [](double w, double h) {
             return unite({rect(w * 0.22, h / 2 - 6, w * 0.22 + 2.6, h / 2 + 6), triangleLeft(w * 0.60, h / 2, 11)});
         }},
        {66, kNavY, kNavW, kNavH, "stop",
         [](double w, double h) { return roundRect(w / 2 - 6, h / 2 - 6, w / 2 + 6, h / 2 + 6, 1.5); }},
        {95, kNavY, kNavW, kNavH, "pause",
         [](double w, double h) {
             return unite({roundRect(w / 2 - 6, h / 2 - 7, w / 2 - 1.6, h / 2 + 7, 1),
                           roundRect(w / 2 + 1.6, h / 2 - 7, w / 2 + 6, h / 2 + 7, 1)});
         }},
        {95, kNavY, kNavW, kNavH, "continue", [](double w, double h) { return triangleRight(w / 2 + 1, h / 2, 13); }},
        {126, kNavY, kNavW, kNavH, "fwd_para",
         [](double w, double h) {
             return unite({triangleRight(w * 0.30, h / 2, 9), triangleRight(w * 0.66, h / 2, 9)});
         }},
        {197, 7, 32, 20, "speed_up",
         [](double w, double h) {
             return polygon({{w / 2, h / 2 - 5}, {w / 2 + 8, h / 2 + 4}, {w / 2 - 8, h / 2 + 4}});
         }},
        {197, 28, 32, 20, "speed_down",
         [](double w, double h) {
             return polygon({{w / 2, h / 2 + 5}, {w / 2 + 8, h / 2 - 4}, {w / 2 - 8, h / 2 - 4}});
         }},
        {235, 7, 34, 41, "user_note",
         [](double w, double h) {
             const double x0 = w / 2 - 9, y0 = h / 2 - 12;
             CInside page = notePage(x0, y0, 16, 22, 6);
             CInside lines = unite({rect(x0 + 3, y0 + 9, x0 + 12, y0 + 10.6), rect(x0 + 3, y0 + 13, x0 + 10, y0 + 14.6)});
             CInside plus = unite({rect(x0 + 14, y0 + 16, x0 + 22, y0 + 18.4), rect(x0 + 16.8, y0 + 13.2, x0 + 19.2, y0 + 21.2)});
             CInside plusRing = roundRect(x0 + 12, y0 + 11.2, x0 + 24, y0 + 23.2, 2);
             return unite({subtract(subtract(page, lines), plusRing), plus});
         }},
        {274, 7, 34, 41, "dogear",
         [](double w, double h) {
             const double x0 = w / 2 - 8, y0 = h / 2 - 11;
             CInside page = notePage(x0, y0, 16, 22, 7);
             // The turned-down corner: a flap set apart from the page by a
             // thin gap along its two folds.
             CInside gap = polygon({{x0 + 7.8, y0 - 1}, {x0 + 7.8, y0 + 8.2}, {x0 + 17, y0 + 8.2}});
             CInside ear = polygon({{x0 + 9.4, y0 + 1.2}, {x0 + 9.4, y0 + 6.6}, {x0 + 14.8, y0 + 6.6}});
             return unite({subtract(page, gap), ear});
         }},
        {313, 7, 34, 41, "highlight",
         [](double w, double h) {
             const double cx = w / 2, cy = h / 2;
             CInside pen = polygon({{cx - 7, cy + 5}, {cx + 4, cy - 10}, {cx + 9, cy - 6}, {cx - 2, cy + 9}});
             CInside tip = polygon({{cx - 7, cy + 5}, {cx - 2, cy + 9}, {cx - 9, cy + 10}});
             CInside line = roundRect(cx - 11, cy + 12, cx + 11, cy + 14.6, 1.2);
             return unite({pen, tip, line});
         }},
        {351, 7, 34, 41, "save",
         [](double w, double h) {
             const double cx = w / 2, cy = h / 2;
             CInside shaft = rect(cx - 1.4, cy - 11, cx + 1.4, cy + 1);
             CInside head = polygon({{cx - 6, cy - 3}, {cx + 6, cy - 3}, {cx, cy + 4}});
             CInside tray = unite({rect(cx - 10, cy + 7, cx + 10, cy + 9.6), rect(cx - 10, cy + 2, cx - 7.4, cy + 9.6),
                                   rect(cx + 7.4, cy + 2, cx + 10, cy + 9.6)});
             return unite({shaft, head, tray});
         }},
        {390, 7, 34, 41, "help",
         [](double w, double h) {
             const double cx = w / 2, cy = h / 2;
             CInside ring = arc(cx, cy, 10, 12.2, 0, 0);
             CInside hook = arc(cx, cy - 3.2, 3.2, 5.6, 180, 90);
             CInside stem = rect(cx - 1.2, cy + 0.6, cx + 1.2, cy + 4.2);
             CInside dot = circle(cx, cy + 7, 1.5);
             return unite({ring, hook, stem, dot});
         }},
    };
}

// The toolbar's ground: a rounded slate plate with a thin edge, lighter
// at the top, with faint separators between the groups of buttons.
CCanvas toolbarGround()
{
    CCanvas canvas(kBarWidth, kBarHeight, [](int, int y) { return mix(kSlateLight, kSlate, y / double(kBarHeight)); });
    const CInside outer = roundRect(0, 0, kBarWidth, kBarHeight, 9);
    const CInside inner = roundRect(1.2, 1.2, kBarWidth - 1.2, kBarHeight - 1.2, 8);
    canvas.fill(subtract(rect(-1, -1, kBarWidth + 1, kBarHeight + 1), outer), kNight);
    canvas.fill(subtract(outer, inner), kEdge);
    for (double xSep : {164.0, 225.0})
        canvas.fill(rect(xSep, 10, xSep + 1, kBarHeight - 10), kEdge, 0, 0, 0.7);
    return canvas;
}

bool makeToolbar(const wxString& strDir)
{
    const CCanvas ground = toolbarGround();
    bool bOk = ground.save(strPath(strDir, "background.jpg"));
    for (const CButton& button : toolbarButtons()) {
        const CInside glyph = button.m_glyph(button.w, button.h);
        CCanvas cold = ground.crop(button.x, button.y, button.w, button.h);
        cold.fill(glyph, kGlyphCold);
        bOk = cold.save(strPath(strDir, std::string(button.m_pszStem) + "_cold.jpg")) && bOk;

        CCanvas hot = ground.crop(button.x, button.y, button.w, button.h);
        hot.fill(roundRect(1, 1, button.w - 1, button.h - 1, 5), kPlateHot);
        hot.fill(glyph, kGlyphHot);
        bOk = hot.save(strPath(strDir, std::string(button.m_pszStem) + "_hot.jpg")) && bOk;
    }
    return bOk;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk() || argc != 2) {
        std::fprintf(stderr, "usage: qv_turbo_view_images IMAGES_FOLDER\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxImage::AddHandler(new wxJPEGHandler);

    const wxString strImages = wxString::FromUTF8(argv[1]);
    const wxString strJpg = wxFileName(strImages, "jpg").GetFullPath();
    const wxString strToolbar = wxFileName(strImages, "turboview_toolbar").GetFullPath();
    for (const wxString& strDir : {strJpg, strToolbar}) {
        if (!wxFileName::DirExists(strDir) && !wxFileName::Mkdir(strDir, 0755, wxPATH_MKDIR_FULL)) {
            std::fprintf(stderr, "cannot make %s\n", static_cast<const char*>(strDir.utf8_str()));
            return 1;
        }
    }

    // The marker tiles take the colours of the marker label's kinds.
    const CRgb kCourse{242, 253, 133}, kGlossary{219, 244, 182}, kQuor{239, 237, 198}, kUser{192, 192, 255},
        kDogear{255, 195, 126};
    bool bOk = makeTurboBackground(strJpg);
    bOk = makeWordBackground(strJpg) && bOk;
    bOk = makeMarkerButton(strPath(strJpg, "course_note_2.jpg"), kCourse, 0) && bOk;
    bOk = makeMarkerButton(strPath(strJpg, "glossary_note_2.jpg"), kGlossary, 1) && bOk;
    bOk = makeMarkerButton(strPath(strJpg, "quor_note_2.jpg"), kQuor, 2) && bOk;
    bOk = makeMarkerButton(strPath(strJpg, "user_note_2.jpg"), kUser, 3) && bOk;
    bOk = makeMarkerButton(strPath(strJpg, "dogear_graphic.jpg"), kDogear, 4) && bOk;
    bOk = makeToolbar(strToolbar) && bOk;
    return bOk ? 0 : 1;
}
