// The band of the turbo view in which each word is shown: it paints its
// label, one word or word piece at a time, centred over its background
// picture, in a normal or a bold font whose size follows the control's
// width and the reader's font proportion. It tells the turbo view how
// tall it must be for its fonts and how many characters fit in it (the
// engine's word display length).
//
// User-interface thread only; a child of the turbo view. It never takes
// the focus: its keys and clicks go on to the turbo view. Every paint is
// reported to an observer after the word is drawn, so the view answers
// the engine's rendered-handshake only once the word is on the screen.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/font.h>
#include <wx/image.h>

class CDataManager;

class CTurboWordCtrl : public wxControl {
public:
    enum eFontProportion { eSmall = 0, eMedium = 1, eLarge = 2, eBigType = 3 };

    static constexpr int kWindowId = 300;
    static const char kBackgroundImageName[];
    static const char kDefaultNormalFaceName[];
    static const char kDefaultBoldFaceName[];
    // Measured as they stand: the height sample, and the width sample of
    // 132 characters whose prefixes give the fitting count.
    static const char kHeightSample[];
    static const char kWidthSample[];
    static constexpr unsigned kWidthSampleLength = 132;

    // Called after every paint with the label just drawn.
    using CPaintObserver = std::function<void(const wxString& strPainted)>;

    CTurboWordCtrl(wxWindow* pParent, wxWindowID id = kWindowId, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long lStyle = wxBORDER_NONE);
    ~CTurboWordCtrl() override;

    // Keeps the model (for the images folder) and loads the background
    // picture; false, after telling the user "Failed to load <name>",
    // when it cannot be loaded.
    bool initialize(CDataManager* pDataManager);

    // Faces as requested (a face that is not installed falls back to the
    // desktop's serif face for ordinary words and its sans face for bold
    // ones); the point size is width x (6, 8, 10, 12 for the proportion) /
    // 100 when above 0. The control keeps its style: the bold font stays
    // selected through a bold passage, the normal one otherwise. True.
    bool setupFonts();
    // The taller of the height sample's height + descent + external
    // leading in the two fonts.
    int getTextHeight();
    // How many leading characters of the width sample fit across the
    // client width in the bold font, 0 to 132.
    unsigned int getFittingCharCount();

    // Empty label, normal font, the word colour, highlight off. True.
    bool clearWord();
    void setBoldFont();
    void setNormalFont();
    bool isBoldFontSelected() const { return m_bBoldSelected; }
    // The highlight colour while on, the word colour when off.
    void setHighlight(bool bHighlight);
    bool getHighlight() const { return m_bHighlight; }

    int getFontProportion() const { return m_nFontProportion; }
    void setFontProportion(int nFontProportion) { m_nFontProportion = nFontProportion; }
    wxString getNormalFaceName() const { return m_strNormalFaceName; }
    void setNormalFaceName(const wxString& strFaceName) { m_strNormalFaceName = strFaceName; }
    wxString getBoldFaceName() const { return m_strBoldFaceName; }
    // Times New Roman and Arial again, then setupFonts. True.
    bool restoreDefaultFaceNames();

    const wxFont& getNormalFont() const { return m_normalFont; }
    const wxFont& getBoldFont() const { return m_boldFont; }

    void SetLabel(const wxString& strLabel) override { m_strLabel = strLabel; }
    wxString GetLabel() const override { return m_strLabel; }

    void setPaintObserver(CPaintObserver observer) { m_paintObserver = std::move(observer); }
    // Paints so far (tests).
    uint64_t getPaintCount() const { return m_nPaintCount; }

    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // The point size for a width and a proportion; 0 when none applies.
    static int pointSizeFor(int nWidth, int nFontProportion);

protected:
    wxSize DoGetBestSize() const override { return GetSize(); }

    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPassOnChar(wxKeyEvent& event);
    void OnPassOnMouse(wxMouseEvent& event);

private:
    void zeroInit();
    void rebuildBackground();

    CDataManager* m_pDataManager;
    wxImage m_backgroundImage;
    wxBitmap m_backgroundBitmap;
    wxFont m_normalFont;
    wxFont m_boldFont;
    int m_nFontProportion;
    wxString m_strNormalFaceName;
    wxString m_strBoldFaceName;
    bool m_bHighlight;
    bool m_bBoldSelected = false;
    wxString m_strLabel;
    CPaintObserver m_paintObserver;
    uint64_t m_nPaintCount = 0;

    wxDECLARE_EVENT_TABLE();
};
