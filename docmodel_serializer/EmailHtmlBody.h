// Turns the HTML body of a mail into plain text: the toolkit's HTML window,
// never shown, lays the page out and gives its text. The window loads
// nothing: no image, style sheet or other address a mail names is opened.
//
// User-interface thread of a GUI application only (the window needs a
// display); elsewhere the conversion fails.
#pragma once

#include <wx/string.h>

class CEmailHtmlBody {
public:
    // False without a GUI application; strText is then left empty.
    static bool convertToText(const wxString& strHtml, wxString& strText);
};
