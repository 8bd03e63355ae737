/*
 * Paints a label word-wrapped to the control's width. getLabelAsLines splits the label into
 * paragraphs at line feeds, cuts each paragraph into blank-ended tokens, and measures growing
 * prefixes in the control's font to decide where lines break. OnPaint, setWidth and
 * DoGetBestSize_2 all take their lines from it, so the painted lines and the reported sizes agree.
 * The paint handler fills the background only when the draw-background flag is set, and the erase
 * handler leaves everything to it.
 */
#include "velmogui/VelmoStaticCtrl.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/tokenzr.h>

const char CVelmoStaticCtrl::kVelmoStaticCtrlNameStr[] = "CVelmoStaticCtrl";

wxBEGIN_EVENT_TABLE(CVelmoStaticCtrl, wxWindow)
    EVT_PAINT(CVelmoStaticCtrl::OnPaint)
    EVT_ERASE_BACKGROUND(CVelmoStaticCtrl::OnEraseBackground)
wxEND_EVENT_TABLE()

namespace {

// True for either centre bit, so a label styled only wxALIGN_CENTRE_VERTICAL is also centred
// across.
bool centresAcross(long lStyle)
{
    return (lStyle & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL)) != 0;
}

bool centresDown(long lStyle)
{
    return (lStyle & wxALIGN_CENTRE_VERTICAL) != 0;
}

// The paragraph cut into tokens, each keeping the blank that ends it.
std::vector<wxString> tokensOf(const wxString& strParagraph)
{
    std::vector<wxString> tokens;
    wxString strToken;
    // Each blank closes a token and stays on it. For example "one two" gives "one " and "two", and
    // "a  b" gives "a ", " " and "b", so runs of blanks survive.
    for (wxUniChar ch : strParagraph) {
        strToken += ch;
        if (ch == ' ') {
            tokens.push_back(strToken);
            strToken.clear();
        }
    }
    if (!strToken.empty())
        tokens.push_back(strToken);
    return tokens;
}

}  // namespace

CVelmoStaticCtrl::CVelmoStaticCtrl()
{
    zeroInit();
}

CVelmoStaticCtrl::CVelmoStaticCtrl(wxWindow* pParent, wxWindowID id, const wxString& strLabel, const wxPoint& pos,
                                   const wxSize& size, long lStyle, const wxString& strName)
{
    zeroInit();
    Create(pParent, id, strLabel, pos, size, lStyle, strName);
}

CVelmoStaticCtrl::~CVelmoStaticCtrl() = default;

void CVelmoStaticCtrl::zeroInit()
{
    // Both constructors call this before Create, so a default-constructed control that is never
    // created still has a defined flag and label.
    m_bDrawBackground = false;
    m_strLabel.clear();
}

bool CVelmoStaticCtrl::Create(wxWindow* pParent, wxWindowID id, const wxString& strLabel, const wxPoint& pos,
                              const wxSize& size, long lStyle, const wxString& strName)
{
    // The text is painted over what lies behind the control unless the
    // background is asked for; then the paint handler fills it itself.
    // A transparent background must be chosen before the window exists.
    SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    if (!wxWindow::Create(pParent, id, pos, size, lStyle, strName))
        return false;
    m_bDrawBackground = false;
    // No Refresh is needed here, because the window's first paint draws the label.
    m_strLabel = strLabel;
    return true;
}

void CVelmoStaticCtrl::SetLabel(const wxString& strLabel)
{
    // An unchanged label skips the repaint.
    if (strLabel == m_strLabel)
        return;
    m_strLabel = strLabel;
    Refresh();
}

void CVelmoStaticCtrl::setDrawBackgroundFlag(bool bDrawBackground)
{
    m_bDrawBackground = bDrawBackground;
    Refresh();
}

