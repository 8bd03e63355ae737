// The logo view: the program's logo centred on a light grey panel, shown
// when no other view applies.
//
// User-interface thread only. initialize loads the logo from the
// resource images; without it the panel shows only its background.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

class CDataManager;

class CLogoViewPanel : public wxPanel {
public:
    static constexpr int kViewId = 0;
    static constexpr const char* kImageTypeDir = "png";
    static constexpr const char* kLogoFileName = "qvlogo_version6_msw_pro.png";

    CLogoViewPanel(wxWindow* pParent, wxWindowID id = kViewId, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long lStyle = wxTAB_TRAVERSAL);

    // Keeps the model and loads the logo; false when the file is missing
    // or cannot be read (the image stays empty).
    bool initialize(CDataManager* pDataManager);

    const wxImage& getLogoImage() const { return m_imageLogo; }
    // Where the image's top-left corner goes in a client area of that
    // size: centred, an image larger than the area cut evenly.
    static wxPoint logoPosition(const wxSize& client, const wxSize& image);

protected:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);

private:
    wxImage m_imageLogo;
    CDataManager* m_pDataManager = NULL;
    // Made once from the image.
    wxBitmap m_bitmapLogo;

    wxDECLARE_EVENT_TABLE();
};
