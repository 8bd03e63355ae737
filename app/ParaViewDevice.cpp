#include "app/ParaViewDevice.h"

#include <wx/dc.h>

CParaViewDCDevice::CParaViewDCDevice(wxDC& dc) : m_dc(dc)
{
    m_dc.SetMapMode(wxMM_TEXT);
}

void CParaViewDCDevice::setFont(const wxFont& font)
{
    m_dc.SetFont(font);
}

void CParaViewDCDevice::getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iExternalLeading)
{
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    m_dc.GetTextExtent(strText, &w, &h, &descent, &leading);
    iWidth = w;
    iHeight = h;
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
