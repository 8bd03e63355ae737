/*
 * Paints the current word centred over a background picture, in fonts whose size comes from the
 * control's own width. The constructor builds both fonts at the desktop's GUI point size, and
 * initialize then loads the picture. Each size event rebuilds the fonts through pointSizeFor,
 * rebuilds the background canvas from the picture, and asks for a repaint. The bold flag is the
 * state that carries the chosen style across those rebuilds. OnPaint draws the background and then
 * the label, then counts the paint and calls the observer; keys and left clicks are skipped on to
 * the parent.
 */
#include "app/TurboWordCtrl.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "app/TurboViewFont.h"
#include "docmodel/DataManager.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"

const char CTurboWordCtrl::kBackgroundImageName[] = "turboword_background.jpg";
const char CTurboWordCtrl::kDefaultNormalFaceName[] = "Times New Roman";
const char CTurboWordCtrl::kDefaultBoldFaceName[] = "Arial";
const char CTurboWordCtrl::kHeightSample[] = "q(WAgyQ)";
const char CTurboWordCtrl::kWidthSample[] =
    "q(WAgyQ)ingBryuqDFagtyPQVXxp#%*92357mLZcrihN"
    "q(WAgyQ)ingBryuqDFagtyPQVXxp#%*92357mLZcrihN"
    "q(WAgyQ)ingBryuqDFagtyPQVXxp#%*92357mLZcrihN";

// sizeof counts the terminating zero, hence the minus one; the build fails if the three joined
// copies stop matching kWidthSampleLength.
static_assert(sizeof(CTurboWordCtrl::kWidthSample) - 1 == CTurboWordCtrl::kWidthSampleLength,
              "the width sample has 132 characters");

// Erasing is swallowed and OnPaint covers every pixel, so the window is never cleared on its own
// before the word is drawn.
wxBEGIN_EVENT_TABLE(CTurboWordCtrl, wxControl)
    EVT_ERASE_BACKGROUND(CTurboWordCtrl::OnEraseBackground)
    EVT_PAINT(CTurboWordCtrl::OnPaint)
    EVT_SIZE(CTurboWordCtrl::OnSize)
    EVT_CHAR(CTurboWordCtrl::OnPassOnChar)
    EVT_LEFT_DOWN(CTurboWordCtrl::OnPassOnMouse)
    EVT_LEFT_DCLICK(CTurboWordCtrl::OnPassOnMouse)
wxEND_EVENT_TABLE()

namespace {
// Factors of the font proportions Small, Medium, Large and BigType.
const int kProportionFactors[] = {6, 8, 10, 12};
}  // namespace

CTurboWordCtrl::CTurboWordCtrl(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size, long lStyle)
{
    // Sets the default face names first, because the fonts below are built from them.
    zeroInit();
    // The background picture and the word are painted whole in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // SetBackgroundStyle comes before Create, as the toolkit requires for wxBG_STYLE_PAINT.
    wxControl::Create(pParent, id, pos, size, lStyle, wxDefaultValidator, "turboWordCtrl");
    SetBackgroundColour(CVelmoColours::kGreen);
    SetForegroundColour(CVelmoColours::kTurboWordTextColorYellow);
    // The width-based size is unknown until the first size event, so the desktop's GUI point size
    // serves until setupFonts runs.
    const int nDefaultSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    m_normalFont = CTurboViewFont::make(m_strNormalFaceName, nDefaultSize, wxFONTWEIGHT_NORMAL, wxFONTFAMILY_ROMAN);
    m_boldFont = CTurboViewFont::make(m_strBoldFaceName, nDefaultSize, wxFONTWEIGHT_BOLD, wxFONTFAMILY_SWISS);
    SetFont(m_normalFont);
}

CTurboWordCtrl::~CTurboWordCtrl() = default;

// Gives values to the members that have no in-class initialiser; eMedium means factor 8.
void CTurboWordCtrl::zeroInit()
{
    m_pDataManager = NULL;
    m_backgroundImage.Destroy();
    m_backgroundBitmap = wxBitmap();
    m_nFontProportion = eMedium;
    m_strNormalFaceName = kDefaultNormalFaceName;
    m_strBoldFaceName = kDefaultBoldFaceName;
    m_bHighlight = false;
    m_bBoldSelected = false;
    m_strLabel.clear();
}

