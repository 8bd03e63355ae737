/*
 * Forwards the paragraph view's measuring and painting calls to a wxDC in pixel mapping, and when
 * the background is solid it fills a text's record box itself rather than the text's own line box.
 */
#include "app/ParaViewDevice.h"

#include <wx/dc.h>
#include <wx/brush.h>
#include <wx/pen.h>

CParaViewDCDevice::CParaViewDCDevice(wxDC& dc) : m_dc(dc)
{
    // wxMM_TEXT makes one logical unit one pixel, the unit the layout measures in.
    m_dc.SetMapMode(wxMM_TEXT);
}

void CParaViewDCDevice::setFont(const wxFont& font)
{
    m_dc.SetFont(font);
}

void CParaViewDCDevice::getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iDescent,
                                      int& iExternalLeading)
{
    // The extents are read into wxCoord locals and then copied to the int outputs.
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    m_dc.GetTextExtent(strText, &w, &h, &descent, &leading);
    iWidth = w;
    iHeight = h;
    iDescent = descent;
    iExternalLeading = leading;
}

void CParaViewDCDevice::clear()
{
    m_dc.Clear();
}

void CParaViewDCDevice::setTextForeground(const wxColour& colour)
{
    m_dc.SetTextForeground(colour);
}

void CParaViewDCDevice::setTextBackground(const wxColour& colour)
{
    m_dc.SetTextBackground(colour);
}

void CParaViewDCDevice::setBackgroundModeSolid(bool bSolid)
{
    m_dc.SetBackgroundMode(bSolid ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
}

void CParaViewDCDevice::drawText(const wxString& strText, int x, int y)
{
    m_dc.DrawText(strText, x, y);
}

void CParaViewDCDevice::drawTextInBox(const wxString& strText, const wxRect& box, int iRaise)
{
    // The text's own background would cover its whole line box, which
    // reaches into the line above (drawn already) or leaves a gap: the box
    // is filled instead, and the text drawn over it.
    const bool bSolid = m_dc.GetBackgroundMode() == wxBRUSHSTYLE_SOLID;
    if (bSolid) {
        // Both changers restore the earlier brush and pen when the block ends, and the transparent
        // pen keeps the fill free of an outline.
        wxDCBrushChanger brush(m_dc, wxBrush(m_dc.GetTextBackground()));
        wxDCPenChanger pen(m_dc, *wxTRANSPARENT_PEN);
        m_dc.DrawRectangle(box);
        // A transparent mode keeps DrawText from painting its own line box over the filled box.
        m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
    // Example: with a box top of 100 and a raise of 3, the text is drawn at y 97.
    m_dc.DrawText(strText, box.x, box.y - iRaise);
    if (bSolid)
        m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
}
