// A paragraph-view device with fixed metrics that records what is drawn:
// every character is iCharWidth pixels wide, a text is as high as its
// font's point size + 4 (16 for the paragraph font, 14 for the markers),
// 4 of them below the baseline, and there is no external leading. A
// character from U+2000 up stands for a glyph of a fallback face whose
// ascent and descent differ from the font's by m_iFallbackAscentDelta and
// m_iFallbackDescentDelta pixels: as the system's text layout does, a
// text's line box is the union of the boxes of the faces it is set in.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "app/ParaViewDevice.h"

class CFakeParaViewDevice : public CParaViewDevice {
public:
    struct CDraw {
        wxString m_strText;
        int m_x;
        int m_y;
        wxColour m_text;
        wxColour m_back;
        int m_iPointSize;
        bool m_bBold;
        // Drawn through drawTextInBox, its background filling this box.
        bool m_bInBox;
        wxRect m_box;
    };
    static constexpr int kDescent = 4;

    explicit CFakeParaViewDevice(int iCharWidth = 10) : m_iCharWidth(iCharWidth) {}

    void setFont(const wxFont& font) override { m_font = font; }
    void getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iDescent,
                       int& iExternalLeading) override
    {
        ++m_nMeasures;
        iWidth = int(strText.length()) * m_iCharWidth;
        const int iFontAscent = m_font.IsOk() ? m_font.GetPointSize() : 12;
        bool bInFont = strText.empty(), bInFallback = false;
        for (wxUniChar ch : strText)
            (ch.GetValue() >= 0x2000 ? bInFallback : bInFont) = true;
        int iAscent = bInFont ? iFontAscent : INT_MIN;
        iDescent = bInFont ? kDescent : INT_MIN;
        if (bInFallback) {
            iAscent = std::max(iAscent, iFontAscent + m_iFallbackAscentDelta);
            iDescent = std::max(iDescent, kDescent + m_iFallbackDescentDelta);
        }
        iHeight = iAscent + iDescent;
        iExternalLeading = 0;
    }
    void clear() override
    {
        ++m_nClears;
        m_draws.clear();
    }
    void setTextForeground(const wxColour& colour) override { m_text = colour; }
    void setTextBackground(const wxColour& colour) override { m_back = colour; }
    void setBackgroundModeSolid(bool bSolid) override { m_bSolid = bSolid; }
    void drawText(const wxString& strText, int x, int y) override
    {
        m_draws.push_back({strText, x, y, m_text, m_back, m_font.IsOk() ? m_font.GetPointSize() : 0,
                           m_font.IsOk() && m_font.GetWeight() == wxFONTWEIGHT_BOLD, false, wxRect()});
    }
    void drawTextInBox(const wxString& strText, const wxRect& box, int iRaise) override
    {
        drawText(strText, box.x, box.y - iRaise);
        m_draws.back().m_bInBox = true;
        m_draws.back().m_box = box;
    }

    // The draw of the first text equal to strText; NULL when none.
    const CDraw* drawOf(const wxString& strText) const
    {
        for (const CDraw& draw : m_draws) {
            if (draw.m_strText == strText)
                return &draw;
        }
        return NULL;
    }

    int m_iCharWidth;
    int m_iFallbackAscentDelta = 3;
    int m_iFallbackDescentDelta = 0;
    wxFont m_font;
    wxColour m_text;
    wxColour m_back;
    bool m_bSolid = false;
    size_t m_nMeasures = 0;
    size_t m_nClears = 0;
    std::vector<CDraw> m_draws;
};