// pDataManager is dereferenced at once and must not be NULL.
bool CTurboWordCtrl::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;
    const wxString strPath =
        wxFileName(pDataManager->getResourcesImageTypeDirPath("jpg"), kBackgroundImageName).GetFullPath();
    wxImage image;
    {
        wxLogNull noToolkitMessage;  // the user is told once, below
        // On any failure the user gets a single message, and the stored picture and bitmap stay as
        // they were.
        if (!wxFileName::FileExists(strPath) || !image.LoadFile(strPath, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
            CUserMessageSeam::show(wxString("Failed to load ") + kBackgroundImageName, wxString(), wxOK | wxCENTRE);
            return false;
        }
    }
    // The bitmap is built at the current client size; while that is still zero, rebuildBackground
    // leaves it for the next size event.
    m_backgroundImage = image;
    rebuildBackground();
    Refresh();
    return true;
}

// The range check guards the array index. Width 500 at eMedium gives 500*8/100 = 40; width 10 at
// eSmall gives 60/100 = 0, which counts as no size.
int CTurboWordCtrl::pointSizeFor(int nWidth, int nFontProportion)
{
    if (nFontProportion < eSmall || nFontProportion > eBigType || nWidth <= 0)
        return 0;
    return nWidth * kProportionFactors[nFontProportion] / 100;
}

bool CTurboWordCtrl::setupFonts()
{
    int nPointSize = pointSizeFor(GetSize().GetWidth(), m_nFontProportion);
    // Zero (no width yet, a very narrow control, or a proportion out of range) keeps the normal
    // font's current point size.
    if (nPointSize <= 0)
        nPointSize = m_normalFont.GetPointSize();
    m_normalFont = CTurboViewFont::make(m_strNormalFaceName, nPointSize, wxFONTWEIGHT_NORMAL, wxFONTFAMILY_ROMAN);
    m_boldFont = CTurboViewFont::make(m_strBoldFaceName, nPointSize, wxFONTWEIGHT_BOLD, wxFONTFAMILY_SWISS);
    // The engine announces bold only where it begins and ends, and the
    // toolkit relays out the view while reading (size events of the same
    // size): the style in force carries over to the rebuilt fonts.
    if (m_bBoldSelected)
        setBoldFont();
    else
        setNormalFont();
    return true;
}

int CTurboWordCtrl::getTextHeight()
{
    wxClientDC dc(this);
    int nTallest = 0;
    // Each font is passed to GetTextExtent explicitly, so the font selected on the control does
    // not matter.
    for (const wxFont* pFont : {&m_normalFont, &m_boldFont}) {
        wxCoord nWidth = 0, nHeight = 0, nDescent = 0, nLeading = 0;
        dc.GetTextExtent(kHeightSample, &nWidth, &nHeight, &nDescent, &nLeading, pFont);
        nTallest = std::max(nTallest, nHeight + nDescent + nLeading);
    }
    return nTallest;
}

unsigned int CTurboWordCtrl::getFittingCharCount()
{
    wxClientDC dc(this);
    // Bold is measured, on the assumption that it is the wider of the two styles.
    dc.SetFont(m_boldFont);
    const int nClientWidth = GetClientSize().GetWidth();
    const wxString strSample(kWidthSample);
    // Prefix widths only grow, so the count is found by halving: the
    // largest n whose first n characters fit.
    unsigned int uiLow = 0, uiHigh = kWidthSampleLength;
    while (uiLow < uiHigh) {
        // The +1 rounds the midpoint up so that uiLow = uiMid always moves: with low 0 and high 1,
        // mid is 1, not 0, so the loop cannot run forever.
        const unsigned int uiMid = (uiLow + uiHigh + 1) / 2;
        if (dc.GetTextExtent(strSample.Left(uiMid)).GetWidth() > nClientWidth)
            uiHigh = uiMid - 1;
        else
            uiLow = uiMid;
    }
    // This is 0 when even the first character is wider than the client area.
    return uiLow;
}

