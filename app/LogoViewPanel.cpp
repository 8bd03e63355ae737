/*
 * Shows one image centred on a light grey panel. initialize keeps the data manager, clears any
 * earlier image, loads the logo file from the resource images folder and makes a bitmap from it.
 * onPaint draws that bitmap where logoPosition puts it, and onSize repaints so the image stays
 * centred after each resize.
 */
#include "app/LogoViewPanel.h"

#include <wx/dcclient.h>
#include <wx/filename.h>

#include "docmodel/DataManager.h"
#include "velmodata/VelmoColours.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CLogoViewPanel, wxPanel)
    EVT_PAINT(CLogoViewPanel::onPaint)
    EVT_SIZE(CLogoViewPanel::onSize)
wxEND_EVENT_TABLE()
// clang-format on

CLogoViewPanel::CLogoViewPanel(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long lStyle)
    : wxPanel(pParent, id, pos, size, lStyle)
{
    SetBackgroundColour(CVelmoColours::kLightGray);
}

bool CLogoViewPanel::initialize(CDataManager* pDataManager)
{
    m_pDataManager = pDataManager;
    // Both image and bitmap are cleared first, so a failed reload leaves no old logo to paint.
    m_imageLogo.Destroy();
    m_bitmapLogo = wxBitmap();
    if (!pDataManager)
        return false;
    const wxString strPath =
        wxFileName(pDataManager->getResourcesImageTypeDirPath(kImageTypeDir), kLogoFileName).GetFullPath();
    if (!wxFileName::FileExists(strPath))
        return false;
    if (!m_imageLogo.LoadFile(strPath, wxBITMAP_TYPE_ANY)) {
        m_imageLogo.Destroy();
        return false;
    }
    m_bitmapLogo = wxBitmap(m_imageLogo);
    Refresh();
    return true;
}

wxPoint CLogoViewPanel::logoPosition(const wxSize& client, const wxSize& image)
{
    // For example, a 100x80 image in a 300x200 client area goes at (100, 60). A larger image gets
    // negative offsets and is cut equally on opposite sides.
    return wxPoint((client.x - image.x) / 2, (client.y - image.y) / 2);
}

void CLogoViewPanel::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_bitmapLogo.IsOk())
        return;
    const wxPoint pos = logoPosition(GetClientSize(), m_bitmapLogo.GetSize());
    dc.DrawBitmap(m_bitmapLogo, pos, true);
}

void CLogoViewPanel::onSize(wxSizeEvent& event)
{
    // Centred anew whatever style the panel was created with.
    Refresh();
    // Skip lets the default size handling run as well.
    event.Skip();
}
