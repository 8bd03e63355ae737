// A plain window that paints its label word-wrapped to its width,
// optionally centred, over its background colour or over whatever lies
// behind it. The turbo view shows its speed, prompt, page and marker
// texts in such labels.
//
// User-interface thread only. Created as a child of a panel, which owns
// it. It never takes the keyboard focus: the view it sits on keeps it.
#pragma once

#include <vector>

#include <wx/string.h>
#include <wx/window.h>

class CVelmoStaticCtrl : public wxWindow {
public:
    static const char kVelmoStaticCtrlNameStr[];

    // The label split into lines for one width.
    struct CLabelLines {
        std::vector<wxString> m_arrLines;
        int m_nLineHeight = 0;   // the tallest text measured in the label
        int m_nTotalHeight = 0;  // m_nLineHeight per line
    };

    CVelmoStaticCtrl();
    // Style: wxALIGN_CENTRE (either centre bit) centres each line across,
    // wxALIGN_CENTRE_VERTICAL centres the block of lines down.
    CVelmoStaticCtrl(wxWindow* pParent, wxWindowID id, const wxString& strLabel,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long lStyle = 0,
                     const wxString& strName = kVelmoStaticCtrlNameStr);
    ~CVelmoStaticCtrl() override;

    bool Create(wxWindow* pParent, wxWindowID id, const wxString& strLabel, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long lStyle = 0,
                const wxString& strName = kVelmoStaticCtrlNameStr);

    // The text painted; SetLabel repaints when it changes.
    void SetLabel(const wxString& strLabel) override;
    wxString GetLabel() const override { return m_strLabel; }

    // True: the control fills its area with its background colour before
    // the text. False (the default): only the text is painted, over what
    // lies behind the control.
    void setDrawBackgroundFlag(bool bDrawBackground);
    bool getDrawBackgroundFlag() const { return m_bDrawBackground; }

    // The best size becomes the width by the label's wrapped height.
    void setWidth(unsigned int uiWidth);
    // The client width by the label's height wrapped to it.
    virtual wxSize DoGetBestSize_2() const;

    // The lines of the label wrapped to nWidth pixels in the control's
    // font, as they are painted.
    CLabelLines getLabelAsLines(int nWidth) const;

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

private:
    void zeroInit();

    bool m_bDrawBackground;
    wxString m_strLabel;

    wxDECLARE_EVENT_TABLE();
};
