#include "docmodel_serializer/EmailHtmlBody.h"

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>

namespace {

// A mail's HTML may name pictures and other addresses (tracking images
// among them): only the text is wanted, so nothing is ever opened.
class CTextOnlyHtmlWindow : public wxHtmlWindow {
public:
    explicit CTextOnlyHtmlWindow(wxWindow* pParent)
        : wxHtmlWindow(pParent, wxID_ANY, wxDefaultPosition, wxSize(800, 600), wxHW_SCROLLBAR_NEVER)
    {
    }

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const override
    {
        return wxHTML_BLOCK;
    }
};

// Never shown, so nothing is pending for it when it goes.
struct CFrameDeleter {
    void operator()(wxFrame* pFrame) const { delete pFrame; }
};

}  // namespace

bool CEmailHtmlBody::convertToText(const wxString& strHtml, wxString& strText)
{
    strText.clear();
    // wxAppConsole, not wxTheApp: the latter casts to a GUI application,
    // which a console program does not have.
    const wxAppConsole* pApp = wxAppConsole::GetInstance();
    if (!pApp || !pApp->IsGUI())
        return false;
    std::unique_ptr<wxFrame, CFrameDeleter> pFrame(
        new wxFrame(NULL, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(800, 600)));
    auto* pWindow = new CTextOnlyHtmlWindow(pFrame.get());
    if (!pWindow->SetPage(strHtml))
        return false;
    strText = pWindow->ToText();
    return true;
}