void CVelmoStaticCtrl::setWidth(unsigned int uiWidth)
{
    // For example, a label that wraps to 2 lines of 16 px at 200 gives 200 by 32. CacheBestSize
    // makes GetBestSize return it, and SetMinSize keeps sizers from shrinking below it.
    const CLabelLines lines = getLabelAsLines(static_cast<int>(uiWidth));
    const wxSize best(static_cast<int>(uiWidth), lines.m_nTotalHeight);
    CacheBestSize(best);
    SetMinSize(best);
}

wxSize CVelmoStaticCtrl::DoGetBestSize_2() const
{
    // The height follows whatever width the control already has, so it changes when the control is
    // resized.
    const int nWidth = GetClientSize().GetWidth();
    return wxSize(nWidth, getLabelAsLines(nWidth).m_nTotalHeight);
}

CVelmoStaticCtrl::CLabelLines CVelmoStaticCtrl::getLabelAsLines(int nWidth) const
{
    CLabelLines result;
    // Measuring needs a window DC, and this method is const.
    wxClientDC dc(const_cast<CVelmoStaticCtrl*>(this));
    dc.SetFont(GetFont());

    // Paragraphs at LF; empty ones between two LFs count, a trailing LF
    // adds none.
    wxArrayString arrParagraphs = wxStringTokenize(m_strLabel, "\n", wxTOKEN_RET_EMPTY_ALL);
    // "a\n" tokenizes to "a" and "", and the empty last one is dropped, giving one paragraph.
    // "a\n\nb" keeps its empty middle paragraph.
    if (!arrParagraphs.empty() && arrParagraphs.back().empty() && m_strLabel.EndsWith("\n"))
        arrParagraphs.pop_back();

    int nHeight = 0;
    for (const wxString& strParagraph : arrParagraphs) {
        wxString strCurrent;
        wxString strLine;
        // Each token is added to the line and the whole line is measured. When the line gets too
        // wide, the line before this token is emitted with its ending blank, and the token starts
        // the next line. At a width that just fits "one two ", adding "three" overflows, so "one
        // two " is emitted. A first token wider than the width emits an empty line, e.g. {"",
        // "extraordinarily"} at 5 px. An empty paragraph has no tokens and gives one empty line.
        for (const wxString& strToken : tokensOf(strParagraph)) {
            strCurrent += strToken;
            const wxSize extent = dc.GetTextExtent(strCurrent);
            // The height is the maximum over every prefix measured so far, carried across
            // paragraphs, and painting spaces every line by it.
            nHeight = std::max(nHeight, extent.GetHeight());
            if (extent.GetWidth() > nWidth) {
                result.m_arrLines.push_back(strLine);
                strCurrent = strToken;
                result.m_nTotalHeight += nHeight;
            }
            strLine = strCurrent;
        }
        // Only the paragraph's last line loses its trailing blanks ("ends in blanks   " becomes
        // "ends in blanks"); wrapped lines keep theirs.
        strLine.Trim(true);
        result.m_arrLines.push_back(strLine);
        result.m_nTotalHeight += nHeight;
    }
    result.m_nLineHeight = nHeight;
    return result;
}

void CVelmoStaticCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (m_bDrawBackground) {
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // The transparent mode keeps DrawText from filling the box behind each glyph.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const CLabelLines lines = getLabelAsLines(client.GetWidth());
    const long lStyle = GetWindowStyleFlag();
    // Client height 160 with a total of 40 gives a top of 60. A block taller than the client gets
    // a negative top and is clipped evenly.
    int nTop = centresDown(lStyle) ? (client.GetHeight() - lines.m_nTotalHeight) / 2 : 0;
    for (const wxString& strLine : lines.m_arrLines) {
        const int nWidth = dc.GetTextExtent(strLine).GetWidth();
        // Each line is centred on its own measured width, not on the widest line.
        const int nX = centresAcross(lStyle) ? (client.GetWidth() - nWidth) / 2 : 0;
        dc.DrawText(strLine, nX, nTop);
        nTop += lines.m_nLineHeight;
    }
}

void CVelmoStaticCtrl::OnEraseBackground(wxEraseEvent& event)
{
    // Painting is done whole in OnPaint; nothing is erased here.
}
