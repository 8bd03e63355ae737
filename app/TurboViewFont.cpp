/*
 * Builds fonts from a face name that fall back to a family when the face is missing. make asks
 * isFaceInstalled, whose static cache keeps the first answer for each name for the rest of the
 * process.
 */
#include "app/TurboViewFont.h"

#include <map>

#include <wx/fontenum.h>

bool CTurboViewFont::isFaceInstalled(const wxString& strFaceName)
{
    // The enumeration asks the font system each time: remember answers.
    static std::map<wxString, bool> s_known;
    auto it = s_known.find(strFaceName);
    if (it != s_known.end())
        return it->second;
    const bool bInstalled = !strFaceName.empty() && wxFontEnumerator::IsValidFacename(strFaceName);
    s_known[strFaceName] = bInstalled;
    return bInstalled;
}

wxFont CTurboViewFont::make(const wxString& strFaceName, int nPointSize, wxFontWeight eWeight, wxFontFamily eFallback)
{
    // A point size of zero or less becomes 12.
    wxFontInfo info(nPointSize > 0 ? nPointSize : 12);
    if (isFaceInstalled(strFaceName))
        info.FaceName(strFaceName);
    else
        info.Family(eFallback);
    info.Bold(eWeight == wxFONTWEIGHT_BOLD);
    return wxFont(info);
}
