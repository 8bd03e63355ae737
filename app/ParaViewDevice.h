// The surface the paragraph view's layout measures text on and paints
// to. The window hands in a device context through CParaViewDCDevice;
// tests hand in a fake with fixed metrics that records what is drawn, so
// the layout's logic is tested without a window.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class CParaViewDevice {
public:
    virtual ~CParaViewDevice() = default;

    // ---- Measuring and painting: the current font.
    // wxNullFont leaves the device's font unset.
    virtual void setFont(const wxFont& font) = 0;

    // ---- Measuring, in pixels, in the current font: the text's line box
    // (its height includes the descent below the baseline).
    virtual void getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iDescent,
                               int& iExternalLeading) = 0;

    // ---- Painting.
    // Fills the area to be painted with the background colour.
    virtual void clear() = 0;
    virtual void setTextForeground(const wxColour& colour) = 0;
    virtual void setTextBackground(const wxColour& colour) = 0;
    // Solid: the text background fills each text's rectangle.
    virtual void setBackgroundModeSolid(bool bSolid) = 0;
    virtual void drawText(const wxString& strText, int x, int y) = 0;
    // A text drawn iRaise pixels above the top of its box (below it when
    // negative), so that it stands on the baseline of the box's font; a
    // solid background fills the box only, never the line above or below.
    virtual void drawTextInBox(const wxString& strText, const wxRect& box, int iRaise)
    {
        drawText(strText, box.x, box.y - iRaise);
    }
};

// A device context as the layout's device: text mapping in pixels.
class CParaViewDCDevice : public CParaViewDevice {
public:
    explicit CParaViewDCDevice(wxDC& dc);

    void setFont(const wxFont& font) override;
    void getTextExtent(const wxString& strText, int& iWidth, int& iHeight, int& iDescent,
                       int& iExternalLeading) override;
    void clear() override;
    void setTextForeground(const wxColour& colour) override;
    void setTextBackground(const wxColour& colour) override;
    void setBackgroundModeSolid(bool bSolid) override;
    void drawText(const wxString& strText, int x, int y) override;
    void drawTextInBox(const wxString& strText, const wxRect& box, int iRaise) override;

private:
    wxDC& m_dc;
};
