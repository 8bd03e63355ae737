/*
 * Finds a window's frame services by casting its top-level parent; NULL otherwise.
 */
#include "app/ViewFrameServices.h"

#include <wx/window.h>

CViewFrameServices* CViewFrameServices::of(wxWindow* pWindow)
{
    if (!pWindow)
        return NULL;
    return dynamic_cast<CViewFrameServices*>(wxGetTopLevelParent(pWindow));
}
