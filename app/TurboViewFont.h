// Fonts by face name that stay valid when the face is not installed: the
// desktop's face of the given family stands in, and the caller keeps the
// face it asked for (so the setting survives a move to a desktop that
// has it).
#pragma once

#include <wx/font.h>
#include <wx/string.h>

class CTurboViewFont {
public:
    // Whether the desktop has the face.
    static bool isFaceInstalled(const wxString& strFaceName);
    // The face when installed, otherwise the family's default face.
    static wxFont make(const wxString& strFaceName, int nPointSize, wxFontWeight eWeight, wxFontFamily eFallback);
};