bool CTurboWordCtrl::clearWord()
{
    // SetLabel only stores the text, so the cleared word shows at the next paint.
    SetLabel(wxString());
    setNormalFont();
    SetForegroundColour(CVelmoColours::kTurboWordTextColorYellow);
    m_bHighlight = false;
    return true;
}

void CTurboWordCtrl::setBoldFont()
{
    SetFont(m_boldFont);
    // The flag is what lets setupFonts select the same style again after a resize.
    m_bBoldSelected = true;
}

void CTurboWordCtrl::setNormalFont()
{
    SetFont(m_normalFont);
    m_bBoldSelected = false;
}

void CTurboWordCtrl::setHighlight(bool bHighlight)
{
    // As with the label, the colour takes effect when the control next paints.
    m_bHighlight = bHighlight;
    SetForegroundColour(bHighlight ? CVelmoColours::kHighlightColour : CVelmoColours::kTurboWordTextColorYellow);
}

bool CTurboWordCtrl::restoreDefaultFaceNames()
{
    m_strNormalFaceName = kDefaultNormalFaceName;
    m_strBoldFaceName = kDefaultBoldFaceName;
    // The new faces take effect at the current width and proportion.
    return setupFonts();
}

void CTurboWordCtrl::OnEraseBackground(wxEraseEvent&)
{
    // Nothing: the background is copied in OnPaint with the word.
}

void CTurboWordCtrl::OnPaint(wxPaintEvent&)
{
    {
        // The paint DC lives only within this block, so drawing is finished before the observer
        // below is called.
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        if (m_backgroundBitmap.IsOk()) {
            dc.DrawBitmap(m_backgroundBitmap, 0, 0, false);
        } else {
            dc.SetBackground(wxBrush(GetBackgroundColour()));
            dc.Clear();
        }
        if (!m_strLabel.empty()) {
            dc.SetFont(GetFont());
            dc.SetTextForeground(GetForegroundColour());
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            const wxSize text = dc.GetTextExtent(m_strLabel);
            // Centred in both directions: a client width of 400 and a text width of 120 give x =
            // 140.
            dc.DrawText(m_strLabel, (size.GetWidth() - text.GetWidth()) / 2, (size.GetHeight() - text.GetHeight()) / 2);
        }
    }
    // The observer hears every paint, including repaints with an empty label.
    ++m_nPaintCount;
    if (m_paintObserver)
        m_paintObserver(m_strLabel);
}

void CTurboWordCtrl::OnSize(wxSizeEvent& event)
{
    // Fonts first, then background, then a repaint; Skip lets the toolkit's own size handling run
    // as well.
    setupFonts();
    rebuildBackground();
    Refresh();
    event.Skip();
}

void CTurboWordCtrl::rebuildBackground()
{
    const wxSize size = GetClientSize();
    if (!m_backgroundImage.IsOk() || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    // The picture at its own size from the top left; what it does not
    // cover takes the colour of its bottom-right corner, so a control
    // larger than the picture shows no seam of undefined pixels.
    wxImage canvas(size.GetWidth(), size.GetHeight(), false);
    // The picture's last pixel; the IsOk check above keeps it from being read on an empty image.
    const int nLastX = m_backgroundImage.GetWidth() - 1, nLastY = m_backgroundImage.GetHeight() - 1;
    canvas.SetRGB(wxRect(size), m_backgroundImage.GetRed(nLastX, nLastY), m_backgroundImage.GetGreen(nLastX, nLastY),
                  m_backgroundImage.GetBlue(nLastX, nLastY));
    // A picture larger than the control is clipped at the right and bottom.
    canvas.Paste(m_backgroundImage, 0, 0);
    m_backgroundBitmap = wxBitmap(canvas);
}

void CTurboWordCtrl::OnPassOnChar(wxKeyEvent& event)
{
    // Key and mouse events do not propagate upward by default; this lets the skipped event reach
    // the parent, one level up.
    event.ResumePropagation(1);
    event.Skip();
}

void CTurboWordCtrl::OnPassOnMouse(wxMouseEvent& event)
{
    event.ResumePropagation(1);
    event.Skip();
}
