// Screen grabs kept for the developer to look at: written only when
// QV_SCREENSHOT_DIR names a folder, so a run leaves nothing behind.
#pragma once

#include <wx/image.h>
#include <wx/string.h>
#include <wx/utils.h>

// Saves the image as <name>.png where QV_SCREENSHOT_DIR says; nothing
// when it is unset.
inline void saveGrab(const wxImage& image, const wxString& strName)
{
    wxString strDir;
    if (!image.IsOk() || !wxGetEnv("QV_SCREENSHOT_DIR", &strDir) || strDir.empty())
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(strDir + "/" + strName + ".png", wxBITMAP_TYPE_PNG);
}
