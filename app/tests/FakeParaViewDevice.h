// A paragraph-view device with fixed metrics that records what is drawn:
// every character is iCharWidth pixels wide, a text is as high as its
// font's point size + 4 (16 for the paragraph font, 14 for the markers),
// 4 of them below the baseline, and there is no external leading. A
// character from U+2000 up stands for a glyph of a fallback face whose
// ascent is kFallbackExtraAscent pixels taller: it makes its text's line
// box that much taller above the baseline, as the system's text layout
// does.
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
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
    };
    static constexpr int kDescent = 4;
    static constexpr int kFallbackExtraAscent = 3;

    explicit CFakeParaViewDevice(int iCharWidth = 10) : m_iCharWidth(iCharWidth) {}

    void setFont(const wxFont& font) override { m_font = font; }
    void getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iDescent,
                       int& iExternalLeading) override
    {
        ++m_nMeasures;
        iWidth = int(strText.length()) * m_iCharWidth;
        iHeight = (m_font.IsOk() ? m_font.GetPointSize() : 12) + kDescent;
        for (wxUniChar ch : strText) {
            if (ch.GetValue() >= 0x2000) {
                iHeight += kFallbackExtraAscent;
                break;
            }
        }
        iDescent = kDescent;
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
                           m_font.IsOk() && m_font.GetWeight() == wxFONTWEIGHT_BOLD});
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
    wxFont m_font;
    wxColour m_text;
    wxColour m_back;
    bool m_bSolid = false;
    size_t m_nMeasures = 0;
    size_t m_nClears = 0;
    std::vector<CDraw> m_draws;
};
