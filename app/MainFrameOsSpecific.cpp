/*
 * Gives the frame its icon and its screen-saver switch. The icon is rendered from one SVG file in
 * several sizes. The switch is handed to an inhibitor, which is either supplied or made at the
 * first call and then kept until the frame ends.
 */
#include "app/MainFrameOsSpecific.h"

#include <wx/app.h>
#include <wx/bmpbndl.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/toplevel.h>

#include "app/AppOsSpecific.h"

CMainFrameOsSpecificBase::~CMainFrameOsSpecificBase() = default;

CMainFrameOsSpecific::CMainFrameOsSpecific(std::unique_ptr<CScreenSaverInhibitorBase> pInhibitor,
                                           const wxString& strImagesDir)
    : m_pInhibitor(std::move(pInhibitor)), m_strImagesDir(strImagesDir)
{
}

// The hold of the screen saver ends with the frame.
CMainFrameOsSpecific::~CMainFrameOsSpecific() = default;

wxString CMainFrameOsSpecific::getFrameIconPath() const
{
    // An empty images folder falls back to the program's own, looked up again on each call.
    const wxString strDir = m_strImagesDir.empty() ? CAppOsSpecific().getImagesDirPath() : m_strImagesDir;
    return strDir + "/" + kFrameIconFileName;
}

bool CMainFrameOsSpecific::setFrameIcon(wxTopLevelWindow* pFrame)
{
    if (!pFrame)
        return false;
    const wxString strPath = getFrameIconPath();
    if (!wxFileName::FileExists(strPath))
        return false;
    // The bundle has the first entry of kIconSizes as its default size; every other size is
    // rendered from the same SVG.
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVGFile(strPath, wxSize(kIconSizes[0], kIconSizes[0]));
    if (!bundle.IsOk())
        return false;
    wxIconBundle icons;
    for (int nSize : kIconSizes) {
        const wxBitmap bitmap = bundle.GetBitmap(wxSize(nSize, nSize));
        // Sizes that fail to render are skipped; false comes only when none rendered.
        if (!bitmap.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        icons.AddIcon(icon);
    }
    if (icons.IsEmpty())
        return false;
    pFrame->SetIcons(icons);
    return true;
}

bool CMainFrameOsSpecific::setScreenSaverActive(bool bActive)
{
    if (!m_pInhibitor) {
        const wxAppConsole* pApp = wxAppConsole::GetInstance();
        // Without an application instance, the inhibitor is made with an empty name.
        m_pInhibitor = makeDesktopScreenSaverInhibitor(pApp ? pApp->GetAppName() : wxString());
    }
    // The sense is inverted: bActive true releases the hold, false takes it.
    return bActive ? m_pInhibitor->uninhibit() : m_pInhibitor->inhibit();
}
