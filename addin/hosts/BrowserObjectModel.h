// The part of the web browser's object model that the browser button
// uses: the site's shell browser and services, the top-level browser and
// its document's editing commands. Our own stand-in, written from the
// calls the add-in makes.
#pragma once

#include "addin/platform/ComInterfaces.h"

namespace Browser {

constexpr IID IID_IShellBrowser = guidOf("{000214E2-0000-0000-C000-000000000046}");
constexpr GUID SID_STopLevelBrowser = guidOf("{4C96BE40-915C-11CF-99D3-00AA004AE837}");
constexpr GUID SID_SWebBrowserApp = guidOf("{0002DF05-0000-0000-C000-000000000046}");
constexpr IID IID_IWebBrowser2 = guidOf("{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}");
constexpr IID IID_IHTMLDocument2 = guidOf("{332C4425-26CB-11D0-B483-00C04FD90119}");

// Only its presence matters: the add-in holds it for the site's lifetime.
struct IShellBrowser : IUnknown {
protected:
    ~IShellBrowser() = default;
};

struct IHTMLDocument2 : IDispatch {
    // Runs an editing command ("SelectAll", "Copy", "Unselect").
    virtual HRESULT execCommand(const std::u16string& strCommand, bool bShowUI, const CVariant& value,
                                bool* pbResult) = 0;

protected:
    ~IHTMLDocument2() = default;
};

struct IWebBrowser2 : IDispatch {
    // The document of the page shown; NULL without error when there is none.
    virtual HRESULT get_Document(IDispatch** ppDocument) = 0;

protected:
    ~IWebBrowser2() = default;
};

}  // namespace Browser
